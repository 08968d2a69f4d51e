/*
 * Follows booster packs from the decision to drop one, through filling and storing it, to opening
 * it into the collection. A pack's content is fixed when it is gifted and written to the save
 * record, from which a new controller can take it up again; opening adds the cards and empties the
 * record. Packs builds this chain around one record, and Drops adds the rule that decides after a
 * level whether a pack drops. Fixed seeds keep the random draws repeatable.
 */
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "collection/armory_booster_pack_controller.h"
#include "collection/armory_configuration_provider.h"
#include "collection/armory_manager.h"
#include "collection/card_rewards.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/utils/random_source.h"
#include "game/progress/game_events_dispatcher.h"
#include "tests/collection/collection_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

// Cannons 1, 2 and mob 10 unlocked; mob 11 locked.
struct Packs {
  // Built in order of need: the data uses the record, the manager uses provider and data, and the
  // controller uses the manager. The plain members already exist when this body runs, including
  // random, although it is declared after manager.
  Packs() {
    ArmoryCardsConfig c;
    c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 0)};
    c.m_Mobs = {Card(10, game::CardType::Mob, 0), Card(11, game::CardType::Mob, 40)};
    data = std::make_unique<ArmoryData>(record, std::move(c),
                                        std::map<int, CardQuorinTuneOverrideParameters>{}, false);
    provider = std::make_unique<ArmoryConfigurationProvider>(cheat, ArmoryConfiguration());
    manager = std::make_unique<ArmoryManager>(*provider, *data, ArmoryManager::Services{});
    controller = MakeController();
  }
  // A second call stands for a restart of the game: the new controller shares the manager, the
  // random source and the record, so it finds the packs still pending there.
  std::unique_ptr<ArmoryBoosterPackController> MakeController() {
    return std::make_unique<ArmoryBoosterPackController>(
        *manager, BoosterPackConfig::FromConfiguration(ArmoryConfiguration()), random, &record);
  }
  int Held(int id) { return manager->GetNumberOfCards(*manager->GetCard(id)); }

  ArmoryCheatConfiguration cheat;
  SerializableArmory record;
  std::unique_ptr<ArmoryData> data;
  std::unique_ptr<ArmoryConfigurationProvider> provider;
  std::unique_ptr<ArmoryManager> manager;
  foundation::StdRandomSource random{7};
  std::unique_ptr<ArmoryBoosterPackController> controller;
};

TEST(BoosterPackFill, UnlockedCardsOnlyInTheirRanges) {
  Packs p;
  for (int pack = 0; pack < 40; ++pack) p.controller->GiftBoosterPack(BoosterPackSource::Season);
  const std::vector<OpenedBoosterPack> opened = p.controller->OpenBoosterPacks();
  ASSERT_EQ(opened.size(), 40u);
  std::set<std::size_t> kinds;
  for (const OpenedBoosterPack& pack : opened) {
    kinds.insert(pack.Cards.size());
    std::set<int> ids;
    for (const auto& [card, count] : pack.Cards) {
      EXPECT_TRUE(card->IsUnlocked()) << card->Id();
      EXPECT_GE(count, 2);
      EXPECT_LE(count, 10);
      ids.insert(card->Id());
    }
    EXPECT_EQ(ids.size(), pack.Cards.size());  // one entry per card
  }
  // The configured range goes up to nine kinds, but only three cards are unlocked, so three is the
  // most a pack can hold. Forty packs are enough for this seed to show 1, 2 and 3.
  EXPECT_EQ(kinds, (std::set<std::size_t>{1, 2, 3}));
  EXPECT_EQ(p.Held(11), 0);
  EXPECT_EQ(p.controller->CollectedBoosterPacksAmount(), 0);
}

TEST(BoosterPackHold, HeldPacksSurviveARestartUntilOpened) {
  Packs p;
  p.controller->GiftBoosterPack(BoosterPackSource::EndLevelSequence);
  p.controller->GiftBoosterPack(BoosterPackSource::ArmoryScreenRv);
  ASSERT_EQ(p.record.PendingBoosterPacks.size(), 2u);
  // A copy, because opening empties the record and the comparison below needs the stored cards.
  // There a card is an id, while an opened pack holds a pointer to it.
  const SerializableBoosterPack first = p.record.PendingBoosterPacks[0];

  // The game closes; the next start restores both packs from the record.
  auto restarted = p.MakeController();
  EXPECT_EQ(restarted->CollectedBoosterPacksAmount(), 2);
  int opened = 0;
  restarted->OnBoosterPacksOpened.Add([&opened] { ++opened; });
  const auto packs = restarted->OpenBoosterPacks();
  ASSERT_EQ(packs.size(), 2u);
  ASSERT_EQ(packs[0].Cards.size(), first.Cards.size());
  for (std::size_t i = 0; i < first.Cards.size(); ++i) {
    EXPECT_EQ(packs[0].Cards[i].first->Id(), first.Cards[i].first);
    EXPECT_EQ(packs[0].Cards[i].second, first.Cards[i].second);
  }
  EXPECT_TRUE(p.record.PendingBoosterPacks.empty());
  EXPECT_EQ(opened, 1);
  // Opening with nothing held returns an empty list but still raises the event, so listeners can't
  // take it as a sign that cards arrived.
  EXPECT_TRUE(restarted->OpenBoosterPacks().empty());
  EXPECT_EQ(opened, 2);
}

