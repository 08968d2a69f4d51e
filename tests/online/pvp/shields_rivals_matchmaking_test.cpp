// The shields' count and its events, generated rivals within their bounds, and the match made
// for each game mode in local and server mode.

#include <gtest/gtest.h>

#include <set>

#include "engine/log/log.h"
#include "online/match_maker.h"
#include "online/pvp/pvp_fakes.h"
#include "game/rewards/i_reward_config.h"
#include "online/shield_reward_provider.h"

namespace online {
namespace {

using test_support::PvpWorld;
using test_support::ServerPlayer;

TEST(PlayerShieldManager, TheCountStopsAtThreeWithTheFullShieldsEventInstead) {
  engine::prefs::MemoryPlayerPrefs prefs;
  PlayerShieldManager shields(prefs, nullptr);
  std::vector<int> counts, full;
  int collected = 0;
  shields.OnShieldCountUpdated.Add([&](int n) { counts.push_back(n); });
  shields.OnShieldCollectedWhenFullShields.Add([&](int n) { full.push_back(n); });
  shields.OnShieldCollected.Add([&] { ++collected; });
  // The first three calls raise the count to 1, 2 and 3. The fourth would make 4, so the stored
  // count stays at 3 and the other event carries that 4 instead.
  for (int i = 0; i < 4; ++i) shields.CollectShield();
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(full, std::vector<int>{4});
  // This event and `ShieldsCollected()` count pickups, not shields held, so the fourth one is
  // included.
  EXPECT_EQ(collected, 4);
  EXPECT_EQ(shields.SavedShieldsCount(), 3);
  EXPECT_EQ(shields.ShieldsCollected(), 4);
  EXPECT_EQ(prefs.GetInt(PlayerShieldManager::PrefsCurrentShieldCount), 3);

  // A removal reports through the same count event as a pickup: 3 - 1 = 2.
  shields.RemoveShields(1, IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
  EXPECT_EQ(counts.back(), 2);
  EXPECT_EQ(shields.ShieldsRemoved(), 1);
  // A second manager on the same preferences stands for a restart. It finds 2, so the removal was
  // written at once, and that is also its count before the match.
  PlayerShieldManager reloaded(prefs, nullptr);
  EXPECT_EQ(reloaded.SavedShieldsCount(), 2);
  EXPECT_EQ(reloaded.ShieldsCountBeforeMatch(), 2);
}

TEST(PlayerShieldManager, EachMatchRestartsThePerMatchCountersAndADamagedStoreIsClamped) {
  engine::prefs::MemoryPlayerPrefs prefs;
  // A stored 9 is above the limit and comes back as 3. From there the test goes 3 - 2 = 1, then 1
  // + 1 = 2, which is what the next match starts with.
  prefs.SetInt(PlayerShieldManager::PrefsCurrentShieldCount, 9);
  MatchMaker matchMaker(nullptr);
  // Here the shields get a match maker, so that creating a match restarts their counters. It is
  // declared first and so outlives them.
  PlayerShieldManager shields(prefs, &matchMaker);
  EXPECT_EQ(shields.SavedShieldsCount(), 3);
  shields.RemoveShields(2, IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
  shields.CollectShield();
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  EXPECT_EQ(shields.ShieldsCollected(), 0);
  EXPECT_EQ(shields.ShieldsRemoved(), 0);
  EXPECT_EQ(shields.ShieldsCountBeforeMatch(), 2);
}

// Plays back the listed draws in order, and `next` tells how many were used. A draw past the end
// makes `at()` throw, so code that draws too often fails the test.
struct ScriptedRandom final : foundation::IRandomSource {
  int Range(int min, int) override { return min; }
  double NextDouble() override { return draws.at(next++); }
  std::vector<double> draws;
  std::size_t next = 0;
};

// Remembers the registered providers without calling them; the test plays the collector's part and
// asks the provider for rewards itself.
struct Collector final : level::IEndLevelSequenceRewardsCollector {
  bool CanCollectRewardsFromLevel() const override { return true; }
  float Progress() const override { return 0.0f; }
  const std::vector<level::CollectableReward>& Rewards() const override { return rewards; }
  void InitRewards(level::ERewardMode) override {}
  void DeInitRewards() override {}
  void AddRewardProvider(level::IEndLevelSequenceRewardProvider& p) override { providers.push_back(&p); }
  void RemoveRewardProvider(level::IEndLevelSequenceRewardProvider& p) override { std::erase(providers, &p); }
  bool UpdateProgress(int) override { return false; }
  std::vector<level::CollectableReward> rewards;
  std::vector<level::IEndLevelSequenceRewardProvider*> providers;
};

TEST(ShieldRewardProvider, OneShieldPerDrawBelowTheChanceUntilTheFirstThatIsNot) {
  DefaultPvpUpdateManager tuning;  // chance 0.4
  ScriptedRandom random;
  // 0.1 and 0.39 are below 0.4 and give a shield each. 0.4 itself is not below the chance, so
  // drawing stops there and 0.0 stays unused: two rewards from three draws.
  random.draws = {0.1, 0.39, 0.4, 0.0};
  Collector collector;
  {
    ShieldRewardProvider provider(tuning, random, &collector);
    // Constructing the provider does not register it; `Initialize()` does.
    EXPECT_TRUE(collector.providers.empty());
    provider.Initialize();
    ASSERT_EQ(collector.providers.size(), 1u);
    std::vector<level::CollectableReward> rewards;
    collector.providers[0]->AddRewardsForLevel(rewards);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].RewardConfig->Amount(), 1);
    EXPECT_EQ(random.next, 3u);
    // Must come before the provider goes out of scope, because the collector holds a plain pointer
    // to it.
    provider.Dispose();
    EXPECT_TRUE(collector.providers.empty());
  }
}

class RivalsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::SetConsoleEnabled(false); }
  PvpWorld world;
};

