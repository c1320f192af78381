#include "launched_program.h"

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

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[2048] = L"";
    // For another process's window this reads the stored text and sends it no message, so it
    // cannot block on a busy program.
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    std::vector<HWND> found;
};

// The visible top-level windows (owned ones included, as message boxes are) of one process.
std::vector<HWND> VisibleWindows(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<WindowSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == wanted.processId && IsWindowVisible(window) &&
                ClassOf(window) == wanted.className)
                wanted.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The caption and the texts of a dialog, as the player would read them.
std::wstring DialogText(HWND dialog) {
    std::wstring text = L"[" + TextOf(dialog) + L"]";
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto& collected = *reinterpret_cast<std::wstring*>(parameter);
            if (const std::wstring line = TextOf(child); !line.empty())
                collected += L" " + line;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

bool Answers(HWND window, DWORD limitMilliseconds) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, limitMilliseconds, &result) != 0;
}

std::wstring FileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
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
    // Sent messages are handled only from the message loop: the answer means the window is
    // taking input again.
    job.answered = Answers(job.window, kAnswerLimitMilliseconds);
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
    process_ = Handle(created.hProcess);
    Handle thread(created.hThread);
    processId_ = created.dwProcessId;

    for (;;) {
        const DWORD idle = WaitForInputIdle(process_.Get(), kWatchMilliseconds);
        if (idle == 0) {
            const std::vector<HWND> windows = VisibleWindows(processId_, windowClass);
            if (!windows.empty() && Answers(windows.front(), kAnswerLimitMilliseconds)) {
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
    Handle thread(CreateThread(nullptr, 0, ClickThread, &job, 0, nullptr));
    if (!thread)
        throw BenchError(LastErrorText(L"CreateThread"));
    const double started = Now();
    while (WaitForSingleObject(thread.Get(), kWatchMilliseconds) == WAIT_TIMEOUT) {
        try {
            ThrowIfStopped(L"handling a click");
            if (Now() - started > kClickLimitSeconds)
                Fail(L"A click on control " + std::to_wstring(controlId) + L" took over " +
                     std::to_wstring(static_cast<int>(kClickLimitSeconds)) + L" s.");
        } catch (...) {
            // The job lives on this stack: the thread must be done with it before it goes.
            // SendMessage returns once the receiving process has ended.
            TerminateProcess(process_.Get(), 1);
            WaitForSingleObject(thread.Get(), INFINITE);
            throw;
        }
    }
    if (!job.answered)
        Fail(L"The window stopped answering after a click on control " +
             std::to_wstring(controlId) + L".");
    // A message box opened by the click would have kept SendMessage from returning, but the
    // program might also show one from elsewhere; a box left open means the click failed.
    ThrowIfStopped(L"handling a click");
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

void LaunchedProgram::ThrowIfStopped(const wchar_t* during) {
    for (const HWND dialog : VisibleWindows(processId_, kDialogClass))
        Fail(std::wstring(L"While ") + during + L" it showed a message box: " + DialogText(dialog));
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
