// The scripted player and the server's piggy race, standing in for the race's screens: it joins
// a running race it is not in once per run (at once, even before the first home visit); at
// home it reports its bricks whenever its progress in the race changed since the last report,
// and claims a result that waits, then sends the same end once more, which the server must
// answer unclaimed and which must grant nothing. While a call is in flight it holds the home screen (at most ten seconds), so what a
// visit spent reaches the server before the next level.

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "app/autoplay_scenarios.h"
#include "autoplay/step.h"
#include "engine/di/container.h"
#include "engine/event.h"
#include "engine/log/log.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "home/i_currency_manager.h"
#include "online/i_nakama_server.h"

namespace app {

namespace {

class PiggyAutoplay final : public autoplay::Step {
 public:
  void Inject(engine::di::Container& container) override {
    m_Race = container.TryResolve<events::IPiggyRaceEventManager>();
    m_Backend = container.TryResolve<events::IPiggyRaceBackendManager>();
    m_Coins = container.TryResolve<home::ICurrencyManager>();
    m_Server = container.TryResolve<online::INakamaServer>();
    if (!m_Race || !m_Backend) return;
    // The handlers stay with the race, which may outlive the step: each checks the step first.
    std::weak_ptr<bool> alive = m_Alive;
    auto done = [this, alive] {
      if (!alive.expired()) m_Waiting.reset();
    };
    m_Race->OnSyncComplete.Add(done);
    m_Race->OnSyncFail.Add(done);
    m_Race->OnMatchmaking.Add(done);
    m_Race->OnRaceEndFail.Add(done);
    m_Race->OnRaceEndComplete.Add([this, alive] {
      if (!alive.expired()) AskAgain();
    });
  }

  bool Update(const autoplay::Context& run) override {
    // The switched-off race answers UseBackend false and refuses every other read.
    if (!m_Race || !m_Backend || !m_Race->UseBackend() || !m_Race->IsInitialized()) return false;
    // A first-time player is taken straight into a level: the join comes first, wherever the
    // run is, so that the bricks of that level count.
    if (!m_Waiting && m_Race->ExistNonJoinedEvent() && !m_Race->IsPendingPeriod() && !m_Joined) {
      m_Joined = true;
      engine::log::Info("Autoplay: joining the piggy race");
      Wait("join", [this] { m_Race->JoinEvent(); });
    }
    if (!run.atHome) return false;
    if (m_Waiting) {
      if (Clock::now() - m_Waiting->since < std::chrono::seconds(10)) return true;
      engine::log::Warning("Autoplay: the piggy race's {} did not answer; playing on", m_Waiting->what);
      m_Waiting.reset();
      return false;
    }
    if (m_SecondClaimCoins) {
      const int coins = m_Coins ? m_Coins->Coins() : 0;
      engine::log::Info("Autoplay: the second claim of the piggy race granted {} coins", coins - *m_SecondClaimCoins);
      m_SecondClaimCoins.reset();
    }
    if (m_Race->ExistNonClaimedReward()) {
      // Only a result the server has confirmed is claimed; a race that ended on the device's
      // clock first asks the server.
      const auto& race = m_Backend->PiggyRaceCachedData();
      if (!race || race->Status != events::PiggyRaceStatus::FINISHED) {
        Wait("sync", [this] { m_Race->TrySyncRace(); });
        return true;
      }
      engine::log::Info("Autoplay: claiming the result of piggy race {}", race->RaceId);
      Wait("end", [this] { m_Race->TryEndRace(); });
      return true;
    }
    if (m_Race->IsPlayerOnEvent() && Progress() != m_Reported) {
      m_Reported = Progress();
      Wait("sync", [this] { m_Race->TrySyncRace(); });
      m_ReportStanding = true;
      return true;
    }
    if (m_ReportStanding) {
      m_ReportStanding = false;
      ReportStanding();
    }
    return false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    const char* what;
    Clock::time_point since;
  };

  template <class Call>
  void Wait(const char* what, Call call) {
    m_Waiting = Waiting{what, Clock::now()};
    call();
  }

  // The result is claimed: the same end once more, sent while the transport still holds the
  // ended race, must find nothing left to grant.
  void AskAgain() {
    auto* transport = dynamic_cast<events::PiggyRaceBackendManager*>(m_Backend);
    const std::optional<nlohmann::json> request = transport ? transport->BuildPiggyRaceEndRequest() : std::nullopt;
    if (!m_Server || !request) return;
    m_SecondClaimCoins = m_Coins ? m_Coins->Coins() : 0;
    m_Waiting = Waiting{"second end", Clock::now()};
    std::weak_ptr<bool> alive = m_Alive;
    const int raceId = request->value("race_id", 0);
    m_Server->CallRpc(
        events::PiggyRaceBackendManager::EndPath, request->dump(),
        [this, alive, raceId](const std::string& text) {
          if (alive.expired()) return;
          const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
          const bool claimed = reply.is_object() && reply.value("claimed", false);
          engine::log::Info("Autoplay: the second end of piggy race {} answered claimed {}", raceId, claimed);
          m_Waiting.reset();
        },
        [this, alive](std::exception_ptr) {
          if (alive.expired()) return;
          engine::log::Warning("Autoplay: the second end of the piggy race failed");
          m_Waiting.reset();
        });
  }

  // The player's place in the race as the race keeps it: tier and bricks in the tier.
  std::pair<int, int> Progress() const {
    for (const events::PiggyRaceParticipant& p : m_Race->Participants()) {
      if (p.IsPlayer) return {p.CurrentProgress.TierIndex, p.CurrentProgress.SpentBricksInTier};
    }
    return {-1, -1};
  }

  void ReportStanding() const {
    const auto& race = m_Backend->PiggyRaceCachedData();
    if (!race || !race->Player) return;
    engine::log::Info("Autoplay: piggy race {} standing: position {} of {} with {} bricks", race->RaceId,
                      race->Player->PositionInRanking, race->OrderedPlayers.size(), race->Player->Points);
  }

  events::IPiggyRaceEventManager* m_Race = nullptr;
  events::IPiggyRaceBackendManager* m_Backend = nullptr;
  home::ICurrencyManager* m_Coins = nullptr;
  online::INakamaServer* m_Server = nullptr;
  std::optional<Waiting> m_Waiting;
  std::pair<int, int> m_Reported{-1, -1};
  bool m_Joined = false;
  bool m_ReportStanding = false;
  std::optional<int> m_SecondClaimCoins;
  // Replies that come after the step is gone do nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<autoplay::Step> MakePiggyAutoplay() { return std::make_unique<PiggyAutoplay>(); }

}  // namespace app
