/*
 * Exercises the collection service and its cheats over in-memory data: unlocking by base progress,
 * paying for levels with coins or videos, the champions switch, selection and tracking. The
 * fixture builds the card data and configuration on top of a record, then the manager on top of
 * both, and subscribes to its unlock event. Tests act through the manager and check the results in
 * the cards, the record, the wallet and the recorded tracking events. Because the manager already
 * unlocks cards in its constructor, the base segment is set before it is built.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/armory_cheats.h"
#include "collection/armory_configuration_provider.h"
#include "collection/armory_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/utils/random_source.h"
#include "tests/collection/collection_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

// A collection with its service over a catalogue, a base, coins and the stand-ins.
struct Armory {
  explicit Armory(ArmoryCardsConfig catalogue, int segment = 0, int coins = 0,
                  bool championsOn = false) {
    cheat.m_AreChampionsEnabled = championsOn;
    cheat.m_ShouldOverrideQuorinTune = true;
    base.segment = segment;
    currency = std::make_unique<game::InMemoryCurrencyManager>(coins);
    data = std::make_unique<ArmoryData>(record, std::move(catalogue),
                                        std::map<int, CardQuorinTuneOverrideParameters>{},
                                        championsOn);
    provider = std::make_unique<ArmoryConfigurationProvider>(cheat, ArmoryConfiguration());
    // Subscribed before Build, so saves caused by the manager's constructor are counted too. Tests
    // therefore compare with an earlier count instead of expecting an absolute number.
    record.OnDirty.Add([this](foundation::BaseData&) { ++saves; });
    unlocks = std::make_shared<std::vector<std::pair<int, game::ECardUnlockReason>>>();
    Build();
  }
  void Build() {
    ArmoryManager::Services s;
    s.DioramaProgress = &base;
    s.CurrencyManager = currency.get();
    s.TrackingManager = &tracking;
    s.FlowDifficulty = &flow;
    s.Prefs = &prefs;
    // Destroys a previous manager before the next one is constructed. Assignment alone would build
    // the new one first, leaving two alive on the same data and base for a moment.
    manager.reset();
    // Unlocks of the constructor's check are seen through the record's first save.
    manager = std::make_unique<ArmoryManager>(*provider, *data, s);
    // The handler holds its own shared pointer because unlocks is declared after manager and so is
    // destroyed before it; the list stays valid for as long as the handler exists.
    auto log = unlocks;
    manager->OnNewCardUnlocked.Add([log](const game::ICardData& card, game::ECardUnlockReason r) {
      log->emplace_back(card.Id(), r);
    });
  }
  CardData& CardById(int id) { return *data->FindCardById(id); }
  // Adds duplicates of a card, the second thing besides payment that a level costs. It does not
  // pay for or raise a level.
  void Give(int id, int count) { manager->AddCards(id, count, game::CardCollectionSource::Cheating); }

  ArmoryCheatConfiguration cheat;
  test_support::FakeBase base;
  test_support::RecordingTracking tracking;
  test_support::FakeFlowDifficulty flow;
  engine::prefs::MemoryPlayerPrefs prefs;
  std::unique_ptr<game::InMemoryCurrencyManager> currency;
  SerializableArmory record;
  std::unique_ptr<ArmoryData> data;
  std::unique_ptr<ArmoryConfigurationProvider> provider;
  std::unique_ptr<ArmoryManager> manager;
  std::shared_ptr<std::vector<std::pair<int, game::ECardUnlockReason>>> unlocks;
  int saves = 0;
};

// The third argument of Card is the segment that unlocks it and the fourth the price of its first
// level, 1500 when left out, as the level-up tests show. At segment 0 cards 1, 2 and 10 are open;
// 3, 4 and 11 wait for progress.
ArmoryCardsConfig BaseCatalogue() {
  ArmoryCardsConfig c;
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 1, 2000),
                 Card(3, game::CardType::Cannon, 3), Card(4, game::CardType::Cannon, 4)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0), Card(11, game::CardType::Mob, 3)};
  return c;
}

TEST(ArmoryManagerUnlocks, BuiltSegmentsUnlockTheirCardsWithEvents) {
  Armory a(BaseCatalogue());
  // A new player: every card up to segment 0 + 1 is unlocked by the constructor.
  EXPECT_TRUE(a.CardById(2).IsUnlocked());
  EXPECT_FALSE(a.CardById(3).IsUnlocked());

  // Index 2 opens everything up to segment 3, which takes in cards 3 and 11 and stops short of
  // card 4.
  a.base.segment = 2;
  a.base.OnSegmentCompleted.Invoke();
  EXPECT_TRUE(a.CardById(3).IsUnlocked());
  EXPECT_TRUE(a.CardById(11).IsUnlocked());
  EXPECT_FALSE(a.CardById(4).IsUnlocked());
  // Card 2 is absent because the constructor unlocked it before the handler was attached. It still
  // counts as not presented, hence three cards below against two events here.
  const std::vector<std::pair<int, game::ECardUnlockReason>> expected{
      {3, game::ECardUnlockReason::UnlockByDiorama}, {11, game::ECardUnlockReason::UnlockByDiorama}};
  EXPECT_EQ(*a.unlocks, expected);
  ASSERT_EQ(a.manager->NotPresentedCards().size(), 3u);  // card 2 from the constructor too
  a.manager->OnNewCardsPresented();
  EXPECT_TRUE(a.manager->NotPresentedCards().empty());
  EXPECT_TRUE(a.record.TryFind(3)->State->IsUnlocked);

  a.manager->Dispose();
  // Segment 9 would be far enough for card 4, so it staying locked shows that Dispose ended the
  // reaction to base progress.
  a.base.segment = 9;
  a.base.OnSegmentCompleted.Invoke();
  EXPECT_FALSE(a.CardById(4).IsUnlocked());
}

TEST(ArmoryManagerUnlocks, UnknownIdsAreLoggedAndNotOwned) {
  Armory a(BaseCatalogue());
  engine::log::Capture log;
  EXPECT_FALSE(a.manager->IsCardUnlocked(404));
  EXPECT_TRUE(log.Contains("Card with id:404 doesn't exist)"));
  // An unknown id must not raise the unlock event, since listeners receive a card reference and
  // there is no card to pass.
  a.manager->UnlockCard(404, game::ECardUnlockReason::Purchased);
  EXPECT_TRUE(a.unlocks->empty());
  EXPECT_TRUE(a.manager->IsCardUnlocked(1));
}

TEST(ArmoryManagerLevelUp, CoinSpendPaysWithEnoughCoinsAndIsRefusedOtherwise) {
  Armory rich(BaseCatalogue(), 0, 2000);
  rich.Give(1, 3);
  std::vector<game::CardType> levelled;
  rich.manager->OnCardLevelUp.Add([&levelled](game::CardType t) { levelled.push_back(t); });
  // The arguments are the card, the amount offered and whether coins pay. The payment is cut to
  // what is still owed: 2000 offered, 1500 owed, 500 left in the wallet. Completing the level also
  // uses up the three duplicates.
  EXPECT_TRUE(rich.manager->SpendOnCardLevel(rich.CardById(1), 2000, true));
  EXPECT_EQ(rich.currency->Coins(), 500);  // the 1500 owed, not the 2000 asked
  EXPECT_EQ(rich.CardById(1).Level(), 2);
  EXPECT_EQ(rich.manager->GetNumberOfCards(rich.CardById(1)), 0);
  EXPECT_EQ(levelled, std::vector<game::CardType>{game::CardType::Cannon});
  ASSERT_EQ(rich.tracking.events.size(), 1u);
  EXPECT_EQ(rich.tracking.events[0].first, "unit_upgrade");
  EXPECT_EQ(rich.tracking.events[0].second.at("upgrade_type"), "coins");
  EXPECT_EQ(rich.tracking.events[0].second.at("cost"), "1500");

  Armory poor(BaseCatalogue(), 0, 1800);
  poor.Give(1, 3);
  engine::log::Capture log;
  // The wallet is checked against the amount offered, not the amount owed: 1800 coins would cover
  // the 1500 due but are refused for an offer of 2000. A refusal leaves coins and level untouched.
  EXPECT_FALSE(poor.manager->SpendOnCardLevel(poor.CardById(1), 2000, true));
  EXPECT_TRUE(log.Contains("Trying to levelUp a card when can't be afforded (card id:1"));
  EXPECT_EQ(poor.currency->Coins(), 1800);
  EXPECT_EQ(poor.CardById(1).Level(), 1);
  // A video needs no coins.
  EXPECT_TRUE(poor.manager->SpendOnCardLevel(poor.CardById(1), 2000, false));
  EXPECT_EQ(poor.CardById(1).Level(), 2);
}

TEST(ArmoryManagerLevelUp, PartialPaymentKeepsLevelAndDuplicates) {
  Armory a(BaseCatalogue(), 0, 5000);
  a.Give(1, 3);
  // Read after Give, so the comparison below shows that the partial payment itself marks the
  // record dirty.
  const int savesBefore = a.saves;
  // 600 of 1500 leaves 900 to pay. The remainder is kept on the card, and the duplicates are taken
  // only once the level is complete.
  EXPECT_TRUE(a.manager->SpendOnCardLevel(a.CardById(1), 600, true));
  EXPECT_EQ(a.CardById(1).Level(), 1);
  EXPECT_EQ(a.CardById(1).CurrentPrice(), 900);
  EXPECT_EQ(a.manager->GetNumberOfCards(a.CardById(1)), 3);
  EXPECT_GT(a.saves, savesBefore);

  Armory maxed(BaseCatalogue(), 0, 5000);
  // The level is written straight into the state to skip 49 upgrades. Neither 500 duplicates nor
  // 5000 coins make the card upgradeable there.
  maxed.CardById(1).State()->Level = 50;
  maxed.Give(1, 500);
  EXPECT_FALSE(maxed.manager->IsCardUpgradeable(maxed.CardById(1)));
}

TEST(ArmoryManagerLevelUp, ThreeCappedVideosCompleteALevel) {
  ArmoryCardsConfig c;
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0, 25000)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0)};
  Armory a(std::move(c));
  a.Give(1, 3);
  // The debt goes from 25000 to 15000 to 5000, and the third video covers the rest. The wallet is
  // empty throughout, so the event reports a coin cost of 0, three videos and three duplicates.
  for (int video = 0; video < 3; ++video) {
    EXPECT_TRUE(a.manager->SpendOnCardLevel(a.CardById(1), 10000, false));
  }
  EXPECT_EQ(a.CardById(1).Level(), 2);
  ASSERT_EQ(a.tracking.events.size(), 1u);
  const auto& p = a.tracking.events[0].second;
  EXPECT_EQ(p.at("upgrade_type"), "rv");
  EXPECT_EQ(p.at("cost"), "0");
  EXPECT_EQ(p.at("cost_rvs"), "3");
  EXPECT_EQ(p.at("cost_cards"), "3");
  EXPECT_EQ(p.at("upgrade_level"), "2");
  EXPECT_EQ(p.at("unit_type"), "Cannon");
  EXPECT_EQ(p.at("diorama_index"), "4");
}

TEST(ArmoryManagerChampions, SwitchingOnLowersTheDifficultyOnce) {
  ArmoryCardsConfig c = BaseCatalogue();
  c.m_Champions = {Card(20, game::CardType::Champion, 0)};
  Armory off(c, 0, 0, false);
  off.manager->Initialize();
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(off.prefs.GetInt(ArmoryManager::ArmoryManagerChampionsEnabledKey, -1), 0);

  Armory on(c, 0, 0, true);
  // Initialize compares the stored switch with the current one. A stored 0 with champions on
  // lowers the difficulty and stores 1, so the second call finds no change; with no stored value,
  // as in the fresh case below, nothing is lowered.
  on.prefs.SetInt(ArmoryManager::ArmoryManagerChampionsEnabledKey, 0);  // off at the last start
  on.manager->Initialize();
  on.manager->Initialize();  // the next start
  EXPECT_EQ(on.flow.removed, std::vector<float>{4.0f});
  EXPECT_EQ(on.prefs.GetInt(ArmoryManager::ArmoryManagerChampionsEnabledKey, -1), 1);

  Armory fresh(c, 0, 0, true);  // a first start with champions on lowers nothing
  fresh.manager->Initialize();
  EXPECT_TRUE(fresh.flow.removed.empty());
}

TEST(ArmoryManagerQueries, SelectionTrackingAndLevelableCards) {
  Armory a(BaseCatalogue(), 0, 1500);
  const auto dictionary = a.manager->GetSelectedCardsTrackingDictionary();
  const std::vector<std::pair<std::string, std::string>> expected{
      {"cannon_name", "track_1"}, {"cannon_level", "1"},    {"mob_name", "track_10"},
      {"mob_level", "1"},         {"champion_name", "default"}, {"champion_level", "1"}};
  EXPECT_EQ(dictionary, expected);

  // The 1500 coins would pay for card 1, but without duplicates no card can be levelled. Card 2
  // then has the duplicates but not the coins, and only card 1 finally has both.
  EXPECT_FALSE(a.manager->ExistLevelableCard());
  a.Give(2, 3);
  EXPECT_FALSE(a.manager->ExistLevelableCard());  // card 2 costs 2000
  a.Give(1, 3);
  EXPECT_TRUE(a.manager->ExistLevelableCard());

  int selected = 0;
  a.manager->OnCardSelected.Add([&selected](const game::ICardData& c) { selected = c.Id(); });
  a.manager->SelectCard(a.CardById(2));
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(a.manager->IsCardSelected(a.CardById(2)));
  // The choice is written into the record's deck as well as announced by the event, so it is part
  // of the saved data.
  EXPECT_EQ(a.record.GetDeck(game::CardType::Cannon).FrontCardId, 2);
  EXPECT_EQ(a.manager->GetSelectedCard(game::CardType::Champion), nullptr);
}

TEST(ArmoryManagerCheats, LevelAllToMaxReportsMaxOnce) {
  ArmoryCardsConfig c;
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0, 100, 10, 3)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 7, 100, 10, 2)};
  Armory a(std::move(c));
  // No coins or duplicates were given, so the cheat bypasses both costs. Two cards reach their
  // maximum, 3 and 2, yet a single max event is expected.
  a.manager->CHEAT_LevelUpAllCardToMaxLevel();
  EXPECT_EQ(a.CardById(1).Level(), 3);
  EXPECT_EQ(a.CardById(10).Level(), 2);  // locked cards too
  int maxEvents = 0;
  for (const auto& e : a.tracking.events) maxEvents += e.first == "max_unit_upgrade";
  EXPECT_EQ(maxEvents, 1);
}

TEST(ArmoryCheatsTest, RandomDuplicateOfAnUnlockedCardEvenWithChampionsOff) {
  ArmoryCardsConfig c = BaseCatalogue();
  c.m_Champions = {Card(20, game::CardType::Champion, 0), Card(21, game::CardType::Champion, 9)};
  Armory a(std::move(c));
  foundation::StdRandomSource random(2);
  ArmoryCheats cheats(*a.manager, a.cheat, *a.manager, random);
  // At segment 0 only card 20 is unlocked, while 21 waits for segment 9. The draw has one
  // candidate, which makes the result independent of the random source.
  EXPECT_TRUE(cheats.AddRandomChampion());
  EXPECT_EQ(a.manager->GetNumberOfCards(a.CardById(20)), 1);
  EXPECT_EQ(a.manager->GetNumberOfCards(a.CardById(21)), 0);
  cheats.SetForceCheatConfig(false);
  EXPECT_FALSE(a.cheat.ShouldOverrideQuorinTune());

  ArmoryCardsConfig none;
  none.m_Cannons = {Card(1, game::CardType::Cannon, 0)};
  Armory b(std::move(none));
  ArmoryCheats empty(*b.manager, b.cheat, *b.manager, random);
  // With no mobs in the catalogue there is nothing to draw, and the cheat reports false.
  EXPECT_FALSE(empty.AddRandomMob());
}

}  // namespace
}  // namespace collection
