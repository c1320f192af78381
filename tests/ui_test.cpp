// The real program under Wine, driven through its window as a person would use it.

#include "platform/handles.h"
#include "platform/text.h"
#include "harness/window_reading.h"
#include "window/control_ids.h"
#include "harness/child_process.h"
#include "support/layout_checks.h"
#include "support/program_driver.h"
#include "support/temp_folder.h"
#include "harness/wait_factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Waits until a game file holds what the given tree file held when the folder was made.
bool WaitForCopy(const std::string& target, const std::string& source) {
    return WaitUntil([&] { return ReadBytes(target) == GameFolder::OriginalBytes(source); },
                     kUnscaledPatience);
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

class WindowTest : public testing::Test {
  protected:
    // Starts the program built with a shell step that runs a message loop after each copy (as the
    // shell's own dialogs do on Windows) until the event named in DUZURUZ_PUMP_UNTIL is set, and
    // clicks "16 Colours (FPS+)": the switch then waits in its copy until ReleaseSwitch.
    void StartHeldSwitch() {
        const std::wstring until = L"duzuruz-pump-until-" + std::to_wstring(GetCurrentProcessId());
        release_ = KernelHandle(CreateEventW(nullptr, TRUE, FALSE, until.c_str()));
        ASSERT_TRUE(release_);
        SetEnvironmentVariableW(L"DUZURUZ_PUMP_UNTIL", until.c_str());
        held_.emplace(game_.Path(), ProgramPath(L"DUZURUZ_PUMPING_EXE"));
        SetEnvironmentVariableW(L"DUZURUZ_PUMP_UNTIL", nullptr);
        ClickControl(held_->Control(IDC_COLOUR16));
        ASSERT_TRUE(WaitUntil([] { return FileExists("models\\generic.txd.duzuruz-new"); },
                              kUnscaledPatience))
            << "the switch reached its copy";
    }

    void ReleaseSwitch() const { SetEvent(release_.Get()); }

    GameFolder game_;
    KernelHandle release_;
    std::optional<RunningProgram> held_; // the program StartHeldSwitch started
};

class LayoutTest : public WindowTest, public testing::WithParamInterface<int> {};

TEST_P(LayoutTest, EveryControlSitsWhereItBelongsAndNothingIsClipped) {
    const int dpi = GetParam();
    const ScreenDpi screenDpi(static_cast<DWORD>(dpi));
    RunningProgram program(game_.Path());
    const HWND window = program.Window();

    EXPECT_EQ(WindowText(window), L"Duzuruz o5");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_THICKFRAME) << "a sizeable frame";
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, ClientSizeAt(dpi).cx);
    EXPECT_EQ(client.bottom, ClientSizeAt(dpi).cy);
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

    ExpectControlsPlaced(program, dpi);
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
    ExpectControlsPlaced(program, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    program.WaitIdle();
    Sleep(Scaled(200));

    // What is drawn: each label's text fits inside it, and the banner fills its place.
    ExpectLabelsFit(MeasureLabels(program, dpi), dpi);
    ExpectBannerFills(BannerShot(program));
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutTest, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& dpi) {
                             return "At" + std::to_string(dpi.param);
                         });

// The message's rectangle is passed by address, and Wine hands that address to another process as
// it is (the message is not among those it copies across), so the rectangle is written into the
// program's own memory for the time of the message.
class RectInProcess {
  public:
    RectInProcess(DWORD processId, const RECT& rect)
        : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId)) {
        if (!process_)
            return;
        address_ = VirtualAllocEx(process_.Get(), nullptr, sizeof(rect), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
        if (address_ &&
            !WriteProcessMemory(process_.Get(), address_, &rect, sizeof(rect), nullptr)) {
            VirtualFreeEx(process_.Get(), address_, 0, MEM_RELEASE);
            address_ = nullptr;
        }
    }
    ~RectInProcess() {
        if (address_)
            VirtualFreeEx(process_.Get(), address_, 0, MEM_RELEASE);
    }
    RectInProcess(const RectInProcess&) = delete;
    RectInProcess& operator=(const RectInProcess&) = delete;

    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }

  private:
    KernelHandle process_;
    void* address_ = nullptr;
};

// What Windows sends when the window is moved to a screen of another scale; Wine never sends it.
void SendDpiChanged(const RunningProgram& program, int dpi, const RECT& suggested) {
    const RectInProcess rect(program.ProcessId(), suggested);
    ASSERT_NE(rect.Address(), 0) << "cannot write into the program, error " << GetLastError();
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                  rect.Address(), SMTO_NORMAL, Scaled(kUnscaledPatience), &result),
              0)
        << "the window does not answer";
}

