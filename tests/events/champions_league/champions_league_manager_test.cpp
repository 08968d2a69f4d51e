// The league client against a backend whose replies the tests give: start-up and its retries,
// the cache, the local re-ranking, the acknowledgement, and replies that arrive out of order.

#include <gtest/gtest.h>

#include "league_fixtures.h"

namespace events {
namespace {

using namespace test_support;

// The manager tests work on the fixture's hand-driven clock: no time passes, and no retry goes
// out, unless a test runs frames.
class ChampionsLeagueManagerTest : public LeagueFixture, public ::testing::Test {
 protected:
  // A started manager whose first sync was answered with `data`.
  std::unique_ptr<ChampionsLeagueManager> Synced(ChampionsLeagueData data) {
    // The star count is made equal to the reply's points, so that a later AddStars(n) means
    // exactly n points more than the cached standing. A reply without a user counts as 0.
    stars.stars = data.UserData ? data.UserData->Points : 0;
    nlohmann::json json;
    to_json(json, data);
    // The cache is written before the manager starts, since a cached player syncs at once while an
    // empty cache waits 2 s for the first try. The JSON is also taken before `data` is moved into
    // the answer.
    prefs.SetString(ChampionsLeagueManager::kCacheKey, json.dump());
    auto m = Make();
    m->Initialize();
    // This counts every sync in the backend, so a test that calls the helper in a loop has to
    // reset the backend first.
    EXPECT_EQ(backend.syncs.size(), 1u) << "a cached player syncs at once";
    FakeBackend::Answer(backend.syncs.back(), std::move(data));
    return m;
  }
};

TEST_F(ChampionsLeagueManagerTest, AnEmptyConfigurationIdKeepsTheFeatureOff) {
  // A usable cache is present, so the empty id alone must be what keeps the manager idle.
  prefs.SetString(ChampionsLeagueManager::kCacheKey, R"({"user_data":{"user_id":"me"}})");
  auto m = Make("");
  m->Initialize();
  // Thirty seconds is longer than the whole series of start-up retries, which ends at 22.5 s.
  RunFor(30.0f);
  EXPECT_TRUE(backend.syncs.empty());
  EXPECT_EQ(stars.onStarsCollected.Count(), 0u);
  EXPECT_EQ(m->GetCachedData(), nullptr) << "no cache is loaded";
  EXPECT_FALSE(m->HasProgressToShow());
  EXPECT_FALSE(m->AckPromotion().Result());
  EXPECT_TRUE(backend.acks.empty());
}

TEST_F(ChampionsLeagueManagerTest, WithoutACacheItTriesTenTimesTwoSecondsApart) {
  // Each call fails at once, so every try is followed by the next wait until the tries run out.
  backend.offline = true;
  auto m = Make();
  m->Initialize();
  struct Check {
    float until;
    std::size_t calls;
  };
  // 0.25 s frames: a try goes out 2 s after the frame that follows the previous one.
  for (const Check& c : {Check{2.0f, 0}, Check{2.25f, 1}, Check{4.25f, 1}, Check{4.5f, 2},
                         Check{22.5f, 10}, Check{60.0f, 10}}) {
    // With these frames try n goes out at n * 2.25 s: the first at 2.25, the second at 4.5, the
    // tenth at 22.5. The last check, at 60 s, shows that no eleventh follows.
    RunUntil(c.until);
    EXPECT_EQ(backend.syncs.size(), c.calls) << "at " << c.until << " s";
  }
  // Running out of tries is not an error for the start-up task. It ends normally, and a snapshot
  // with the current 0 stars exists even without any reply.
  EXPECT_TRUE(m->StartUpTask().IsCompletedSuccessfully());
  ASSERT_TRUE(m->GetLastAnimatedPlayerData().has_value());
  EXPECT_EQ(m->GetLastAnimatedPlayerData()->Points, 0);
}

TEST_F(ChampionsLeagueManagerTest, TheFirstAnswerEndsTheRetriesAndIsCachedWhole) {
  stars.stars = 40;
  auto m = Make();
  m->Initialize();
  // This covers the first try at 2.25 s and stops well before a second one could go out at 4.5 s.
  RunFor(2.5f);
  ASSERT_EQ(backend.syncs.size(), 1u);
  EXPECT_EQ(backend.syncs[0].data.ConfigId, "cfg-1");
  EXPECT_EQ(backend.syncs[0].data.PlayerScore, 40);
  EXPECT_EQ(backend.syncs[0].data.MaxTopScores, 0);
  EXPECT_EQ(backend.syncs[0].data.MaxAheadScores, 15);
  EXPECT_EQ(backend.syncs[0].data.MaxBehindScores, 15);
  ChampionsLeagueData league = League(40, 2, 2);
  league.State = ChampionsLeagueUserState::NEW;
  FakeBackend::Answer(backend.syncs[0], league);
  // Long enough for all the remaining retries, had the answer not ended them.
  RunFor(30.0f);
  EXPECT_EQ(backend.syncs.size(), 1u);
  ASSERT_TRUE(m->IsDataReady());

  // The cache round trip: a new start reads back what the reply held.
  auto again = Make();
  // The second manager reads the same preferences. Nobody answers a sync of its own here, so what
  // it holds can come from the saved text alone.
  again->Initialize();
  ASSERT_NE(again->GetCachedData(), nullptr);
  nlohmann::json a, b;
  to_json(a, *m->GetCachedData());
  to_json(b, *again->GetCachedData());
  EXPECT_EQ(a, b);
  EXPECT_EQ(again->GetCachedData()->State, ChampionsLeagueUserState::NEW);
  EXPECT_EQ(again->GetCachedData()->BehindPlayers.size(), 2u);
}

TEST_F(ChampionsLeagueManagerTest, AnUnreadableCacheIsIgnored) {
  // Three ways to fail: text that is no JSON, valid JSON that is not an object, and an object
  // whose user field has the wrong type.
  for (const char* text : {"{not json", "[1,2]", R"({"user_data": 5})"}) {
    SCOPED_TRACE(text);
    prefs.SetString(ChampionsLeagueManager::kCacheKey, text);
    backend.syncs.clear();
    auto m = Make();
    m->Initialize();
    EXPECT_FALSE(m->IsDataReady());
    // A readable cache would have sent a sync during Initialize, so an empty list also proves that
    // the text was not taken for a player.
    EXPECT_TRUE(backend.syncs.empty()) << "no cache: the first try waits 2 s";
  }
}

TEST_F(ChampionsLeagueManagerTest, StarsOvertakeThePlayersAheadWithFewerPoints) {
  struct Case {
    std::int32_t newStars;
    int overtaken;
  };
  // Ahead at 80, 70, 60, 50 (positions 1 to 4); the user at 40, position 5.
  for (const Case& c : {Case{50, 0}, Case{71, 3}}) {
    SCOPED_TRACE(c.newStars);
    // The sync counts below start from zero in each case, and Synced expects its own sync to be
    // the first.
    backend = FakeBackend{};
    auto m = Synced(League(40, 4, 2));
    const std::string savedBefore = prefs.GetString(ChampionsLeagueManager::kCacheKey);
    int updates = 0;
    m->OnCacheUpdated.Add([&] { ++updates; });
    // Synced has set the star count to 40, so adding the difference (10 or 31) brings the total to
    // newStars.
    stars.AddStars(c.newStars - 40, game::EStarsSource::Diorama, false);
    const ChampionsLeagueData& d = *m->GetCachedData();
    EXPECT_EQ(d.UserData->Points, c.newStars) << "the new points are kept in memory either way";
    EXPECT_EQ(d.UserData->PositionInRanking, 5 - c.overtaken);
    EXPECT_EQ(d.AheadPlayers.size(), 4u - c.overtaken);
    EXPECT_EQ(d.BehindPlayers.size(), 2u + c.overtaken);
    // Without an overtaking the change stays in memory: no save, no update event and no request.
    if (c.overtaken == 0) {
      EXPECT_EQ(prefs.GetString(ChampionsLeagueManager::kCacheKey), savedBefore);
      EXPECT_EQ(updates, 0);
      EXPECT_EQ(backend.syncs.size(), 1u) << "nothing is sent";
      continue;
    }
    EXPECT_NE(prefs.GetString(ChampionsLeagueManager::kCacheKey), savedBefore);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(backend.syncs.size(), 2u) << "a sync is started";
    EXPECT_EQ(backend.syncs.back().data.PlayerScore, c.newStars);
    // The overtaken players (70, 60, 50 at 2, 3, 4) move one place down, behind the user.
    std::vector<std::int32_t> points, positions;
    for (const auto& p : d.BehindPlayers) points.push_back(p.Points), positions.push_back(p.PositionInRanking);
    EXPECT_EQ(points, (std::vector<std::int32_t>{70, 60, 50, 30, 20}));
    EXPECT_EQ(positions, (std::vector<std::int32_t>{3, 4, 5, 6, 7}));
  }
}

TEST_F(ChampionsLeagueManagerTest, ReachingTheFirstPlaceRequiresASyncOnlyWithPromotion) {
  for (bool promotion : {false, true}) {
    SCOPED_TRACE(promotion);
    backend = FakeBackend{};
    auto m = Synced(League(40, 1, 1, promotion));
    // From 40 to 60 points the user passes the one player ahead, at 50, and moves from position 2
    // to 1.
    stars.AddStars(20, game::EStarsSource::Diorama, false);
    EXPECT_EQ(m->GetPlayerData()->PositionInRanking, 1);
    EXPECT_EQ(m->IsSyncRequired(), promotion);
    if (promotion) {
      // This answer again has the user first in a league with promotion, so it is the reply that
      // clears the flag, not a change of standing.
      FakeBackend::Answer(backend.syncs.back(), League(60, 0, 2));
      EXPECT_FALSE(m->IsSyncRequired()) << "the server's answer settles it";
    }
  }
}

TEST_F(ChampionsLeagueManagerTest, PositionsNeverGoBelowZero) {
  ChampionsLeagueData league = League(40, 3, 0);
  league.UserData->PositionInRanking = 1;  // a server that counts differently
  auto m = Synced(league);
  // 140 points pass all three players ahead. Counting down from position 1 would give -2, and the
  // result stops at 0.
  stars.AddStars(100, game::EStarsSource::Diorama, false);
  EXPECT_EQ(m->GetPlayerData()->PositionInRanking, 0);
}

TEST_F(ChampionsLeagueManagerTest, OthersAroundThePlayer) {
  auto m = Synced(League(40, 5, 4));
  auto ids = [](const std::vector<const LeaguePlayerData*>& list) {
    std::vector<std::string> out;
    for (const auto* p : list) out.push_back(p->UserId);
    return out;
  };
  // The players nearest to the user are taken, still in ranking order: the last two of a0 to a4,
  // then the first of b0 to b3.
  EXPECT_EQ(ids(m->GetOthersAroundPlayer(2, 1, false)), (std::vector<std::string>{"a3", "a4", "b0"}));
  const auto all = m->GetOthersAroundPlayer(IChampionsLeagueManager::kAll, IChampionsLeagueManager::kAll, true);
  // Five ahead, the user and four behind make ten entries, which puts the user at index 5.
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[5], m->GetPlayerData()) << "the cache's own entry";
  // This manager was never initialized, so it has no cache and gives an empty list even when the
  // user is asked for.
  EXPECT_TRUE(Make()->GetOthersAroundPlayer(2, 2, true).empty());
}

TEST_F(ChampionsLeagueManagerTest, AReplyThatSaysDisabledSwitchesTheFeatureOff) {
  auto m = Make();
  stars.stars = 40;
  m->Initialize();
  RunFor(2.5f);
  ASSERT_EQ(backend.syncs.size(), 1u);
  FakeBackend::Answer(backend.syncs[0], League(40, 2, 2), /*enabled=*/false);
  EXPECT_FALSE(m->IsFeatureEnabled());
  EXPECT_TRUE(m->IsDataReady()) << "its data is still cached";
  // 140 points would pass both players ahead, which in an enabled league starts a sync.
  stars.AddStars(100, game::EStarsSource::Diorama, false);
  EXPECT_EQ(backend.syncs.size(), 1u) << "no further request";
  EXPECT_FALSE(m->AckPromotion().Result());
  EXPECT_TRUE(backend.acks.empty());
  EXPECT_FALSE(m->HasProgressToShow());
}

TEST_F(ChampionsLeagueManagerTest, AnOlderReplyArrivingLastIsDropped) {
  auto m = Synced(League(40, 4, 2));
  // Ahead are 80, 70, 60 and 50. 55 points pass the last of them, and 65 points then pass the one
  // at 60, so each step sends its own sync.
  stars.AddStars(15, game::EStarsSource::Diorama, false);  // overtakes one: sync 2
  stars.AddStars(10, game::EStarsSource::Diorama, false);  // overtakes another: sync 3
  ASSERT_EQ(backend.syncs.size(), 3u);
  ChampionsLeagueData newer = League(65, 2, 5);
  ChampionsLeagueData older = League(55, 3, 4);
  // The replies are given in reverse order. The later request has to win although the earlier one
  // is answered last.
  FakeBackend::Answer(backend.syncs[2], newer);
  FakeBackend::Answer(backend.syncs[1], older);
  EXPECT_EQ(m->GetPlayerData()->Points, 65);
  EXPECT_EQ(m->GetPlayerData()->PositionInRanking, 3);
  nlohmann::json saved = nlohmann::json::parse(prefs.GetString(ChampionsLeagueManager::kCacheKey));
  EXPECT_EQ(saved["user_data"]["points"], 65) << "nor is it saved";
}

TEST_F(ChampionsLeagueManagerTest, AFailedSyncKeepsTheCacheAndTheFlag) {
  auto m = Synced(League(40, 1, 1));
  stars.AddStars(20, game::EStarsSource::Diorama, false);
  ASSERT_TRUE(m->IsSyncRequired());
  backend.syncs.back().reply.TrySetException(std::make_exception_ptr(std::runtime_error("timeout")));
  EXPECT_TRUE(m->IsSyncRequired());
  // The points counted locally since the last good reply survive the failure.
  EXPECT_EQ(m->GetPlayerData()->Points, 60);
  // A reply without data is a failure too.
  auto task = m->SyncResults();
  backend.syncs.back().reply.TrySetResult(ChampionsLeagueSyncResp{std::nullopt, true});
  // The task ends normally even though the sync failed, so a caller has to look at the flag to
  // learn the outcome.
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(m->IsSyncRequired());
}

TEST_F(ChampionsLeagueManagerTest, AcknowledgingAPromotion) {
  ChampionsLeagueData promoted = League(90, 0, 3, true, 2);
  promoted.State = ChampionsLeagueUserState::PROMOTED;
  auto m = Synced(promoted);
  EXPECT_TRUE(m->HasProgressToShow());
  int promotedEvents = 0;
  m->OnPromoted.Add([&] { ++promotedEvents; });

  // Refused: the server still says PROMOTED.
  auto refused = m->AckPromotion();
  ASSERT_EQ(backend.acks.size(), 1u);
  FakeBackend::Answer(backend.acks[0], promoted);
  // The result is decided by the state in the reply, not by the call having succeeded.
  EXPECT_FALSE(refused.Result());
  EXPECT_TRUE(m->HasProgressToShow());

  ChampionsLeagueData next = League(90, 4, 4, true, 3);
  next.State = ChampionsLeagueUserState::NEW;
  auto accepted = m->AckPromotion();
  FakeBackend::Answer(backend.acks[1], next);
  EXPECT_TRUE(accepted.Result());
  EXPECT_EQ(m->GetPreviousLeagueId(), 2);
  EXPECT_EQ(m->GetCachedData()->LeagueData.LeagueId, 3);
  // Two replies have come by now, and the refused one counts as well: listeners cannot take this
  // event as proof that the league changed.
  EXPECT_EQ(promotedEvents, 2);
  EXPECT_EQ(m->GetLastAnimatedPlayerData()->PositionInRanking, 5) << "a new snapshot";
  EXPECT_FALSE(m->HasProgressToShow());

  // A failure answers false and keeps the cache.
  auto failed = m->AckPromotion();
  // An exception in the backend does not reach the caller: the task gives false, just as a refusal
  // does.
  backend.acks.back().reply.TrySetException(std::make_exception_ptr(std::runtime_error("down")));
  EXPECT_FALSE(failed.Result());
  EXPECT_EQ(m->GetCachedData()->LeagueData.LeagueId, 3);
}

TEST_F(ChampionsLeagueManagerTest, ProgressToShow) {
  EXPECT_FALSE(Make()->HasProgressToShow()) << "no cache";
  auto m = Synced(League(40, 3, 1));
  EXPECT_FALSE(m->HasProgressToShow()) << "standing as last shown";
  // 55 points pass the player at 50, so the user climbs from position 4 to 3 while the snapshot
  // still holds 4.
  stars.AddStars(15, game::EStarsSource::Diorama, false);
  EXPECT_TRUE(m->HasProgressToShow()) << "climbed since the snapshot";
  // Progress is measured against this snapshot, so renewing it with the current standing settles
  // the climb.
  m->UpdateLastAnimatedPlayerData();
  EXPECT_FALSE(m->HasProgressToShow());
  EXPECT_TRUE(m->TryShowProgress().IsCompletedSuccessfully()) << "nothing to show ends at once";
}

TEST_F(ChampionsLeagueManagerTest, ADestroyedManagerIgnoresLateReplies) {
  auto m = Synced(League(40, 2, 1));
  stars.AddStars(15, game::EStarsSource::Diorama, false);
  ASSERT_EQ(backend.syncs.size(), 2u);
  // The backend keeps the pending reply, so it can still be answered after the manager is gone.
  // The answer must not touch the destroyed object.
  m.reset();
  FakeBackend::Answer(backend.syncs[1], League(55, 1, 2));
  EXPECT_EQ(stars.onStarsCollected.Count(), 0u);
}

}  // namespace
}  // namespace events
