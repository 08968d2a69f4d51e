// Server PvP against a game server answered by hand: what a sync carries, how answers change the
// cached state, how received attacks reach the base, and how a PvP level's result is recorded.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "online/pvp/pvp_fakes.h"

namespace online {
namespace {

using nlohmann::json;
using rpc::ZyrPvpAttackResult;
using rpc::ZyrPvpReceivedAttackStatus;
using test_support::PvpWorld;
using test_support::ReceivedAttack;
using test_support::ServerPlayer;

// End reasons as `OnGameplayEnd()` takes them. The first two settle a result as won or lost; the
// third leaves the provisional one standing.
constexpr int kSuccess = 0;
constexpr int kFail = 1;
constexpr int kGoHome = 2;

// Results that differ in nothing but their id, so the tests can follow single entries by it.
rpc::ZyrPvpBattleResult StoredResult(const std::string& id) {
  rpc::ZyrPvpBattleResult r;
  r.AttackId = id;
  r.OpponentId = "someone";
  r.Result = ZyrPvpAttackResult::FAILED;
  return r;
}

// Call it before `Make()`, and after any change of the device id, because the key is built from
// the current one.
void SeedCache(PvpWorld& world, const TruePvpCachedData& cache) {
  world.prefs.SetString(std::string(TruePvpManager::kCacheKeyPrefix) + world.server.deviceId, CacheToJson(cache));
}

// The flag has to be set explicitly here: an answer with it off would switch the feature off for
// the rest of the run.
rpc::ZyrPvpSyncResp Reply(std::vector<rpc::ZyrPvpReceivedAttack> attacks, std::vector<std::string> acked = {}) {
  rpc::ZyrPvpSyncResp r;
  r.Enabled = true;
  r.Data.ReceivedAttacks = std::move(attacks);
  r.AckedBattleResultIds = std::move(acked);
  return r;
}

class TruePvpManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::SetConsoleEnabled(false); }
  PvpWorld world;
};

TEST_F(TruePvpManagerTest, TheSyncBodyCarriesTheBaseTroopsShieldsResultsAndAcknowledgements) {
  world.progress.data.SetDioramaIndex(2);
  world.progress.data.SetDioramaSegmentIndex(3);
  world.progress.data.SetDioramaSegmentSpentResources(40);
  world.progress.data.SetIsDamaged(true);
  world.shields.CollectShield();
  world.shields.CollectShield();
  world.stars.stars = 120;
  TruePvpCachedData cache;
  cache.m_BattleResults = {StoredResult("r-1")};
  SeedCache(world, cache);
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // Acknowledges no result, so r-1 stays cached and goes out again in the second sync, the one
  // compared below.
  world.server.Answer(Reply({ReceivedAttack("p1", ZyrPvpAttackResult::FAILED, 0)}));
  // Processing the attack is what puts p1 into the next body's acknowledgements.
  pvp.ProcessAttack(pvp.GetNonProcessedAttacks().at(0));
  pvp.Sync();
  ASSERT_EQ(world.server.sent.size(), 2u);

  // The cannon shows why two pairs are sent: card 1 at level 4 is selected, while the best
  // unlocked one is card 9 at level 6. Locked mob 22 does not raise the highest unlocked id above
  // 21, and the unavailable champion goes out as zeros.
  const json expected = json::parse(R"({
    "player_data": {
      "diorama_progress": {"index": 2, "segment_index": 3, "segment_spent_resources": 40, "damaged": true},
      "troop_data": {
        "cannon": {"id": 1, "level": 4, "overall_max_unlocked_id": 9, "overall_max_available_level": 6},
        "mob": {"id": 21, "level": 5, "overall_max_unlocked_id": 21, "overall_max_available_level": 5},
        "champion": {"id": 0, "level": 0, "overall_max_unlocked_id": 0, "overall_max_available_level": 0}},
      "shields": 2,
      "max_available_emoji": 5},
    "battle_results": [{"attack_id": "r-1", "opponent_id": "someone", "fallback_flow": false,
                        "stolen_bricks": 0, "result": "FAILED", "emoji": -1}],
    "received_attack_id_acks": ["p1"],
    "config_id": "cfg-1",
    "player_score": 120,
    "champions_league_max_ahead_scores": 0,
    "champions_league_max_behind_scores": 0})");
  // Both sides are compared as parsed JSON, so the order of keys and the spacing do not matter.
  EXPECT_EQ(json::parse(rpc::ToJson(world.server.sent[1])), expected);
}

