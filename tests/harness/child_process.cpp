#include "child_process.h"

#include "wait_factor.h"

#include <stdexcept>

namespace {

// How long a program may take before the test gives up on it, already stretched by the wait
// factor.
const DWORD kScaledPatience = Scaled(60000);

std::string HereDirectory() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.rfind('\\') + 1);
}

} // namespace

// The program's output comes through a named pipe read with overlapped I/O, so that a test waits
// for what it prints, or for its end, without asking again and again: every such question goes
// through the Wine server, and in the emulated machine a waiting test's questions took processor
// time from the very program it waited for.
ChildProcess::ChildProcess(const char* program, const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE ends[2] = {};
    if (!CreatePipe(&ends[0], &ends[1], &inherit, 0))
        throw std::runtime_error("cannot make a pipe");
    KernelHandle childInput(ends[0]);
    input_ = KernelHandle(ends[1]);
    static LONG made = 0;
    const std::string name = "\\\\.\\pipe\\duzuruz-test-" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(InterlockedIncrement(&made));
    output_ = KernelHandle(CreateNamedPipeA(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 1 << 16, 0, nullptr));
    KernelHandle childOutput(
        CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    readDone_ = KernelHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!output_ || !childOutput || !readDone_)
        throw std::runtime_error("cannot make a pipe: error " + std::to_string(GetLastError()));
    // Only the child's ends are inherited.
    SetHandleInformation(input_.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.Get();
    startup.hStdOutput = childOutput.Get();
    startup.hStdError = childOutput.Get();
    const std::string path = HereDirectory() + program;
    std::string commandLine = "\"" + path + "\" " + arguments;
    PROCESS_INFORMATION started{};
    // With no console at all: it talks through the pipes alone. A console without a window
    // (CREATE_NO_WINDOW) is still one, and Wine starts a console server (conhost.exe) for each,
    // a second program start for every helper started.
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                        nullptr, nullptr, &startup, &started)) {
        const DWORD error = GetLastError();
        throw std::runtime_error("cannot start " + path + ": error " + std::to_string(error));
    }
    process_ = KernelHandle(started.hProcess);
    CloseHandle(started.hThread);
}

ChildProcess::~ChildProcess() {
    if (!HasEnded())
        Kill();
}

void ChildProcess::WriteLine() {
    DWORD written = 0;
    WriteFile(input_.Get(), "\n", 1, &written, nullptr);
}

bool ChildProcess::HasEnded() const {
    return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
}

void ChildProcess::Kill() {
    TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), kScaledPatience);
}

bool ChildProcess::ReadUntil(const std::string& text, size_t from) {
    const ULONGLONG deadline = GetTickCount64() + kScaledPatience;
    char chunk[4096];
    for (;;) {
        if (!text.empty() && printed_.find(text, from) != std::string::npos)
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        OVERLAPPED reading{};
        reading.hEvent = readDone_.Get();
        const bool started = ReadFile(output_.Get(), chunk, sizeof(chunk), nullptr, &reading) ||
                             GetLastError() == ERROR_IO_PENDING;
        if (started && WaitForSingleObject(readDone_.Get(), static_cast<DWORD>(deadline - now)) !=
                           WAIT_OBJECT_0)
            CancelIo(output_.Get()); // out of patience: the read ends as aborted
        DWORD read = 0;
        if (!started || !GetOverlappedResult(output_.Get(), &reading, &read, TRUE))
            return text.empty() && GetLastError() == ERROR_BROKEN_PIPE; // ended, all of it read
        printed_.append(chunk, read);
    }
}

bool ChildProcess::WaitForExit() {
    return WaitForSingleObject(process_.Get(), kScaledPatience) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
}
