#pragma once
// The main window's controls as data: what each is, where it sits in twips, and what it does.

#include "switching/options.h"
#include "control_ids.h"

#include <windows.h>

enum class ControlKind { Frame, Button, Label, Picture };

// How a label is painted: in the system's colours, like every other control, or on the colour of
// the active window's border (COLOR_ACTIVEBORDER), in the system's text colour or in pure blue.
enum class LabelLook { SystemColours, OnActiveBorderColour, BlueOnActiveBorderColour };

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct ControlSpec {
    ControlId id;
    ControlKind kind;
    const wchar_t* text;
    int frame; // the frame a button sits in (its rectangle is relative to it), or 0
    TwipRect rect;
    const Option* option = nullptr; // what a click on the button chooses
    LabelLook look = LabelLook::SystemColours;
};

// The client area, in twips.
inline constexpr int kClientWidthTwips = 5745;
inline constexpr int kClientHeightTwips = 4200;
inline constexpr int kFontPoints = 8;

const ControlSpec* FindControl(int id);

void CreateControls(HWND form, HINSTANCE instance);

// Places every control for the given DPI and gives each the font.
void LayOut(HWND form, UINT dpi, HFONT font);
