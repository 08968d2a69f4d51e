/*
 * Pins down the armory's saved JSON form and the rules for combining two saved copies. Records are
 * built in code, written, parsed back and compared, while the merge tests change the left-hand
 * copy in place and check it field by field. Equality of card states ignores the video count, so
 * that field has to be checked separately wherever it matters.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "collection/serializable_armory.h"

namespace collection {
namespace {

using Json = nlohmann::ordered_json;

// Compares text and not just values: ordered_json keeps insertion order, so a renamed or reordered
// member fails here. Enum keys are written as numbers (Cannon is 0), maps as Key/Value pairs, and
// the empty booster pack list is left out.
TEST(SerializableArmoryJson, OneCannonCardRecordHasTheStoredForm) {
  SerializableArmory record;
  record.Cards.push_back({0, std::make_shared<CardState>(true, 1500, 1, 0)});
  record.Decks.emplace_back(game::CardType::Cannon, SerializableDeck{0, {{0, 0}}});
  const std::string expected =
      R"({"Cards":[{"Id":0,"State":{"IsUnlocked":true,"RemainingCoinsToLevelUp":1500,"Level":1,)"
      R"("RvsUsedToLevelUp":0}}],"Decks":[{"Key":0,"Value":{"FrontCardId":0,)"
      R"("AmountOfCardsPerId":[{"Key":0,"Value":0}]}}]})";
  EXPECT_EQ(record.ToJson().dump(), expected);

  SerializableArmory loaded;
  // The reverse direction: reading the text gives an equal record, and writing that record gives
  // the same text again.
  loaded.PopulateFromJson(Json::parse(expected));
  EXPECT_TRUE(loaded == record);
  EXPECT_EQ(loaded.ToJson().dump(), expected);
}

TEST(SerializableArmoryJson, HeldBoosterPacksRoundTrip) {
  SerializableArmory record;
  record.PendingBoosterPacks.push_back({1, {{3, 4}, {7, 2}}});
  SerializableArmory loaded;
  loaded.PopulateFromJson(Json::parse(record.ToJson().dump()));
  ASSERT_EQ(loaded.PendingBoosterPacks.size(), 1u);
  EXPECT_EQ(loaded.PendingBoosterPacks[0], record.PendingBoosterPacks[0]);
}

// A string where a number belongs must surface as an exception and not be replaced by a default.
TEST(SerializableArmoryJson, WrongMemberTypeThrowsForTheFramework) {
  SerializableArmory loaded;
  EXPECT_ANY_THROW(loaded.PopulateFromJson(
      Json::parse(R"({"Cards":[{"Id":"zero","State":{}}]})")));
}

TEST(SerializableArmoryLookups, MissingDeckAndCard) {
  SerializableArmory record;
  record.InitFromDefaults();
  // A missing deck comes back as an empty one with front card -1, and an id without an entry
  // counts as 0. A missing card is reported as a null pointer.
  const SerializableDeck deck = record.GetDeck(game::CardType::Mob);
  EXPECT_EQ(deck.FrontCardId, -1);
  EXPECT_TRUE(deck.AmountOfCardsPerId.empty());
  EXPECT_EQ(deck.GetAmountOfCards(12), 0);
  EXPECT_EQ(record.TryFind(3), nullptr);
}

// One row of the merge table. Values in each CardState are unlocked, remaining coins, level and
// videos used.
struct StateMerge {
  const char* name;
  CardState mine;
  CardState theirs;
  CardState expected;
  int expectedVideos;
};

class CardStateMergeTable : public ::testing::TestWithParam<StateMerge> {};

TEST_P(CardStateMergeTable, Merge) {
  const StateMerge& c = GetParam();
  // The parameter is const, so the merge works on a copy.
  CardState mine = c.mine;
  mine.MergeWith(c.theirs);
  EXPECT_EQ(mine, c.expected);
  // Checked apart from the state because CardState equality does not compare it.
  EXPECT_EQ(mine.RvsUsedToLevelUp, c.expectedVideos);
}

// An unlocked state replaces a locked one whole, even at level 1 against 6, and a locked other
// copy changes nothing. If both are unlocked, a higher level in the other copy wins whole.
// Otherwise level and videos stay and the smaller price is taken: 900 at level 5 merged with 100
// at level 3 gives 100 at level 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardStateMergeTable,
    ::testing::Values(
        StateMerge{"HigherLevelWinsWhole", {true, 500, 3, 0}, {true, 900, 4, 2}, {true, 900, 4, 2}, 2},
        StateMerge{"SameLevelSmallerPrice", {true, 900, 3, 1}, {true, 500, 3, 2}, {true, 500, 3, 1}, 1},
        StateMerge{"LowerLevelStillSmallerPrice", {true, 900, 5, 1}, {true, 100, 3, 2}, {true, 100, 5, 1}, 1},
        StateMerge{"UnlockedWinsOverHigherLevel", {false, 300, 6, 0}, {true, 1500, 1, 1}, {true, 1500, 1, 1}, 1},
        StateMerge{"LockedOtherKeepsMine", {true, 300, 2, 0}, {false, 1500, 1, 0}, {true, 300, 2, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerializableArmoryMerge, CardsAndDecksFieldByField) {
  SerializableArmory mine;
  mine.Cards = {{1, std::make_shared<CardState>(true, 800, 2, 0)},
                {2, std::make_shared<CardState>(false, 2000, 1, 0)}};
  mine.Decks = {{game::CardType::Cannon, SerializableDeck{1, {{1, 4}, {2, 0}, {5, 9}}}}};
  SerializableArmory theirs;
  theirs.Cards = {{1, std::make_shared<CardState>(true, 1650, 3, 1)},
                  {3, std::make_shared<CardState>(true, 100, 9, 0)}};
  theirs.Decks = {{game::CardType::Cannon, SerializableDeck{2, {{2, 6}, {1, 1}, {8, 3}}}}};

  // The merge is not symmetric: cards, front card and the order of counts follow the left-hand
  // copy. Card 1 takes level 3 over 2 whole, card 2 has no counterpart and stays.
  mine.MergeWith(theirs);

  ASSERT_EQ(mine.Cards.size(), 2u);  // a card only the other copy holds is not added
  EXPECT_EQ(*mine.Cards[0].State, CardState(true, 1650, 3, 1));
  EXPECT_EQ(*mine.Cards[1].State, CardState(false, 2000, 1, 0));
  const SerializableDeck& deck = mine.Decks[0].second;
  // The front card stays 1, although the other copy has 2.
  EXPECT_EQ(deck.FrontCardId, 1);
  // Larger count per id; counts only one copy lists (5 here, 8 there) are kept.
  const std::vector<CardCountPair> expected{{1, 4}, {2, 6}, {5, 9}, {8, 3}};
  // Order matters in this comparison: ids already present keep their places, with 4 over 1 and 6
  // over 0, and id 8 is appended.
  EXPECT_EQ(deck.AmountOfCardsPerId, expected);
}

// Video counts of 0 and 3 still compare equal, while a different level does not.
TEST(SerializableArmoryEquality, VideosTakeNoPart) {
  SerializableArmory a;
  a.Cards = {{1, std::make_shared<CardState>(true, 800, 2, 0)}};
  SerializableArmory b;
  b.Cards = {{1, std::make_shared<CardState>(true, 800, 2, 3)}};
  EXPECT_TRUE(a == b);
  b.Cards[0].State->Level = 3;
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace collection
