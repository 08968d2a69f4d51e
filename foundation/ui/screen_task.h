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
      : m_Priority(priority), m_Properties(std::move(properties)), m_UiFrame(&frame) {}
  ~ScreenTask() override {
    if (m_ClosedToken) m_UiFrame->RemoveEventForAllScreens(OnScreenEvent::Closed, m_ClosedToken);
  }

  int Priority() const override { return m_Priority; }

  // Waits for the Closed event of its screen type, then opens it. A screen that cannot be
  // opened keeps the task running until a screen of its type closes.
  void Execute() override {
    if (!m_ClosedToken) {
      m_ClosedToken = m_UiFrame->AddEventForAllScreens(
          OnScreenEvent::Closed, [this](UIScreenBase& screen) { OnScreenClosed(screen); });
    }
    m_UiFrame->Open<TScreen>(m_Properties);
  }

 private:
  void OnScreenClosed(UIScreenBase& screen) {
    if (screen.ScreenType() != std::type_index(typeid(TScreen))) return;
    m_UiFrame->RemoveEventForAllScreens(OnScreenEvent::Closed, m_ClosedToken);
    m_ClosedToken = 0;
    OnComplete.Invoke(this);
  }

  int m_Priority;
  std::shared_ptr<IScreenProperties> m_Properties;
  UIFrame* m_UiFrame;
  engine::EventToken m_ClosedToken = 0;
};

}  // namespace foundation
