#pragma once
// The home widget while the player races or a reward waits: it asks to be shown when the player
// joins and its button opens the status popup.

#include "engine/event.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "foundation/timed_events/event_screen_widgets.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}

namespace events {

class PiggyRaceProgressWidget : public foundation::EventHomeScreenWidgetBase {
 public:
  engine::Handle<engine::ui::Button> m_WidgetButton;
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;

  bool ShouldShowWidget() const;
  bool IsVisible() const override { return ShouldShowWidget(); }
  void Init();
  void OpenStatusPopup();
  void OnDestroy() override;

 protected:
  void ShowInternal() override {}

 private:
  engine::EventToken m_JoinedToken = 0;
  engine::EventToken m_ClickToken = 0;
};

}  // namespace events
