#include "layout.h"

#include "app_identity.h"
#include "dpi.h"

namespace {

using enum ControlKind;
using enum LabelLook;

// The banner comes first, then the buttons in keyboard order: the dialog manager's Tab order is
// creation order. The frames follow the buttons, so a frame never paints over its buttons.
// Rectangles are in twips; a button's is given inside its frame, everything else's in the client
// area. A click on a button chooses the option named after it (../switching/options.h).
// clang-format off
constexpr ControlSpec kControls[] = {
//   id                  kind     text                            in frame          {left,  top, wide, high}  click chooses, look
    {IDC_BANNER,         Picture, L"",                            0,                { 360,    0, 4980, 1005}},
    {IDC_COLOUR16,       Button,  L"16 Colours (FPS+)",           IDC_COLOUR_FRAME, { 240,  840, 2175,  375}, &kColour16},
    {IDC_COLOUR_DEFAULT, Button,  L"Default",                     IDC_COLOUR_FRAME, { 240,  360, 2175,  375}, &kColourDefault},
    {IDC_RAIN_REMOVE,    Button,  L"Remove (FPS+)",               IDC_RAIN_FRAME,   { 240,  840, 2175,  375}, &kRainRemove},
    {IDC_RAIN_KEEP,      Button,  L"Keep",                        IDC_RAIN_FRAME,   { 240,  360, 2175,  375}, &kRainKeep},
    {IDC_PEDS_PIMPS,     Button,  L"Pimps and Hookers (FPS+)",    IDC_PEDS_FRAME,   { 240,  840, 2175,  375}, &kPedsPimps},
    {IDC_PEDS_DEFAULT,   Button,  L"Default",                     IDC_PEDS_FRAME,   { 240,  360, 2175,  375}, &kPedsDefault},
    {IDC_PEDS_FRAME,     Frame,   L"Pedestrians",                 0,                { 120, 2760, 2535, 1335}},
    {IDC_RAIN_FRAME,     Frame,   L"Rain, Leaves, Papers, etc",   0,                { 120, 1200, 2535, 1335}},
    {IDC_COLOUR_FRAME,   Frame,   L"Texture Colour Depth",        0,                {3120, 1200, 2535, 1335}},
    {IDC_TITLE_LABEL,    Label,   kMainWindowCaption,             0,                {4800, 3120,  855,  255}, nullptr, OnActiveBorderColour},
    {IDC_CHANNEL_LABEL,  Label,   L"#duzuruz on irc.example.org", 0,                {3360, 3840, 2295,  255}},
    {IDC_EMAIL_LABEL,    Label,   L"<ana@example.org>",           0,                {3960, 3600, 1695,  255}, nullptr, BlueOnActiveBorderColour},
    {IDC_AUTHOR_LABEL,   Label,   L"by Ana Vero",                 0,                {4320, 3360, 1335,  255}, nullptr, OnActiveBorderColour},
};
// clang-format on

struct WindowKind {
    const wchar_t* className;
    DWORD style;
};

WindowKind KindOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Frame:
        return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS};
    case ControlKind::Button:
        // Each button is a group of its own, so the arrow keys do not wander into the frames.
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP};
    case ControlKind::Label:
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX};
    case ControlKind::Picture:
        return {L"STATIC", SS_OWNERDRAW};
    }
    return {L"STATIC", 0};
}

// A control's rectangle in the client area, in twips.
TwipRect ClientTwips(const ControlSpec& control) {
    TwipRect rect = control.rect;
    if (const ControlSpec* frame = control.frame ? FindControl(control.frame) : nullptr) {
        rect.left += frame->rect.left;
        rect.top += frame->rect.top;
    }
    return rect;
}

} // namespace

const ControlSpec* FindControl(int id) {
    for (const ControlSpec& control : kControls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

void CreateControls(HWND form, HINSTANCE instance) {
    for (const ControlSpec& control : kControls) {
        const WindowKind kind = KindOf(control.kind);
        CreateWindowExW(0, kind.className, control.text, WS_CHILD | WS_VISIBLE | kind.style, 0, 0,
                        0, 0, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        instance, nullptr);
    }
}

void LayOut(HWND form, UINT dpi, HFONT font) {
    for (const ControlSpec& control : kControls) {
        const HWND child = GetDlgItem(form, control.id);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const TwipRect twips = ClientTwips(control);
        const int left = ScaleTwips(twips.left, dpi);
        const int top = ScaleTwips(twips.top, dpi);
        // Right and bottom edges are scaled too, so that edges that meet in twips meet in pixels.
        const int width = ScaleTwips(twips.left + twips.width, dpi) - left;
        const int height = ScaleTwips(twips.top + twips.height, dpi) - top;
        SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(form, nullptr, TRUE);
}
