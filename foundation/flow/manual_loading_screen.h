#pragma once
// A loading screen whose show animation ends when told (FinishShow): for tests and headless
// tools that step through a transition. It counts what was asked of it.

#include <functional>
#include <utility>
#include <vector>

#include "foundation/flow/i_loading_screen.h"

namespace foundation {

class ManualLoadingScreen : public ILoadingScreen {
 public:
  // With `immediate`, a show ends at once (the callback runs inside Show).
  explicit ManualLoadingScreen(bool immediate = false) : m_Immediate(immediate) {}

  void Show(std::function<void()> onShown) override {
    m_Open = true;
    ++m_ShowCount;
    if (m_Immediate) {
      if (onShown) onShown();
      return;
    }
    m_Pending.push_back(std::move(onShown));
  }
  void Hide() override {
    m_Open = false;
    ++m_HideCount;
  }
  bool IsOpen() const override { return m_Open; }

  // Ends the pending show animations: their callbacks run in order.
  void FinishShow() {
    std::vector<std::function<void()>> pending = std::move(m_Pending);
    m_Pending.clear();
    for (auto& callback : pending) {
      if (callback) callback();
    }
  }
  bool HasPendingShow() const { return !m_Pending.empty(); }
  int ShowCount() const { return m_ShowCount; }
  int HideCount() const { return m_HideCount; }

 private:
  bool m_Immediate;
  bool m_Open = false;
  int m_ShowCount = 0;
  int m_HideCount = 0;
  std::vector<std::function<void()>> m_Pending;
};

}  // namespace foundation
