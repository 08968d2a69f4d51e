// The scripted player looks at its opponent once per run, with server PvP on, while the way
// into a level against a server player shows the match: a tap on the opponent's avatar on the
// matchmaking (or versus) screen opens that player's tooltip once the server has answered; the
// back key closes it and the level goes on. No tooltip within a few seconds: it says so.

#include <memory>
#include <string>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_true_pvp_manager.h"
#include "online/matchmaking_screens.h"
#include "online/opponent_tooltip.h"
#include "online/rival_ui.h"
#include "online/rival_ui_setup.h"

namespace autoplay {

namespace {

class MatchmakingTooltipStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Screens = dynamic_cast<online::MatchmakingScreens*>(container.TryResolve<online::IMatchmakingPresentation>());
    m_Pvp = container.TryResolve<online::ITruePvpManager>();
  }

  bool Update(const Context& run) override {
    switch (m_Phase) {
      case Phase::Watching: {
        if (run.atHome || !m_Screens || !m_Pvp || !m_Pvp->IsFeatureEnabled()) return false;
        const online::TruePvpGameplayAttackData* attack = m_Pvp->PvpAttackData();
        // A generated opponent has no data on the server to show.
        if (!attack || attack->IsGeneratedPlayerAttack) return false;
        online::RivalUI* opponent = Opponent(run.hand);
        if (!opponent || !run.hand.Tap(opponent->m_Button.Get())) return false;
        m_Name = opponent->Profile().Name;
        m_Phase = Phase::Tooltip;
        m_Wait = kAnswerFrames;
        return true;
      }
      case Phase::Tooltip: {
        const auto* tooltip = run.frame.GetScreen<online::OpponentTooltipScreen>();
        if (tooltip && tooltip->GetState() == foundation::ScreenState::Opened) {
          engine::log::Info("Autoplay: the tooltip of {} opened from the matchmaking screen", m_Name);
          m_Phase = Phase::Back;
          m_Wait = kLookFrames;
          return true;
        }
        if (--m_Wait > 0) return true;
        engine::log::Info("Autoplay: no tooltip of {} came from the matchmaking screen", m_Name);
        m_Phase = Phase::Done;
        return false;
      }
      case Phase::Back:
        if (--m_Wait > 0) return true;
        if (run.frame.IsOpen<online::OpponentTooltipScreen>()) {
          run.hand.PressKey(engine::ui::KeyCode::Escape);
          m_Wait = kLookFrames;
          return true;
        }
        m_Phase = Phase::Done;
        return false;
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Watching, Tooltip, Back, Done };
  // A quarter of a second to look; five seconds for the server's answer.
  static constexpr int kLookFrames = 15;
  static constexpr int kAnswerFrames = 300;

  // The first opponent's avatar a press would land on, on the screen that shows the match.
  online::RivalUI* Opponent(const Hand& hand) const {
    std::vector<online::RivalUISetup*> sides;
    if (online::MatchMakerUI* search = m_Screens->GetMatchMakerUI(); search && search->IsShown()) {
      for (const auto& side : {search->m_RivalVsOne, search->m_RivalVsTwo, search->m_RivalVsAi, search->m_RivalBoss}) {
        if (side.Get()) sides.push_back(side.Get());
      }
    }
    if (online::MatchMakerPvpAttackUI* versus = m_Screens->GetPvpAttackUI(); versus && versus->IsShown()) {
      if (versus->m_OpponentRivalUISetup.Get()) sides.push_back(versus->m_OpponentRivalUISetup.Get());
    }
    for (online::RivalUISetup* side : sides) {
      for (const auto& handle : side->m_RivalUIList) {
        online::RivalUI* widget = handle.Get();
        if (widget && widget->m_ShowTooltipOnClick && hand.CanTap(widget->m_Button.Get())) return widget;
      }
    }
    return nullptr;
  }

  online::MatchmakingScreens* m_Screens = nullptr;
  online::ITruePvpManager* m_Pvp = nullptr;
  Phase m_Phase = Phase::Watching;
  int m_Wait = 0;
  std::string m_Name;
};

}  // namespace

std::unique_ptr<Step> MakeMatchmakingTooltipStep() { return std::make_unique<MatchmakingTooltipStep>(); }

}  // namespace autoplay
