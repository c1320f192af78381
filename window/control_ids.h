#pragma once
// Stable ids of the main window's controls: the tests and the benchmark find the controls by these,
// so the numbers never change.

enum ControlId : int {
    IDC_BANNER = 1001,
    IDC_RAIN_FRAME = 1011,
    IDC_COLOUR_FRAME = 1013,
    IDC_PEDS_FRAME = 1014,
    IDC_COLOUR16 = 1021,
    IDC_COLOUR_DEFAULT = 1022,
    IDC_RAIN_REMOVE = 1023,
    IDC_RAIN_KEEP = 1024,
    IDC_PEDS_PIMPS = 1025,
    IDC_PEDS_DEFAULT = 1026,
    IDC_CHANNEL_LABEL = 1031,
    IDC_AUTHOR_LABEL = 1032,
    IDC_EMAIL_LABEL = 1033,
    IDC_TITLE_LABEL = 1034,
};
