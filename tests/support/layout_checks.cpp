/*
 * Checks the running window's layout from outside. Each control's class, text and rectangle are
 * compared with a table in twips, turned into pixels at a DPI, and each label's drawn text is
 * measured from screenshots. Measuring and checking are split, so a test can compare the LabelInk
 * of a window started at a DPI with that of one moved to it, and then check both. The banner
 * helpers take screenshots of the banner and compare them.
 */
#include "layout_checks.h"

#include "tests/harness/window_reading.h"
#include "window/control_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Placement {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    RECT twips; // left, top, right, bottom in the form's client area
};

// Where every control belongs, in twips of the client area (buttons: frame + their own offset).
// A golden copy of the window's control table (window/layout.cpp), written out again on purpose:
// the layout is checked against what the design says, not against the program's own table.
const Placement kPlacements[] = {
    {IDC_PEDS_FRAME, L"Button", L"Pedestrians", {120, 2760, 120 + 2535, 2760 + 1335}},
    {IDC_PEDS_DEFAULT, L"Button", L"Default", {360, 3120, 360 + 2175, 3120 + 375}},
    {IDC_PEDS_PIMPS, L"Button", L"Pimps and Hookers (FPS+)", {360, 3600, 360 + 2175, 3600 + 375}},
    {IDC_RAIN_FRAME, L"Button", L"Rain, Leaves, Papers, etc", {120, 1200, 120 + 2535, 1200 + 1335}},
    {IDC_RAIN_KEEP, L"Button", L"Keep", {360, 1560, 360 + 2175, 1560 + 375}},
    {IDC_RAIN_REMOVE, L"Button", L"Remove (FPS+)", {360, 2040, 360 + 2175, 2040 + 375}},
    {IDC_COLOUR_FRAME, L"Button", L"Texture Colour Depth", {3120, 1200, 3120 + 2535, 1200 + 1335}},
    {IDC_COLOUR_DEFAULT, L"Button", L"Default", {3360, 1560, 3360 + 2175, 1560 + 375}},
    {IDC_COLOUR16, L"Button", L"16 Colours (FPS+)", {3360, 2040, 3360 + 2175, 2040 + 375}},
    {IDC_TITLE_LABEL, L"Static", L"Duzuruz o5", {4800, 3120, 4800 + 855, 3120 + 255}},
    {IDC_CHANNEL_LABEL, L"Static", nullptr, {3360, 3840, 3360 + 2295, 3840 + 255}},
    {IDC_BANNER, L"Static", nullptr, {360, 0, 360 + 4980, 1005}},
    {IDC_EMAIL_LABEL, L"Static", nullptr, {3960, 3600, 3960 + 1695, 3600 + 255}},
    {IDC_AUTHOR_LABEL, L"Static", nullptr, {4320, 3360, 4320 + 1335, 3360 + 255}},
};

// The labels whose text is measured, in the order that MeasureLabels returns them.
const int kLabels[] = {IDC_CHANNEL_LABEL, IDC_AUTHOR_LABEL, IDC_EMAIL_LABEL, IDC_TITLE_LABEL};

// The labels stand 240 twips apart but are 255 high, so a label's top and bottom rows may show its
// neighbours; only the rows between are its own.
int SharedRows(int dpi) {
    // At 96 DPI, 15 twips is MulDiv(15, 96, 1440) = 1 pixel; at 144 DPI it is 1.5, rounded to 2.
    return Px(255 - 240, dpi);
}

} // namespace

int Px(int twips, int dpi) {
    // 1440 twips make an inch, and MulDiv rounds to the nearest pixel, so 2535 twips at 96 DPI
    // give 169.
    return MulDiv(twips, dpi, 1440);
}

std::string Describe(const RECT& rect) {
    // Formats as (left,top)-(right,bottom) for failure messages.
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ")";
}

SIZE ClientSizeAt(int dpi) {
    // The client area is 5745 by 4200 twips, which is 383 by 280 pixels at 96 DPI.
    return {Px(5745, dpi), Px(4200, dpi)};
}

