// The level's reward account (base bonus tiers, earned coins, the commit and the way home) and
// the end-of-level bar's places and payments.

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/progress/i_diorama_progress_data.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/i_diorama_progress.h"
#include "level/rewards/end_level_sequence_rewards_collector.h"
#include "level/rewards/gameplay_rewards_manager.h"
#include "tests/support/fake_economy.h"
#include "tests/support/scripted_random.h"

namespace level {
namespace {

using Log = std::vector<std::string>;

// Writes each call into a log it shares with the wallet, so a test can check the order of resource
// and coin operations against each other and not just their totals.
struct RecordingResources final : home::IDioramaResourceCollection {
  explicit RecordingResources(Log& log) : log(log) {}
  int CollectedResources() const override { return collected; }
  void ApplyMultiplierToCollectedResources(float m) override {
    collected = static_cast<int>(static_cast<float>(collected) * m);
    // fmt prints a whole float without decimals, so 2.0f is logged as "resources x2", the text the
    // tests compare with.
    log.push_back(fmt::format("resources x{}", m));
  }
  void SaveCollectedResources() override { log.push_back(fmt::format("resources saved {}", collected)); }
  void ResetCollectedResources() override {
    collected = 0;
    log.push_back("resources reset");
  }
  Log& log;
  int collected = 0;
};

// Hands out the same data object on each call, so a test can move the player to another base after
// the rewards manager has been built.
struct FixedBase final : home::IDioramaProgress {
  const game::IDioramaProgressData* Data() const override { return &data; }
  game::DioramaProgressRivalData data;
};

home::DioramaBonusCoinsConfig Tiers() {
  // Base 1: x1, base 11: x2, base 21: x2.5.
  home::DioramaBonusCoinsConfig config;
  config.m_ConfigTiers = {{1, 1.0f}, {11, 2.0f}, {21, 2.5f}};
  return config;
}

class GameplayRewardsTest : public ::testing::Test {
 protected:
  GameplayRewardsTest() {
    engine::log::SetConsoleEnabled(false);
    // The wallet journals into the same log as the resources, which is what makes the order of a
    // commit visible as one list.
    coins.journal = &log;
  }
  // Declared before the resources because they bind a reference to it when they are constructed.
  Log log;
  ::test_support::FakeWallet coins{1500};
  RecordingResources resources{log};
  FixedBase base;
  GameplayRewardsManager rewards{&resources, &base, &coins, Tiers()};
};

TEST_F(GameplayRewardsTest, TheBonusMultiplierFollowsTheTiersOfTheBaseNumber) {
  struct Case {
    int dioramaIndex;
    float multiplier;
  };
  // Index + 1 is the base number: before the first tier its value, between tiers the linear
  // mean, past the last one its value.
  for (const Case c : {Case{-5, 1.0f}, Case{0, 1.0f}, Case{5, 1.5f}, Case{10, 2.0f},
                       Case{15, 2.25f}, Case{20, 2.5f}, Case{400, 2.5f}}) {
    // Worked through: index 5 is base 6, halfway from 1 to 11, so x1.5. Index 15 is base 16,
    // halfway from 11 to 21, so x2.25. Index -5 lies before the first tier and keeps its x1.
    EXPECT_FLOAT_EQ(rewards.GetRewardMultiplier(c.dioramaIndex), c.multiplier)
        << "base index " << c.dioramaIndex;
  }
}

TEST_F(GameplayRewardsTest, EarnedCoinsAreTheFlooredProductWithTheCurrentBase) {
  base.data.SetDioramaIndex(5);  // x1.5
  std::vector<int> shown;
  rewards.OnEarnedCoinsChanged.Add([&](int earned) { shown.push_back(earned); });
  std::vector<int> feedback;
  rewards.OnEarnedCoinsWithFeedback.Add([&](int raw) { feedback.push_back(raw); });
  // The multiplier is applied to the raw total and the product rounded down: 1 coin gives
  // floor(1.5) = 1, and 3 coins give floor(4.5) = 4. Those are the two values the listener gets.
  rewards.AddCoins(1);
  rewards.AddCoins(2);
  EXPECT_EQ(rewards.EarnedCoins(), 4);  // floor(1.5 × 3)
  // This way of adding raises only the feedback event, with the raw 10 and not the multiplied
  // amount. The other listener is not told of the new total of 19.
  rewards.AddCoinsWithFeedback(10);
  EXPECT_EQ(rewards.EarnedCoins(), 19);  // floor(1.5 × 13)
  EXPECT_EQ(shown, (std::vector<int>{1, 4}));
  EXPECT_EQ(feedback, (std::vector<int>{10}));
}

TEST_F(GameplayRewardsTest, CommitPaysTheCoinsThenTheMinigameExtraThenSavesResources) {
  resources.collected = 30;
  rewards.AddCoins(101);
  // The minigame multiplies the resources straight away, but its coins wait for the commit, where
  // they are paid as a second transaction of earned x (2 - 1) = 101.
  rewards.GiveMinigameReward(2.0f);
  EXPECT_EQ(resources.collected, 60);  // multiplied at once
  rewards.CommitRewards();
  EXPECT_EQ(log, (Log{"resources x2", "coins +101", "coins +101", "resources saved 60"}));
  EXPECT_EQ(coins.coins, 1500 + 202);

  // Without a minigame the second transaction carries nothing.
  log.clear();
  // The reset also puts the minigame multiplier back to 1. If it stayed at 2, the second
  // transaction below would carry 7 instead of 0.
  rewards.ResetRewards();
  rewards.AddCoins(7);
  rewards.CommitRewards();
  EXPECT_EQ(log, (Log{"resources reset", "coins +7", "coins +0", "resources saved 0"}));
}

TEST_F(GameplayRewardsTest, GoingHomeCommitsNothingAndReportsZeroEarnedCoins) {
  rewards.AddCoins(40);
  resources.collected = 12;
  rewards.GiveMinigameReward(3.0f);
  // Drops the "resources x3" entry of the minigame reward, so the log holds only what the reset
  // does.
  log.clear();
  std::vector<int> shown;
  // Subscribed after the coins were added, so the single 0 recorded comes from the reset: a
  // display showing 40 is told to go back to zero.
  rewards.OnEarnedCoinsChanged.Add([&](int earned) { shown.push_back(earned); });
  // The gameplay state skips the commit when the player went home, and resets in every case.
  rewards.ResetRewards();
  EXPECT_EQ(shown, (std::vector<int>{0}));
  EXPECT_EQ(rewards.EarnedCoins(), 0);
  EXPECT_EQ(rewards.Multiplier(), 1.0f);
  // Neither a save nor a coin entry may appear here, since either would mean that a reset pays
  // out.
  EXPECT_EQ(log, (Log{"resources reset"}));
  EXPECT_EQ(coins.coins, 1500);
}

// --- The end-of-level bar ----------------------------------------------------------------------

struct OfferedRewards final : IEndLevelSequenceRewardProvider {
  explicit OfferedRewards(std::vector<game::ERewardConfigType> kinds) : kinds(std::move(kinds)) {}
  // Appends to the list it is given and leaves each progress at 0. The collector sets the real
  // position once it knows which place a reward takes.
  void AddRewardsForLevel(std::vector<CollectableReward>& rewards) override {
    for (game::ERewardConfigType kind : kinds) {
      if (kind == game::ERewardConfigType::Shields) {
        rewards.push_back({std::make_shared<game::ShieldsRewardConfig>(1), 0.0f});
      } else {
        // Any kind other than Shields becomes a pack.
        rewards.push_back({std::make_shared<game::CardsPackRewardConfig>(1), 0.0f});
      }
    }
  }
  std::vector<game::ERewardConfigType> kinds;
};

// "Shields@0.25", "-" for an empty place.
std::vector<std::string> Places(const std::vector<CollectableReward>& rewards) {
  std::vector<std::string> places;
  for (const CollectableReward& r : rewards) {
    // An empty place has no reward config, so it must be caught before the type is read below.
    if (!r.RewardConfig) {
      places.push_back("-");
      continue;
    }
    const char* kind = r.RewardConfig->RewardType() == game::ERewardConfigType::Coins ? "Coins"
                       : r.RewardConfig->RewardType() == game::ERewardConfigType::Shields
                           ? "Shield"
                           : "Pack";
    places.push_back(fmt::format("{}@{:.2f}", kind, r.CollectionProgress));
  }
  return places;
}

class BarTest : public ::testing::Test {
 protected:
  BarTest() { engine::log::SetConsoleEnabled(false); }
  EndNewLevelSequenceRewardsCollector Collector(EndLevelSequenceConfig config = {}) {
    // The script is set again for each collector, so a test that makes several starts every one of
    // them with the same unshuffled order.
    KeepOrder();
    return EndNewLevelSequenceRewardsCollector(config, &manager, &rewards, &random);
  }
  // What the manager was asked to grant, one line each.
  Log Given() const {
    Log lines;
    for (const auto& g : manager.given) {
      lines.push_back(fmt::format("give {} x{} at {}", g.typeName, g.amount, static_cast<int>(g.location)));
    }
    return lines;
  }
  ::test_support::FakeRewards manager;
  // Built without resources, base or wallet. No base bonus applies, so the coins a bar pays arrive
  // unmultiplied: 250 stays 250.
  GameplayRewardsManager rewards{nullptr, nullptr, nullptr, {}};
  // The shuffle swaps place i with the scripted one: i itself keeps the order.
  void KeepOrder() { random.ranges = {0, 1, 2, 3, 4, 5}; }
  test_support::ScriptedRandom random;
};

// A bar has four places a quarter apart. The first three take the offers in order and the last is
// kept for the coins, so at most three offered rewards fit. In the overfull case the providers are
// cut to two shields and two packs, and the second pack then finds no place.
TEST_F(BarTest, PlacesHoldTheOfferedRewardsThenTheCoinsAtTheEnd) {
  using K = game::ERewardConfigType;
  struct Case {
    std::vector<std::vector<K>> offers;
    ERewardMode mode;
    std::vector<std::string> places;
  };
  const std::vector<Case> cases = {
      {{{K::Shields, K::Shields}, {K::CardsPack}}, ERewardMode::Diorama,
       {"Shield@0.25", "Shield@0.50", "Pack@0.75", "Coins@1.00"}},
      {{{K::Shields}}, ERewardMode::NoDiorama, {"Shield@0.25", "-", "-", "Coins@1.00"}},
      {{}, ERewardMode::Diorama, {"-", "-", "-", "Coins@1.00"}},
      // A provider offering more than 2 is cut to 2; more than the places are cut from the end.
      {{{K::Shields, K::Shields, K::Shields}, {K::CardsPack, K::CardsPack}}, ERewardMode::Diorama,
       {"Shield@0.25", "Shield@0.50", "Pack@0.75", "Coins@1.00"}},
      // A shielded base offers nothing at all.
      {{{K::Shields}, {K::CardsPack}}, ERewardMode::DioramaShield, {}},
  };
  for (const Case& c : cases) {
    EndNewLevelSequenceRewardsCollector collector = Collector();
    std::vector<std::unique_ptr<OfferedRewards>> providers;
    for (const auto& offer : c.offers) {
      // The collector is given a reference, so each provider lives in its own allocation: its
      // address stays valid when the vector grows.
      providers.push_back(std::make_unique<OfferedRewards>(offer));
      collector.AddRewardProvider(*providers.back());
    }
    // Providers are added first because the places are filled from their offers here.
    collector.InitRewards(c.mode);
    EXPECT_EQ(Places(collector.Rewards()), c.places) << "mode " << ToString(c.mode);
  }
}

TEST_F(BarTest, TheBarPaysWhatItPassesAndACompletedBarStartsAgainWithCoinsOnly) {
  EndNewLevelSequenceRewardsCollector collector = Collector();
  OfferedRewards offer({game::ERewardConfigType::Shields, game::ERewardConfigType::CardsPack});
  collector.AddRewardProvider(offer);
  collector.InitRewards(ERewardMode::Diorama);
  // The default bar takes 200 resources, so 50 makes exactly 0.25. Reaching a mark is enough to be
  // paid, it need not be passed.
  EXPECT_FALSE(collector.UpdateProgress(50));  // 0.25: the shield
  EXPECT_EQ(Given(), (Log{"give Rewards.ShieldsRewardConfig x1 at 1"}));
  // 180 of 200 passes the pack at 0.50 and the empty place at 0.75, which pays nothing. The shield
  // was paid before and is not given twice.
  EXPECT_FALSE(collector.UpdateProgress(130));  // 0.9: the pack
  EXPECT_EQ(Given().size(), 2u);
  EXPECT_EQ(rewards.EarnedCoins(), 0);
  // 0.9 to 1.3: the coins are paid and a new bar starts at 0, the 0.3 lost.
  EXPECT_TRUE(collector.UpdateProgress(80));
  EXPECT_EQ(rewards.EarnedCoins(), 250);
  EXPECT_FLOAT_EQ(collector.Progress(), 0.0f);
  EXPECT_EQ(Places(collector.Rewards()), (std::vector<std::string>{"-", "-", "-", "Coins@1.00"}));
  // The second bar pays only coins.
  EXPECT_TRUE(collector.UpdateProgress(200));
  EXPECT_EQ(rewards.EarnedCoins(), 500);
  // Still the two grants of the first bar: offered rewards do not return when the bar starts
  // again.
  EXPECT_EQ(Given().size(), 2u);
}

TEST_F(BarTest, AShieldedBarPaysNothingUntilFullThenOffersTheCoins) {
  EndNewLevelSequenceRewardsCollector collector = Collector();
  collector.InitRewards(ERewardMode::DioramaShield);
  // One short of the 200 that fill the bar. The next single resource completes it, and
  // UpdateProgress reports that even though no place held a payment.
  EXPECT_FALSE(collector.UpdateProgress(199));
  EXPECT_TRUE(collector.UpdateProgress(1));
  EXPECT_EQ(rewards.EarnedCoins(), 0);
  EXPECT_EQ(Places(collector.Rewards()), (std::vector<std::string>{"-", "-", "-", "Coins@1.00"}));
}

TEST_F(BarTest, ABarSizeThatCannotBeFilledIsRefusedForTheDefault) {
  for (int size : {0, -50}) {
    // Sizes of zero and below give no usable fraction of a bar. The default of 200 replaces them,
    // so the 100 resources below make 100 / 200 = 0.5.
    EndNewLevelSequenceRewardsCollector collector = Collector({size, 250});
    EXPECT_EQ(collector.BarMaxFill(), EndLevelSequenceConfig::kDefaultEndBarResources);
    collector.InitRewards(ERewardMode::Diorama);
    // The bar fills by the default's steps, not at once.
    EXPECT_FALSE(collector.UpdateProgress(100));
    EXPECT_FLOAT_EQ(collector.Progress(), 0.5f);
  }
  EXPECT_EQ(Collector({300, 250}).BarMaxFill(), 300);
}

TEST_F(BarTest, CollectingIsRefusedInMultiFactionAndBonusMatches) {
  bool allowed = false;
  // The condition is asked again on each call and not remembered, so the same collector changes
  // its answer as soon as the flag does.
  EndNewLevelSequenceRewardsCollector collector({}, &manager, &rewards, &random, [&] { return allowed; });
  EXPECT_FALSE(collector.CanCollectRewardsFromLevel());
  allowed = true;
  EXPECT_TRUE(collector.CanCollectRewardsFromLevel());
  EXPECT_TRUE(Collector().CanCollectRewardsFromLevel());  // no match: always
}

// A random source that fails the test instead of drawing for ever.
struct BoundedRandom final : foundation::IRandomSource {
  int Range(int min, int) override { return min; }
  double NextDouble() override {
    // Counts before it compares, so the eleventh draw throws. ASSERT_NO_THROW below turns that
    // into a failed check where an endless loop would hang the run.
    if (++draws > 10) throw std::runtime_error("the shield draw does not end");
    return next;
  }
  double next = 0.0;
  int draws = 0;
};

// Each draw below the chance adds a shield and the first that is not ends the draw, with two
// shields at most. A chance of 1 with a draw of 0 would go on for ever without that bound. A
// chance of 7 still fails on 0.995, so it is held below 1. The comparison is strict: a chance of 0
// gives nothing even when the draw is 0.
TEST(ShieldRewardProviderTest, TheDrawIsBoundedAndTheChanceHeldBelowOne) {
  struct Case {
    float chance;
    double draw;
    std::size_t shields;
  };
  for (const Case c : {Case{0.4f, 0.1, 2}, Case{0.4f, 0.5, 0}, Case{1.0f, 0.0, 2},
                       Case{7.0f, 0.995, 0}, Case{0.0f, 0.0, 0}}) {
    // A new source for each case, so the draw count checked at the end starts from zero.
    BoundedRandom random;
    random.next = c.draw;
    EndLevelSequenceShieldRewardProvider provider([&] { return c.chance; }, random);
    std::vector<CollectableReward> offered;
    ASSERT_NO_THROW(provider.AddRewardsForLevel(offered)) << "chance " << c.chance;
    EXPECT_EQ(offered.size(), c.shields) << "chance " << c.chance << " draw " << c.draw;
    EXPECT_LE(random.draws, EndLevelSequenceShieldRewardProvider::kMaxDraws);
  }
}

}  // namespace
}  // namespace level
