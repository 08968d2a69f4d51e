/*
 * Gives the league tests everything the manager depends on, with time, stars and replies under the
 * test's control. A call to the backend is stored with its request and an open reply, and the
 * manager's task stays pending until the test answers it. Time moves when a test runs frames, each
 * of which advances the clock and then ticks the tasks waiting on it. The data helpers build
 * leagues whose points and positions follow from a few numbers.
 */
#pragma once
// A league client on a test clock: a backend whose replies the test gives (in any order), a
// star count the test sets, preferences in memory.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/routine/task.h"
#include "engine/time/time.h"
#include "events/champions_league/champions_league_manager.h"
#include "game/economy/i_stars_manager.h"

namespace events::test_support {

struct FakeStars final : game::IStarsManager {
  std::int32_t stars = 0;
  void AddStars(std::int32_t amount, game::EStarsSource source, bool) override {
    // The total changes before the event goes out, so a listener that asks for Stars() already
    // gets the new count.
    stars += amount;
    onStarsCollected.Invoke(source, amount);
  }
  std::int32_t Stars() const override { return stars; }
};

struct FakeBackend final : IChampionsLeagueBackend {
  struct Call {
    ChampionsLeagueRequestData data;
    engine::TaskCompletionSource<ChampionsLeagueSyncResp> reply;
  };
  std::vector<Call> syncs;
  std::vector<Call> acks;
  // When set, every call fails at once (no server).
  bool offline = false;

  engine::Task<ChampionsLeagueSyncResp> ChampionsLeagueSyncAsync(const ChampionsLeagueSyncReq& req) override {
    return Add(syncs, req);
  }
  engine::Task<ChampionsLeagueAckResp> ChampionsLeagueAckAsync(const ChampionsLeagueAckReq& req) override {
    return Add(acks, req);
  }
  engine::Task<ChampionsLeagueSyncResp> Add(std::vector<Call>& calls, const ChampionsLeagueSyncReq& req) {
    // The list can move its entries when it grows, so a reference to a Call should not be kept
    // across another request.
    calls.push_back({req.Data, {}});
    auto task = calls.back().reply.GetTask();
    // The task is taken first and then failed, so the caller receives a failed task instead of an
    // exception from the call.
    if (offline) calls.back().reply.TrySetException(std::make_exception_ptr(std::runtime_error("no connection")));
    return task;
  }
  static void Answer(Call& call, ChampionsLeagueData data, bool enabled = true) {
    call.reply.TrySetResult(ChampionsLeagueSyncResp{std::move(data), enabled});
  }
};

inline LeaguePlayerData Player(const std::string& id, std::int32_t points, std::int32_t position) {
  LeaguePlayerData p;
  p.UserId = id;
  p.DisplayName = "Player " + id;
  p.Points = points;
  p.PositionInRanking = position;
  return p;
}

// A league of `ahead` players above the user (best first, 10 points apart) and `behind` below.
inline ChampionsLeagueData League(std::int32_t userPoints, int ahead, int behind, bool promotion = true,
                                  std::int32_t leagueId = 0) {
  ChampionsLeagueData d;
  d.LeagueData.LeagueId = leagueId;
  d.LeagueData.HasPromotion = promotion;
  d.LeagueData.NumParticipants = ahead + behind + 1;
  for (int i = 0; i < ahead; ++i) {
    // For League(40, 2, 2) this gives a0 60 points at position 1 and a1 50 at 2. The user follows
    // at 3, then b0 with 30 at 4 and b1 with 20 at 5.
    d.AheadPlayers.push_back(Player("a" + std::to_string(i), userPoints + 10 * (ahead - i), i + 1));
  }
  d.UserData = Player("me", userPoints, ahead + 1);
  for (int i = 0; i < behind; ++i) {
    d.BehindPlayers.push_back(Player("b" + std::to_string(i), userPoints - 10 * (i + 1), ahead + 2 + i));
  }
  d.UsersPerLevel = {d.LeagueData.NumParticipants, 4, 2};
  return d;
}

class LeagueFixture {
 public:
  LeagueFixture() { engine::log::SetConsoleEnabled(false); }

  std::unique_ptr<ChampionsLeagueManager> Make(std::string configId = "cfg-1") {
    return std::make_unique<ChampionsLeagueManager>(ChampionsLeagueManager::Dependencies{
        definitions, backend, stars, prefs, tasks, std::move(configId), {}});
  }
  // 0.25 s frames until that much real time has passed since the start.
  void RunUntil(double until) {
    // The small margin keeps a rounding error in the clock from adding one frame too many.
    while (time.UnscaledTime() + 1e-6 < until) {
      time.BeginFrame(0.25f);
      tasks.Tick();
    }
  }
  // Frames of real time.
  void RunFor(float seconds, float dt = 0.25f) {
    // Counts from the present moment, while RunUntil takes a time since the start.
    for (float t = 0; t < seconds; t += dt) {
      time.BeginFrame(dt);
      tasks.Tick();
    }
  }

  engine::Time time;
  // Built from `time`, which therefore has to be declared before it.
  engine::TaskScheduler tasks{time};
  engine::prefs::MemoryPlayerPrefs prefs;
  FakeStars stars;
  FakeBackend backend;
  ChampionsLeagueDefinitions definitions;
};

}  // namespace events::test_support
