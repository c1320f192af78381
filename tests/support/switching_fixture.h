#pragma once
// A test of the switching code run in the test's own process: what it would show the player is
// recorded, and any window it opens (the shell's own, since the recorder stands in for message
// boxes) fails the test with its text.

#include "platform/text.h"
#include "modal_watchdog.h"
#include "recording_reporter.h"

#include <gtest/gtest.h>

class SwitchingFixture : public testing::Test {
  protected:
    void TearDown() override {
        for (const std::wstring& texts : watchdog_.Seen())
            ADD_FAILURE() << "an unexpected window was shown: " << Narrow(texts);
    }

    RecordingReporter reporter_;
    ModalWatchdog watchdog_;
};
