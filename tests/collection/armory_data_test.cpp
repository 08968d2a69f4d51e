/*
 * Checks how ArmoryData combines a saved SerializableArmory with a card catalogue and optional
 * overrides, and how it writes the result back. Construction builds the cards and one deck per
 * type, and chooses each deck's front card. Later calls change these live objects, and Persist
 * then brings the record's card and deck lists up to date. The final cases run the shipped
 * catalogue and hand-made tuning strings through the same loading path.
 */
#include <memory>

#include <gtest/gtest.h>

#include "collection/armory_data.h"
#include "collection/armory_installer.h"
#include "collection/armory_raw_configurations.h"
#include "collection/armory_configuration.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "tests/collection/collection_fixtures.h"

namespace collection {
namespace {

using test_support::Card;
using test_support::SmallCatalogue;

TEST(ArmoryDataLoad, NewPlayerStartsAtLevelOneWithTheLastDefaultCardInFront) {
  ArmoryCardsConfig catalogue = SmallCatalogue();
  catalogue.m_Cannons.push_back(Card(3, game::CardType::Cannon, 0, 900));  // a second default cannon
  SerializableArmory record;
  record.InitFromDefaults();
  ArmoryData data(record, catalogue, {}, true);

  // The small catalogue has five cards, and the extra cannon makes six.
  ASSERT_EQ(data.Cards().size(), 6u);
  for (const CardData* card : data.Cards()) {
    EXPECT_EQ(card->Level(), 1);
    EXPECT_EQ(card->CurrentPrice(), card->Config().m_CardProgressionConfig.InitialPrice());
    EXPECT_EQ(card->IsUnlocked(), card->GetUnlockCondition().IsUnlockedByDefault()) << card->Id();
  }
  // Cannon 3 comes after the other default cannon in the catalogue, and the last default card
  // takes the front.
  EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->FrontCard()->Id(), 3);
  EXPECT_EQ(data.GetDeck(game::CardType::Mob)->FrontCard()->Id(), 10);
  EXPECT_EQ(data.GetDeck(game::CardType::Champion)->FrontCard()->Id(), 20);
  EXPECT_EQ(data.AvailableCardTypes(),
            (std::vector<game::CardType>{game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}));
}

TEST(ArmoryDataLoad, SavedFrontKeptUnlessANewDefaultCardArrives) {
  SerializableArmory record;
  // The state values are unlocked, remaining coins, level and videos used, in the order in which
  // they are also written to JSON.
  record.Cards = {{1, std::make_shared<CardState>(true, 100, 4, 0)},
                  {2, std::make_shared<CardState>(true, 2000, 1, 0)}};
  // The deck has card 2 in front and holds three of card 1 and one of card 2.
  record.Decks = {{game::CardType::Cannon, SerializableDeck{2, {{1, 3}, {2, 1}}}}};
  {
    ArmoryData data(record, SmallCatalogue(), {}, false);
    EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->FrontCard()->Id(), 2);
    EXPECT_EQ(data.FindCardById(1)->Level(), 4);
    EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->GetNumberOfCards(*data.FindCardById(1)), 3);
    // The live card and the record share one state.
    data.FindCardById(1)->IncreaseCardLevel();
    EXPECT_EQ(record.TryFind(1)->State->Level, 5);
  }
  ArmoryCardsConfig grown = SmallCatalogue();
  // Card 4 is owned by default and unknown to the record, so it replaces the saved front card 2.
  // An ordinary reload, as in the block above, keeps the saved choice.
  grown.m_Cannons.push_back(Card(4, game::CardType::Cannon, 0));
  ArmoryData data(record, grown, {}, false);
  EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->FrontCard()->Id(), 4);
}