// What the screen shows of the labels' text and of the banner.
struct Look {
    std::vector<LabelInk> labels;
    Screenshot banner;
};

Look LookOf(const RunningProgram& program, int dpi) {
    return {MeasureLabels(program, dpi), BannerShot(program)};
}

bool operator==(const Look& a, const Look& b) {
    return a.labels == b.labels && SamePixels(a.banner, b.banner);
}

// The look of a window that has just started, once every part of it has been drawn.
Look StartedLook(const RunningProgram& program, int dpi) {
    RedrawWindow(program.Window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    program.WaitIdle();
    Sleep(Scaled(200));
    return LookOf(program, dpi);
}

// Moved to a screen of another scale and back, the window takes the rectangle it is offered, lays
// itself out and draws itself exactly as it does when started at that scale.
TEST_F(WindowTest, ADpiChangeWhileRunningLaysOutAndRedrawsAtTheNewScale) {
    std::optional<Look> startedAt144;
    {
        const ScreenDpi screenDpi(144);
        const RunningProgram program(game_.Path());
        startedAt144 = StartedLook(program, 144);
    }
    const ScreenDpi screenDpi(96);
    RunningProgram program(game_.Path());
    const HWND window = program.Window();
    const Look startedAt96 = StartedLook(program, 96);

    // Wine draws the caption and frame at the system's DPI whatever the window's, so the rectangle
    // offered keeps the frame the window has around the client area of the new scale.
    RECT start;
    GetWindowRect(window, &start);
    RECT client;
    GetClientRect(window, &client);
    const SIZE frame{start.right - start.left - client.right,
                     start.bottom - start.top - client.bottom};

    struct Step {
        int dpi;
        POINT topLeft; // away from where the window was, and not centred
        const Look& look;
    };
    const Step steps[] = {
        {144, {40, 30}, *startedAt144},
        {96, {start.left + 31, start.top + 17}, startedAt96},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("moved to " + std::to_string(step.dpi) + " DPI");
        const SIZE size = ClientSizeAt(step.dpi);
        const RECT suggested{step.topLeft.x, step.topLeft.y, step.topLeft.x + size.cx + frame.cx,
                             step.topLeft.y + size.cy + frame.cy};
        ASSERT_NO_FATAL_FAILURE(SendDpiChanged(program, step.dpi, suggested));
        program.WaitIdle();

        RECT placed;
        GetWindowRect(window, &placed);
        EXPECT_TRUE(EqualRect(&placed, &suggested))
            << "the window is at " << Describe(placed) << ", not " << Describe(suggested);
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, size.cx);
        EXPECT_EQ(client.bottom, size.cy);
        ExpectControlsPlaced(program, step.dpi);

        // Nothing here asks for a redraw: the window must have asked for its own.
        WaitUntil([&] { return LookOf(program, step.dpi) == step.look; }, kUnscaledPatience);
        const Look look = LookOf(program, step.dpi);
        ExpectLabelsFit(look.labels, step.dpi);
        EXPECT_EQ(look.labels, step.look.labels)
            << "the labels' text is drawn as by a window started at this DPI";
        ExpectBannerFills(look.banner);
        EXPECT_TRUE(SamePixels(look.banner, step.look.banner))
            << "the banner is drawn as by a window started at this DPI";
    }
    program.ExpectNoDialog();
}

TEST_F(WindowTest, LabelsHaveTheirColours) {
    RunningProgram program(game_.Path());
    auto corner = [&](int id) {
        const Screenshot shot(program.Control(id));
        return shot.Pixel(shot.Width() - 1, shot.Height() - 2);
    };
    EXPECT_EQ(corner(IDC_TITLE_LABEL), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_AUTHOR_LABEL), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_EMAIL_LABEL), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(corner(IDC_CHANNEL_LABEL), GetSysColor(COLOR_BTNFACE));

    auto hasBlue = [&](int id) {
        const Screenshot shot(program.Control(id));
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if (shot.Pixel(x, y) == RGB(0, 0, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasBlue(IDC_EMAIL_LABEL)) << "the e-mail address is pure blue";
    EXPECT_FALSE(hasBlue(IDC_AUTHOR_LABEL));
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
        PressKey(VK_TAB, Modifier::Shift);
        program.WaitIdle();
        const int expected = kFocusOrder[(std::size(kFocusOrder) - step) % std::size(kFocusOrder)];
        EXPECT_EQ(GetDlgCtrlID(program.FocusedWindow()), expected) << "after Shift+Tab " << step;
    }
    program.ExpectNoDialog();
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
    program.ExpectNoDialog();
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
        program.ExpectNoDialog();
    }
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});
}

