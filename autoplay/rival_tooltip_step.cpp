// The scripted player looks up a rival of its league once per run, with server PvP on, after
// its first level: the home screen's profile button opens the profile, the league tab shows
// the players around it, and a tap on another player's avatar opens that player's tooltip
// (once the server has answered with the player's data). The back key closes the tooltip; the
// tab's info button opens the overview of every league, whose close button closes it; the
// close button closes the profile. With no such row, or no answer within a few seconds, it closes
// the profile and says so.

#include <memory>
#include <string>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "events/champions_league/champions_league_screens.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_tab.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "online/i_true_pvp_manager.h"
#include "online/opponent_tooltip.h"
#include "online/champions_league_profile_popup.h"
#include "online/profile_screen.h"
#include "online/rival_ui.h"

namespace autoplay {

namespace {

// A phase machine advanced by one Update call per frame: each phase waits out a countdown, looks
// at the screens as they are now, presses at most one thing and names the next phase. Idle can be
// tried again on later updates, while Done is never left, which limits the lookup to one per run.
// Screens and rows are fetched again in each update; only the phase, the counters, the rival's
// name and one flag carry over.
class RivalTooltipStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Pvp = container.TryResolve<online::ITruePvpManager>();
  }

  bool Update(const Context& run) override {
    const foundation::UIFrame& frame = run.frame;
    auto* profile = frame.GetScreen<online::ProfileScreen>();
    // A profile that exists but is not fully opened counts as closed. Tab then waits, Row and Info
    // find nothing to press, and Close ends the lookup.
    const bool profileOpen = profile && profile->GetState() == foundation::ScreenState::Opened;
    switch (m_Phase) {
      case Phase::Idle: {
        // Returning false here leaves the phase at Idle, so the conditions are checked again on
        // the next update.
        if (!run.atHome || run.levelsPlayed < 1 || !m_Pvp || !m_Pvp->IsFeatureEnabled()) return false;
        if (!run.hand.Tap(ProfileButton(frame))) return false;
        engine::log::Info("Autoplay: the profile opened from the home screen to look up a rival");
        m_Phase = Phase::Tab;
        m_Wait = kLookFrames;
        return true;
      }
      case Phase::Tab:
        if (--m_Wait > 0) return true;
        if (!profileOpen) return Wait(Phase::Tab);
        run.hand.Tap(profile->m_LeaderboardTab.Get());
        m_Phase = Phase::Row;
        m_Wait = kLookFrames;
        return true;
      case Phase::Row: {
        if (--m_Wait > 0) return true;
        // A closed profile is passed as null and ends like a league without another player: the
        // lookup goes on to Info, so the overview is still tried.
        online::RivalUI* rival = RivalRow(profileOpen ? profile : nullptr, run.hand);
        if (!rival || !run.hand.Tap(rival->m_Button.Get())) {
          engine::log::Info("Autoplay: the profile's league shows no other player to look up");
          m_Phase = Phase::Info;
          m_Wait = kLookFrames;
          return true;
        }
        // The name is copied now because the log lines that use it are written in later updates,
        // when the row is no longer at hand.
        m_Name = rival->Profile().Name;
        m_Phase = Phase::Tooltip;
        m_Wait = kAnswerFrames;
        return true;
      }
      case Phase::Tooltip: {
        const auto* tooltip = frame.GetScreen<online::OpponentTooltipScreen>();
        // The tooltip is looked for before the countdown moves, so an early answer is taken at
        // once. After 300 updates without one, the phase goes straight to Close and the overview
        // is left out.
        if (tooltip && tooltip->GetState() == foundation::ScreenState::Opened) {
          engine::log::Info("Autoplay: the tooltip of {} opened from the profile's league row", m_Name);
          m_Phase = Phase::Back;
          m_Wait = kLookFrames;
          return true;
        }
        if (--m_Wait > 0) return true;
        engine::log::Info("Autoplay: no tooltip of {} came from the profile's league row", m_Name);
        m_Phase = Phase::Close;
        return true;
      }
      case Phase::Back:
        if (--m_Wait > 0) return true;
        // The key is pressed again every 15 updates for as long as the tooltip stays open; Info
        // starts only once it is gone.
        if (frame.IsOpen<online::OpponentTooltipScreen>()) {
          run.hand.PressKey(engine::ui::KeyCode::Escape);
          m_Wait = kLookFrames;
          return true;
        }
        m_Phase = Phase::Info;
        m_Wait = kLookFrames;
        return true;
      case Phase::Info: {
        if (--m_Wait > 0) return true;
        const online::ChampionsLeagueProfilePopup* panel = profileOpen ? profile->m_ChampionsLeagueScreen.Get() : nullptr;
        // An empty league table skips the overview.
        if (!panel || panel->Rows().empty() || !run.hand.Tap(panel->m_InfoButton.Get())) {
          m_Phase = Phase::Close;
          return true;
        }
        m_Phase = Phase::Overview;
        m_Wait = kAnswerFrames;
        return true;
      }
      case Phase::Overview: {
        const auto* overview = frame.GetScreen<events::ChampionsLeagueOverviewScreen>();
        if (overview && overview->GetState() == foundation::ScreenState::Opened) {
          // The first sight of the open overview replaces what is left of the 300-update wait with
          // the short look, so the close press comes 15 updates later instead of after the
          // remainder.
          if (!m_OverviewSeen) {
            engine::log::Info("Autoplay: the overview of the leagues opened from the profile's league tab");
            m_OverviewSeen = true;
            m_Wait = kLookFrames;
          }
          if (--m_Wait > 0) return true;
          run.hand.Tap(overview->GetGameObject().FindInChildren("CloseButton"));
          m_Wait = kLookFrames;
          return true;
        }
        // Not open means two things here: already seen, it has closed and the profile can follow;
        // not seen yet, it is still awaited until the countdown ends.
        if (m_OverviewSeen || --m_Wait <= 0) m_Phase = Phase::Close;
        return true;
      }
      case Phase::Close:
        if (!profileOpen) {
          m_Phase = Phase::Done;
          return false;
        }
        // A press that does not land leaves the phase at Close, so it is tried again on the next
        // update.
        if (run.hand.Tap(profile->m_CloseButton.Get())) m_Phase = Phase::Done;
        return true;
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  // The usual path runs in the order listed. Row jumps to Info without a rival, and Tooltip and
  // Info jump to Close when nothing comes or can be pressed.
  enum class Phase { Idle, Tab, Row, Tooltip, Back, Info, Overview, Close, Done };
  // A quarter of a second between presses; five seconds for the server's answer.
  static constexpr int kLookFrames = 15;
  static constexpr int kAnswerFrames = 300;

  // Tries the given phase again after another look, up to 20 times over the whole run. The 21st
  // call gives up: it sets Done and returns false, about 21 x 15 = 315 updates after the profile
  // button was pressed.
  bool Wait(Phase phase) {
    m_Phase = phase;
    m_Wait = kLookFrames;
    if (++m_Tries > 20) m_Phase = Phase::Done;
    return m_Phase != Phase::Done;
  }

  static engine::GameObject* ProfileButton(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr;
    engine::GameObject* widget = home ? home->GetGameObject().FindInChildren("PlayerProfileWidget") : nullptr;
    return widget ? widget->FindInChildren("Button") : nullptr;
  }

  // Picks the first row, in the panel's order, that both opens a tooltip on a click and can be
  // tapped now; null when there is none.
  static online::RivalUI* RivalRow(const online::ProfileScreen* profile, const Hand& hand) {
    const online::ChampionsLeagueProfilePopup* panel = profile ? profile->m_ChampionsLeagueScreen.Get() : nullptr;
    if (!panel) return nullptr;
    for (online::RivalUI* row : panel->RowWidgets()) {
      if (row->m_ShowTooltipOnClick && hand.CanTap(row->m_Button.Get())) return row;
    }
    return nullptr;
  }

  online::ITruePvpManager* m_Pvp = nullptr;
  Phase m_Phase = Phase::Idle;
  // Counted down before it is tested: a value of 15 passes over 14 updates and acts on the 15th.
  int m_Wait = 0;
  int m_Tries = 0;
  std::string m_Name;
  bool m_OverviewSeen = false;
};

}  // namespace

std::unique_ptr<Step> MakeRivalTooltipStep() { return std::make_unique<RivalTooltipStep>(); }

}  // namespace autoplay
