/*
 * Drives switch_runner.exe through ChildProcess: the constructor waits for "ready" and drops it,
 * so Finish() returns only what the switch itself printed.
 */
#include "switch_process.h"

#include <stdexcept>

SwitchProcess::SwitchProcess(const char* option) : runner_("switch_runner.exe", option) {
    if (!runner_.ReadUntil("ready"))
        throw std::runtime_error("the runner did not start: " + runner_.Printed());
    runner_.ForgetPrinted();
}

std::string SwitchProcess::Finish() {
    runner_.ReadUntil("");
    if (!runner_.WaitForExit())
        throw std::runtime_error("a switch did not end in time: " + runner_.Printed());
    return runner_.Printed();
}