TEST_F(TruePvpManagerTest, SixtyResultsGoOutAsFiftyThenTenAndAnAckRemovesOnlyTheFirstMatch) {
  TruePvpCachedData cache;
  // With the two duplicates below, 62 results are stored. The first sync takes 50, and once those
  // are acknowledged 12 remain for the second.
  for (int i = 0; i < 60; ++i) cache.m_BattleResults.push_back(StoredResult("r-" + std::to_string(i)));
  cache.m_BattleResults.push_back(StoredResult("dup"));
  cache.m_BattleResults.push_back(StoredResult("dup"));
  SeedCache(world, cache);
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // A reference into `sent`, which may move its elements when the next sync is added; do not read
  // it after `pvp.Sync()`.
  const auto& first = world.server.sent.at(0).BattleResults;
  ASSERT_EQ(first.size(), 50u);
  EXPECT_EQ(first.front().AttackId, "r-0");
  EXPECT_EQ(first.back().AttackId, "r-49");
  world.server.AnswerAcknowledgingAll();
  pvp.Sync();
  const auto& second = world.server.sent.at(1).BattleResults;
  ASSERT_EQ(second.size(), 12u);
  EXPECT_EQ(second.front().AttackId, "r-50");
  // One acknowledgement of "dup" removes one of the two entries and the unknown id removes none:
  // 12 - 1 = 11.
  world.server.Answer(Reply({}, {"dup", "unknown-id"}));
  EXPECT_EQ(pvp.CachedData().m_BattleResults.size(), 11u);
  EXPECT_EQ(std::count_if(pvp.CachedData().m_BattleResults.begin(), pvp.CachedData().m_BattleResults.end(),
                          [](const auto& r) { return r.AttackId == "dup"; }),
            1);
}

TEST_F(TruePvpManagerTest, OnlyReceivedAttacksAreNewAndEachReachesTheBaseOnce) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  world.server.Answer(Reply({ReceivedAttack("a1", ZyrPvpAttackResult::SUCCESSFUL, 30),
                             // Acknowledged from another device: already taken from this base.
                             ReceivedAttack("a2", ZyrPvpAttackResult::SUCCESSFUL, 40, ZyrPvpReceivedAttackStatus::ACKED),
                             ReceivedAttack("a3", ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0)}));
  std::vector<std::string> fresh;
  for (const auto& a : pvp.GetNonProcessedAttacks()) fresh.push_back(a.Id);
  EXPECT_EQ(fresh, (std::vector<std::string>{"a1", "a3"}));

  // Copies, not references, because processing works on the cached list these come from.
  const rpc::ZyrPvpReceivedAttack acked = pvp.CachedData().ZyrPvpData.ReceivedAttacks[1];
  const rpc::ZyrPvpReceivedAttack a1 = pvp.CachedData().ZyrPvpData.ReceivedAttacks[0];
  const rpc::ZyrPvpReceivedAttack a3 = pvp.CachedData().ZyrPvpData.ReceivedAttacks[2];
  pvp.ProcessAttack(a1);
  // The repeated call has to be without effect: a second 30 in `steals` would mean the base paid
  // twice for one attack.
  pvp.ProcessAttack(a1);
  pvp.ProcessAttack(acked);
  pvp.ProcessAttack(a3);  // no shield held: nothing breaks
  EXPECT_EQ(world.diorama.steals, std::vector<int>{30});
  EXPECT_EQ(world.shields.SavedShieldsCount(), 0);
  EXPECT_TRUE(pvp.GetNonProcessedAttacks().empty());
  EXPECT_EQ(pvp.GetProcessedAttacks().size(), 2u);

  // A later answer that still lists a1 as RECEIVED does not apply it again, even after a restart.
  world.manager.reset();
  // The new manager knows a1 just from the preferences, so the processed ids must have been
  // stored, not merely held in memory.
  TruePvpManager& again = world.Make();
  again.Initialize();
  world.server.Answer(Reply({ReceivedAttack("a1", ZyrPvpAttackResult::SUCCESSFUL, 30)}));
  EXPECT_TRUE(again.GetNonProcessedAttacks().empty());
}