TEST(ArmoryDataLoad, ChampionsWithoutCardsOrSwitchedOff) {
  SerializableArmory record;
  ArmoryCardsConfig noChampions = SmallCatalogue();
  noChampions.m_Champions.clear();
  // The last argument allows champions here, but without cards the type is still unavailable. Its
  // deck exists all the same, invalid and with a null front card, so callers must check before
  // using it.
  ArmoryData without(record, noChampions, {}, true);
  EXPECT_FALSE(without.IsCardTypeAvailable(game::CardType::Champion));
  EXPECT_FALSE(without.GetDeck(game::CardType::Champion)->IsValid());
  EXPECT_EQ(without.GetDeck(game::CardType::Champion)->FrontCard(), nullptr);

  // The opposite case: the cards exist but the argument is false. The type is hidden, while its
  // cards and deck are still loaded and can receive more cards.
  ArmoryData off(record, SmallCatalogue(), {}, false);
  EXPECT_FALSE(off.IsCardTypeAvailable(game::CardType::Champion));
  ASSERT_NE(off.FindCardById(20), nullptr);
  EXPECT_TRUE(off.GetDeck(game::CardType::Champion)->IsValid());
  off.AddCards(20, 2, game::CardCollectionSource::Cheating);
  EXPECT_EQ(off.GetDeck(game::CardType::Champion)->GetNumberOfCards(*off.FindCardById(20)), 2);
}

TEST(ArmoryDataDeck, ConsumingMoreThanHeldLeavesZero) {
  SerializableArmory record;
  ArmoryData data(record, SmallCatalogue(), {}, false);
  ArmoryDeck& deck = *data.GetDeck(game::CardType::Mob);
  deck.AddCards(11, 4, game::CardCollectionSource::EndLevelSequence);
  // Taking 9 from a stock of 4 stops at 0 instead of reaching -5.
  deck.ConsumeCards(*data.FindCardById(11), 9);
  EXPECT_EQ(deck.GetNumberOfCards(*data.FindCardById(11)), 0);

  engine::log::Capture log;
  // A card from another deck gives -1, which keeps it apart from a card of this deck with none
  // held, which gives 0.
  EXPECT_EQ(deck.GetNumberOfCards(*data.FindCardById(1)), -1);  // a cannon is not in the mob deck
  // An unknown id is logged and ignored, so card 10 stays in front.
  deck.SetFrontCard(99);
  EXPECT_EQ(deck.FrontCard()->Id(), 10);
  data.AddCards(99, 1, game::CardCollectionSource::EndLevelSequence);
  EXPECT_TRUE(log.Contains("Trying to put a card with id 99 that doesn't exist in the deck"));
  EXPECT_TRUE(log.Contains("Trying to add cardId 99, but can't be found in armory data"));
}

TEST(ArmoryDataDeck, NoCardToLeadLogsAndTakesTheFirst) {
  ArmoryCardsConfig catalogue;
  // Neither card is owned from the start, as their third arguments are 4 and 9 rather than 0, and
  // the record is empty. With no candidate to lead, the first card is used and the failure logged
  // once.
  catalogue.m_Cannons = {Card(1, game::CardType::Cannon, 4), Card(2, game::CardType::Cannon, 9)};
  SerializableArmory record;
  engine::log::Capture log;
  ArmoryData data(record, catalogue, {}, false);
  EXPECT_EQ(log.Count("Selecting a new front card failed"), 1u);
  EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->FrontCard()->Id(), 1);
}

TEST(ArmoryDataPersist, WritesEveryCardAndDeckAndSaves) {
  SerializableArmory record;
  record.Cards = {{77, std::make_shared<CardState>(true, 1, 9, 0)}};  // no longer in the catalogue
  int saves = 0;
  record.OnDirty.Add([&saves](foundation::BaseData&) { ++saves; });
  ArmoryData data(record, SmallCatalogue(), {}, false);
  data.AddCards(2, 3, game::CardCollectionSource::EndLevelSequence);
  data.Persist();
  // The counter spans construction, AddCards and Persist, so all three together give exactly one
  // notification.
  EXPECT_EQ(saves, 1);
  // The five catalogue cards replace the stored list, which drops card 77.
  ASSERT_EQ(record.Cards.size(), 5u);
  EXPECT_EQ(record.TryFind(77), nullptr);
  ASSERT_EQ(record.Decks.size(), 3u);
  EXPECT_EQ(record.GetDeck(game::CardType::Cannon).GetAmountOfCards(2), 3);
  // Champions are switched off in this test, yet their deck is written with its front card.
  EXPECT_EQ(record.GetDeck(game::CardType::Champion).FrontCardId, 20);
}

