#pragma once
// A queued task that opens one screen and completes when a screen of exactly that type closes.

#include <memory>
#include <typeindex>

#include "foundation/ui/i_queueable_task.h"
#include "foundation/ui/ui_frame.h"

namespace foundation {

template <class TScreen>
class ScreenTask : public IQueueableTask {
 public:
  ScreenTask(int priority, std::shared_ptr<IScreenProperties> properties, UIFrame& frame)
      : m_Priority(priority), _properties(std::move(properties)), _uiFrame(&frame) {}
  ~ScreenTask() override {
    if (m_ClosedToken) _uiFrame->RemoveEventForAllScreens(OnScreenEvent::Closed, m_ClosedToken);
  }

  int Priority() const override { return m_Priority; }

  // Waits for the Closed event of its screen type, then opens it. A screen that cannot be
  // opened keeps the task running until a screen of its type closes.
  void Execute() override {
    if (!m_ClosedToken) {
      m_ClosedToken = _uiFrame->AddEventForAllScreens(
          OnScreenEvent::Closed, [this](UIScreenBase& screen) { OnScreenClosed(screen); });
    }
    _uiFrame->Open<TScreen>(_properties);
  }

 private:
  void OnScreenClosed(UIScreenBase& screen) {
    if (screen.ScreenType() != std::type_index(typeid(TScreen))) return;
    _uiFrame->RemoveEventForAllScreens(OnScreenEvent::Closed, m_ClosedToken);
    m_ClosedToken = 0;
    OnComplete.Invoke(this);
  }

  int m_Priority;
  std::shared_ptr<IScreenProperties> _properties;
  UIFrame* _uiFrame;
  engine::EventToken m_ClosedToken = 0;
};

}  // namespace foundation
