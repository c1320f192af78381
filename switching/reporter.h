#pragma once
// The one way the switching code tells the player something. The program shows each text in a
// message box; tests record the texts instead, so they can read what a player would have seen.

#include <string>

class Reporter {
  public:
    virtual void Show(const std::wstring& text) = 0;

  protected:
    ~Reporter() = default;
};