TEST_F(TruePvpManagerTest, ADefendedAttackBreaksOneHeldShieldWithoutStartingASync) {
  world.shields.CollectShield();
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  world.server.Answer(Reply({ReceivedAttack("s1", ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0)}));
  // The count drops from 1 to 0 through the manager's own processing. The first sync is already
  // answered, so a sync triggered by that change would go out at once and show in `sent`.
  pvp.ProcessAttack(pvp.GetNonProcessedAttacks().at(0));
  EXPECT_EQ(world.shields.SavedShieldsCount(), 0);
  EXPECT_EQ(world.server.sent.size(), 1u);
  world.shields.CollectShield();  // any other change of the count syncs
  EXPECT_EQ(world.server.sent.size(), 2u);
}

TEST_F(TruePvpManagerTest, AcknowledgedAttacksExpireExactlyAtCreationPlusExpiryInSixtyFourBits) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // The sum is past the largest 32-bit value: added in 32 bits it would wrap and drop at once.
  auto late = ReceivedAttack("late", ZyrPvpAttackResult::FAILED, 0, ZyrPvpReceivedAttackStatus::ACKED);
  // 2'147'483'000 + 1000 = 2'147'484'000, while a signed 32-bit value ends at 2'147'483'647.
  late.CreatedAtUnix = 2'147'483'000;
  late.SecondsUntilExpiry = 1000;
  // Its time ran out long ago, at 1 + 1 = 2, but it has not been acknowledged. Such an attack is
  // kept, or it would vanish before it reached the base.
  auto kept = ReceivedAttack("kept", ZyrPvpAttackResult::FAILED, 0, ZyrPvpReceivedAttackStatus::RECEIVED);
  kept.CreatedAtUnix = 1;
  kept.SecondsUntilExpiry = 1;
  world.server.Answer(Reply({late, kept}));
  int updates = 0;
  pvp.OnReceivedAttacksDataUpdated.Add([&] { ++updates; });
  // One second before the expiry of "late", so the check at this tick has to keep it.
  world.now = 2'147'483'999;
  world.seconds = 1.0;
  pvp.Tick();
  EXPECT_EQ(pvp.CachedData().ZyrPvpData.ReceivedAttacks.size(), 2u);
  EXPECT_EQ(updates, 0);
  world.now = 2'147'484'000;
  world.seconds = 1.5;  // the check runs once a second
  pvp.Tick();
  EXPECT_EQ(pvp.CachedData().ZyrPvpData.ReceivedAttacks.size(), 2u);
  // A full second after the check at 1.0. The tick at 1.5 came too early to look, although the
  // attack had already expired.
  world.seconds = 2.0;
  pvp.Tick();
  ASSERT_EQ(pvp.CachedData().ZyrPvpData.ReceivedAttacks.size(), 1u);
  EXPECT_EQ(pvp.CachedData().ZyrPvpData.ReceivedAttacks[0].Id, "kept");
  // The event came with the removal, not with the earlier ticks that changed nothing.
  EXPECT_EQ(updates, 1);
}

TEST_F(TruePvpManagerTest, CostsScaleWithTheLeagueAndMultipliersFollowTheKind) {
  TruePvpManager& pvp = world.Make();
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 700);
  // Set after `Make()`: the manager reads the league at each ask, so the same object now charges
  // three times as much.
  world.league = 2;
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 2100);
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::CounterAttack), 1500);
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::DirectAttack), 3000);
  // A random battle is free in any league the price is scaled by, since zero stays zero.
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::RandomBattle), 0);
  // The league is still 2 here, and the multipliers are not scaled by it.
  EXPECT_EQ(pvp.GetRewardMultiplier(TruePvpAttackType::Revenge), 3);
  EXPECT_EQ(pvp.GetRewardMultiplier(TruePvpAttackType::CounterAttack), 2);
  EXPECT_EQ(pvp.GetRewardMultiplier(TruePvpAttackType::DirectAttack), 1);
}