void ExpectControlsPlaced(const RunningProgram& program, int dpi) {
    for (const Placement& placement : kPlacements) {
        const HWND control = program.Control(placement.id);
        // ASSERT returns from this function, so a missing control stops the remaining placements
        // from being checked.
        ASSERT_NE(control, nullptr) << placement.id;
        // Class names are compared without regard to case, as Windows treats them.
        EXPECT_EQ(_wcsicmp(ClassName(control).c_str(), placement.className), 0) << placement.id;
        // Controls whose table text is null are checked only for class and place.
        if (placement.text) {
            EXPECT_EQ(WindowText(control), placement.text);
        }
        const RECT actual = RectInParent(control);
        // Each edge is rounded on its own rather than the width, e.g. the pedestrians frame at 144
        // DPI runs from 120 to 2655 twips, which gives 12 and 266 (265.5 rounds up).
        const RECT expected{Px(placement.twips.left, dpi), Px(placement.twips.top, dpi),
                            Px(placement.twips.right, dpi), Px(placement.twips.bottom, dpi)};
        // EqualRect demands exact pixels, with no tolerance.
        EXPECT_TRUE(EqualRect(&actual, &expected))
            << "control " << placement.id << " is at " << Describe(actual) << ", not "
            << Describe(expected);
    }
}

Ink InkOf(const Screenshot& shot, const RECT& box, COLORREF background) {
    // Starts empty (top and left at INT_MAX, bottom and right at -1), so a box with no ink keeps
    // right at -1, which ExpectLabelsFit reads as no text.
    Ink ink;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (shot.Pixel(x, y) == background)
                continue;
            // bottom and right are the inclusive row and column of the last inked pixel; Height
            // adds one for that.
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

void PrintTo(const LabelInk& label, std::ostream* out) {
    *out << "label " << label.id << " of " << label.size.cx << "x" << label.size.cy << " inked in "
         << Describe({label.ink.left, label.ink.top, label.ink.right + 1, label.ink.bottom + 1});
}

std::vector<LabelInk> MeasureLabels(const RunningProgram& program, int dpi) {
    // The rows shared with neighbouring labels are left out at both top and bottom.
    const int shared = SharedRows(dpi);
    std::vector<LabelInk> labels;
    for (const int id : kLabels) {
        // The screenshot copies the screen, so it measures what is drawn there now.
        const Screenshot shot(program.Control(id));
        // The background is sampled in the last column of the label's last own row.
        const COLORREF background = shot.Pixel(shot.Width() - 1, shot.Height() - 1 - shared);
        // Only the rows between the shared bands are searched, but every column is.
        const Ink ink = InkOf(shot, {0, shared, shot.Width(), shot.Height() - shared}, background);
        labels.push_back({id, ink, {shot.Width(), shot.Height()}});
    }
    return labels;
}

void ExpectLabelsFit(const std::vector<LabelInk>& labels, int dpi) {
    const int shared = SharedRows(dpi);
    // The em of an 8-point font in pixels, which is 8/72 inch: 11 at 96 DPI (10.67 rounded) and 16
    // at 144 DPI.
    const int em = MulDiv(8, dpi, 72);
    for (const LabelInk& label : labels) {
        const int id = label.id;
        const Ink& ink = label.ink;
        // A right of -1 is the empty Ink, and asserting skips the remaining checks for all labels.
        ASSERT_GE(ink.right, 0) << "label " << id << " shows no text";
        // Ink in the label's last column counts as text running past its edge.
        EXPECT_LT(ink.right, label.size.cx - 1) << "label " << id << " is cut off at the right";
        // Ink in the first own row, or higher, counts as glyphs clipped above.
        EXPECT_GT(ink.top, shared) << "label " << id << " is cut off at the top";
        // The ink height must lie between 60% and 120% of the em: at 96 DPI, 6 to 13 pixels.
        EXPECT_GE(ink.Height(), em * 6 / 10) << "label " << id << " text too small";
        EXPECT_LE(ink.Height(), em * 12 / 10) << "label " << id << " text too large";
    }
}

Screenshot BannerShot(const RunningProgram& program) {
    return Screenshot(program.Control(IDC_BANNER));
}

bool SamePixels(const Screenshot& a, const Screenshot& b) {
    // Shots of different sizes differ at once, so the loop below never reads outside either shot.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
        }
    }
    return true;
}

void ExpectBannerFills(const Screenshot& banner) {
    // Sampled two pixels in from the corner; it must differ from the button-face colour.
    EXPECT_NE(banner.Pixel(banner.Width() - 2, banner.Height() - 2), GetSysColor(COLOR_BTNFACE));
}
