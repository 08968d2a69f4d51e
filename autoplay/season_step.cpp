// The scripted player's visit to the daily missions: back home with a finished mission, it opens
// the missions screen with the bar's button, presses claim, waits for the claim to end and goes
// home again with the bar's home button. After a season, the summary the main-menu entry opens
// is taken: its claim and the rewards popup, closed once the list has shown, or its finish
// alone; the step holds the flow while the summary is open.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "season/i_mission_manager.h"
#include "season/mission_screen.h"
#include "season/post_season_screens.h"

namespace autoplay {

namespace {

// The bar's buttons, as they read.
constexpr const char* kMissionsButton = "Missions";
constexpr const char* kHomeButton = "HomeButton";

class MissionsStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Missions = container.TryResolve<season::IMissionManager>();
  }

  bool Update(const Context& run) override {
    if (!run.atHome) return false;
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* screens = menu ? menu->NavBarScreens() : nullptr;
    auto* missions = screens ? dynamic_cast<season::MissionScreen*>(screens->m_MissionScreen) : nullptr;
    if (!missions) return false;
    const bool onHome =
        screens->SelectedScreen() == static_cast<game::INavBarScreen*>(screens->GetHomeScreen());
    switch (m_State) {
      case State::Idle:
        if (!m_Missions || !m_Missions->IsClaimableMissionsAvailable()) return false;
        if (m_VisitedAtLevel == run.levelsPlayed) return false;
        // Only from the home screen: another visit may have the bar elsewhere.
        if (!onHome || !run.hand.Tap(kMissionsButton)) return false;
        engine::log::Info("Autoplay: missions opened from the navigation bar");
        m_State = State::Opening;
        m_Waited = 0;
        return true;
      case State::Opening:
        if (screens->SelectedScreen() != missions) {
          // Another visit took the bar first: this one is given up until the next level.
          if (++m_Waited < kMaxWaitFrames) return true;
          engine::log::Info("Autoplay: the missions screen did not open; no claim this visit");
          m_VisitedAtLevel = run.levelsPlayed;
          m_State = State::Leaving;
          return true;
        }
        m_VisitedAtLevel = run.levelsPlayed;
        if (!run.hand.CanTap(missions->ClaimButton())) {
          if (++m_Waited < kMaxWaitFrames) return true;
          m_State = State::Leaving;
          return true;
        }
        engine::log::Info("Autoplay: claiming the daily missions");
        run.hand.Tap(missions->ClaimButton());
        m_State = State::Claiming;
        return true;
      case State::Claiming:
        if (missions->IsClaimRunning()) return true;
        m_State = State::Leaving;
        return true;
      case State::Leaving:
        if (onHome) {
          m_State = State::Idle;
          return false;
        }
        if (run.hand.Tap(kHomeButton)) engine::log::Info("Autoplay: back to the home screen from the missions");
        return true;
    }
    return false;
  }

 private:
  enum class State { Idle, Opening, Claiming, Leaving };
  static constexpr int kMaxWaitFrames = 120;
  season::IMissionManager* m_Missions = nullptr;
  State m_State = State::Idle;
  int m_Waited = 0;
  int m_VisitedAtLevel = -1;
};

class SeasonSummaryStep final : public Step {
 public:
  bool Update(const Context& run) override {
    const foundation::UIFrame& frame = run.frame;
    if (frame.IsVisible<season::PostSeasonRewardSPopUp>()) {
      auto* popup = frame.GetScreen<season::PostSeasonRewardSPopUp>();
      if (popup && !popup->IsListing() && frame.IsOpen<season::PostSeasonRewardSPopUp>() &&
          run.hand.Tap("OkButton")) {
        engine::log::Info("Autoplay: the season's last rewards were shown; closing the list");
      }
      return true;
    }
    if (!frame.IsVisible<season::PostSeasonsScreen>()) return false;
    auto* summary = frame.GetScreen<season::PostSeasonsScreen>();
    if (!summary || !frame.IsOpen<season::PostSeasonsScreen>()) return true;
    if (run.hand.Tap(summary->ClaimButton())) {
      engine::log::Info("Autoplay: the season is over; claiming its last rewards");
    } else if (run.hand.Tap(summary->FinishButton())) {
      engine::log::Info("Autoplay: the season is over with nothing left; finishing it");
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Step> MakeMissionsStep() { return std::make_unique<MissionsStep>(); }
std::unique_ptr<Step> MakeSeasonSummaryStep() { return std::make_unique<SeasonSummaryStep>(); }

}  // namespace autoplay
