#pragma once
// A test of the switching code run in the test's own process: any window it opens (the shell's
// own, since no message box is shown here) fails the test with its text.

#include "platform/text.h"
#include "switching/disk.h"
#include "switching/switch_files.h"
#include "modal_watchdog.h"

#include <gtest/gtest.h>

class SwitchingFixture : public testing::Test {
  protected:
    void TearDown() override {
        for (const std::wstring& texts : watchdog_.Seen())
            ADD_FAILURE() << "an unexpected window was shown: " << Narrow(texts);
    }

    ModalWatchdog watchdog_;
};

// A click run with `hook` at the disk gate, the gate left clear after it.
inline Outcome ChooseThrough(DiskHook& hook, const Option& option) {
    SetDiskHook(&hook);
    Outcome shown = Choose(option);
    SetDiskHook(nullptr);
    return shown;
}
