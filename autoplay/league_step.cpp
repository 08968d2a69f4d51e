// The scripted player and the champions league: the league's popups are closed once their
// close or confirm button shows, so a climb or a promotion plays to its end before play.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "events/champions_league/champions_league_screens.h"
#include "foundation/ui/ui_frame.h"

namespace autoplay {

namespace {

class LeagueStep final : public Step {
 public:
  bool Update(const Context& run) override {
    const foundation::UIFrame& frame = run.frame;
    bool busy = false;
    if (auto* rankUp = OpenScreen<events::ChampionsLeagueRankUpScreen>(frame)) {
      busy = true;
      Press(run, rankUp->CloseButton(), "the league's rank-up screen");
    } else if (auto* internet = OpenScreen<events::InternetRequiredPopup>(frame)) {
      busy = true;
      Press(run, internet->ConfirmButton(), "the internet-required popup");
    } else if (auto* popup = OpenScreen<events::ChampionsLeaguePopup>(frame)) {
      busy = true;
      if (!popup->IsUpdating()) Press(run, popup->CloseButton(), "the league popup");
    }
    return busy;
  }

 private:
  template <class T>
  static T* OpenScreen(const foundation::UIFrame& frame) {
    T* screen = frame.GetScreen<T>();
    return screen && screen->GetState() == foundation::ScreenState::Opened ? screen : nullptr;
  }
  static void Press(const Context& run, const engine::ui::Button* button, const char* what) {
    if (run.hand.Tap(button)) engine::log::Info("Autoplay: closed {}", what);
  }
};

}  // namespace

std::unique_ptr<Step> MakeLeagueStep() { return std::make_unique<LeagueStep>(); }

}  // namespace autoplay
