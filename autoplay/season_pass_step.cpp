// The scripted player's visit to the season pass: back home during a season with a finished
// season mission or a tier reward to take, it opens the pass with the bar's "Season" button,
// shows the missions tab, skips one unfinished mission once a run (where a skip button offers
// it) and presses the claim of each container that offers one (waiting for each claim's beats):
// the run's first claim through the rewarded video that doubles it, the later ones plainly.
// Then it shows the rewards tab, presses "CLAIM ALL" when it offers the tiers reached and the
// star machine's collect button when its bar is full, and goes home with the back key (the
// bar's home button when that did not take it home). One visit per level played.

#include <array>
#include <cstddef>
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
#include "season/mission.h"
#include "season/season_missions.h"
#include "season/season_pre_season_screen.h"
#include "season/season_reward_track_screen.h"
#include "season/season_screen.h"
#include "season/seasons_manager.h"

namespace autoplay {

namespace {

constexpr const char* kSeasonButton = "Season";
constexpr const char* kHomeButton = "HomeButton";
constexpr std::array kContainers{season::SeasonMissionsContainerType::Daily,
                                 season::SeasonMissionsContainerType::Weekly,
                                 season::SeasonMissionsContainerType::Seasonal};
constexpr std::array kContainerNames{"daily", "weekly", "seasonal"};

class SeasonPassStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override { m_Pass = container.TryResolve<season::SeasonPass>(); }

  bool Update(const Context& run) override {
    if (!run.atHome || !m_Pass) return false;
    const auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    home::NavBarScreensController* screens = menu ? menu->NavBarScreens() : nullptr;
    // The bar's place holds a selector: the pre-season screen, or the pass's own screen.
    auto* selector = screens ? dynamic_cast<season::SeasonsScreenSelector*>(screens->m_SeasonsScreenSelector) : nullptr;
    engine::GameObject* passObject = selector ? screens->GetGameObject().FindInChildren("SeasonScreen") : nullptr;
    auto* pass = passObject ? passObject->GetComponent<season::SeasonScreen>() : nullptr;
    if (!pass) return false;
    const bool onHome = screens->SelectedScreen() == static_cast<game::INavBarScreen*>(screens->GetHomeScreen());
    const bool onPass = screens->SelectedScreen() == static_cast<game::INavBarScreen*>(selector) &&
                        pass->GetGameObject().ActiveInHierarchy();
    switch (m_State) {
      case State::Idle:
        if (m_VisitedAtLevel == run.levelsPlayed || !m_Pass->IsPlayerInSeason() || !SomethingToTake()) return false;
        // Only from the home screen: another visit may have the bar elsewhere.
        if (!onHome || !run.hand.Tap(kSeasonButton)) return false;
        engine::log::Info("Autoplay: season pass opened from the navigation bar");
        m_VisitedAtLevel = run.levelsPlayed;
        Next(State::Opening);
        return true;
      case State::Opening:
        if (onPass) {
          Next(State::MissionsTab);
        } else if (++m_Waited > kMaxWaitFrames) {
          engine::log::Info("Autoplay: the season pass did not open; no claim this visit");
          Next(State::Leaving);
        }
        return true;
      case State::MissionsTab:
        if (pass->CurrentTab() == season::SeasonScreen::Tab::Missions) {
          Next(State::Missions);
        } else if (Looked()) {
          run.hand.Tap("MissionsTab");
        }
        return true;
      case State::Missions:
        if (pass->IsClaimRunning() || pass->IsVideoRequested() || !Looked()) return true;
        if (!m_Skipped && SkipOne(run, *pass)) return true;
        for (std::size_t i = 0; i < kContainers.size(); ++i) {
          if (!m_Doubled && run.hand.Tap(pass->ClaimRvButton(kContainers[i]))) {
            m_Doubled = true;
            engine::log::Info("Autoplay: claiming the season's {} missions doubled by a rewarded video",
                              kContainerNames[i]);
            m_Looked = 0;
            return true;
          }
          if (!run.hand.CanTap(pass->ClaimButton(kContainers[i]))) continue;
          run.hand.Tap(pass->ClaimButton(kContainers[i]));
          engine::log::Info("Autoplay: claiming the season's {} missions", kContainerNames[i]);
          m_Looked = 0;
          return true;
        }
        Next(State::RewardsTab);
        return true;
      case State::RewardsTab:
        if (pass->CurrentTab() == season::SeasonScreen::Tab::Rewards) {
          Next(State::Rewards);
        } else if (Looked()) {
          run.hand.Tap("RewardsTab");
        }
        return true;
      case State::Rewards:
        if (!Looked()) return true;
        if (run.hand.Tap(pass->RewardsButton())) {
          engine::log::Info("Autoplay: claiming the season's tier rewards");
          // The track is built again for the claims: a look at it before the star machine.
          m_Looked = 0;
          Next(State::StarMachine);
          return true;
        }
        Next(State::StarMachine);
        return true;
      case State::StarMachine:
        if (!Looked()) return true;
        if (season::SeasonRewardProgress* track = pass->RewardTrack()) {
          season::SeasonsStarMachine* machine = track->StarsMachine();
          if (machine && !track->IsAnimating() && run.hand.Tap(machine->RewardButton())) {
            engine::log::Info("Autoplay: a stars tier collected at the season's star machine");
          }
        }
        engine::log::Info("Autoplay: season tier {} with {} points", m_Pass->CurrentRewardTier(),
                          m_Pass->PlayerSeasonPoints());
        Next(State::Leaving);
        return true;
      case State::Leaving:
        if (onHome) {
          Next(State::Idle);
          return false;
        }
        if (!Looked()) return true;
        // The back key first, as a person with one at hand; the bar's home button if it did not
        // take the player home.
        if (!m_BackPressed) {
          m_BackPressed = true;
          run.hand.PressKey(engine::ui::KeyCode::Escape);
          engine::log::Info("Autoplay: back to the home screen from the season pass with the back key");
        } else if (run.hand.Tap(kHomeButton)) {
          engine::log::Info("Autoplay: back to the home screen from the season pass");
        }
        m_Looked = 0;
        return true;
    }
    return false;
  }

