#pragma once
// The one way the switching code tells the player something. The program shows each text in a
// message box; tests record the texts instead, so they can read what a player would have seen.

#include <string>
#include <vector>

class Reporter {
  public:
    virtual void Show(const std::wstring& text) = 0;

  protected:
    ~Reporter() = default;
};

// Keeps the texts, to be shown once the work that reported them is over: a switch's, once it no
// longer holds its game folder; a click's, once its switch is over and the clicks that came in
// meanwhile are dropped.
class HeldReports final : public Reporter {
  public:
    void Show(const std::wstring& text) override { texts_.push_back(text); }
    const std::vector<std::wstring>& Texts() const { return texts_; }

  private:
    std::vector<std::wstring> texts_;
};
