/*
 * Answers league queries from one optional record, `data`, which a test fills directly; the sync,
 * promotion and progress calls complete without reading or changing it.
 */
#pragma once
// The user's league as the cache holds it: no data until a test sets some; the players around
// the user are those of the data set.

#include <cstdint>
#include <optional>
#include <vector>

#include "events/champions_league/i_champions_league_manager.h"

namespace test_support {

struct FakeLeague final : events::IChampionsLeagueManager {
  bool HasProgressToShow() const override { return false; }
  engine::Task<void> TryShowProgress() override { co_return; }
  bool IsSyncRequired() const override { return false; }
  void UpdateLastAnimatedPlayerData() override {}
  std::optional<events::LastAnimatedPlayerData> GetLastAnimatedPlayerData() const override { return std::nullopt; }
  engine::Task<void> SyncResults() override { co_return; }
  engine::Task<bool> AckPromotion() override { co_return false; }
  // Both numbers are ignored, so the list is never trimmed: 3 players ahead, the user and 2 behind
  // give 6 entries, in that order. The pointers lead into `data` and dangle once it is reset.
  std::vector<const events::LeaguePlayerData*> GetOthersAroundPlayer(std::int32_t, std::int32_t,
                                                                     bool includeSelf) const override {
    std::vector<const events::LeaguePlayerData*> around;
    if (!data) return around;
    for (const auto& p : data->AheadPlayers) around.push_back(&p);
    // A record without UserData adds no entry here, even when includeSelf is true.
    if (includeSelf && data->UserData) around.push_back(&*data->UserData);
    for (const auto& p : data->BehindPlayers) around.push_back(&p);
    return around;
  }
  const events::LeaguePlayerData* GetPlayerData() const override {
    return data && data->UserData ? &*data->UserData : nullptr;
  }
  const events::ChampionsLeagueData* GetCachedData() const override { return data ? &*data : nullptr; }
  std::int32_t GetPreviousLeagueId() const override { return -1; }
  // Stricter than GetCachedData: a record without UserData is returned there, yet counts as not
  // ready here.
  bool IsDataReady() const override { return data && data->UserData.has_value(); }
  bool IsOnline() const override { return true; }
  bool IsFeatureEnabled() const override { return true; }
  std::optional<events::ChampionsLeagueData> data;
};

}  // namespace test_support
