// The real program under Wine, driven through its window as a person would use it.

#include "../window/control_ids.h"
#include "support/program_driver.h"
#include "support/temp_folder.h"
#include "support/wait_factor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// How long to wait for something the program should do. Generous, because a loaded machine can
// be slow; a passing test never waits this long. The driver's waits stretch it on a slow machine.
constexpr DWORD kPatience = 20000;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

struct Placement {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    RECT twips; // left, top, right, bottom in the form's client area
};

// Where every control belongs, in twips of the client area (buttons: frame + their own offset).
const Placement kPlacements[] = {
    {IDC_FRAME4, L"Button", L"Pedestrians", {120, 2760, 120 + 2535, 2760 + 1335}},
    {IDC_PEDS_DEFAULT, L"Button", L"Default", {360, 3120, 360 + 2175, 3120 + 375}},
    {IDC_PEDS_PIMPS, L"Button", L"Pimps and Hookers (FPS+)", {360, 3600, 360 + 2175, 3600 + 375}},
    {IDC_FRAME1, L"Button", L"Rain, Leaves, Papers, etc", {120, 1200, 120 + 2535, 1200 + 1335}},
    {IDC_RAIN_KEEP, L"Button", L"Keep", {360, 1560, 360 + 2175, 1560 + 375}},
    {IDC_RAIN_REMOVE, L"Button", L"Remove (FPS+)", {360, 2040, 360 + 2175, 2040 + 375}},
    {IDC_FRAME3, L"Button", L"Texture Colour Depth", {3120, 1200, 3120 + 2535, 1200 + 1335}},
    {IDC_COLOUR_DEFAULT, L"Button", L"Default", {3360, 1560, 3360 + 2175, 1560 + 375}},
    {IDC_COLOUR16, L"Button", L"16 Colours (FPS+)", {3360, 2040, 3360 + 2175, 2040 + 375}},
    {IDC_LABEL4, L"Static", L"Duzuruz o5", {4800, 3120, 4800 + 855, 3120 + 255}},
    {IDC_LABEL1, L"Static", nullptr, {3360, 3840, 3360 + 2295, 3840 + 255}},
    {IDC_IMAGE1, L"Static", nullptr, {360, 0, 360 + 4980, 1005}},
    {IDC_LABEL3, L"Static", nullptr, {3960, 3600, 3960 + 1695, 3600 + 255}},
    {IDC_LABEL2, L"Static", nullptr, {4320, 3360, 4320 + 1335, 3360 + 255}},
};

const int kLabels[] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3, IDC_LABEL4};

int Px(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

// Waits until a game file holds what the given tree file held when the folder was made.
bool WaitForCopy(const std::string& target, const std::string& source) {
    return WaitUntil([&] { return ReadBytes(target) == GameFolder::OriginalBytes(source); },
                     kPatience);
}

std::string Describe(const RECT& rect) {
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ")";
}

// Wine reads the system DPI when a program starts; the setting is put back afterwards.
class ScreenDpi {
  public:
    explicit ScreenDpi(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        DWORD size = sizeof(previous_);
        hadValue_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                       sizeof(dpi));
    }
    ~ScreenDpi() {
        if (hadValue_)
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&previous_), sizeof(previous_));
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

  private:
    HKEY key_ = nullptr;
    DWORD previous_ = 96;
    bool hadValue_ = false;
};

// The rows and columns of a control where anything but its background colour is drawn.
struct Ink {
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    int Height() const { return bottom - top + 1; }
};

