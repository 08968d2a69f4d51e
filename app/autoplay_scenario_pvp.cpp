// A scenario of the scripted runs with server PvP on, not yet played through the screens alone:
// the presentation of attacks that arrive while at home and the attack back are started
// through the managers. It presses the banner's continue button once every flag is planted and
// waits while a revenge flag is pulled. Attacks that arrive while it is already home
// (the sync answered after the entry sequence) are presented then. Once per run it attacks back
// the first attack it has not answered yet, from the received-attacks list when its coins cover
// the price, so that the next level it plays is that revenge or counter-attack. While a sync is
// in flight it holds the flow, so a level's result reaches the server before the run ends.

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_scenarios.h"
#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/home_screen.h"
#include "home/i_currency_manager.h"
#include "home/main_menu_screen.h"
#include "online/attack_presentations.h"
#include "online/i_match_maker.h"
#include "online/match_maker.h"
#include "online/received_attack_screens.h"
#include "online/received_attacks_list.h"
#include "online/true_pvp_manager.h"

namespace app {

namespace {

class PvpAutoplay final : public autoplay::Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_MatchMaker = dynamic_cast<online::MatchMaker*>(container.TryResolve<online::IMatchMaker>());
    m_Received = container.TryResolve<online::ReceivedAttacksSequenceTrigger>();
    m_Coins = container.TryResolve<home::ICurrencyManager>();
  }

  bool Update(const autoplay::Context& run) override {
    if (PressContinueOnBanner(run)) return true;
    // The revenge presentation closes its screen itself.
    if (run.frame.IsOpen<online::RevengedAttackScreen>()) return true;
    if (m_Received && m_Received->IsPresenting()) return true;
    if (!run.atHome) {
      m_Visit.reset();
      return false;
    }
    // Nothing is presented while the entry sequence still plays its own presentations (the
    // base may change under a flag being planted): the home screen shows once they are over.
    if (!HomeScreenShown(run.frame)) return false;
    auto* pvp = m_MatchMaker ? dynamic_cast<online::TruePvpManager*>(m_MatchMaker->AttachedTruePvpManager())
                             : nullptr;
    if (!pvp || !pvp->IsFeatureEnabled()) return false;
    if (!m_Visit) m_Visit = Visit{};
    if (pvp->IsSyncInFlight() || pvp->SyncAnswers() == 0) {
      // Waiting on the server has a limit, so a run without it still ends.
      if (!m_Visit->waitingSince) m_Visit->waitingSince = Clock::now();
      if (Clock::now() - *m_Visit->waitingSince < std::chrono::seconds(10)) return true;
      if (!m_Visit->gaveUp) engine::log::Warning("Autoplay: the PvP sync did not answer; playing on");
      m_Visit->gaveUp = true;
      return false;
    }
    m_Visit->waitingSince.reset();
    if (!m_Visit->presented) {
      m_Visit->presented = true;
      if (m_Received && m_Received->ShouldTriggerSequence()) {
        engine::log::Info("Autoplay: {} received attack(s) arrived at home; presenting them",
                          pvp->GetNonProcessedAttacks().size());
        run.frame.StartCoroutine(m_Received->TriggerSequence());
        return true;
      }
    }
    if (!m_AttackedBack) AttackBack(run.frame, *pvp);
    return false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Visit {
    std::optional<Clock::time_point> waitingSince;
    bool presented = false;
    bool gaveUp = false;
  };

  static bool HomeScreenShown(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* screen = menu ? menu->GetHomeScreen() : nullptr;
    return screen && screen->GetGameObject().ActiveInHierarchy();
  }

  // True while the banner is open.
  static bool PressContinueOnBanner(const autoplay::Context& run) {
    auto* banner = run.frame.GetScreen<online::ReceivedAttacksBannerScreen>();
    if (!banner || !run.frame.IsOpen<online::ReceivedAttacksBannerScreen>()) return false;
    if (run.hand.Tap(banner->ContinueButton())) {
      engine::log::Info("Autoplay: continue pressed on the received-attacks banner ({} tooltip(s))",
                        banner->Tooltips().size());
    }
    return true;
  }

  void AttackBack(foundation::UIFrame& frame, online::TruePvpManager& pvp) {
    const std::vector<online::ReceivedAttackData> attacks = pvp.GetProcessedAttacks();
    const auto target = std::find_if(attacks.begin(), attacks.end(),
                                     [](const online::ReceivedAttackData& a) { return !a.AttackedBack; });
    if (target == attacks.end()) return;
    auto properties = std::make_shared<online::TruePvpReceivedAttacksPopupProperties>();
    properties->AllReceivedAttacks = attacks;
    auto* popup = frame.Open<online::TruePvpReceivedAttacksPopup>(properties);
    online::TruePvpReceivedAttackCell* cell = nullptr;
    if (popup) {
      for (online::TruePvpReceivedAttackCell* c : popup->Cells()) {
        if (c->AttackData().AttackId == target->AttackId) cell = c;
      }
    }
    const int coins = m_Coins ? m_Coins->Coins() : 0;
    if (cell && coins >= cell->GetAttackCost()) {
      engine::log::Info("Autoplay: attacking back {} for attack {} from the received-attacks list",
                        target->Rival.Name, target->AttackId);
      cell->OnAttackButtonClick();
      m_AttackedBack = pvp.PvpAttackData() != nullptr;
      return;
    }
    // The scripted run goes on to its revenge level even when the list's price is out of reach.
    if (popup) frame.Close<online::TruePvpReceivedAttacksPopup>();
    m_AttackedBack = pvp.Attack(*target);
    if (m_AttackedBack) {
      engine::log::Info("Autoplay: attacking back {} for attack {} without paying ({} coins held, {} asked)",
                        target->Rival.Name, target->AttackId, coins, cell ? cell->GetAttackCost() : -1);
    }
  }

  online::MatchMaker* m_MatchMaker = nullptr;
  online::ReceivedAttacksSequenceTrigger* m_Received = nullptr;
  home::ICurrencyManager* m_Coins = nullptr;
  std::optional<Visit> m_Visit;
  bool m_AttackedBack = false;
};

}  // namespace

std::unique_ptr<autoplay::Step> MakePvpAutoplay() { return std::make_unique<PvpAutoplay>(); }

}  // namespace app