TEST_F(TruePvpManagerTest, AServerOpponentsCardsStayWithinTheLevelRangeOfThePlayersOwn) {
  TruePvpManager& pvp = world.Make();
  struct Case {
    int serverLevel;
    int ownLevel;
    int expected;
  };
  // The range is the player's own level plus or minus 3, and no lower than 1. Server level 12
  // against 5 is cut to 8; 0 against 1 would allow -2 and is raised to 1; 2 against 5 sits exactly
  // on the lower edge.
  for (const Case c : {Case{12, 5, 8}, Case{0, 1, 1}, Case{2, 5, 2}, Case{7, 5, 7}, Case{-4, 2, 1}}) {
    // Slot 2 is the selected mob, the card the opponent's mob is measured against.
    world.armory.Card(2).SetLevel(c.ownLevel);
    const auto rival = pvp.ToRivalProfile(ServerPlayer("u", "U", c.serverLevel));
    ASSERT_TRUE(rival.GameplayArmoryData.MobCardData);
    EXPECT_EQ(rival.GameplayArmoryData.MobCardData->Level(), c.expected) << c.serverLevel << " vs " << c.ownLevel;
    EXPECT_EQ(rival.GameplayArmoryData.MobCardData->Id(), 21);
  }
  // An id the configuration lacks takes its list's first card.
  rpc::ZyrPlayerData unknown = ServerPlayer("u", "U");
  unknown.PvpPlayerData->TroopData.Cannon.Id = 999;
  EXPECT_EQ(pvp.ToRivalProfile(unknown).GameplayArmoryData.CannonCardData->Id(), 1);
}

