#pragma once
// What the window should look like at a DPI, checked from outside: where every control sits, how
// big the labels' text is drawn, and the banner. A window started at a DPI and one moved to it
// while running are held to the same checks.

#include "program_driver.h"

#include <windows.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

int Px(int twips, int dpi);
std::string Describe(const RECT& rect);

// The client area's size at a DPI.
SIZE ClientSizeAt(int dpi);

// Every control has its class and text and sits at its place in twips, turned into pixels at
// this DPI.
void ExpectControlsPlaced(const RunningProgram& program, int dpi);

// The rows and columns of a control where anything but its background colour is drawn.
struct Ink {
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    int Height() const { return bottom - top + 1; }
    bool operator==(const Ink&) const = default;
};

Ink InkOf(const Screenshot& shot, const RECT& box, COLORREF background);

// The text of each label as the screen shows it, in the label's own pixels.
struct LabelInk {
    int id;
    Ink ink;
    SIZE size; // the label's
    bool operator==(const LabelInk& other) const {
        return id == other.id && ink == other.ink && size.cx == other.size.cx &&
               size.cy == other.size.cy;
    }
};

void PrintTo(const LabelInk& label, std::ostream* out);

std::vector<LabelInk> MeasureLabels(const RunningProgram& program, int dpi);

// Each label's text fits inside it, at the size of an 8-point font at this DPI.
void ExpectLabelsFit(const std::vector<LabelInk>& labels, int dpi);

// The banner as the screen shows it.
Screenshot BannerShot(const RunningProgram& program);
bool SamePixels(const Screenshot& a, const Screenshot& b);

// The banner fills its place: its bottom-right corner is picture, not the form's colour.
void ExpectBannerFills(const Screenshot& banner);
