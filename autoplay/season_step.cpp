// The scripted player's visit to the daily missions: back home with a finished mission, it opens
// the missions screen from the bar, claims, waits for the claim to end and goes home again. In
// a season, the season pass's claims, and the summary of a season that ended.

#include <memory>

#include "app/autoplay_home.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/main_menu_screen.h"
#include "home/home_screen.h"
#include "home/nav_bar.h"
#include "season/i_mission_manager.h"
#include "season/mission_screen.h"
#include "season/post_season_screens.h"
#include "season/seasons_manager.h"

namespace app {

namespace {

class MissionsAutoplay final : public AutoplayStep {
 public:
  void Inject(engine::di::Container& container) override {
    m_Missions = container.TryResolve<season::IMissionManager>();
  }

  bool Update(const AutoplayContext& run) override {
    if (!run.atHome) return false;
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* screens = menu ? menu->NavBarScreens() : nullptr;
    auto* missions = screens ? dynamic_cast<season::MissionScreen*>(screens->m_MissionScreen) : nullptr;
    if (!missions) return false;
    switch (m_State) {
      case State::Idle:
        if (!m_Missions || !m_Missions->IsClaimableMissionsAvailable()) return false;
        if (m_VisitedAtLevel == run.levelsPlayed || !missions->ClaimButton()) return false;
        // Not while a presentation hides the bar's screens (a new card, a celebration).
        if (!screens->GetGameObject().ActiveInHierarchy()) return false;
        // Only from the home screen: another visit may have the bar elsewhere.
        if (screens->SelectedScreen() != static_cast<home::INavBarScreen*>(screens->GetHomeScreen())) return false;
        screens->SelectMission(false);
        m_State = State::Opening;
        m_Waited = 0;
        return true;
      case State::Opening:
        if (screens->SelectedScreen() != missions) {
          // Another visit took the bar first: this one is given up until the next level.
          if (++m_Waited < kMaxOpeningFrames) return true;
          engine::log::Info("Autoplay: the missions screen did not open; no claim this visit");
          m_VisitedAtLevel = run.levelsPlayed;
          m_State = State::Idle;
          return false;
        }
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
        screens->SelectHomeScreen(false);
        if (screens->SelectedScreen() == missions) return true;
        m_State = State::Idle;
        return false;
    }
    return false;
  }

 private:
  enum class State { Idle, Opening, Claiming, Leaving };
  static constexpr int kMaxOpeningFrames = 120;
  season::IMissionManager* m_Missions = nullptr;
  State m_State = State::Idle;
  int m_Waited = 0;
  int m_VisitedAtLevel = -1;
};

// Back home during a season: claims the finished season missions, then every tier reward they
// made claimable. The claims need no screen, so the step never holds the flow. After a season,
// the summary the main-menu entry opens is taken: the claim and its rewards popup, closed once
// the list has shown, or the finish alone; the step holds the flow while the summary is open.
class SeasonAutoplay final : public AutoplayStep {
 public:
  void Inject(engine::di::Container& container) override {
    m_Pass = container.TryResolve<season::SeasonPass>();
  }

  bool Update(const AutoplayContext& run) override {
    if (TakeSummary(run.frame)) return true;
    if (!run.atHome || !m_Pass || !m_Pass->IsPlayerInSeason() || m_DoneAt == run.levelsPlayed) {
      return false;
    }
    m_DoneAt = run.levelsPlayed;
    for (auto type : {season::SeasonMissionsContainerType::Daily, season::SeasonMissionsContainerType::Weekly,
                      season::SeasonMissionsContainerType::Seasonal}) {
      season::SeasonMissions* missions = m_Pass->GetMissions(type);
      if (!missions) continue;
      std::vector<season::IMission*> done;
      for (const auto& m : missions->Missions()) {
        if (m->IsComplete() && !m->IsClaimed()) done.push_back(m.get());
      }
      for (season::IMission* m : done) m_Pass->ClaimMission(*m, 1, type);
    }
    engine::log::Info("Autoplay: season tier {} with {} points", m_Pass->CurrentRewardTier(),
                      m_Pass->PlayerSeasonPoints());
    for (const season::SeasonStepConfig& step : m_Pass->RewardListConfig().m_SeasonSteps) {
      m_Pass->ClaimReward(step.m_Tier, step.m_RewardConfig);
      m_Pass->ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
    }
    return false;
  }

 private:
  // True while the summary or its rewards popup is open.
  bool TakeSummary(foundation::UIFrame& frame) {
    if (frame.IsVisible<season::PostSeasonRewardSPopUp>()) {
      auto* popup = frame.GetScreen<season::PostSeasonRewardSPopUp>();
      if (popup && !popup->IsListing() && frame.IsOpen<season::PostSeasonRewardSPopUp>()) {
        engine::log::Info("Autoplay: the season's last rewards were shown; closing the list");
        frame.Close<season::PostSeasonRewardSPopUp>();
      }
      return true;
    }
    if (!frame.IsVisible<season::PostSeasonsScreen>()) return false;
    auto* summary = frame.GetScreen<season::PostSeasonsScreen>();
    if (!summary || !frame.IsOpen<season::PostSeasonsScreen>()) return true;
    engine::ui::Button* claim = summary->ClaimButton();
    engine::ui::Button* finish = summary->FinishButton();
    if (claim && claim->GetGameObject().ActiveSelf() && claim->IsInteractable()) {
      engine::log::Info("Autoplay: the season is over; claiming its last rewards");
      claim->onClick.Invoke();
    } else if (finish && finish->GetGameObject().ActiveSelf()) {
      engine::log::Info("Autoplay: the season is over with nothing left; finishing it");
      finish->onClick.Invoke();
    }
    return true;
  }

  season::SeasonPass* m_Pass = nullptr;
  int m_DoneAt = -1;
};

}  // namespace

std::unique_ptr<AutoplayStep> MakeMissionsAutoplay() { return std::make_unique<MissionsAutoplay>(); }
std::unique_ptr<AutoplayStep> MakeSeasonAutoplay() { return std::make_unique<SeasonAutoplay>(); }

}  // namespace app