Ink InkOf(const Screenshot& shot, const RECT& box, COLORREF background) {
    Ink ink;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (shot.Pixel(x, y) == background)
                continue;
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

class WindowTest : public testing::Test {
  protected:
    // A dialog that the test did not expect fails it with the dialog's text.
    void ExpectNoDialog(RunningProgram& program, DWORD milliseconds = 300) {
        if (const HWND dialog = program.WaitForDialog(milliseconds)) {
            ADD_FAILURE() << "unexpected dialog: " << Narrow(TextOf(dialog)) << " | "
                          << Narrow(DialogText(dialog));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
    }

    static std::wstring DialogText(HWND dialog) {
        std::wstring text;
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Static")
                text += TextOf(child);
        }
        return text;
    }

    GameFolder game_;
};

class LayoutTest : public WindowTest, public testing::WithParamInterface<int> {};

TEST_P(LayoutTest, EveryControlSitsWhereItBelongsAndNothingIsClipped) {
    const int dpi = GetParam();
    const ScreenDpi screenDpi(static_cast<DWORD>(dpi));
    RunningProgram program(game_.Path());
    const HWND window = program.Window();

    EXPECT_EQ(TextOf(window), L"Duzuruz o5");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_THICKFRAME) << "a sizeable frame";
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Px(5745, dpi));
    EXPECT_EQ(client.bottom, Px(4200, dpi));
    if (dpi == 96) {
        EXPECT_EQ(client.right, 383);
        EXPECT_EQ(client.bottom, 280);
    }

    RECT frame;
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_NEAR(frame.left + frame.right, monitor.rcMonitor.left + monitor.rcMonitor.right, 2)
        << "centred across";
    EXPECT_NEAR(frame.top + frame.bottom, monitor.rcMonitor.top + monitor.rcMonitor.bottom, 2)
        << "centred down";

    for (const Placement& placement : kPlacements) {
        const HWND control = program.Control(placement.id);
        ASSERT_NE(control, nullptr) << placement.id;
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), placement.className), 0) << placement.id;
        if (placement.text) {
            EXPECT_EQ(TextOf(control), placement.text);
        }
        const RECT actual = RectInParent(control);
        const RECT expected{Px(placement.twips.left, dpi), Px(placement.twips.top, dpi),
                            Px(placement.twips.right, dpi), Px(placement.twips.bottom, dpi)};
        EXPECT_TRUE(EqualRect(&actual, &expected))
            << "control " << placement.id << " is at " << Describe(actual) << ", not "
            << Describe(expected);
    }
    if (dpi == 96) {
        // The buttons of the colour frame, in pixels: 145 x 25, at 16 and 24 / 56 in the frame.
        const RECT button = RectInParent(program.Control(IDC_COLOUR16));
        EXPECT_EQ(button.right - button.left, 145);
        EXPECT_EQ(button.bottom - button.top, 25);
        EXPECT_EQ(button.left - 208, 16);
        EXPECT_EQ(button.top - 80, 56);
    }

    // Enlarging the window moves nothing.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 200,
                 frame.bottom - frame.top + 150, SWP_NOMOVE | SWP_NOZORDER);
    program.WaitIdle();
    for (const Placement& placement : kPlacements) {
        const RECT actual = RectInParent(program.Control(placement.id));
        EXPECT_EQ(actual.left, Px(placement.twips.left, dpi)) << placement.id;
        EXPECT_EQ(actual.top, Px(placement.twips.top, dpi)) << placement.id;
    }
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    program.WaitIdle();
    Sleep(Scaled(200));

    // What is drawn: each label's text fits inside it, at the size of an 8-point font. The labels
    // stand 240 twips apart but are 255 high, so a label's top and bottom rows may show its
    // neighbours; only the rows between are its own.
    const int shared = Px(255 - 240, dpi);
    for (const int id : kLabels) {
        const HWND label = program.Control(id);
        const Screenshot shot(label);
        const COLORREF background = shot.Pixel(shot.Width() - 1, shot.Height() - 1 - shared);
        const Ink ink = InkOf(shot, {0, shared, shot.Width(), shot.Height() - shared}, background);
        ASSERT_GE(ink.right, 0) << "label " << id << " shows no text";
        EXPECT_LT(ink.right, shot.Width() - 1) << "label " << id << " is cut off at the right";
        EXPECT_GT(ink.top, shared) << "label " << id << " is cut off at the top";
        const int em = MulDiv(8, dpi, 72);
        EXPECT_GE(ink.Height(), em * 6 / 10) << "label " << id << " text too small";
        EXPECT_LE(ink.Height(), em * 12 / 10) << "label " << id << " text too large";
    }
    // The banner fills its place at this DPI: its bottom-right corner is picture, not form.
    const Screenshot banner(program.Control(IDC_IMAGE1));
    EXPECT_NE(banner.Pixel(banner.Width() - 2, banner.Height() - 2), GetSysColor(COLOR_BTNFACE));
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutTest, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& dpi) {
                             return "At" + std::to_string(dpi.param);
                         });

