#pragma once
// The champions league's client (see i_champions_league_manager.h).
//
// Start-up (Initialize): with the feature on (a remote-configuration id, and no reply that
// switched it off) it listens to stars, loads the cache and syncs; without a cache it retries
// up to 10 times, 2 s of real time apart, and then waits for the next start.
//
// Syncs are not serialised (a re-ranking may start one while another is out), but a reply
// never overwrites the cache with data older than what it holds: each call is numbered, and a
// reply to a call older than the one whose reply was last applied is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/di/container.h"
#include "events/champions_league/champions_league_definitions.h"
#include "events/champions_league/i_champions_league_backend.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "game/economy/i_stars_manager.h"

namespace engine {
class TaskScheduler;
}
namespace engine::prefs {
class IPlayerPrefs;
}

namespace events {

// Opens the league popup and plays its update; the task ends when the popup has closed.
class IChampionsLeaguePopupPresenter {
 public:
  virtual ~IChampionsLeaguePopupPresenter() = default;
  virtual engine::Task<void> ShowLeaderboardUpdate() = 0;
};

class ChampionsLeagueManager final : public IChampionsLeagueManager,
                                     public engine::di::IInitializable,
                                     public engine::di::IDisposable {
 public:
  static constexpr const char* kCacheKey = "ChampionsLeagueCache";
  static constexpr int InitialSyncRetryLimit = 10;
  static constexpr float kRetryDelaySeconds = 2.0f;

  struct Dependencies {
    const ChampionsLeagueDefinitions& definitions;
    IChampionsLeagueBackend& backend;
    game::IStarsManager& stars;
    engine::prefs::IPlayerPrefs& prefs;
    engine::TaskScheduler& tasks;
    // The remote configuration's id; empty keeps the feature off.
    std::string configurationId;
    // The channel's display-name mapping of other players; none leaves names as sent.
    std::function<std::string(const std::string&)> equipName;
  };

  explicit ChampionsLeagueManager(Dependencies dependencies);
  ~ChampionsLeagueManager() override;

  void SetPresenter(IChampionsLeaguePopupPresenter* presenter) { m_Presenter = presenter; }

  void Initialize() override;
  void Dispose() override;

  bool HasProgressToShow() const override;
  engine::Task<void> TryShowProgress() override;
  bool IsSyncRequired() const override { return m_SyncRequired; }
  void UpdateLastAnimatedPlayerData() override;
  std::optional<LastAnimatedPlayerData> GetLastAnimatedPlayerData() const override {
    return m_LastAnimatedPlayerData;
  }
  engine::Task<void> SyncResults() override;
  engine::Task<bool> AckPromotion() override;
  std::vector<const LeaguePlayerData*> GetOthersAroundPlayer(std::int32_t aheadCount,
                                                             std::int32_t behindCount,
                                                             bool includeSelf) const override;
  const LeaguePlayerData* GetPlayerData() const override;
  const ChampionsLeagueData* GetCachedData() const override { return m_CachedData ? &*m_CachedData : nullptr; }
  std::int32_t GetPreviousLeagueId() const override { return m_PreviousLeagueId; }
  bool IsDataReady() const override { return m_CachedData && m_CachedData->UserData.has_value(); }
  bool IsOnline() const override { return true; }
  bool IsFeatureEnabled() const override { return !m_NakamaDisabled && !m_ConfigurationId.empty(); }

  // The start-up's task (done once it gave up or synced).
  const engine::Task<void>& StartUpTask() const { return m_StartUp; }

 private:
  engine::Task<void> StartUp();
  ChampionsLeagueRequestData BuildChampionsLeagueRequestData() const;
  void OnStarCollected();
  void LoadCache();
  void SaveCache();
  // False (logged) for a reply older than the last one applied.
  bool AcceptReply(std::uint64_t serial, const char* call);

  const ChampionsLeagueDefinitions& m_Definitions;
  IChampionsLeagueBackend& m_Backend;
  game::IStarsManager& m_StarsManager;
  engine::prefs::IPlayerPrefs& m_Prefs;
  engine::TaskScheduler& m_Tasks;
  std::string m_ConfigurationId;
  std::function<std::string(const std::string&)> m_EquipName;
  IChampionsLeaguePopupPresenter* m_Presenter = nullptr;

  std::optional<ChampionsLeagueData> m_CachedData;
  std::optional<LastAnimatedPlayerData> m_LastAnimatedPlayerData;
  bool m_NakamaDisabled = false;
  bool m_SyncRequired = false;
  std::int32_t m_PreviousLeagueId = -1;
  std::uint64_t m_RequestSerial = 0;
  std::uint64_t m_AppliedSerial = 0;
  engine::EventToken m_StarsToken = 0;
  engine::Task<void> m_StartUp;
  // Gone with the manager, so replies arriving later touch nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace events
