// The scripted player's visit to the season pass: back home during a season with a finished
// season mission or a tier reward to take, it opens the pass with the bar's "Season" button,
// shows the missions tab, skips one unfinished mission once a run (its widget's skip button,
// then the choice's "SKIP") and presses the claim of each container that offers one (waiting
// for each claim's beats): the run's first claim through the rewarded video that doubles it,
// the later ones plainly. What the missions list holds out of sight it drags into view. Then
// it shows the rewards tab, presses "CLAIM ALL" when it offers the tiers reached and the star
// machine's collect button when its bar is full, watches the stars fly into the star counter,
// and goes home with the back key (the bar's home button when that did not take it home). One
// visit per level played.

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
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/economy/i_stars_manager.h"
#include "home/collect_stars_display.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "season/mission.h"
#include "season/mission_screen.h"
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
  void Inject(engine::di::Container& container) override {
    m_Pass = container.TryResolve<season::SeasonPass>();
    m_Stars = container.TryResolve<game::IStarsManager>();
  }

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
        if (m_SkipAsked) return ConfirmSkip(run);
        if (!m_Skipped && SkipOne(run, *pass)) return true;
        for (std::size_t i = 0; i < kContainers.size(); ++i) {
          const season::SeasonMissions* missions = m_Pass->GetMissions(kContainers[i]);
          const bool claimable = missions && season::MissionsButtonState(missions->Missions(), false) ==
                                                 season::EButtonState::Claim;
          // A container's claim further down the list is dragged into view first.
          if (claimable && !Reveal(run, *pass, pass->ClaimButton(kContainers[i]), kContainerNames[i])) return true;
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
          const int stars = machine ? machine->Reward() : 0;
          if (machine && !track->IsAnimating() && run.hand.Tap(machine->RewardButton())) {
            engine::log::Info("Autoplay: a stars tier collected at the season's star machine");
            m_FlyingStars = stars;
            engine::log::Info("Autoplay: season tier {} with {} points", m_Pass->CurrentRewardTier(),
                              m_Pass->PlayerSeasonPoints());
            Next(State::StarFlight);
            return true;
          }
        }
        engine::log::Info("Autoplay: season tier {} with {} points", m_Pass->CurrentRewardTier(),
                          m_Pass->PlayerSeasonPoints());
        Next(State::Leaving);
        return true;
      case State::StarFlight: {
        // The counter shows the stars as they land; it is done when it reads the player's count.
        engine::GameObject* counter = pass->StarsCounter();
        auto* display = counter ? counter->GetComponent<home::CollectStarsDisplay>() : nullptr;
        const bool landed = display && !display->IsCounting() && m_Stars &&
                            display->m_StarsText.Get() &&
                            display->m_StarsText.Get()->GetText() == std::to_string(m_Stars->Stars());
        if (landed) {
          engine::log::Info("Autoplay: the star machine's {} stars flew into the star counter, which reads {}",
                            m_FlyingStars, m_Stars->Stars());
        } else if (++m_Waited <= kMaxFlightFrames) {
          return true;
        } else {
          engine::log::Info("Autoplay: no star counter showed the star machine's stars land");
        }
        Next(State::Leaving);
        return true;
      }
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
  enum class State { Idle, Opening, MissionsTab, Missions, RewardsTab, Rewards, StarMachine, StarFlight, Leaving };
  static constexpr int kMaxWaitFrames = 120;
  // The stars leave at 60 a second and fly under a second.
  static constexpr int kMaxFlightFrames = 600;
  static constexpr int kMaxScrolls = 16;
  // Half a second to read the screen before a press.
  static constexpr int kLookFrames = 30;

  void Next(State state) {
    if (state == State::Leaving) m_BackPressed = false;
    if (state == State::Opening) m_Scrolls = 0;
    m_State = state;
    m_Waited = 0;
    m_Looked = 0;
  }
  bool Looked() { return ++m_Looked > kLookFrames; }

  // One unfinished mission's skip button, as a person trades a mission he does not like; the
  // choice it opens is answered on the next look.
  bool SkipOne(const Context& run, season::SeasonScreen& pass) {
    for (std::size_t i = 0; i < kContainers.size(); ++i) {
      const season::SeasonMissions* missions = m_Pass->GetMissions(kContainers[i]);
      if (!missions) continue;
      for (std::size_t row = 0; row < missions->Missions().size(); ++row) {
        if (missions->Missions()[row]->IsComplete()) continue;
        engine::ui::Button* skip = pass.SkipButton(kContainers[i], row);
        if (!skip || !skip->IsInteractable()) continue;
        if (!Reveal(run, pass, skip, kContainerNames[i])) return true;
        if (!run.hand.Tap(skip)) continue;
        m_SkipAsked = pass.Widget(kContainers[i], row);
        m_SkipContainer = i;
        engine::log::Info("Autoplay: a season {} mission's skip asks to skip or keep it", kContainerNames[i]);
        m_Looked = 0;
        return true;
      }
    }
    return false;
  }

  bool ConfirmSkip(const Context& run) {
    season::MissionWidget* widget = m_SkipAsked;
    m_SkipAsked = nullptr;
    m_Skipped = true;
    m_Looked = 0;
    if (widget && run.hand.Tap(widget->SkipConfirmButton())) {
      engine::log::Info("Autoplay: skipping a season {} mission", kContainerNames[m_SkipContainer]);
    } else {
      engine::log::Info("Autoplay: the skip choice did not show; the mission is kept");
    }
    return true;
  }

  // True when the element can be pressed now. Otherwise, when it lies in the missions list out
  // of sight, drags the list toward it as a person scrolls (false: look again after the drag).
  bool Reveal(const Context& run, season::SeasonScreen& pass, const engine::Component* element, const char* what) {
    if (!element || run.hand.CanTap(element)) return true;
    engine::ui::ScrollRect* scroll = pass.MissionsScroll();
    const auto* view = scroll ? scroll->GetComponent<engine::ui::RectTransform>() : nullptr;
    const auto* target = element->GetGameObject().GetComponent<engine::ui::RectTransform>();
    if (!view || !target || !element->GetGameObject().ActiveInHierarchy() || ++m_Scrolls > kMaxScrolls) return true;
    const engine::Rect v = view->WorldRect();
    const float below = target->WorldRect().Center().y < v.Center().y ? 1.0f : -1.0f;
    const engine::Vector2 from = v.Center();
    run.hand.Down(from);
    for (int i = 1; i <= 6; ++i) run.hand.Move({from.x, from.y + below * v.height * 0.05f * static_cast<float>(i)});
    run.hand.Up();
    engine::log::Info("Autoplay: the season's missions list dragged toward the {} missions", what);
    m_Looked = 0;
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
  game::IStarsManager* m_Stars = nullptr;
  season::MissionWidget* m_SkipAsked = nullptr;
  std::size_t m_SkipContainer = 0;
  int m_Scrolls = 0;
  int m_FlyingStars = 0;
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