TEST(BoosterPackSources, MappingAndRefusals) {
  EXPECT_EQ(ToCardCollectionSource(BoosterPackSource::ArmoryScreenRv), game::CardCollectionSource::ArmoryRv);
  EXPECT_EQ(ToCardCollectionSource(BoosterPackSource::Season), game::CardCollectionSource::Season);
  // The casts make values outside the enumeration's handled ones. Both the mapping and the gift
  // refuse them with an exception.
  EXPECT_THROW(ToCardCollectionSource(static_cast<BoosterPackSource>(5)), std::out_of_range);
  Packs p;
  EXPECT_THROW(p.controller->GiftBoosterPack(static_cast<BoosterPackSource>(3)), std::out_of_range);
  EXPECT_EQ(BoosterPackSourceForLocation("Armory"), BoosterPackSource::ArmoryScreenRv);
  EXPECT_EQ(BoosterPackSourceForLocation("Seasons"), BoosterPackSource::Season);
}

TEST(BoosterPackConfigTest, MalformedChancesFallBack) {
  ArmoryCheatConfiguration broken;
  // One bad item discards the whole list, so the valid 0.5 isn't kept on its own. The amount range
  // is read separately and stays usable.
  broken.m_CardDropsPackDropChances = "0.5;x";
  engine::log::Capture log;
  const BoosterPackConfig config = BoosterPackConfig::FromConfiguration(broken);
  EXPECT_TRUE(log.Contains("Trying to load a CardDrops - PackDropChances that is wrong formatted"));
  EXPECT_EQ(config.DropChanceSinceLastDrop, (std::vector<float>{0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(config.AmountOfCardsRange, (IntRange{2, 10}));
}

struct Drops {
  explicit Drops(std::uint32_t seed) : random(seed) {}
  // One level: play starts, the level ends with the rule, a dropped pack is filled.
  bool PlayLevel() {
    // Entering GAME is what counts a level since the last drop, so it has to come before the rule
    // is asked. Going back to MAIN_MENU makes the next GAME a new phase.
    dispatcher.SetPhase(game::GamePhase::GAME);
    std::vector<CardsPackRewardConfig> rewards;
    const bool dropped = provider.AddRewardsForLevel(rewards);
    if (dropped) packs.GiftBoosterPack(BoosterPackSource::EndLevelSequence);
    dispatcher.SetPhase(game::GamePhase::MAIN_MENU);
    return dropped;
  }
  // The order of these members matters: packs refers to the owner's controller, and provider takes
  // all the others below owner. random is apart from the owner's source, so filling packs doesn't
  // use up draws of the drop rule.
  Packs owner;
  foundation::StdRandomSource random;
  game::GameEventsDispatcher dispatcher;
  engine::prefs::MemoryPlayerPrefs prefs;
  IArmoryBoosterPackController& packs = *owner.controller;
  EndLevelSequenceBoosterPackRewardProvider provider{
      packs, BoosterPackConfig::FromConfiguration(ArmoryConfiguration()), &dispatcher, prefs, random};
};

TEST(BoosterPackDrops, SeededSequenceUnderTheDefaultChances) {
  Drops d(1234);
  // The same draws, applied by hand to the rule.
  foundation::StdRandomSource replay(1234);
  const float chances[] = {0.5f, 0.75f, 1.0f};
  int sinceDrop = 0;
  bool collected = false;
  for (int level = 0; level < 30; ++level) {
    ++sinceDrop;
    bool expected = true;
    // The first drop is certain and takes no draw; one here would put the replay out of step.
    // After a drop the chances are 0.5, 0.75 and then 1, where a draw equal to the chance still
    // drops.
    if (collected) expected = !(replay.NextDouble() > chances[std::min(sinceDrop - 1, 2)]);
    if (expected) {
      sinceDrop = 0;
      collected = true;
    }
    ASSERT_EQ(d.PlayLevel(), expected) << "level " << level;
  }
  // Ten is the least the rule allows: a drop on level 1 and then at worst every third level gives
  // 1, 4, 7 and so on to 28.
  EXPECT_GE(d.provider.NumPacksCollected(), 10);
}

TEST(BoosterPackDrops, FirstLevelAlwaysDropsAndTheThirdAfterADropSurely) {
  Drops d(99);
  EXPECT_TRUE(d.PlayLevel());
  for (int round = 0; round < 20; ++round) {
    // Counts levels without a drop. The third chance is 1, so there are at most two.
    int levels = 0;
    while (!d.PlayLevel()) ++levels;
    EXPECT_LT(levels, 3);
  }
}

TEST(BoosterPackDrops, NoLevelSinceTheLastDropReadsTheFirstChance) {
  Drops d(5);
  EXPECT_TRUE(d.PlayLevel());
  std::vector<CardsPackRewardConfig> rewards;
  // No GAME phase since the drop: the counter is 0 and must not index before the list.
  d.provider.AddRewardsForLevel(rewards);
  // Either result is fine, as the first chance is 0.5; what counts is that the call adds no more
  // than one pack.
  EXPECT_LE(rewards.size(), 1u);
}

TEST(CardRewardsTest, DuplicatesTimesMultiplierAndSeasonPacks) {
  Packs p;
  CardsRewardProvider cards(*p.manager);
  cards.GiveReward(CardsRewardConfig(3, 11), 2);
  // Three copies times the multiplier 2. A locked card collects copies too and stays locked.
  EXPECT_EQ(p.Held(11), 6);
  EXPECT_FALSE(p.manager->GetCard(11)->IsUnlocked());

  CardsPackRewardProvider packs(*p.controller);
  packs.GiveReward(2, "Seasons", 3);
  // The first argument alone sets the number of packs: the final 3 doesn't turn 2 into 6.
  EXPECT_EQ(p.controller->CollectedBoosterPacksAmount(), 2);
  EXPECT_EQ(p.record.PendingBoosterPacks[1].Source, static_cast<int>(BoosterPackSource::Season));
}

}  // namespace
}  // namespace collection