TEST_F(WindowTest, MissingFileIsReportedAndTheWindowGoesOn) {
    ASSERT_TRUE(DeleteFileA("Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"));
    RunningProgram program(game_.Path());
    ClickControl(program.Control(IDC_PEDS_PIMPS));

    const HWND box = program.ExpectBox({L"\"Duzuruzo5\\Peds\\Pimps\\pedgrp.dat\" is missing"});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ReadBytes("data\\pedgrp.dat"), GameFolder::OriginalBytes("data\\pedgrp.dat"));
    program.CloseBox(box);
    EXPECT_EQ(program.FocusedWindow(), program.Control(IDC_PEDS_PIMPS))
        << "the focus goes back to the button that was clicked";
    program.ExpectClickSwitches(IDC_COLOUR16, "models\\generic.txd",
                                GameFolder::OriginalBytes("Duzuruzo5\\Colour\\16\\generic.txd"));
}

// On Windows the shell's own dialogs run a message loop on the program's thread in the middle of a
// copy. A click there, on another button, must start nothing: neither inside the switch nor after
// it; nor may the window close there.
TEST_F(WindowTest, AClickInsideASwitchStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHeldSwitch());
    const RunningProgram& program = *held_;

    // Inside the switch: a click on another group's button, Space on it, and a click on a third
    // group's button. Each click takes the focus to its button, and the window takes its input in
    // the order sent: once the last button has the focus, all of it came inside the switch (on a
    // loaded machine it may come later than the calls that send it return).
    ClickControl(program.Control(IDC_RAIN_REMOVE));
    PressKey(VK_SPACE);
    ClickControl(program.Control(IDC_PEDS_PIMPS));
    ASSERT_TRUE(
        WaitUntil([&] { return program.FocusedWindow() == program.Control(IDC_PEDS_PIMPS); },
                  kUnscaledPatience))
        << "the clicks reached the window inside the switch";
    // Closing the window there would take it from under the switch.
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    program.WaitIdle();
    ReleaseSwitch();
    EXPECT_TRUE(WaitForCopy("models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"))
        << "the switch that was clicked ends";
    // Its last step gives the focus back to the button clicked. Until then a message sent to the
    // window can be answered inside it (its drop of queued input looks at the queue), so only from
    // there does WaitIdle mean that the switch is over; a click kept for later would run before
    // the program is idle again.
    ASSERT_TRUE(IsWindow(program.Window())) << "the window was closed inside the switch";
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedWindow() == program.Control(IDC_COLOUR16); },
                          kUnscaledPatience))
        << "the focus is on the button clicked for the switch";
    program.WaitIdle();
    program.ExpectNoDialog();
    for (const char* file : {"models\\particle.txd", "data\\particle.cfg", "data\\pedgrp.dat"})
        EXPECT_TRUE(ReadBytes(file) == GameFolder::OriginalBytes(file)) << file << " was switched";
    EXPECT_EQ(GameFolder::StrayFiles(), std::vector<std::string>{});

    // The window takes clicks again.
    ClickControl(program.Control(IDC_PEDS_PIMPS));
    EXPECT_TRUE(WaitForCopy("data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"))
        << "the window keeps working after the switch";
}

// A window of the test's own, destroyed with DestroyWindow.
struct WindowTraits {
    using Handle = HWND;
    static HWND Held(HWND window) { return window; }
    static void Free(HWND window) { DestroyWindow(window); }
};
using WindowHandle = UniqueHandle<WindowTraits>;

// As above, with the window losing the activation inside the switch, after a click on another
// button, and getting it back only after the switch: the focus goes to the button clicked for the
// switch, not to the one the refused click took it to.
TEST_F(WindowTest, AWindowActiveAgainAfterASwitchFocusesTheButtonClicked) {
    ASSERT_NO_FATAL_FAILURE(StartHeldSwitch());
    const RunningProgram& program = *held_;
    ClickControl(program.Control(IDC_PEDS_PIMPS));
    ASSERT_TRUE(
        WaitUntil([&] { return program.FocusedWindow() == program.Control(IDC_PEDS_PIMPS); },
                  kUnscaledPatience))
        << "the click reached the window inside the switch";

    // Another window of this process takes the activation until the switch has ended.
    const WindowHandle other(CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW,
                                             0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(other);
    ShowWindow(other.Get(), SW_SHOW);
    SetForegroundWindow(other.Get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Get(); }, kUnscaledPatience))
        << "the other window is active";
    program.WaitIdle();
    ReleaseSwitch();
    EXPECT_TRUE(WaitForCopy("models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"))
        << "the switch that was clicked ends";
    program.WaitIdle();

    SetForegroundWindow(program.Window());
    program.WaitIdle();
    EXPECT_TRUE(
        WaitUntil([&] { return program.FocusedWindow() == program.Control(IDC_COLOUR16); }, 5000))
        << "the focus is on the button clicked for the switch";
    EXPECT_TRUE(ReadBytes("data\\pedgrp.dat") == GameFolder::OriginalBytes("data\\pedgrp.dat"))
        << "the refused click switched nothing";
}