TEST_F(WindowTest, LabelsHaveTheirColours) {
    RunningProgram program(game_.Path());
    auto corner = [&](int id) {
        const Screenshot shot(program.Control(id));
        return shot.Pixel(shot.Width() - 1, shot.Height() - 2);
    };
    EXPECT_EQ(corner(IDC_LABEL4), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_LABEL2), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_LABEL3), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_LABEL1), GetSysColor(COLOR_BTNFACE));

    auto hasBlue = [&](int id) {
        const Screenshot shot(program.Control(id));
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if (shot.Pixel(x, y) == RGB(0, 0, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasBlue(IDC_LABEL3)) << "the e-mail address is pure blue";
    EXPECT_FALSE(hasBlue(IDC_LABEL2));
}

const int kFocusOrder[] = {IDC_COLOUR16,  IDC_COLOUR_DEFAULT, IDC_RAIN_REMOVE,
                           IDC_RAIN_KEEP, IDC_PEDS_PIMPS,     IDC_PEDS_DEFAULT};

TEST_F(WindowTest, TabVisitsTheSixButtonsInOrderBothWays) {
    RunningProgram program(game_.Path());
    EXPECT_EQ(program.FocusedWindow(), program.Control(IDC_COLOUR16)) << "focus when opened";
    for (size_t step = 1; step <= std::size(kFocusOrder); ++step) {
        PressKey(VK_TAB);
        program.WaitIdle();
        const int expected = kFocusOrder[step % std::size(kFocusOrder)];
        EXPECT_EQ(GetDlgCtrlID(program.FocusedWindow()), expected) << "after Tab " << step;
    }
    for (size_t step = 1; step <= std::size(kFocusOrder); ++step) {
        PressKey(VK_TAB, true);
        program.WaitIdle();
        const int expected = kFocusOrder[(std::size(kFocusOrder) - step) % std::size(kFocusOrder)];
        EXPECT_EQ(GetDlgCtrlID(program.FocusedWindow()), expected) << "after Shift+Tab " << step;
    }
    ExpectNoDialog(program);
}

TEST_F(WindowTest, SpaceRunsTheFocusedButtonAndEscapeClosesNothing) {
    RunningProgram program(game_.Path());
    PressKey(VK_SPACE);
    program.WaitIdle();
    EXPECT_TRUE(WaitForCopy("models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"))
        << "Space on \"16 Colours (FPS+)\" switches the textures";
    PressKey(VK_ESCAPE);
    program.WaitIdle();
    EXPECT_TRUE(IsWindowVisible(program.Window())) << "Escape is no cancel button";
    ExpectNoDialog(program);
}

struct ClickCase {
    int id;
    const char* target;
    const char* source;
};

// In this order every click changes a file, so each one shows.
const ClickCase kClicks[] = {
    {IDC_COLOUR16, "models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"},
    {IDC_COLOUR_DEFAULT, "models\\generic.txd", "Duzuruzo5\\Colour\\Default\\generic.txd"},
    {IDC_PEDS_PIMPS, "data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"},
    {IDC_PEDS_DEFAULT, "data\\pedgrp.dat", "Duzuruzo5\\Peds\\Normal\\pedgrp.dat"},
    {IDC_RAIN_REMOVE, "data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"},
    {IDC_RAIN_KEEP, "models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
};

TEST_F(WindowTest, EachButtonClickRunsItsOption) {
    RunningProgram program(game_.Path());
    for (const ClickCase& click : kClicks) {
        ClickControl(program.Control(click.id));
        program.WaitIdle();
        EXPECT_TRUE(WaitForCopy(click.target, click.source))
            << "button " << click.id << " should put " << click.source << " in place";
        ExpectNoDialog(program);
    }
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
}

TEST_F(WindowTest, MissingFileIsReportedAndTheWindowGoesOn) {
    ASSERT_TRUE(DeleteFileA("Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"));
    RunningProgram program(game_.Path());
    ClickControl(program.Control(IDC_PEDS_PIMPS));

    const HWND dialog = program.WaitForDialog(kPatience);
    ASSERT_NE(dialog, nullptr) << "a message box";
    EXPECT_EQ(TextOf(dialog), L"duzuruz o5");
    const std::wstring text = DialogText(dialog);
    EXPECT_NE(text.find(L"\"Duzuruzo5\\Peds\\Pimps\\pedgrp.dat\" is missing"), std::wstring::npos)
        << Narrow(text);
    EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr) << "an OK button";
    EXPECT_EQ(GetDlgItem(dialog, IDCANCEL), nullptr) << "only an OK button";
    EXPECT_EQ(ReadBytes("data\\pedgrp.dat"), GameFolder::OriginalBytes("data\\pedgrp.dat"));

    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kPatience));
    program.WaitIdle();
    EXPECT_EQ(program.FocusedWindow(), program.Control(IDC_PEDS_PIMPS))
        << "the focus goes back to the button that was clicked";
    ClickControl(program.Control(IDC_COLOUR16));
    program.WaitIdle();
    EXPECT_TRUE(WaitForCopy("models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"))
        << "the window keeps working after the message";
}

TEST_F(WindowTest, ACrashIsReportedWithItsCodeAndEndsTheProgram) {
    RunningProgram program(game_.Path());
    // A thread of the program's that starts at an address where no code is: an access violation
    // that nothing in the program handles.
    const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, program.ProcessId());
    ASSERT_NE(process, nullptr);
    const HANDLE thread = CreateRemoteThread(
        process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(16), nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseHandle(thread);
    CloseHandle(process);

    const HWND dialog = program.WaitForDialog(kPatience);
    ASSERT_NE(dialog, nullptr) << "a message box";
    EXPECT_EQ(TextOf(dialog), L"duzuruz o5");
    const std::wstring text = DialogText(dialog);
    EXPECT_EQ(text.rfind(L"Error 0xC0000005: ", 0), 0u) << Narrow(text);
    EXPECT_EQ(text.find(L"No description"), std::wstring::npos) << "with a description";
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(program.WaitForExit(kPatience), 0xC0000005u) << "the program ends";
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
    RunningProgram program(game_.Path());
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
}

} // namespace
