#include "layout.h"

#include "../switching/option_actions.h"
#include "dpi.h"

namespace {

// Buttons come first and in keyboard order: the dialog manager's Tab order is creation order.
// The frames follow them, so a frame never paints over its buttons.
constexpr ControlSpec kControls[] = {
    {IDC_IMAGE1, ControlKind::Picture, L"", 0, {360, 0, 4980, 1005}, LabelLook::Default, nullptr},
    {IDC_COLOUR16,
     ControlKind::Button,
     L"16 Colours (FPS+)",
     IDC_FRAME3,
     {240, 840, 2175, 375},
     LabelLook::Default,
     Colour16},
    {IDC_COLOUR_DEFAULT,
     ControlKind::Button,
     L"Default",
     IDC_FRAME3,
     {240, 360, 2175, 375},
     LabelLook::Default,
     ColourDefault},
    {IDC_RAIN_REMOVE,
     ControlKind::Button,
     L"Remove (FPS+)",
     IDC_FRAME1,
     {240, 840, 2175, 375},
     LabelLook::Default,
     RainRemove},
    {IDC_RAIN_KEEP,
     ControlKind::Button,
     L"Keep",
     IDC_FRAME1,
     {240, 360, 2175, 375},
     LabelLook::Default,
     RainKeep},
    {IDC_PEDS_PIMPS,
     ControlKind::Button,
     L"Pimps and Hookers (FPS+)",
     IDC_FRAME4,
     {240, 840, 2175, 375},
     LabelLook::Default,
     PedsPimps},
    {IDC_PEDS_DEFAULT,
     ControlKind::Button,
     L"Default",
     IDC_FRAME4,
     {240, 360, 2175, 375},
     LabelLook::Default,
     PedsDefault},
    {IDC_FRAME4,
     ControlKind::Frame,
     L"Pedestrians",
     0,
     {120, 2760, 2535, 1335},
     LabelLook::Default,
     nullptr},
    {IDC_FRAME1,
     ControlKind::Frame,
     L"Rain, Leaves, Papers, etc",
     0,
     {120, 1200, 2535, 1335},
     LabelLook::Default,
     nullptr},
    {IDC_FRAME3,
     ControlKind::Frame,
     L"Texture Colour Depth",
     0,
     {3120, 1200, 2535, 1335},
     LabelLook::Default,
     nullptr},
    {IDC_LABEL4,
     ControlKind::Label,
     L"Duzuruz o5",
     0,
     {4800, 3120, 855, 255},
     LabelLook::ActiveBorder,
     nullptr},
    {IDC_LABEL1,
     ControlKind::Label,
     L"#duzuruz on irc.example.org",
     0,
     {3360, 3840, 2295, 255},
     LabelLook::Default,
     nullptr},
    {IDC_LABEL3,
     ControlKind::Label,
     L"<ana@example.org>",
     0,
     {3960, 3600, 1695, 255},
     LabelLook::ActiveBorderBlueText,
     nullptr},
    {IDC_LABEL2,
     ControlKind::Label,
     L"by Ana Vero",
     0,
     {4320, 3360, 1335, 255},
     LabelLook::ActiveBorder,
     nullptr},
};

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

// A button's rectangle is given inside its frame; everything is placed in the form's client area.
TwipRect FormTwips(const ControlSpec& control) {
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
        const TwipRect twips = FormTwips(control);
        const int left = ScaleTwips(twips.left, dpi);
        const int top = ScaleTwips(twips.top, dpi);
        // Right and bottom edges are scaled too, so that edges that meet in twips meet in pixels.
        const int width = ScaleTwips(twips.left + twips.width, dpi) - left;
        const int height = ScaleTwips(twips.top + twips.height, dpi) - top;
        SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(form, nullptr, TRUE);
}