// Every kind of box the program shows fits a screen of 1024 x 768 whole (caption, icon, text and
// button) at 96 and at 144 DPI, even with the longest paths it names: those of a game folder as
// long as a current folder can be, which a box shows broken into lines. The boxes are shown one
// after another by support/show_boxes.exe, each as the program shows it.
class BoxTest : public testing::TestWithParam<int> {};

TEST_P(BoxTest, EveryKindFitsA1024By768Screen) {
    const ScreenDpi screenDpi(static_cast<DWORD>(GetParam()));
    const TempFolder base;
    const std::string folder = base.Path() + "\\" + std::string(256 - base.Path().size() - 1, 'g');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    ChildProcess shower("show_boxes.exe", "");
    ASSERT_TRUE(SetCurrentDirectoryA(base.Path().c_str()));

    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int boxes = 0;
    for (size_t start = 0; shower.ReadUntil("\x1e", start); ++boxes) {
        const size_t end = shower.Printed().find('\x1e', start);
        const std::string text = shower.Printed().substr(start, end - start);
        start = end + 1;
        SCOPED_TRACE(text.substr(0, 70));
        EXPECT_EQ(text.find("  "), std::string::npos) << "two spaces in a row: " << text;
        // Found by its text: a box that does not show the whole of it is not found.
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const HWND shown : VisibleWindows(shower.ProcessId(), L"#32770")) {
                    if (Narrow(MessageBoxText(shown)) == text)
                        box = shown;
                }
                return box != nullptr;
            },
            kUnscaledPatience))
            << "no box shows the whole text";
        EXPECT_EQ(WindowText(box), L"duzuruz o5");
        RECT rect;
        GetWindowRect(box, &rect);
        EXPECT_LE(rect.right - rect.left, 1024) << Describe(rect);
        EXPECT_LE(rect.bottom - rect.top, 768) << Describe(rect);
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &rect, &screen) && EqualRect(&inside, &rect))
            << "on the screen: " << Describe(rect);
        for (HWND part = GetWindow(box, GW_CHILD); part; part = GetWindow(part, GW_HWNDNEXT)) {
            RECT partRect;
            GetWindowRect(part, &partRect);
            EXPECT_TRUE(IntersectRect(&inside, &partRect, &rect) && EqualRect(&inside, &partRect))
                << ClassName(part) << " " << Describe(partRect) << " lies outside the box";
        }
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        shower.WriteLine();
    }
    EXPECT_EQ(boxes, 38) << "kinds of box shown";
    EXPECT_TRUE(shower.WaitForExit()) << "the boxes close with OK";
}

INSTANTIATE_TEST_SUITE_P(Dpi, BoxTest, testing::Values(96, 144),
                         [](const testing::TestParamInfo<int>& dpi) {
                             return "At" + std::to_string(dpi.param);
                         });

TEST_F(WindowTest, ACrashIsReportedWithItsCodeAndEndsTheProgram) {
    RunningProgram program(game_.Path());
    // A thread of the program's that starts at an address where no code is: an access violation
    // that nothing in the program handles.
    const KernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, FALSE, program.ProcessId()));
    ASSERT_TRUE(process);
    const KernelHandle thread(CreateRemoteThread(process.Get(), nullptr, 0,
                                                 reinterpret_cast<LPTHREAD_START_ROUTINE>(16),
                                                 nullptr, 0, nullptr));
    ASSERT_TRUE(thread);

    const HWND dialog = program.WaitForDialog(kUnscaledPatience);
    ASSERT_NE(dialog, nullptr) << "a message box";
    EXPECT_EQ(WindowText(dialog), L"duzuruz o5");
    const std::wstring text = MessageBoxText(dialog);
    EXPECT_EQ(text.rfind(L"Error 0xC0000005: ", 0), 0u) << Narrow(text);
    EXPECT_EQ(text.find(L"No description"), std::wstring::npos) << "with a description";
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(program.WaitForExit(kUnscaledPatience), 0xC0000005u) << "the program ends";
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
    RunningProgram program(game_.Path());
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
}

} // namespace
