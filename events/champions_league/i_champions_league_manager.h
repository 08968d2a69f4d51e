#pragma once
// The game's client of the champions league, a ladder of leagues kept by the game server in
// which players rank by their stars. It holds the server's last answer in a cache on the
// device, re-ranks that cache every time stars are added, remembers which standing was last
// shown to the player and acknowledges promotions.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/event.h"
#include "engine/routine/task.h"
#include "events/champions_league/champions_league_records.h"

namespace events {

// The user's standing as last shown (0 and 0 when built from no entry).
struct LastAnimatedPlayerData {
  std::int32_t Points = 0;
  std::int32_t PositionInRanking = 0;
  static LastAnimatedPlayerData From(const LeaguePlayerData* entry) {
    return entry ? LastAnimatedPlayerData{entry->Points, entry->PositionInRanking} : LastAnimatedPlayerData{};
  }
};

class IChampionsLeagueManager {
 public:
  static constexpr std::int32_t kAll = std::numeric_limits<std::int32_t>::max();

  virtual ~IChampionsLeagueManager() = default;

  // After every change of the cache.
  engine::Event<void()> OnCacheUpdated;
  // After an acknowledged promotion.
  engine::Event<void()> OnPromoted;

  // Enabled, a user entry cached, and either a promotion waits or the user climbed since the
  // last snapshot (false while no snapshot was taken).
  virtual bool HasProgressToShow() const = 0;
  // Opens the league popup and plays the climb when there is progress; ends when it closed.
  virtual engine::Task<void> TryShowProgress() = 0;
  // The local re-ranking put the user first in a league with promotion: only the server can
  // settle it.
  virtual bool IsSyncRequired() const = 0;
  virtual void UpdateLastAnimatedPlayerData() = 0;
  virtual std::optional<LastAnimatedPlayerData> GetLastAnimatedPlayerData() const = 0;
  // Sends the star count; the reply becomes the cache. Never faults: a failure is logged and
  // the cache stays.
  virtual engine::Task<void> SyncResults() = 0;
  // True when the reply no longer says PROMOTED.
  virtual engine::Task<bool> AckPromotion() = 0;
  // The last aheadCount players ahead, the user when asked, the first behindCount behind. The
  // entries are the cache's own and live until the cache next changes.
  virtual std::vector<const LeaguePlayerData*> GetOthersAroundPlayer(std::int32_t aheadCount,
                                                                     std::int32_t behindCount,
                                                                     bool includeSelf) const = 0;
  virtual const LeaguePlayerData* GetPlayerData() const = 0;
  virtual const ChampionsLeagueData* GetCachedData() const = 0;
  // The league before the last acknowledged promotion, -1 before any.
  virtual std::int32_t GetPreviousLeagueId() const = 0;
  virtual bool IsDataReady() const = 0;
  virtual bool IsOnline() const = 0;
  virtual bool IsFeatureEnabled() const = 0;
};

}  // namespace events