TEST(ArmoryDataPersist, NewPlayerWithOneCannonCardIsTheStoredExample) {
  ArmoryCardsConfig catalogue;
  // The price of 1500 reappears below as the coins remaining until the next level.
  catalogue.m_Cannons = {Card(0, game::CardType::Cannon, 0, 1500)};
  SerializableArmory record;
  record.InitFromDefaults();
  ArmoryData data(record, catalogue, {}, false);
  data.Persist();
  // An ordered_json keeps keys in insertion order, so the dumped text can be compared as a whole.
  const nlohmann::ordered_json json = record.ToJson();
  EXPECT_EQ(json["Cards"].dump(),
            R"([{"Id":0,"State":{"IsUnlocked":true,"RemainingCoinsToLevelUp":1500,"Level":1,)"
            R"("RvsUsedToLevelUp":0}}])");
  EXPECT_EQ(json["Decks"][0].dump(),
            R"({"Key":0,"Value":{"FrontCardId":0,"AmountOfCardsPerId":[{"Key":0,"Value":0}]}})");
  // The types without cards keep an empty deck.
  EXPECT_EQ(json["Decks"][1].dump(), R"({"Key":1,"Value":{"FrontCardId":-1,"AmountOfCardsPerId":[]}})");
}

// The shipped catalogue with the built-in tuning string.
TEST(ArmoryCatalogue, BuiltInTuningGivesSeventeenCards) {
  foundation::AssetLoader assets("assets");
  engine::log::Capture log;
  const ArmoryCardsConfig catalogue = LoadArmoryCardsConfig(&assets, false);
  const ArmoryRawConfigurations raw(DefaultArmoryTuningString());
  SerializableArmory record;
  // The overrides are resolved against the same catalogue that the cards are built from.
  ArmoryData data(record, catalogue, LoadCardOverrides(raw, catalogue), false);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_EQ(data.Cards().size(), 17u);
  EXPECT_EQ(data.GetCards(game::CardType::Cannon).size(), 7u);
  EXPECT_EQ(data.GetCards(game::CardType::Mob).size(), 7u);
  EXPECT_EQ(data.GetCards(game::CardType::Champion).size(), 3u);
  EXPECT_EQ(data.GetDeck(game::CardType::Cannon)->FrontCard()->ReferenceId(), 1);
  EXPECT_EQ(data.GetDeck(game::CardType::Mob)->FrontCard()->ReferenceId(), 7);
  EXPECT_EQ(data.GetDeck(game::CardType::Champion)->FrontCard()->ReferenceId(), 0);
  // Mob cards stand for the mob configurations 1 to 7.
  std::vector<int> mobs;
  for (const CardData* c : data.GetCards(game::CardType::Mob)) mobs.push_back(c->ReferenceId());
  // Sorted first because only the set of references matters here, not the order of the cards.
  std::sort(mobs.begin(), mobs.end());
  EXPECT_EQ(mobs, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// A card section that parses but leaves a type without a card owned from the start falls back.
TEST(ArmoryCatalogue, TuningWithoutAStartingCardFallsBack) {
  const ArmoryCardsConfig catalogue = SmallCatalogue();
  // Sections are separated by a dollar sign, cards by a bar and fields by a semicolon. The nested
  // find locates the second dollar sign, so the first two sections are replaced and the rest of
  // the built-in string is kept.
  const std::string tuning = "1;101;4;100;5;10|2;102;3;2000;10;50$1;2$" +
                             DefaultArmoryTuningString().substr(
                                 DefaultArmoryTuningString().find('$', DefaultArmoryTuningString().find('$') + 1) + 1);
  const ArmoryRawConfigurations raw(tuning);
  engine::log::Capture log;
  // Both cards parse, but their third fields, 4 and 3, leave no cannon owned from the start. The
  // whole section is refused with one message, and 17 entries come back, as many as the built-in
  // tuning has cards.
  const auto entries = LoadCardOverrides(raw, catalogue);
  EXPECT_EQ(log.Count("Trying to load card configuration that is wrong formatted"), 1u);
  EXPECT_EQ(entries.size(), 17u);

  // Cleared so that the error count below covers only the second string.
  log.Clear();
  // The third field is now 0, so the single card is owned from the start and its section is
  // accepted as it stands.
  const ArmoryRawConfigurations fine("1;101;0;100;5;10$1;2$" + tuning.substr(tuning.find('$', tuning.find('$') + 1) + 1));
  EXPECT_EQ(LoadCardOverrides(fine, catalogue).size(), 1u);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

}  // namespace
}  // namespace collection
