// The scripted player's PvP at home, with server PvP on: it waits for the PvP sync, takes the
// attacks received on its base (standing in for the received-attacks presentation), then
// attacks back the first attack it has not answered yet, once per run, so that the next level
// it plays is that revenge or counter-attack. While a sync is in flight it holds the flow, so a
// level's result reaches the server before the run ends.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_home.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "online/i_match_maker.h"
#include "online/match_maker.h"
#include "online/true_pvp_manager.h"

namespace app {

namespace {

class PvpAutoplay final : public AutoplayStep {
 public:
  void Inject(engine::di::Container& container) override {
    m_MatchMaker = dynamic_cast<online::MatchMaker*>(container.TryResolve<online::IMatchMaker>());
  }

  bool Update(const AutoplayContext& run) override {
    if (!run.atHome) {
      m_Visit.reset();
      return false;
    }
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
    if (!m_Visit->processed) {
      m_Visit->processed = true;
      const auto fresh = pvp->GetNonProcessedAttacks();
      for (const auto& attack : fresh) pvp->ProcessAttack(attack);
      if (!fresh.empty()) {
        engine::log::Info("Autoplay: {} received attack(s) taken at home", fresh.size());
        pvp->Sync();  // acknowledges them; held above until it is answered
        return true;
      }
    }
    if (!m_AttackedBack) {
      for (const online::ReceivedAttackData& attack : pvp->GetProcessedAttacks()) {
        if (attack.AttackedBack) continue;
        m_AttackedBack = pvp->Attack(attack);
        if (m_AttackedBack) {
          engine::log::Info("Autoplay: attacking back {} for attack {}", attack.Rival.Name, attack.AttackId);
        }
        break;
      }
    }
    return false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Visit {
    std::optional<Clock::time_point> waitingSince;
    bool processed = false;
    bool gaveUp = false;
  };

  online::MatchMaker* m_MatchMaker = nullptr;
  std::optional<Visit> m_Visit;
  bool m_AttackedBack = false;
};

}  // namespace

std::unique_ptr<AutoplayStep> MakePvpAutoplay() { return std::make_unique<PvpAutoplay>(); }

}  // namespace app
