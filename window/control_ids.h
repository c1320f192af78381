#pragma once
// Stable ids of the main window's controls; the UI tests find the controls by these.

enum ControlId : int {
    IDC_IMAGE1 = 1001,
    IDC_FRAME1 = 1011, // "Rain, Leaves, Papers, etc"
    IDC_FRAME3 = 1013, // "Texture Colour Depth"
    IDC_FRAME4 = 1014, // "Pedestrians"
    IDC_COLOUR16 = 1021,
    IDC_COLOUR_DEFAULT = 1022,
    IDC_RAIN_REMOVE = 1023,
    IDC_RAIN_KEEP = 1024,
    IDC_PEDS_PIMPS = 1025,
    IDC_PEDS_DEFAULT = 1026,
    IDC_LABEL1 = 1031,
    IDC_LABEL2 = 1032,
    IDC_LABEL3 = 1033,
    IDC_LABEL4 = 1034,
};

inline constexpr wchar_t kMainWindowClass[] = L"DuzuruzO5Form1";