TEST_F(RivalsTest, BasesStayWithinTheVariationAroundThePlayersBase) {
  struct Case {
    int playerBase;
    int low;
    int high;
  };
  // The bounds fit a range from the player's base - 5 up to, but not including, base + 5, cut to
  // 0..9. For base 9 that is 4 to 13, cut to 4..9; for base 0 it is -5 to 4, cut to 0..4.
  for (const Case c : {Case{0, 0, 4}, Case{9, 4, 9}, Case{5, 0, 9}}) {
    world.progress.data.SetDioramaIndex(c.playerBase);
    std::set<int> seen;
    // Enough draws for both ends of the range to turn up, since the checks after the loop need the
    // exact bounds to be reached. The world's fixed seed repeats the same draws.
    for (int i = 0; i < 300; ++i) {
      const auto rival = world.Rivals().GetRandomDioramaProgressRival();
      seen.insert(rival.ProgressData->DioramaIndex());
      EXPECT_GE(rival.ProgressData->DioramaSegmentIndex(), 1);
      EXPECT_LT(rival.ProgressData->DioramaSegmentIndex(), 5);
    }
    // A set is sorted, so its first and last elements are the lowest and highest base seen.
    EXPECT_EQ(*seen.begin(), c.low) << c.playerBase;
    EXPECT_EQ(*seen.rbegin(), c.high) << c.playerBase;
  }
}

TEST_F(RivalsTest, CardLevelsStayWithinTwoOfThePlayersAndUnlockedAtTheRivalsSegment) {
  struct Case {
    int own;
    int maxLevel;
    int low;
    int high;
  };
  // Own level 1 would reach down to -1 and is raised to 1; own level 20 would reach up to 22 and
  // is cut to the card's maximum of 20. Level 6 meets neither limit and gives 4 to 8.
  for (const Case c : {Case{1, 20, 1, 3}, Case{20, 20, 18, 20}, Case{6, 20, 4, 8}}) {
    // Slot 2 is the selected mob. The generator was given the armory, not the card, so it finds
    // the replacement at its next rival.
    world.armory.cards[2] = std::make_unique<test_support::FakeCard>(21, game::CardType::Mob, c.own, c.maxLevel);
    std::set<int> levels;
    for (int i = 0; i < 200; ++i) {
      const auto rival = world.Rivals().GetRandomDioramaProgressRival();
      ASSERT_TRUE(rival.GameplayArmoryData.MobCardData);
      // Card 22 unlocks only at segment position 100, past every rival base here.
      EXPECT_EQ(rival.GameplayArmoryData.MobCardData->Id(), 21);
      levels.insert(rival.GameplayArmoryData.MobCardData->Level());
      ASSERT_TRUE(rival.GameplayArmoryData.CannonCardData);
    }
    EXPECT_EQ(*levels.begin(), c.low) << c.own;
    EXPECT_EQ(*levels.rbegin(), c.high) << c.own;
  }
}

