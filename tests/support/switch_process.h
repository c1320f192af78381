#pragma once
// One run of the switching code in a process of its own: support/switch_runner.exe, beside the
// test program, in the current folder. Once loaded it waits for Go() before it switches, so that
// a test can time the switch itself rather than the process's start.

#include "../../platform/handles.h"

#include <string>

class SwitchProcess {
  public:
    // Starts the runner for an option ("Colour16", say) and waits until it is ready; throws
    // std::runtime_error if it cannot start.
    explicit SwitchProcess(const char* option);
    // Ends a run that is still going, as a crash would.
    ~SwitchProcess();
    SwitchProcess(const SwitchProcess&) = delete;
    SwitchProcess& operator=(const SwitchProcess&) = delete;

    void Go();
    bool HasEnded() const;
    // Ends the run at once, as a crash or a power cut would.
    void Kill();

    // Waits for the run to end, within the tests' patience, and returns what it printed: a line
    // for each message it would have shown, then "took <microseconds>". Throws if it does not end.
    std::string Finish();
    // How many messages the run showed; only once Finish() has returned.
    DWORD Messages() const;

  private:
    KernelHandle process_;
    KernelHandle input_;
    KernelHandle output_;
    std::string printed_;

    void ReadUntil(const std::string& text);
};
