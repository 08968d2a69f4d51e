// The scripted player's visit to the daily missions: back home with a finished mission, it opens
// the missions screen with the bar's button, presses claim, waits for the claim to end and goes
// home again with the bar's home button. After a season, the summary the main-menu entry opens
// is taken: its final track dragged up by a step and watched settle on a step, then its claim
// and the rewards popup, closed once the list has shown, or its finish alone; the step holds
// the flow while the summary is open.

#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_scroll_snap.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "season/i_mission_manager.h"
#include "season/mission_screen.h"
#include "season/post_season_screens.h"
#include "season/season_reward_track_screen.h"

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
    if (!frame.IsVisible<season::PostSeasonsScreen>()) {
      m_Dragged = false;
      m_DragStage = 0;
      return false;
    }
    auto* summary = frame.GetScreen<season::PostSeasonsScreen>();
    if (!summary || !frame.IsOpen<season::PostSeasonsScreen>()) return true;
    if (!m_Dragged) return DragTrack(run, *summary);
    if (run.hand.Tap(summary->ClaimButton())) {
      engine::log::Info("Autoplay: the season is over; claiming its last rewards");
    } else if (run.hand.Tap(summary->FinishButton())) {
      engine::log::Info("Autoplay: the season is over with nothing left; finishing it");
    }
    return true;
  }

 private:
  static constexpr int kMaxSettleFrames = 180;

  // A person looks the final track over: a drag up by a step, then the track settles on a step
  // in the middle of its view.
  bool DragTrack(const Context& run, season::PostSeasonsScreen& summary) {
    season::SeasonRewardProgress* track = summary.Progress();
    foundation::UIScrollSnap* snap = summary.TrackSnap();
    engine::ui::ScrollRect* scroll = track ? track->Scroll() : nullptr;
    const auto* view = scroll ? scroll->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!snap || !view || track->Steps().empty()) {
      m_Dragged = true;
      return true;
    }
    // Only once the screen takes presses (its buttons do).
    if (m_DragStage == 0 && !run.hand.CanTap(summary.ClaimButton()) && !run.hand.CanTap(summary.FinishButton())) {
      return true;
    }
    // Down, six moves up a step's height over as many frames, and up.
    if (m_DragStage <= 7) {
      const engine::Rect v = view->WorldRect();
      const auto* first = track->Steps().front()->GetGameObject().GetComponent<engine::ui::RectTransform>();
      const float step = first ? first->WorldRect().height : v.height / 4.0f;
      const engine::Vector2 from = v.Center();
      if (m_DragStage == 0) {
        run.hand.Down(from);
      } else if (m_DragStage < 7) {
        run.hand.Move({from.x, from.y + step * 0.2f * static_cast<float>(m_DragStage)});
      } else {
        run.hand.Up();
        m_Settle = 0;
      }
      ++m_DragStage;
      return true;
    }
    const bool settled = snap->Enabled() && snap->CurrentPanel() == snap->TargetPanel() &&
                         snap->DisplacementFromCenter(snap->CurrentPanel()).Magnitude() < 2.0f;
    if (!settled && ++m_Settle < kMaxSettleFrames) return true;
    int tier = -1;
    for (const season::SeasonRewardStep* s : track->Steps()) {
      if (static_cast<int>(s->GetTransform().GetSiblingIndex()) == snap->CurrentPanel()) tier = s->Tier();
    }
    if (settled) {
      engine::log::Info("Autoplay: the post-season track settled on tier {} after a drag", tier);
    } else {
      engine::log::Info("Autoplay: the post-season track did not settle after a drag (snap {}, panel {} of {}, {} from the middle)",
                        snap->Enabled() ? "on" : "off", snap->CurrentPanel(), snap->TargetPanel(),
                        snap->DisplacementFromCenter(snap->CurrentPanel()).Magnitude());
    }
    m_Dragged = true;
    m_DragStage = 0;
    return true;
  }

  bool m_Dragged = false;
  int m_DragStage = 0;
  int m_Settle = 0;
};

}  // namespace

std::unique_ptr<Step> MakeMissionsStep() { return std::make_unique<MissionsStep>(); }
std::unique_ptr<Step> MakeSeasonSummaryStep() { return std::make_unique<SeasonSummaryStep>(); }

}  // namespace autoplay