TEST_F(TruePvpManagerTest, AnAnswerWithTheFeatureOffKeepsItOffForTheRun) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  EXPECT_TRUE(pvp.IsFeatureEnabled());
  rpc::ZyrPvpSyncResp off;
  off.Enabled = false;
  world.server.Answer(off);
  EXPECT_FALSE(pvp.IsFeatureEnabled());
  // Three different triggers follow, a direct call, a shield and the return home, and none may
  // reach the server.
  pvp.Sync();
  world.shields.CollectShield();
  pvp.OnReturnToHome();
  EXPECT_EQ(world.server.sent.size(), 1u);
  bool answered = false;
  // The callback must still run, with no value, so that a waiting caller can go on. `answered`
  // turns true just in that case.
  pvp.GetPlayerData("u", [&](std::optional<rpc::ZyrPlayerData> data) { answered = !data; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(world.server.playerRequests.empty());
}

TEST_F(TruePvpManagerTest, TheFeatureNeedsTheItemAndAConfigurationId) {
  // The configuration item is still enabled in this world, so the cleared id alone keeps the
  // feature off.
  world.configurationId.clear();
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  EXPECT_FALSE(pvp.IsFeatureEnabled());
  EXPECT_TRUE(world.server.sent.empty());
}

TEST_F(TruePvpManagerTest, ReceivedAttacksConvertForTheScreens) {
  struct Case {
    ZyrPvpAttackResult result;
    ZyrPvpReceivedAttackStatus status;
    int stolenBricks;
    int brokenShields;
    int stolenResources;
    bool attackedBack;
  };
  using R = ZyrPvpAttackResult;
  using S = ZyrPvpReceivedAttackStatus;
  // Bricks count as stolen when the attack succeeded: 30 stays 30, while the 20 of the defended
  // attack become 0 and one broken shield. The last row shows that `attackedBack` follows the
  // status and not the result.
  const Case cases[] = {
      {R::SUCCESSFUL, S::RECEIVED, 30, 0, 30, false},
      {R::DEFENDED_WITH_SHIELD, S::RECEIVED, 20, 1, 0, false},
      {R::FAILED, S::ACKED, 15, 0, 0, false},
      {R::RETREATED, S::REVENGED, 15, 0, 0, true},
  };
  for (const Case& c : cases) {
    auto attack = ReceivedAttack("c", c.result, c.stolenBricks, c.status);
    const ReceivedAttackData data = ToReceivedAttackData(attack);
    EXPECT_EQ(data.BrokenShields, c.brokenShields) << rpc::EnumName(c.result);
    EXPECT_EQ(data.StolenResources, c.stolenResources) << rpc::EnumName(c.result);
    EXPECT_EQ(data.AttackedBack, c.attackedBack) << rpc::EnumName(c.status);
    EXPECT_EQ(data.AttackId, "c");
    EXPECT_EQ(data.AttackDateUnix, 1'699'999'000);
    EXPECT_EQ(data.Rival.UserId, "attacker-c");
    EXPECT_EQ(data.Rival.Name, "Attacker c");
    EXPECT_FALSE(data.Rival.IsPlayer);
  }
  auto early = ReceivedAttack("e", R::FAILED, 0);
  // A negative creation time comes out as -1, not as the -5 put in.
  early.CreatedAtUnix = -5;
  EXPECT_EQ(ToReceivedAttackData(early).AttackDateUnix, -1);
}

TEST_F(TruePvpManagerTest, TheRunningLevelsResultWaitsForItsEndAndIsFinalisedByItsAttackId) {
  TruePvpCachedData cache;
  cache.ZyrPvpData.FutureOpponents.push_back({ServerPlayer("opp-1", "Opponent")});
  SeedCache(world, cache);
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // The answer repeats the cached opponent, so that it is still there to be popped once the answer
  // has been taken over.
  world.server.AnswerAcknowledgingAll(cache.ZyrPvpData);
  ASSERT_TRUE(pvp.HasNextOpponent());
  const auto rival = pvp.PopNextOpponent();
  EXPECT_EQ(rival.UserProfile.UserId, "opp-1");
  // Copied now, to be compared with the id that the finished result carries to the server.
  const std::string attackId = pvp.PvpAttackData()->AttackId;
  // Stores a result right away, as a retreat, so a level that is broken off still leaves one
  // behind.
  pvp.OnGameplayStart();
  ASSERT_EQ(pvp.CachedData().m_BattleResults.size(), 1u);
  EXPECT_EQ(pvp.CachedData().m_BattleResults[0].Result, ZyrPvpAttackResult::RETREATED);

  // A shield collected during the level syncs, but the level's result is not final yet.
  world.shields.CollectShield();
  ASSERT_EQ(world.server.sent.size(), 2u);
  // The running level's result is in the cache but held back. Sent now, it would reach the server
  // as a retreat and could be acknowledged before the level ended.
  EXPECT_TRUE(world.server.sent[1].BattleResults.empty());
  world.server.AnswerAcknowledgingAll();

  // Of the two collections just this one comes from the opponent's base; the 99 from the collector
  // are left out, so 25 is reported.
  world.resources.onResourceCollected({{}, 25, home::ResourceCollectionSource::DioramaObstacle});
  world.resources.onResourceCollected({{}, 99, home::ResourceCollectionSource::ResourceCollector});
  pvp.OnGameplayEnd(kSuccess);
  // By now the result is final, so the sync that has gone out on reaching home may carry it.
  pvp.OnReturnToHome();
  ASSERT_EQ(world.server.sent.size(), 3u);
  ASSERT_EQ(world.server.sent[2].BattleResults.size(), 1u);
  const rpc::ZyrPvpBattleResult& sent = world.server.sent[2].BattleResults[0];
  EXPECT_EQ(sent.AttackId, attackId);
  EXPECT_EQ(sent.OpponentId, "opp-1");
  EXPECT_EQ(sent.Result, ZyrPvpAttackResult::SUCCESSFUL);
  EXPECT_EQ(sent.StolenBricks, 25);
  EXPECT_EQ(sent.Emoji, 0);
  EXPECT_FALSE(sent.FallbackFlow);

  // The same attack played again keeps its one result.
  pvp.OnGameplayStart();
  pvp.OnGameplayEnd(kGoHome);
  EXPECT_EQ(pvp.CachedData().m_BattleResults.size(), 1u);
}

TEST_F(TruePvpManagerTest, LeavingHomeKeepsTheProvisionalResultAndALostLevelReportsFailed) {
  struct Case {
    int reason;
    ZyrPvpAttackResult result;
    int emoji;
    bool shieldBroken;
  };
  // Going home leaves the retreat and its emoji of -1 as they were at the start. The other two
  // reasons settle the result and set the emoji to 0.
  for (const Case c : {Case{kGoHome, ZyrPvpAttackResult::RETREATED, -1, false},
                       Case{kFail, ZyrPvpAttackResult::FAILED, 0, false},
                       Case{kSuccess, ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0, true}}) {
    // A new world for each case: in a shared one the results would pile up, and `at(0)` would keep
    // reading the first case's.
    PvpWorld w;
    TruePvpManager& pvp = w.Make();
    pvp.Initialize();
    // A generated opponent stands in for a server one, which is what the fallback flag in the
    // result reports.
    pvp.GenerateOfflineOpponent();
    pvp.OnGameplayStart();
    w.resources.onResourceCollected({{}, 7, home::ResourceCollectionSource::DioramaObstacle});
    // Has to come before the level ends, where it turns a success into an attack defended with a
    // shield.
    if (c.shieldBroken) pvp.OnOpponentShieldBroken();
    pvp.OnGameplayEnd(c.reason);
    const rpc::ZyrPvpBattleResult& r = pvp.CachedData().m_BattleResults.at(0);
    EXPECT_EQ(r.Result, c.result) << c.reason;
    EXPECT_EQ(r.Emoji, c.emoji) << c.reason;
    // The 7 bricks were collected in all three cases, but a player who went home does not take
    // them along.
    EXPECT_EQ(r.StolenBricks, c.reason == kGoHome ? 0 : 7) << c.reason;
    EXPECT_TRUE(r.FallbackFlow);
    EXPECT_EQ(pvp.PvpAttackData()->AttackResult, c.result);
  }
}

TEST_F(TruePvpManagerTest, OneSyncIsInFlightAndTriggersMeanwhileSendOneMore) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // Three triggers arrive while the first sync is unanswered. They are remembered as one wish for
  // another sync, not counted, so a single one follows.
  pvp.Sync();
  pvp.Sync();
  world.shields.CollectShield();
  EXPECT_EQ(world.server.sent.size(), 1u);
  // The follow-up is sent from within the answer's callback, so it is already in `sent` when this
  // call returns.
  world.server.Answer(Reply({}));
  EXPECT_EQ(world.server.sent.size(), 2u);
  world.server.Fail();  // a failure also lets the next one go
  pvp.Sync();
  EXPECT_EQ(world.server.sent.size(), 3u);
}

TEST_F(TruePvpManagerTest, AnAnswerForAnEarlierAccountIsDropped) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // The answer below belongs to device-1. Taking it over would file that account's attacks under
  // device-2 and later charge them to the wrong base.
  world.server.deviceId = "device-2";  // logged out meanwhile: a new device id
  world.server.Answer(Reply({ReceivedAttack("old", ZyrPvpAttackResult::SUCCESSFUL, 50)}));
  EXPECT_TRUE(pvp.GetNonProcessedAttacks().empty());
  EXPECT_TRUE(pvp.CachedData().ZyrPvpData.ReceivedAttacks.empty());
  EXPECT_FALSE(world.prefs.HasKey("TruePvpCache_device-2"));
}

