#pragma once

#include "../switching/reporter.h"
#include "app_identity.h"

#include <windows.h>

// Shows each report as a modal stop box over the window, captioned with the program's title.
class MessageBoxReporter final : public Reporter {
  public:
    explicit MessageBoxReporter(HWND owner) : owner_(owner) {}
    void Show(const std::wstring& text) override {
        MessageBoxW(owner_, text.c_str(), kAppTitle, MB_OK | MB_ICONERROR);
    }

  private:
    HWND owner_;
};
