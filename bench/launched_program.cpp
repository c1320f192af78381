#include "launched_program.h"

#include "bench_error.h"

#include "tests/harness/clock.h"
#include "tests/harness/window_reading.h"
#include "window/app_identity.h"

#include <psapi.h>

#include <vector>

namespace {

// Generous limits: under Wine a cold start can take seconds. A run that needs more is broken.
constexpr double kStartLimitSeconds = 60;
constexpr double kClickLimitSeconds = 120;
constexpr DWORD kAnswerLimitMilliseconds = 30000;
constexpr DWORD kCloseLimitMilliseconds = 15000;
// How often a wait looks for message boxes: rarely enough not to load the machine, often enough
// that a failing click ends the run at once.
constexpr DWORD kWatchMilliseconds = 25;

constexpr wchar_t kDialogClass[] = L"#32770";
// A dialog of the system's (the shell's progress window) may flash up during a copy; one that
// stays this long is waiting for the player.
constexpr double kDialogPatienceSeconds = 1;

bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMilliseconds,
                               &result) != 0;
}

// Has the window and its controls paint what is pending (sent WM_PAINT messages return once
// painted), then waits for an answer: sent messages are handled only from the message loop, so
// the answer means the window is taking input again.
bool Settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return Answers(window);
}

std::wstring FileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

struct SettleJob {
    HWND window;
    bool answered = false;
};

DWORD WINAPI SettleThread(void* parameter) {
    auto& job = *static_cast<SettleJob*>(parameter);
    job.answered = Settle(job.window);
    return 0;
}

struct ClickJob {
    HWND button;
    HWND window;
    double start = 0;
    double end = 0;
    bool answered = false;
};

DWORD WINAPI ClickThread(void* parameter) {
    auto& job = *static_cast<ClickJob*>(parameter);
    job.start = Now();
    SendMessageW(job.button, BM_CLICK, 0, 0);
    job.answered = Settle(job.window);
    job.end = Now();
    return 0;
}

} // namespace

LaunchedProgram::LaunchedProgram(const std::wstring& program, const std::wstring& folder,
                                 const wchar_t* windowClass)
    : name_(FileName(program)) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION created{};

    const double started = Now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &created))
        throw BenchError(LastErrorText(L"Starting " + program));
    process_ = KernelHandle(created.hProcess);
    KernelHandle thread(created.hThread);
    processId_ = created.dwProcessId;

    for (;;) {
        const DWORD idle = WaitForInputIdle(process_.Get(), kWatchMilliseconds);
        if (idle == 0) {
            const std::vector<HWND> windows = VisibleWindows(processId_, windowClass);
            if (!windows.empty()) {
                window_ = windows.front();
                break;
            }
        }
        ThrowIfStopped(L"starting");
        if (Now() - started > kStartLimitSeconds)
            Fail(L"Its window did not appear within " +
                 std::to_wstring(static_cast<int>(kStartLimitSeconds)) + L" s of starting.");
        // Once idle, WaitForInputIdle returns at once: the window is then looked for each ms.
        if (idle == 0)
            Sleep(1);
    }
    SettleJob job{window_};
    RunWatched(SettleThread, &job, kStartLimitSeconds, L"starting");
    if (!job.answered)
        Fail(L"Its window did not answer after starting.");
    startSeconds_ = Now() - started;
}

LaunchedProgram::~LaunchedProgram() {
    if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), kCloseLimitMilliseconds);
    }
}

SIZE_T LaunchedProgram::PeakWorkingSet() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process_.Get(), &counters, sizeof(counters)))
        throw BenchError(LastErrorText(L"GetProcessMemoryInfo for " + name_));
    if (counters.PeakWorkingSetSize == 0)
        throw BenchError(L"GetProcessMemoryInfo gave a peak working set of 0 for " + name_ +
                         L": this system does not measure it.");
    return counters.PeakWorkingSetSize;
}

double LaunchedProgram::Click(int controlId) {
    const HWND button = GetDlgItem(window_, controlId);
    if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
        Fail(L"Control " + std::to_wstring(controlId) + L" is missing, hidden or disabled.");
    ClickJob job{button, window_};
    RunWatched(ClickThread, &job, kClickLimitSeconds, L"handling a click");
    if (!job.answered)
        Fail(L"The window stopped answering after a click on control " +
             std::to_wstring(controlId) + L".");
    // A message box opened by the click keeps BM_CLICK from returning, so none can be open now
    // unless the program opened one from elsewhere; that, too, is a failure.
    ThrowIfStopped(L"handling a click", Dialogs::OwnOnly);
    return job.end - job.start;
}

void LaunchedProgram::Close() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.Get(), kCloseLimitMilliseconds) != WAIT_OBJECT_0) {
        ThrowIfStopped(L"closing");
        Fail(L"It did not end within " + std::to_wstring(kCloseLimitMilliseconds / 1000) +
             L" s of its window being closed.");
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process_.Get(), &exitCode);
    if (exitCode != 0)
        throw BenchError(name_ + L" ended with exit code " + std::to_wstring(exitCode) + L".");
}

void LaunchedProgram::RunWatched(LPTHREAD_START_ROUTINE work, void* data, double limitSeconds,
                                 const wchar_t* during) {
    KernelHandle thread(CreateThread(nullptr, 0, work, data, 0, nullptr));
    if (!thread)
        throw BenchError(LastErrorText(L"CreateThread"));
    const double started = Now();
    while (WaitForSingleObject(thread.Get(), kWatchMilliseconds) == WAIT_TIMEOUT) {
        try {
            ThrowIfStopped(during);
            if (Now() - started > limitSeconds)
                Fail(std::wstring(L"Still busy ") + during + L" after " +
                     std::to_wstring(static_cast<int>(limitSeconds)) + L" s.");
        } catch (...) {
            // The work's data lives on the caller's stack: the thread must be done with it
            // first. Calls that wait on the program return once the program has ended.
            TerminateProcess(process_.Get(), 1);
            WaitForSingleObject(thread.Get(), INFINITE);
            throw;
        }
    }
}

void LaunchedProgram::ThrowIfStopped(const wchar_t* during, Dialogs watched) {
    bool stillSeen = false;
    for (const HWND dialog : VisibleWindows(processId_, kDialogClass)) {
        if (WindowText(dialog) == kAppTitle)
            Fail(std::wstring(L"While ") + during + L" it showed a message box: " +
                 WindowTexts(dialog));
        if (watched == Dialogs::OwnOnly)
            continue;
        if (dialog != dialogSeen_) {
            dialogSeen_ = dialog;
            dialogSeenAt_ = Now();
        } else if (Now() - dialogSeenAt_ > kDialogPatienceSeconds) {
            Fail(std::wstring(L"While ") + during + L" it showed a dialog: " + WindowTexts(dialog));
        }
        stillSeen = stillSeen || dialog == dialogSeen_;
    }
    if (!stillSeen && watched != Dialogs::OwnOnly)
        dialogSeen_ = nullptr;
    if (WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process_.Get(), &exitCode);
        throw BenchError(name_ + L" ended with exit code " + std::to_wstring(exitCode) +
                         L" while " + during + L".");
    }
}

void LaunchedProgram::Fail(const std::wstring& message) {
    TerminateProcess(process_.Get(), 1);
    throw BenchError(name_ + L": " + message);
}
