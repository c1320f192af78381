#pragma once
// A helper program beside the test or the benchmark (the switch runner, the scanner), started in
// the current folder with its input and output through pipes, so that its starter can tell it
// when to go and read what it prints. Every wait is within the tests' patience, stretched by the
// wait factor.

#include "platform/handles.h"

#include <string>

class ChildProcess {
  public:
    // Starts the program of that name beside the running program; throws std::runtime_error if it
    // cannot.
    ChildProcess(const char* program, const std::string& arguments);
    // Ends a run that is still going, as a crash would.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void WriteLine();
    bool HasEnded() const;
    // Ends the run at once, as a crash or a power cut would.
    void Kill();

    // Reads what the program prints until the text appears at or after `from` (or, for "", until
    // the program ends); returns whether it did. What was read is kept in Printed().
    bool ReadUntil(const std::string& text, size_t from = 0);
    const std::string& Printed() const { return printed_; }
    void ForgetPrinted() { printed_.clear(); }
    // Waits for the program to end; false if it did not in time.
    bool WaitForExit();
    DWORD ExitCode() const;
    DWORD ProcessId() const { return GetProcessId(process_.Get()); }

  private:
    KernelHandle process_;
    KernelHandle input_;
    KernelHandle output_;
    KernelHandle readDone_; // set when a read of output_ completes
    std::string printed_;
};
