#pragma once
// GoogleTest's thread start-up signal is written with std::mutex, which the toolchain's Win32
// thread model lacks; GoogleTest lets a port supply the class instead. This one is a Win32 event.

#include "platform/handles.h"

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
  public:
    Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    void Notify() { SetEvent(event_.Get()); }
    void WaitForNotification() { WaitForSingleObject(event_.Get(), INFINITE); }

  private:
    KernelHandle event_;
};

} // namespace testing::internal