TEST_F(RivalsTest, ShieldsComeOnlyAfterThePlayerHeldThreeAndAShieldedBaseIsNeverDamaged) {
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(world.Rivals().GetRandomDioramaProgressRival().HasShield);
  for (int i = 0; i < 3; ++i) world.shields.CollectShield();
  // This rival is generated while all three shields are held, and the shields go right after. The
  // leave for rivals to have shields is kept in the preferences and outlasts them.
  world.Rivals().GetRandomDioramaProgressRival();
  world.shields.RemoveShields(3, IPlayerShieldManager::ShieldDestructionSource::DioramaDefence);
  int shielded = 0, damaged = 0;
  for (int i = 0; i < 300; ++i) {
    const auto rival = world.Rivals().GetRandomDioramaProgressRival();
    if (rival.HasShield) {
      ++shielded;
      EXPECT_FALSE(rival.ProgressData->IsDamaged());
      // One less than the segment's price of 100, so the segment is as full as it can be without
      // being finished.
      EXPECT_EQ(rival.ProgressData->DioramaSegmentSpentResources(), 99);
    } else if (rival.ProgressData->IsDamaged()) {
      ++damaged;
      EXPECT_EQ(rival.ProgressData->DioramaSegmentSpentResources(), 74);  // 0.75 x 99, halves to even
    }
  }
  // Both kinds must have turned up, or the checks inside the loop would have proved nothing.
  EXPECT_GT(shielded, 0);
  EXPECT_GT(damaged, 0);
  EXPECT_EQ(world.prefs.GetInt(RivalsGenerator::CanRivalsHaveShieldsKey), 1);
}

TEST_F(RivalsTest, LeaguesStayWithinOneOfThePlayersAndInsideTheRanks) {
  struct Case {
    std::optional<int> league;
    int low;
    int high;
  };
  // With six ranks, league 5 would reach 6 and is cut to 5, and league 0 cannot go to -1. No
  // league counts as 0.
  for (const Case c : {Case{std::nullopt, 0, 1}, Case{0, 0, 1}, Case{5, 4, 5}, Case{2, 1, 3}}) {
    world.league = c.league;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(world.Rivals().GetRandomDioramaProgressRival().LeagueId);
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
  }
}

TEST_F(RivalsTest, PoolEntriesWrapAndEachProfileIsNew) {
  // Two pool entries make index 2 wrap to 0, so both profiles have the same name and still get
  // different user ids.
  const game::UserProfile a = world.Rivals().GetRival(0);
  const game::UserProfile b = world.Rivals().GetRival(2);
  EXPECT_EQ(a.Name, "Ansel");
  EXPECT_EQ(b.Name, "Ansel");
  EXPECT_EQ(a.AvatarId, "AvatarsMale_2");
  EXPECT_EQ(a.CountryCode, "FR");
  EXPECT_NE(a.UserId, b.UserId);
  // 36 characters is the length of a UUID written with its hyphens.
  EXPECT_EQ(a.UserId.size(), 36u);
  // A negative index wraps from the end. In C++ `-1 % 2` is -1, so a bare remainder would not
  // reach entry 1.
  EXPECT_EQ(world.Rivals().GetRival(-1).Name, "Bryn");
  EXPECT_EQ(world.Rivals().GetRival(1).Flag, "International");
}

class MatchmakingTest : public RivalsTest {
 protected:
  // `opponents` must be filled before the call, since in server mode it goes out as the answer to
  // the first sync. Passing no manager is what selects local mode. The "~" put before names shows
  // which ones went through the name mapping.
  MatchMaker& Maker(bool serverMode) {
    if (serverMode) {
      world.Make().Initialize();
      world.server.AnswerAcknowledgingAll(opponents);
    }
    maker = std::make_unique<MatchMaker>(&world.random, &world.Rivals(), serverMode ? world.manager.get() : nullptr,
                                         [](const std::string& name) { return "~" + name; });
    return *maker;
  }
  rpc::ZyrPvpData opponents;
  std::unique_ptr<MatchMaker> maker;
};

