// The scripted player looks at the base's shields on the home screen once a visit, when the
// widget shows, and says what it sees. It never holds the flow.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/player_shield_ui.h"

namespace autoplay {

namespace {

class ShieldsStep final : public Step {
 public:
  bool Update(const Context& run) override {
    if (!run.atHome || m_SeenAt == run.levelsPlayed) return false;
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::HomeScreen* homeScreen = menu ? menu->GetHomeScreen() : nullptr;
    home::PlayerShieldUI* widget = homeScreen ? homeScreen->GetPlayerShieldUI() : nullptr;
    if (!widget || !widget->GetGameObject().ActiveInHierarchy() || widget->IsAnimating()) return false;
    int full = 0;
    for (const auto& slot : widget->m_Shields) full += slot.Get() && slot->IsFull() ? 1 : 0;
    engine::log::Info("Autoplay: the home screen shows {} of {} shields", full, widget->m_Shields.size());
    m_SeenAt = run.levelsPlayed;
    return false;
  }

 private:
  int m_SeenAt = -1;
};

}  // namespace

std::unique_ptr<Step> MakeShieldsStep() { return std::make_unique<ShieldsStep>(); }

}  // namespace autoplay
