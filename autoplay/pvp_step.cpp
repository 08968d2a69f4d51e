// The scripted player with server PvP on: the presentation of the attacks the base took plays on
// the way home (the entry sequence's), and the player presses the banner's continue once every
// flag is planted; it waits while a revenge flag is pulled. Once per run it attacks back, as a
// person does: the home screen's received-attacks button opens the list, and the attack button
// of the first attack not answered yet is pressed when the coins cover its price (the level
// starts at once); else the list is closed again. While a sync with the server is in flight at
// home it holds the flow (at most ten seconds), so a level's result reaches the server before
// the run ends.

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "online/attack_presentations.h"
#include "online/i_match_maker.h"
#include "online/match_maker.h"
#include "online/received_attack_screens.h"
#include "online/received_attacks_list.h"
#include "online/true_pvp_manager.h"

namespace autoplay {

namespace {

class PvpStep final : public Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_MatchMaker = dynamic_cast<online::MatchMaker*>(container.TryResolve<online::IMatchMaker>());
    m_Received = container.TryResolve<online::ReceivedAttacksSequenceTrigger>();
    m_Coins = container.TryResolve<game::ICurrencyManager>();
  }

  bool Update(const Context& run) override {
    if (PressContinueOnBanner(run)) return true;
    // The revenge presentation closes its screen itself.
    if (run.frame.IsOpen<online::RevengedAttackScreen>()) return true;
    if (m_Received && m_Received->IsPresenting()) return true;
    if (auto* list = run.frame.GetScreen<online::TruePvpReceivedAttacksPopup>();
        list && run.frame.IsOpen<online::TruePvpReceivedAttacksPopup>()) {
      return OnList(run, *list);
    }
    if (!run.atHome) {
      m_Visit.reset();
      return false;
    }
    // Nothing is done while the entry sequence still plays its own presentations: the home
    // screen shows once they are over.
    if (!HomeScreenShown(run.frame)) return false;
    const online::TruePvpManager* pvp = Pvp();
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
    if (m_ListOpened || !Unanswered(*pvp)) return false;
    if (!run.hand.Tap(ListButton(run.frame))) return false;
    m_ListOpened = true;
    m_Looked = 0;
    engine::log::Info("Autoplay: the received attacks opened from the home screen");
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Visit {
    std::optional<Clock::time_point> waitingSince;
    bool gaveUp = false;
  };
  // Half a second to read the list before a press.
  static constexpr int kLookFrames = 30;

  const online::TruePvpManager* Pvp() const {
    return m_MatchMaker ? dynamic_cast<const online::TruePvpManager*>(m_MatchMaker->AttachedTruePvpManager())
                        : nullptr;
  }

  static std::optional<online::ReceivedAttackData> Unanswered(const online::TruePvpManager& pvp) {
    const std::vector<online::ReceivedAttackData> attacks = pvp.GetProcessedAttacks();
    const auto target = std::find_if(attacks.begin(), attacks.end(),
                                     [](const online::ReceivedAttackData& a) { return !a.AttackedBack; });
    if (target == attacks.end()) return std::nullopt;
    return *target;
  }

  static bool HomeScreenShown(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* screen = menu ? menu->GetHomeScreen() : nullptr;
    return screen && screen->GetGameObject().ActiveInHierarchy();
  }

  static engine::GameObject* ListButton(const foundation::UIFrame& frame) {
    const auto* menu = frame.GetScreen<home::MainMenuScreen>();
    const home::HomeScreen* home = menu ? menu->GetHomeScreen() : nullptr;
    engine::GameObject* widget = home ? home->GetGameObject().FindInChildren("ReceivedAttacksWidget") : nullptr;
    return widget ? widget->FindInChildren("Button") : nullptr;
  }

  // True while the banner is open.
  static bool PressContinueOnBanner(const Context& run) {
    auto* banner = run.frame.GetScreen<online::ReceivedAttacksBannerScreen>();
    if (!banner || !run.frame.IsOpen<online::ReceivedAttacksBannerScreen>()) return false;
    if (run.hand.Tap(banner->ContinueButton())) {
      engine::log::Info("Autoplay: continue pressed on the received-attacks banner ({} tooltip(s))",
                        banner->Tooltips().size());
    }
    return true;
  }

  bool OnList(const Context& run, const online::TruePvpReceivedAttacksPopup& list) {
    if (++m_Looked <= kLookFrames) return true;
    const online::TruePvpManager* pvp = Pvp();
    const std::optional<online::ReceivedAttackData> target = pvp ? Unanswered(*pvp) : std::nullopt;
    const online::TruePvpReceivedAttackCell* cell = nullptr;
    for (const online::TruePvpReceivedAttackCell* c : list.Cells()) {
      if (target && c->AttackData().AttackId == target->AttackId) cell = c;
    }
    const int coins = m_Coins ? m_Coins->Coins() : 0;
    if (cell && !m_Pressed && run.hand.Tap(cell->m_AttackButton.Get())) {
      m_Pressed = true;
      engine::log::Info("Autoplay: attacking back {} for attack {} from the received-attacks list ({} coins held, {} asked)",
                        target->Rival.Name, target->AttackId, coins, cell->GetAttackCost());
      return true;
    }
    if (cell && !m_Pressed && !m_Refused) {
      m_Refused = true;
      engine::log::Info("Autoplay: attacking back {} costs {} coins and {} are held; the list is closed",
                        target->Rival.Name, cell->GetAttackCost(), coins);
    }
    if (run.hand.Tap(list.CloseButton())) engine::log::Info("Autoplay: closed the received attacks");
    return true;
  }

  online::MatchMaker* m_MatchMaker = nullptr;
  online::ReceivedAttacksSequenceTrigger* m_Received = nullptr;
  game::ICurrencyManager* m_Coins = nullptr;
  std::optional<Visit> m_Visit;
  bool m_ListOpened = false;
  bool m_Pressed = false;
  bool m_Refused = false;
  int m_Looked = 0;
};

}  // namespace

std::unique_ptr<Step> MakePvpStep() { return std::make_unique<PvpStep>(); }

}  // namespace autoplay
