// Coins, stars and the reward framework: balances that never overflow or go below 0, the
// dispatch of a reward config to its kind's provider, and the stored form of configs.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "collection/card_unlock_reward_provider.h"
#include "engine/log/log.h"
#include "foundation/save/player_data.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/currency_manager.h"
#include "game/economy/stars_manager.h"
#include "game/rewards/i_card_unlock_service.h"
#include "game/rewards/rewards_config_factory.h"
#include "game/rewards/rewards_manager.h"
#include "online/i_player_shield_manager.h"
#include "online/shields_reward_provider.h"

namespace home {
namespace {

// The part of a tracked transaction that the tests compare; the record made from each call keeps
// these values and drops the rest.
struct Transaction {
  std::string placement, item;
  int amount, balance;
};

// Keeps the tracked transactions in call order, so back() is the one made by the latest AddStars.
struct RecordingTracking : foundation::IEconomyTracking {
  void TrackTransaction(const std::string& placement, const std::optional<std::string>&,
                        const std::string& item, std::int64_t amount, std::int64_t finalBalance,
                        const std::optional<foundation::TransactionCost>&) override {
    // Both numbers are narrowed from 64 bits to int. That loses nothing with the small amounts
    // used here, but a test with totals above INT_MAX would need wider fields in Transaction.
    transactions.push_back({placement, item, static_cast<int>(amount), static_cast<int>(finalBalance)});
  }
  std::vector<Transaction> transactions;
};

// Each test gets a new fixture, so the balance and the event count start afresh. Tests set the
// starting balance on the record itself and then act through the manager, which reads and writes
// that same record.
struct CoinsFixture : ::testing::Test {
  CoinsFixture() {
    engine::log::SetConsoleEnabled(false);
    coins.OnCoinsChanged.Add([this] { ++events; });
  }
  foundation::PlayerData record;
  // Must stay declared after record: members are built in declaration order, and the manager is
  // given the record when it is built.
  game::CurrencyManager coins{record};
  int events = 0;
};

TEST_F(CoinsFixture, AddingNearTheCapStopsAtTheCapWithOneEventThenNone) {
  // Leaves room for 647 coins, so adding 1000 would pass the cap by 353. Writing to the record
  // directly raises no event, which is why the count below is 1 and not 2.
  record.SetCoins(INT_MAX - 647);
  coins.AddCoins(1000);
  EXPECT_EQ(coins.Coins(), INT_MAX);
  EXPECT_EQ(events, 1);
  // At the cap the balance can't change, so no event may follow. The second call would overflow a
  // plain int sum, INT_MAX + INT_MAX.
  coins.AddCoins(1);
  coins.AddCoins(INT_MAX);
  EXPECT_EQ(coins.Coins(), INT_MAX);
  EXPECT_EQ(events, 1);
}

TEST_F(CoinsFixture, NothingOrLessIsNoChange) {
  record.SetCoins(100);
  coins.AddCoins(0);
  coins.AddCoins(-5);
  // INT_MIN is the edge case among negative amounts, since its negation doesn't fit an int.
  coins.AddCoins(INT_MIN);
  EXPECT_EQ(coins.Coins(), 100);
  EXPECT_EQ(events, 0);
}

TEST_F(CoinsFixture, RemovingMoreThanTheBalanceIsRefusedAndLogged) {
  struct Case {
    int balance, price;
    bool accepted;
    int after;
  };
  // The balances worked out: 100 - 150 = -50 is refused; 100 - 100 = 0 is accepted, as zero is a
  // valid balance; 0 - INT_MAX is refused. INT_MIN + 1 is -INT_MAX, so the last case adds
  // 2147483647 to 5 and stops at the cap.
  for (const Case& c : {Case{100, 150, false, 100}, Case{100, 100, true, 0},
                        Case{0, INT_MAX, false, 0}, Case{5, INT_MIN + 1, true, INT_MAX}}) {
    record.SetCoins(c.balance);
    // The cases share one fixture, so the count is cleared to hold only this case's events.
    events = 0;
    engine::log::Capture log;
    coins.RemoveCoins(c.price);
    EXPECT_EQ(coins.Coins(), c.after) << c.balance << " - " << c.price;
    EXPECT_EQ(events, c.accepted ? 1 : 0) << c.balance << " - " << c.price;
    // The message carries the balance that was refused, such as -50 for the first case. The
    // subtraction is done in long long because the last case gives 2147483652, which overflows an
    // int.
    const std::string text =
        "Trying to set coins to a negative value when it isn't possible: " +
        std::to_string(static_cast<long long>(c.balance) - c.price);
    EXPECT_EQ(log.Contains(text), !c.accepted) << text;
  }
}

TEST(InMemoryCurrencyTest, FollowsTheSameBalanceRules) {
  engine::log::SetConsoleEnabled(false);
  // Room for one coin only: of the 5 added next, 4 are lost at the cap.
  game::InMemoryCurrencyManager coins(INT_MAX - 1);
  coins.AddCoins(5);
  EXPECT_EQ(coins.Coins(), INT_MAX);
  game::InMemoryCurrencyManager small(10);
  small.RemoveCoins(11);
  EXPECT_EQ(small.Coins(), 10);
}

// Runs all the cases on one manager, so the balance reported with each transaction is the running
// total and not the amount of the batch.
TEST(StarsTest, EachBatchIsCountedTrackedByItsPlacementAndAnnounced) {
  foundation::PlayerData record;
  RecordingTracking tracking;
  game::StarsManager stars(record, &tracking);
  std::vector<std::pair<game::EStarsSource, int>> collected;
  stars.onStarsCollected.Add([&](game::EStarsSource s, int n) { collected.emplace_back(s, n); });
  struct Case {
    game::EStarsSource source;
    bool rv;
    int amount;
    const char* placement;
  };
  // The video flag changes the placement in the Missions rows, "mission" against "mission_rv".
  // Sources without a placement of their own are still counted and tracked, under
  // "not_supported_placement". The last row adds 0 to show that an empty batch is tracked and
  // announced too.
  const Case cases[] = {{game::EStarsSource::Diorama, false, 10, "building_complete"},
                        {game::EStarsSource::Cards, false, 3, "unit_upgrade"},
                        {game::EStarsSource::Missions, false, 5, "mission"},
                        {game::EStarsSource::Missions, true, 10, "mission_rv"},
                        {game::EStarsSource::PiggyRace, false, 7, "piggy_race_prize"},
                        {game::EStarsSource::Season, false, 2, "season"},
                        {game::EStarsSource::Cheat, false, 1, "not_supported_placement"},
                        {game::EStarsSource::None, false, 0, "not_supported_placement"}};
  int total = 0;
  for (const Case& c : cases) {
    stars.AddStars(c.amount, c.source, c.rv);
    total += c.amount;
    // Stops at the first wrong count, since every later total would be wrong as well.
    ASSERT_EQ(stars.Stars(), total);
    EXPECT_EQ(tracking.transactions.back().placement, c.placement);
    EXPECT_EQ(tracking.transactions.back().item, "stars");
    EXPECT_EQ(tracking.transactions.back().balance, total);
    EXPECT_EQ(collected.back(), std::make_pair(c.source, c.amount));
  }
  EXPECT_EQ(collected.size(), std::size(cases));  // amount 0 is still announced
  // The cases above add up to 38, so the count becomes 43.
  stars.CHEAT_SetStarsAmount(5);
  EXPECT_EQ(stars.Stars(), total + 5);  // adds, does not replace
  EXPECT_EQ(collected.back().first, game::EStarsSource::Cheat);
}

TEST(StarsTest, TheCountStaysWithinItsRange) {
  foundation::PlayerData record;
  // Tracking is optional: the manager must count stars without it.
  game::StarsManager stars(record, nullptr);
  record.SetStars(INT_MAX - 1);
  stars.AddStars(10, game::EStarsSource::Cheat, false);
  EXPECT_EQ(stars.Stars(), INT_MAX);
  record.SetStars(3);
  // Unlike coins, a negative amount is applied here and the result is clamped: 3 - 10 = -7 becomes
  // 0 and is not refused.
  stars.AddStars(-10, game::EStarsSource::Cheat, false);
  EXPECT_EQ(stars.Stars(), 0);
}

// ---- Reward framework ----

struct FakeStars : game::IStarsManager {
  // Only records the call. Stars() stays 0, so tests must look at calls and not at a balance.
  void AddStars(int amount, game::EStarsSource source, bool rv) override {
    calls.push_back({amount, source, rv});
  }
  int Stars() const override { return 0; }
  struct Call {
    int amount;
    game::EStarsSource source;
    bool rv;
  };
  std::vector<Call> calls;
};

// The interface has no amount, so a provider has to call CollectShield once per shield; the
// counter shows how many calls came.
struct FakeShields : online::IPlayerShieldManager {
  int ShieldsCollected() const override { return collected; }
  void CollectShield() override { ++collected; }
  int collected = 0;
};

// Knows a single unlocked card, set by the test. UnlockCard records the request without changing
// what IsCardUnlocked answers, so a card unlocked through a reward still reads as locked.
struct FakeCards : game::ICardUnlockService {
  bool IsCardUnlocked(int id) const override { return id == unlockedId; }
  void UnlockCard(int id, game::ECardUnlockReason reason) override { unlocks.push_back({id, reason}); }
  int unlockedId = -1;
  std::vector<std::pair<int, game::ECardUnlockReason>> unlocks;
};

// Registers providers for coins, stars, shields and card unlocks, and for no other kind; the test
// of a config without provider depends on that.
struct RewardsFixture : ::testing::Test {
  RewardsFixture() {
    engine::log::SetConsoleEnabled(false);
    rewards.AddProvider(std::make_unique<game::CoinsRewardProvider>(coins));
    rewards.AddProvider(std::make_unique<game::StarsRewardProvider>(stars));
    rewards.AddProvider(std::make_unique<online::ShieldsRewardProvider>(shields));
    rewards.AddProvider(std::make_unique<collection::UnlockCardRewardProvider>(cards));
  }
  game::InMemoryCurrencyManager coins{0};
  FakeStars stars;
  FakeShields shields;
  FakeCards cards;
  // Declared last so that it is destroyed first: the providers it owns are built on the members
  // above, which must outlive them.
  game::RewardsManager rewards;
};

TEST_F(RewardsFixture, StarsCarryTheSourceOfTheirLocationAndTheVideoFlag) {
  struct Case {
    game::EGameLocation location;
    game::EStarsSource source;
  };
  // Locations paired with None still grant the stars; only the source is left unnamed.
  const Case table[] = {{game::EGameLocation::Gameplay, game::EStarsSource::None},
                        {game::EGameLocation::EndLevelSequence, game::EStarsSource::None},
                        {game::EGameLocation::Multiply, game::EStarsSource::None},
                        {game::EGameLocation::Mission, game::EStarsSource::Missions},
                        {game::EGameLocation::PiggyRace, game::EStarsSource::PiggyRace},
                        {game::EGameLocation::Seasons, game::EStarsSource::Season},
                        {game::EGameLocation::Shop, game::EStarsSource::None},
                        {game::EGameLocation::Diorama, game::EStarsSource::Diorama},
                        {game::EGameLocation::Cards, game::EStarsSource::Cards},
                        {game::EGameLocation::Cheat, game::EStarsSource::Cheat},
                        {game::EGameLocation::Armory, game::EStarsSource::None}};
  for (const Case& c : table) {
    // The video flag is derived from the multiplier: 1 gives 7 stars with the flag off, 2 gives 14
    // with it on.
    for (int multiplier : {1, 2}) {
      rewards.GiveReward(game::StarsRewardConfig(7), c.location, multiplier);
      // back() on an empty vector is undefined, so the test has to stop here if nothing was
      // recorded.
      ASSERT_FALSE(stars.calls.empty());
      EXPECT_EQ(stars.calls.back().amount, 7 * multiplier);
      EXPECT_EQ(stars.calls.back().source, c.source) << static_cast<int>(c.location);
      EXPECT_EQ(stars.calls.back().rv, multiplier != 1);
    }
  }
}

TEST_F(RewardsFixture, CoinsAreMultipliedAndTheProductSaturates) {
  rewards.GiveReward(game::CoinsRewardConfig(50), game::EGameLocation::EndLevelSequence, 3);
  EXPECT_EQ(coins.Coins(), 150);
  // INT_MAX * 4 doesn't fit an int. The product must saturate before it is added, or a wrapped
  // value could lower the balance of 150 or leave it as it was.
  rewards.GiveReward(game::CoinsRewardConfig(INT_MAX), game::EGameLocation::Shop, 4);
  EXPECT_EQ(coins.Coins(), INT_MAX);
}

TEST_F(RewardsFixture, ShieldsCallTheShieldServiceOncePerUnit) {
  // 2 shields times 2 makes 4 calls. The amount of 0 below adds none, so the count stays at 4.
  rewards.GiveReward(game::ShieldsRewardConfig(2, false), game::EGameLocation::Seasons, 2);
  EXPECT_EQ(shields.collected, 4);
  rewards.GiveReward(game::ShieldsRewardConfig(0, true), game::EGameLocation::Seasons);
  EXPECT_EQ(shields.collected, 4);
}

TEST_F(RewardsFixture, UnlockingACardNamesWhyAndSkipsUnlockedCards) {
  // The reason follows from the location: Shop gives Purchased, while Seasons and Mission give
  // Cheat.
  rewards.GiveReward(game::UnlockCardRewardConfig(4), game::EGameLocation::Shop);
  rewards.GiveReward(game::UnlockCardRewardConfig(5), game::EGameLocation::Seasons);
  rewards.GiveReward(game::UnlockCardRewardConfig(6), game::EGameLocation::Mission);
  // Marks card 7 as unlocked before its reward is given, so the expected list ends at card 6.
  cards.unlockedId = 7;
  rewards.GiveReward(game::UnlockCardRewardConfig(7), game::EGameLocation::Shop);
  using R = game::ECardUnlockReason;
  const std::vector<std::pair<int, R>> expected{{4, R::Purchased}, {5, R::Cheat}, {6, R::Cheat}};
  EXPECT_EQ(cards.unlocks, expected);
  EXPECT_TRUE(rewards.IsOwned(game::UnlockCardRewardConfig(7)));
  // Card 4 was granted above but still reads as not owned, because ownership comes from the
  // service and the fake keeps its one unlocked id.
  EXPECT_FALSE(rewards.IsOwned(game::UnlockCardRewardConfig(4)));
  EXPECT_FALSE(rewards.IsOwned(game::CoinsRewardConfig(1)));
}

TEST_F(RewardsFixture, AConfigWithoutProviderGrantsNothingAndIsLogged) {
  engine::log::Capture log;
  rewards.GiveReward(game::SkipetsRewardConfig(3), game::EGameLocation::Shop);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_TRUE(log.Contains("Rewards.SkipetsRewardConfig"));
  EXPECT_EQ(coins.Coins(), 0);
  // A second provider for one class is refused.
  EXPECT_FALSE(rewards.AddProvider(std::make_unique<game::CoinsRewardProvider>(coins)));
}

TEST(RewardsConfigFactoryTest, MakesEachKindWithAmountOneAndNothingForOthers) {
  // Runs past both ends of the valid kinds: 0, 10 and 11 must give nothing, 1 to 9 a config.
  for (int v = 0; v <= 11; ++v) {
    const auto type = static_cast<game::ERewardConfigType>(v);
    std::unique_ptr<game::IRewardConfig> config = game::RewardsConfigFactory::CreateReward(type);
    if (v == 0 || v > 9) {
      EXPECT_EQ(config, nullptr) << v;
      continue;
    }
    ASSERT_NE(config, nullptr) << v;
    EXPECT_EQ(config->RewardType(), type);
    EXPECT_EQ(config->Amount(), 1);
  }
}

TEST(EditableRewardConfigTest, UpdatesOnlyWhenTheKindChanged) {
  game::EditableRewardConfig reward;
  reward.m_Type = game::ERewardConfigType::Coins;
  EXPECT_TRUE(reward.UpdateByEdition());
  // The amount of 40 marks this config, so a replacement made by the next update would show.
  reward.m_RewardConfig->OverrideAmount(40);
  // Kept only to compare identity: an update without a change of kind must leave the same object
  // in place, not an equal copy.
  const game::IRewardConfig* before = reward.RewardConfig().get();
  EXPECT_FALSE(reward.UpdateByEdition());
  EXPECT_EQ(reward.RewardConfig().get(), before);
  EXPECT_EQ(reward.RewardConfig()->Amount(), 40);
  reward.m_Type = game::ERewardConfigType::Cards;
  EXPECT_TRUE(reward.UpdateByEdition());
  // The cast to a reference throws std::bad_cast if the new config is of another class, which
  // fails the test.
  EXPECT_EQ(dynamic_cast<game::CardsRewardConfig&>(*reward.m_RewardConfig).Source(),
            game::CardCollectionSource::Season);
  reward.m_Type = game::ERewardConfigType::None;
  EXPECT_TRUE(reward.UpdateByEdition());
  EXPECT_EQ(reward.RewardConfig(), nullptr);
}

TEST(RewardConfigJsonTest, EveryKindSurvivesAPolymorphicRoundTrip) {
  game::CardsRewardConfig cards(3, 201);
  // Changes the cards config before it is copied into the list, so the round trip also covers
  // state that the constructor arguments alone don't give.
  cards.InitForSeason();
  const std::vector<std::shared_ptr<game::IRewardConfig>> configs{
      std::make_shared<game::CoinsRewardConfig>(250),   std::make_shared<game::StarsRewardConfig>(30),
      std::make_shared<game::CardsRewardConfig>(cards), std::make_shared<game::SkipetsRewardConfig>(2),
      std::make_shared<game::SeasonPointsRewardConfig>(15), std::make_shared<game::PowerUpsRewardConfig>(4, 2),
      std::make_shared<game::CardsPackRewardConfig>(1), std::make_shared<game::ShieldsRewardConfig>(2, true),
      std::make_shared<game::UnlockCardRewardConfig>(302)};
  for (const auto& config : configs) {
    game::EditableRewardConfig reward{config->RewardType(), config};
    const std::string text = ToJson(reward).dump();
    game::EditableRewardConfig back = game::EditableRewardConfigFromJson(nlohmann::json::parse(text));
    ASSERT_NE(back.m_RewardConfig, nullptr) << text;
    // typeid of the dereferenced pointers compares the classes of the objects themselves; both
    // pointers have the base class as their static type.
    EXPECT_EQ(typeid(*back.m_RewardConfig), typeid(*config)) << text;
    EXPECT_EQ(back.m_Type, config->RewardType());
    EXPECT_EQ(back.m_RewardConfig->Amount(), config->Amount());
    EXPECT_EQ(ToJson(back).dump(), text);  // the kinds' own fields too
  }
}

TEST(RewardConfigJsonTest, UnknownTypesAndWrongFieldsAreRefused) {
  engine::log::SetConsoleEnabled(false);
  // In order: a type that is not a reward, no type at all, an amount too large for an int, an
  // amount that is text, and a card source out of range. Each must give null and not throw.
  const char* texts[] = {
      R"({"$type": "System.Diagnostics.Process, System", "m_Amount": 1})",
      R"({"m_Amount": 1})",
      R"({"$type": "Rewards.CoinsRewardConfig, Rewards", "m_Amount": 1e12})",
      R"({"$type": "Rewards.CoinsRewardConfig, Rewards", "m_Amount": "ten"})",
      R"({"$type": "Rewards.CardsRewardConfig, Rewards", "m_CardCollectionSource": 9})",
  };
  for (const char* text : texts) {
    engine::log::Capture log;
    EXPECT_EQ(game::RewardsConfigFactory::FromJson(nlohmann::json::parse(text)), nullptr) << text;
    // At least one error, since the refusal matters here and not how many messages it takes.
    EXPECT_GE(log.Count(engine::log::Level::Error), 1u) << text;
  }
  // A kind that does not match its config keeps no config.
  game::EditableRewardConfig mismatched = game::EditableRewardConfigFromJson(nlohmann::json::parse(
      R"({"m_Type": 2, "m_RewardConfig": {"$type": "Rewards.CoinsRewardConfig, Rewards"}})"));
  EXPECT_EQ(mismatched.m_RewardConfig, nullptr);
}

}  // namespace
}  // namespace home