 private:
  enum class State { Idle, Opening, MissionsTab, Missions, RewardsTab, Rewards, StarMachine, Leaving };
  static constexpr int kMaxWaitFrames = 120;
  // Half a second to read the screen before a press.
  static constexpr int kLookFrames = 30;

  void Next(State state) {
    if (state == State::Leaving) m_BackPressed = false;
    m_State = state;
    m_Waited = 0;
    m_Looked = 0;
  }
  bool Looked() { return ++m_Looked > kLookFrames; }

  // One unfinished mission's skip button, as a person trades a mission he does not like.
  bool SkipOne(const Context& run, season::SeasonScreen& pass) {
    for (std::size_t i = 0; i < kContainers.size(); ++i) {
      const season::SeasonMissions* missions = m_Pass->GetMissions(kContainers[i]);
      if (!missions) continue;
      for (std::size_t row = 0; row < missions->Missions().size(); ++row) {
        if (missions->Missions()[row]->IsComplete()) continue;
        if (!run.hand.Tap(pass.SkipButton(kContainers[i], row))) continue;
        m_Skipped = true;
        engine::log::Info("Autoplay: skipping a season {} mission", kContainerNames[i]);
        m_Looked = 0;
        return true;
      }
    }
    return false;
  }

  // What a person sees on the bar's badge: a finished mission or a tier reached.
  bool SomethingToTake() const {
    if (m_Pass->GetPendingRewards() > 0) return true;
    for (season::SeasonMissionsContainerType type : kContainers) {
      const season::SeasonMissions* missions = m_Pass->GetMissions(type);
      if (!missions) continue;
      for (const auto& m : missions->Missions()) {
        if (m->IsComplete() && !m->IsClaimed()) return true;
      }
    }
    return false;
  }

  season::SeasonPass* m_Pass = nullptr;
  State m_State = State::Idle;
  int m_Waited = 0;
  int m_Looked = 0;
  int m_VisitedAtLevel = -1;
  bool m_BackPressed = false;
  bool m_Skipped = false;
  bool m_Doubled = false;
};

}  // namespace

std::unique_ptr<Step> MakeSeasonPassStep() { return std::make_unique<SeasonPassStep>(); }

}  // namespace autoplay
