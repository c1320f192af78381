/*
 * Starts a helper program from the test executable's own folder, with its standard input, output
 * and error on anonymous pipes. A test can then send it newlines, collect what it prints until
 * some text appears, and wait for it or kill it. The destructor kills a child that is still
 * running. Output read so far accumulates in printed_, so ReadUntil can search again from any
 * offset.
 */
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
    // Keeps everything up to and including the last backslash, e.g. dir\tests.exe gives dir\, so a
    // program name can be appended.
    return folder.substr(0, folder.rfind('\\') + 1);
}

} // namespace

ChildProcess::ChildProcess(const char* program, const std::string& arguments) {
    // Both pipes are made inheritable so the child can receive its ends; the test's own ends are
    // made uninheritable below.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE ends[4] = {};
    // ends[0] and ends[1] are the child's stdin read end and the test's write end; ends[2] and
    // ends[3] are the test's read end and the child's output write end.
    if (!CreatePipe(&ends[0], &ends[1], &inherit, 0) ||
        !CreatePipe(&ends[2], &ends[3], &inherit, 0))
        throw std::runtime_error("cannot make pipes");
    KernelHandle childInput(ends[0]);
    input_ = KernelHandle(ends[1]);
    output_ = KernelHandle(ends[2]);
    KernelHandle childOutput(ends[3]);
    // Only the child's ends are inherited.
    SetHandleInformation(input_.Get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.Get();
    startup.hStdOutput = childOutput.Get();
    // Standard error shares the output pipe, so ReadUntil sees both streams interleaved.
    startup.hStdError = childOutput.Get();
    const std::string path = HereDirectory() + program;
    // The path is quoted so a folder with spaces stays one argument.
    std::string commandLine = "\"" + path + "\" " + arguments;
    PROCESS_INFORMATION started{};
    // Inheritance is on to pass the child's pipe ends, and CREATE_NO_WINDOW keeps a console from
    // appearing.
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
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
    // Waits, up to the scaled patience, for the termination to complete.
    WaitForSingleObject(process_.Get(), kScaledPatience);
}

bool ChildProcess::ReadUntil(const std::string& text, size_t from) {
    const ULONGLONG deadline = GetTickCount64() + kScaledPatience;
    while (GetTickCount64() < deadline) {
        // Checked first, so text that has already been read returns at once; an empty text never
        // matches and ends only when the pipe fails or time runs out.
        if (!text.empty() && printed_.find(text, from) != std::string::npos)
            return true;
        DWORD available = 0;
        if (!PeekNamedPipe(output_.Get(), nullptr, 0, nullptr, &available, nullptr))
            return text.empty(); // ended, and everything it printed has been read
        if (available == 0) {
            // Polls every millisecond instead of blocking in ReadFile, so the deadline is still
            // checked.
            Sleep(1);
            continue;
        }
        // Asks for exactly what PeekNamedPipe reported, so ReadFile does not block.
        std::string chunk(available, '\0');
        DWORD read = 0;
        ReadFile(output_.Get(), chunk.data(), available, &read, nullptr);
        printed_.append(chunk, 0, read);
    }
    return false;
}

bool ChildProcess::WaitForExit() {
    return WaitForSingleObject(process_.Get(), kScaledPatience) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
}
