#pragma once
// Screen pieces any timed event can use without knowing its feature, each generic over the
// event's manager interface (IEventManager or one derived from it):
//
//   EventHomeScreenWidget<T>      a home-screen widget, visible while the event has something to
//                                 offer: announced, running without the player, or a join pending
//   EventPlayerInEventSelector<T> switches its objects on only while the player is in the event,
//                                 decided each time it is enabled
//   EventTimerUi<T>               a label counting the occurrence's remaining time down
//
// The home screen of the game keeps its own widget list; feature widgets made by a subsystem
// stand in an EventHomeScreenWidgetHost instead, which asks each of them, whenever the host is
// enabled (the home screen shown), whether it shows.
//
//   auto& host = homeScreen.CreateChild("EventWidgets").AddComponent<EventHomeScreenWidgetHost>();
//   host.Add(widget);   // widget: an EventHomeScreenWidget<IPiggyRaceEventManager> subclass

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "foundation/localization/i_localization.h"
#include "foundation/timed_events/i_event_manager.h"
#include "foundation/ui/localized_timer.h"

namespace foundation {

// A span of the game clock as the countdown's ticks. The largest spans (the switched-off
// event's) do not fit ten times over in 64 bits: they become the largest tick count rather than
// wrap round to a negative span that would end the countdown at once. Negative spans are zero.
inline foundation::TimeSpanTicks ToTimerTicks(IEventManager::TimeSpan span) {
  using Ticks = foundation::TimeSpanTicks;
  if (span <= IEventManager::TimeSpan::zero()) return Ticks::zero();
  constexpr auto kTicksPerMicrosecond = 10;
  if (span.count() > Ticks::max().count() / kTicksPerMicrosecond) return Ticks::max();
  return Ticks(span.count() * kTicksPerMicrosecond);
}

// The contract of a feature widget of the home screen: Show activates it and fills it in,
// Hide deactivates it, and it hides when disabled (its screen going away).
class EventHomeScreenWidgetBase : public engine::Component {
 public:
  void OnDisable() override { Hide(); }
  void Show() {
    GetGameObject().SetActive(true);
    ShowInternal();
  }
  virtual void Hide() { GetGameObject().SetActive(false); }
  virtual bool IsVisible() const = 0;

 protected:
  virtual void ShowInternal() = 0;
};

// Stands on an object that stays active under the home screen; shows the visible widgets
// whenever the home screen is shown.
class EventHomeScreenWidgetHost : public engine::Component {
 public:
  void Add(EventHomeScreenWidgetBase& widget) { m_Widgets.emplace_back(&widget); }
  void OnEnable() override { Refresh(); }
  void Refresh() {
    for (const engine::Handle<EventHomeScreenWidgetBase>& handle : m_Widgets) {
      EventHomeScreenWidgetBase* widget = handle.Get();
      if (!widget) continue;
      if (widget->IsVisible()) {
        widget->Show();
      } else {
        widget->Hide();
      }
    }
  }

 private:
  std::vector<engine::Handle<EventHomeScreenWidgetBase>> m_Widgets;
};

template <class TEventManager>
class EventHomeScreenWidget : public EventHomeScreenWidgetBase {
 public:
  TEventManager* m_EventManager = nullptr;

  bool IsVisible() const override { return ShouldShowWidget(); }

 protected:
  bool ShouldShowWidget() const {
    const IEventManager* manager = m_EventManager;
    return manager && (manager->IsAnticipationPeriod() || manager->ExistNonJoinedEvent() || manager->IsPendingPeriod());
  }
};

template <class T>
class EventPlayerInEventSelector : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> m_ObjectsToActivate;
  T* m_EventManager = nullptr;

  void OnEnable() override {
    const IEventManager* manager = m_EventManager;
    const bool inEvent = manager && manager->IsPlayerOnEvent();
    for (const engine::Handle<engine::GameObject>& handle : m_ObjectsToActivate) {
      if (engine::GameObject* go = handle.Get()) go->SetActive(inEvent);
    }
  }
};

template <class T>
class EventTimerUi : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_TimerLabel;
  foundation::LocalizedRemainingTime::FormatStyle m_TimerFormat =
      foundation::LocalizedRemainingTime::FormatStyle::TwoFromDayToSecond;
  T* m_EventManager = nullptr;
  const engine::Time* m_Time = nullptr;

  // The timer needs the sheet of the countdown patterns; without one the label stays as it is.
  void SetLocalization(foundation::ILocalization* localization) {
    m_LocalizedTimer = localization ? std::make_unique<foundation::LocalizedTimer>(*localization) : nullptr;
  }

  void OnEnable() override {
    if (!m_LocalizedTimer || !m_EventManager) return;
    const IEventManager& manager = *m_EventManager;
    m_LocalizedTimer->Init(
        ToTimerTicks(manager.RemainingTime()), [this] { RefreshRemainingTime(); }, [this] { OnTimerFinished(); },
        m_TimerFormat);
    RefreshRemainingTime();
  }
  void OnDisable() override {
    if (m_LocalizedTimer) m_LocalizedTimer->Dispose();
  }
  void Update() override {
    if (m_LocalizedTimer && m_Time) m_LocalizedTimer->Update(m_Time->DeltaTime());
  }

  void RefreshRemainingTime() {
    if (engine::ui::Text* label = m_TimerLabel.Get(); label && m_LocalizedTimer) {
      label->SetText(m_LocalizedTimer->GetLocalizedTime());
    }
  }
  foundation::LocalizedTimer* Timer() const { return m_LocalizedTimer.get(); }

 protected:
  virtual void OnTimerFinished() {
    if (engine::ui::Text* label = m_TimerLabel.Get(); label && m_LocalizedTimer) {
      label->SetText(m_LocalizedTimer->GetLocalizedTime(foundation::TimeSpanTicks::zero()));
    }
  }

 private:
  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
};

}  // namespace foundation
