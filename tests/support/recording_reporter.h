#pragma once

#include "switching/reporter.h"

#include <string>
#include <vector>

// Keeps what the switching code would have shown the player.
class RecordingReporter final : public Reporter {
  public:
    void Show(const std::wstring& text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};