TEST_F(TruePvpManagerTest, ASignInDuringASyncSendsItAgainAndDropsTheLateAnswer) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  // A sync is sent although one is still unanswered, so the fake now holds two. `Answer()` settles
  // the older first, which makes the next answer the late one.
  pvp.NotifySignedIn();  // the client that carried the first sync is gone
  ASSERT_EQ(world.server.sent.size(), 2u);
  world.server.Answer(Reply({ReceivedAttack("late", ZyrPvpAttackResult::SUCCESSFUL, 9)}));
  // The dropped answer must not end the wait for the second sync, nor be counted in
  // `SyncAnswers()`.
  EXPECT_TRUE(pvp.IsSyncInFlight());
  EXPECT_EQ(pvp.SyncAnswers(), 0);
  world.server.Answer(Reply({}));
  EXPECT_FALSE(pvp.IsSyncInFlight());
  EXPECT_EQ(pvp.SyncAnswers(), 1);
  EXPECT_TRUE(pvp.GetNonProcessedAttacks().empty());
}

TEST_F(TruePvpManagerTest, ASyncAskedForBeforeTheSignInGoesOutAfterIt) {
  // `Initialize()` asks for a sync that cannot go out yet. The request is remembered, and
  // `NotifySignedIn()` sends it without being asked again.
  world.server.signedIn = false;
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  EXPECT_TRUE(world.server.sent.empty());
  world.server.signedIn = true;
  pvp.NotifySignedIn();
  EXPECT_EQ(world.server.sent.size(), 1u);
}