TEST_F(MatchmakingTest, ABonusLevelHasNoRivalsAndLocalModeMeetsMappedGeneratedRivals) {
  MatchMaker& m = Maker(false);
  int events = 0;
  m.OnMatchMakerSetup.Add([&](const game::Match& match) {
    ++events;
    // Listeners get the stored match itself, already in place as the current one when the event
    // fires.
    EXPECT_EQ(&match, &m.CurrentMatch());
  });
  EXPECT_TRUE(m.CreateMatch(game::GameMode::Bonus, 0).Rivals.empty());
  const game::Match& multi = m.CreateMatch(game::GameMode::Multifaction, 2);
  ASSERT_EQ(multi.Rivals.size(), 2u);
  for (const auto& rival : multi.Rivals) {
    EXPECT_EQ(rival.UserProfile.Name.front(), '~');
    EXPECT_TRUE(rival.ProgressData);
  }
  // The bonus level raised the event as well, although it has no rivals.
  EXPECT_EQ(events, 2);
}

TEST_F(MatchmakingTest, MultiFactionInServerModeTakesTheProposedOpponentThenAGeneratedOne) {
  opponents.FutureOpponents.push_back({ServerPlayer("opp-1", "Proposed")});
  MatchMaker& m = Maker(true);
  // One proposal for two places: the first rival is the server's player and the second comes from
  // the pool.
  const game::Match& match = m.CreateMatch(game::GameMode::Multifaction, 2);
  ASSERT_EQ(match.Rivals.size(), 2u);
  EXPECT_EQ(match.Rivals[0].UserProfile.UserId, "opp-1");
  EXPECT_EQ(match.Rivals[0].UserProfile.Name, "~Proposed");
  EXPECT_TRUE(match.Rivals[1].UserProfile.Name == "~Ansel" || match.Rivals[1].UserProfile.Name == "~Bryn");
  // Creating the match also recorded the attack, and that record later names the opponent in the
  // reported result.
  const TruePvpGameplayAttackData* attack = world.manager->PvpAttackData();
  ASSERT_TRUE(attack);
  EXPECT_EQ(attack->AttackType, TruePvpAttackType::RandomBattle);
  EXPECT_FALSE(attack->IsGeneratedPlayerAttack);
  EXPECT_EQ(attack->RivalData.UserProfile.Name, "~Proposed");

  // With no proposal left, the first rival is generated and reported as such.
  const game::Match& next = m.CreateMatch(game::GameMode::Normal, 1);
  ASSERT_EQ(next.Rivals.size(), 1u);
  EXPECT_TRUE(world.manager->PvpAttackData()->IsGeneratedPlayerAttack);
  // The generated rival's id in the attack must be the one shown in the match, or the result would
  // name someone else.
  EXPECT_EQ(world.manager->PvpAttackData()->UserId, next.Rivals[0].UserProfile.UserId);
}

TEST_F(MatchmakingTest, ARevengeMeetsTheAttackerUnderTheServersName) {
  // A successful attack on the player is what makes the answer to it a revenge.
  rpc::ZyrPvpReceivedAttack received = test_support::ReceivedAttack("r1", rpc::ZyrPvpAttackResult::SUCCESSFUL, 3);
  received.AttackerPlayerData = ServerPlayer("enemy", "<b>Raw</b> Name");
  opponents.ReceivedAttacks.push_back(received);
  MatchMaker& m = Maker(true);
  // Has to precede `CreateMatch()`: a chosen attack makes even a normal match meet the attacker
  // instead of a new opponent.
  ASSERT_TRUE(world.manager->Attack(ToReceivedAttackData(received)));
  ASSERT_EQ(world.manager->PvpAttackData()->AttackType, TruePvpAttackType::Revenge);
  const game::Match& match = m.CreateMatch(game::GameMode::Normal, 1);
  ASSERT_EQ(match.Rivals.size(), 1u);
  // No "~" in front and the markup intact: this name bypasses the mapping that random opponents'
  // names go through.
  EXPECT_EQ(match.Rivals[0].UserProfile.Name, "<b>Raw</b> Name");
  EXPECT_EQ(match.Rivals[0].UserProfile.UserId, "enemy");
}

}  // namespace
}  // namespace online
