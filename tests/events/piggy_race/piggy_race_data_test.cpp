// The race's record: defaults, its stored form and its merge with another device's copy.

#include <gtest/gtest.h>

#include "events/piggy_race/piggy_race_data.h"

namespace events {
namespace {

using namespace std::chrono;
using foundation::LocalDateTime;

// Exercises the race record by itself, with no manager and no clock. Rival builds a stored
// participant whose slot, tier and bricks come from the test, the rest being fixed. The tests fill
// a record through its setters, send it through ToJson and PopulateFromJson or through MergeWith,
// and read the outcome back. They share no state, so each builds its own records.
SerializedPiggyRaceParticipant Rival(std::int32_t id, std::int32_t tier, std::int32_t bricks) {
  SerializedPiggyRaceParticipant p;
  p.RivalId = id;
  p.TierIndex = tier;
  p.SpentBricksInTier = bricks;
  p.Velocity = 1.25f;
  p.VelocityOffset = 0.5f;
  p.Position = 7;
  p.TierProgress = 0.25f;
  game::UserProfile profile;
  profile.UserId = "u1";
  profile.Name = "Ann";
  profile.AvatarId = "AvatarsFemale_2";
  profile.CountryCode = "FR";
  p.UserProfile = profile;
  return p;
}

TEST(PiggyRaceData, NewRecordHoldsNoRace) {
  PiggyRaceData data;
  EXPECT_EQ(data.State(), foundation::EventState::NoEvent);
  EXPECT_EQ(data.EventId(), 0);
  EXPECT_TRUE(data.OtherParticipants().empty());
  EXPECT_TRUE(data.PlayerParticipant().IsPlayer);
  EXPECT_EQ(data.PlayerParticipant().RivalId, -1);
  EXPECT_EQ(data.PlayerParticipant().Position, 0);
  EXPECT_TRUE(data.BricksForTier().empty());
  EXPECT_EQ(data.StartingTime(), PiggyRaceData::MinDateTime());
  EXPECT_EQ(data.AverageBricksPerDay(), 13000);
}

TEST(PiggyRaceData, StoredFormRoundTrips) {
  PiggyRaceData data;
  // The id needs more than 32 bits, so a reader that narrowed it would change the text written by
  // the copy.
  data.SetEventId(1234567890123LL);
  data.SetState(foundation::EventState::PlayerInEvent);
  data.SetStartingTime(LocalDateTime(local_days{year{2024} / 1 / 5}) + hours(20));
  data.SetEventDurationInHours(96.0f);
  data.SetOtherParticipants({Rival(3, 2, 120), Rival(8, 0, 0)});
  data.SetBricksForTier({1000, 2000});
  data.SetPrizeShares({0.1f, 0.09f});
  data.SetMidEventPotAmount(7000);
  data.IsUsingBackend = true;
  const auto json = data.ToJson();

  PiggyRaceData copy;
  copy.PopulateFromJson(json);
  // Comparing the whole text covers each stored member at once. A member that ToJson left out
  // would still compare equal, which is why a few values are also read directly below.
  EXPECT_EQ(copy.ToJson(), json);
  EXPECT_EQ(copy.OtherParticipants()[0].UserProfile->Name, "Ann");
  EXPECT_EQ(copy.StartingTime(), data.StartingTime());
  EXPECT_TRUE(copy.IsUsingBackend);
}

TEST(PiggyRaceData, CorruptParticipantDoesNotParse) {
  PiggyRaceData data;
  auto json = data.ToJson();
  // The rest of the text is that of a new record, so the negative tier alone can cause the
  // refusal.
  json["m_PlayerParticipant"]["TierIndex"] = -4;
  PiggyRaceData copy;
  EXPECT_THROW(copy.PopulateFromJson(json), std::invalid_argument);
}

TEST(PiggyRaceData, MergeTakesTheOtherRaceWholeButKeepsTheMidEventPot) {
  PiggyRaceData mine;
  mine.SetMidEventPotAmount(7000);
  mine.SetOtherParticipants({Rival(1, 0, 0)});
  PiggyRaceData theirs;
  theirs.SetMidEventPotAmount(5000);
  theirs.SetEventId(42);
  theirs.SetState(foundation::EventState::ExistRewardNotClaimed);
  // Both rivals carry slot 0 on purpose: the merge keeps the two entries, and they replace the
  // single rival of mine instead of joining it.
  theirs.SetOtherParticipants({Rival(0, 4, 10), Rival(0, 1, 5)});
  theirs.SetCoinsAddedForTier({100, 200});
  theirs.IsUsingBackend = true;  // server participants come with their mode
  int saves = 0;
  auto sub = mine.OnDirty.Add([&](foundation::BaseData&) { ++saves; });
  mine.MergeWith(theirs);
  mine.OnDirty.Remove(sub);
  EXPECT_EQ(mine.MidEventPotAmount(), 7000);
  EXPECT_EQ(mine.EventId(), 42);
  EXPECT_EQ(mine.State(), foundation::EventState::ExistRewardNotClaimed);
  EXPECT_EQ(mine.OtherParticipants().size(), 2u);
  EXPECT_EQ(mine.CoinsAddedForTier(), (std::vector<std::int32_t>{100, 200}));
  EXPECT_TRUE(mine.IsUsingBackend);
  EXPECT_GE(saves, 1);
}

TEST(PiggyRaceParticipantProgress, OrdersByTierThenBricksOnly) {
  const PiggyRaceParticipantProgress a{1, 3, 120, 0.1f};
  const PiggyRaceParticipantProgress b{9, 3, 120, 0.7f};
  // The two differ in their first field and in tier progress, yet compare as equal. Below, 900
  // bricks in tier 2 still rank behind 120 in tier 3.
  EXPECT_EQ(a.CompareTo(b), 0);
  EXPECT_LT((PiggyRaceParticipantProgress{0, 2, 900, 0}).CompareTo(a), 0);
  EXPECT_GT((PiggyRaceParticipantProgress{0, 3, 121, 0}).CompareTo(a), 0);
}

}  // namespace
}  // namespace events
