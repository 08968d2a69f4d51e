// The scripted player's visit to the daily missions: back home with a finished mission, it opens
// the missions screen from the bar, claims, waits for the claim to end and goes home again.

#include <memory>

#include "app/autoplay_home.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "season/i_mission_manager.h"
#include "season/mission_screen.h"

namespace app {

namespace {

// A small state machine that advances by at most one state per update. Returning true keeps the
// flow on this step while a screen change or claim is pending; returning false lets the flow go
// on.
class MissionsAutoplay final : public AutoplayStep {
 public:
  void Inject(engine::di::Container& container) override {
    m_Missions = container.TryResolve<season::IMissionManager>();
  }

  bool Update(const AutoplayContext& run) override {
    if (!run.atHome) return false;
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* screens = menu ? menu->NavBarScreens() : nullptr;
    // Looked up anew on each update, so no screen pointer is kept between calls. If a link of the
    // chain is missing, the step lets go and m_State stays as it was.
    auto* missions = screens ? dynamic_cast<season::MissionScreen*>(screens->m_MissionScreen) : nullptr;
    if (!missions) return false;
    switch (m_State) {
      case State::Idle:
        if (!m_Missions || !m_Missions->IsClaimableMissionsAvailable()) return false;
        // One visit per levelsPlayed value. The button is tested here because the Opening state
        // dereferences it without another check.
        if (m_VisitedAtLevel == run.levelsPlayed || !missions->ClaimButton()) return false;
        screens->SelectMission(false);
        m_State = State::Opening;
        return true;
      case State::Opening:
        if (screens->SelectedScreen() != missions) return true;
        // Recorded on arrival, before the button is examined, so a visit that ends without a claim
        // also counts and Idle does not reopen the screen at once.
        m_VisitedAtLevel = run.levelsPlayed;
        if (!missions->ClaimButton()->IsInteractable()) {
          m_State = State::Leaving;
          return true;
        }
        engine::log::Info("Autoplay: claiming the daily missions");
        missions->ClaimRewards();
        m_State = State::Claiming;
        return true;
      case State::Claiming:
        if (missions->IsClaimRunning()) return true;
        m_State = State::Leaving;
        return true;
      case State::Leaving:
        // Requested again on each update until the missions screen is no longer the selected one.
        screens->SelectHomeScreen(false);
        if (screens->SelectedScreen() == missions) return true;
        m_State = State::Idle;
        return false;
    }
    return false;
  }

 private:
  enum class State { Idle, Opening, Claiming, Leaving };
  season::IMissionManager* m_Missions = nullptr;
  State m_State = State::Idle;
  int m_VisitedAtLevel = -1;
};

}  // namespace

std::unique_ptr<AutoplayStep> MakeMissionsAutoplay() { return std::make_unique<MissionsAutoplay>(); }

}  // namespace app
