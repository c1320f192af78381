#pragma once
// One run of the switching code in a process of its own: support/switch_runner.exe, beside the
// test program, in the current folder. Once loaded it waits for Go() before it switches, so that
// a test can time the switch itself rather than the process's start.

#include "tests/harness/child_process.h"

#include <string>

class SwitchProcess {
  public:
    // Starts the runner for an option ("Colour16", say) and waits until it is ready; throws
    // std::runtime_error if it cannot start.
    explicit SwitchProcess(const char* option);

    void Go() { runner_.WriteLine(); }
    bool HasEnded() const { return runner_.HasEnded(); }
    // Ends the run at once, as a crash or a power cut would.
    void Kill() { runner_.Kill(); }

    // Waits for the run to end, within the tests' patience, and returns what it printed: a line
    // for each message it would have shown, then "took <microseconds>". Throws if it does not end.
    std::string Finish();
    // How many messages the run showed; only once Finish() has returned.
    DWORD Messages() const { return runner_.ExitCode(); }

  private:
    ChildProcess runner_;
};