TEST_F(TruePvpManagerTest, AttackingBackChoosesRevengeOrCounterAttackAndMarksTheAttackRevenged) {
  TruePvpManager& pvp = world.Make();
  int started = 0;
  pvp.SetStartGameplayAction([&] { ++started; });
  pvp.Initialize();
  // The winner's avatar id names no picture: the rival gets the avatar service's fallback.
  auto won = ReceivedAttack("won", ZyrPvpAttackResult::SUCCESSFUL, 10);
  won.AttackerPlayerData->PlayerData_->AvatarId = "Portrait_7";
  world.server.Answer(Reply({won, ReceivedAttack("lost", ZyrPvpAttackResult::FAILED, 0)}));
  // Reads the cached attack at the time of the call. An id that is not there gives empty data,
  // with which the assertions on `Attack()` below would fail.
  const auto processed = [&](const std::string& id) {
    for (const auto& a : pvp.CachedData().ZyrPvpData.ReceivedAttacks) {
      if (a.Id == id) return ToReceivedAttackData(a);
    }
    return ReceivedAttackData{};
  };
  // The attack on the player had failed, so striking back is a counter attack; the successful one
  // below gives a revenge. The second choice replaces the first as the current attack.
  ASSERT_TRUE(pvp.Attack(processed("lost")));
  EXPECT_EQ(pvp.PvpAttackData()->AttackType, TruePvpAttackType::CounterAttack);
  ASSERT_TRUE(pvp.Attack(processed("won")));
  EXPECT_EQ(pvp.PvpAttackData()->AttackType, TruePvpAttackType::Revenge);
  EXPECT_EQ(pvp.PvpAttackData()->AssociatedAttackId, std::optional<std::string>("won"));
  EXPECT_EQ(pvp.PvpAttackData()->RivalData.UserProfile.Name, "Attacker won");
  // The id is kept as the server sent it; the fallback goes into the separate `Avatar` field.
  EXPECT_EQ(pvp.PvpAttackData()->RivalData.UserProfile.AvatarId, "Portrait_7");
  EXPECT_EQ(pvp.PvpAttackData()->RivalData.UserProfile.Avatar, "AvatarsGenericMale_0");
  EXPECT_EQ(ToReceivedAttackData(won, &world.avatars).Rival.Avatar, "AvatarsGenericMale_0")
      << "the list's too";
  EXPECT_EQ(started, 2);
  // From here on the attack answered counts as revenged, and the stored result names it, which
  // links the two for the server.
  pvp.OnGameplayStart();
  EXPECT_EQ(pvp.CachedData().ZyrPvpData.ReceivedAttacks[0].Status, ZyrPvpReceivedAttackStatus::REVENGED);
  EXPECT_EQ(pvp.CachedData().m_BattleResults.at(0).AssociatedAttackId, std::optional<std::string>("won"));

  ReceivedAttackData gone;
  // An id the cache does not hold, as after an expiry while the list was on screen: the attack is
  // refused.
  gone.AttackId = "expired";
  EXPECT_FALSE(pvp.Attack(gone));
}

TEST_F(TruePvpManagerTest, AnUnreadableCacheIsLoggedAndReplaced) {
  world.prefs.SetString("TruePvpCache_device-1", "{not json");
  // Starts before the manager exists, so the error is caught whether the cache is read on
  // construction or in `Initialize()`.
  engine::log::Capture capture;
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
  EXPECT_TRUE(pvp.CachedData().m_BattleResults.empty());
  // The bad cache does not hold the manager up: it goes on with an empty one and still syncs.
  EXPECT_EQ(world.server.sent.size(), 1u);
}

TEST_F(TruePvpManagerTest, TheCacheSurvivesARestart) {
  TruePvpManager& pvp = world.Make();
  pvp.Initialize();
  world.server.Answer(Reply({ReceivedAttack("k1", ZyrPvpAttackResult::SUCCESSFUL, 5)}));
  pvp.ProcessAttack(pvp.GetNonProcessedAttacks().at(0));
  pvp.GenerateOfflineOpponent();
  pvp.OnGameplayStart();
  pvp.OnGameplayEnd(kFail);
  // Once the manager is gone, the preferences are the one place the state can come from. What is
  // read below was therefore stored along the way or at the latest on destruction.
  world.manager.reset();
  const TruePvpCachedData restored = CacheFromJson(world.prefs.GetString("TruePvpCache_device-1"));
  // All three kinds of state come back: the processed ids, the finished result and the server's
  // list of attacks. Losing the ids would let an attack hit the base again.
  EXPECT_EQ(restored.m_ProcessedAttackIds, std::set<std::string>{"k1"});
  ASSERT_EQ(restored.m_BattleResults.size(), 1u);
  EXPECT_EQ(restored.m_BattleResults[0].Result, ZyrPvpAttackResult::FAILED);
  EXPECT_EQ(restored.ZyrPvpData.ReceivedAttacks.at(0).Id, "k1");
}

}  // namespace
}  // namespace online
