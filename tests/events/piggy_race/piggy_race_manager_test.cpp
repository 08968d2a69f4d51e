// The simulated race on a hand-set clock. 5 January 2024 is a Friday: the default race runs
// from Friday 20:00 to Tuesday 9 January 20:00 and is announced from Thursday 20:00.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "foundation/ui/number_abbreviation.h"
#include "piggy_race_fixture.h"

namespace events {
namespace {

using namespace test_support;

// Runs the race manager against a hand-set clock and in-memory services. A test sets the clock
// before Start, because Initialize already places the race by it, then spends bricks through the
// diorama, moves the clock and calls Frame. Outcomes are read from the record, the pending
// notifications, the granted rewards and the tracked events. The progress, curve and rounding
// rules are static and are tested without a manager.
TEST(PiggyRaceManager, FirstStartInAnticipationSetsUpDistinctRivalsAndOneStartNotification) {
  RaceFixture f;
  f.clock.Set(At(2024, 1, 4, 21));
  PiggyRaceManager& race = f.Start();
  EXPECT_TRUE(race.IsAnticipationPeriod());
  EXPECT_TRUE(race.IsInitialized());
  ASSERT_EQ(f.data.OtherParticipants().size(), 49u);
  // The pool repeats slots now and then, so as many distinct ids as rivals shows that repeated
  // draws were dropped. The 49 rivals and the player make a field of 50.
  std::set<std::int32_t> ids;
  for (const auto& r : f.data.OtherParticipants()) {
    ids.insert(r.RivalId);
    EXPECT_TRUE(std::isfinite(r.Velocity));
    EXPECT_GE(r.VelocityOffset, 0.0f);
    EXPECT_LT(r.VelocityOffset, 1.0f);
  }
  EXPECT_EQ(ids.size(), 49u);
  EXPECT_EQ(f.data.BricksForTier(), f.config.BricksForTier());
  ASSERT_EQ(f.notificationsManager.Pending().size(), 1u);
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::StartsIdKey));
  EXPECT_EQ(f.notificationsManager.Pending().begin()->second.deliveryTime.time_since_epoch(),
            At(2024, 1, 5, 20).time_since_epoch());
  // The default forecasts: the pot that 13000 bricks a day fills by mid-race and by the end.
  EXPECT_EQ(f.data.MidEventPotAmount(), 49 * 100 * (12 * 13 / 2));
  // The coins per tier grow by 100: 12 tiers give 100 + 200 + ... + 1200 = 7800 a rival, 382200
  // for 49 rivals at mid-race, and 19 tiers give 19000 a rival, 931000 at the end.
  EXPECT_EQ(race.ExpectedPrize(), 49 * 100 * (19 * 20 / 2));

  // Another start in the window keeps the rivals and leaves one notification.
  const auto rivalsBefore = f.data.ToJson()["m_OtherParticipants"];
  f.Start();
  EXPECT_EQ(f.data.ToJson()["m_OtherParticipants"], rivalsBefore);
  EXPECT_EQ(f.notificationsManager.Pending().size(), 1u);
}

TEST(PiggyRaceManager, SmallRivalPoolGivesAsManyDistinctRivalsAsItHas) {
  RaceFixture f;
  // The pool has fewer slots than the 49 rivals wanted, so drawing until 49 distinct ones turn up
  // would never end. The field shrinks to the pool instead.
  f.rivals.size = 10;
  f.clock.Set(At(2024, 1, 4, 21));
  f.Start();
  std::set<std::int32_t> ids;
  for (const auto& r : f.data.OtherParticipants()) ids.insert(r.RivalId);
  EXPECT_EQ(ids.size(), 10u);
  EXPECT_EQ(f.data.OtherParticipants().size(), 10u);
}

TEST(PiggyRaceManager, TierClimb) {
  const PiggyRaceConfiguration config;
  // Bricks pay for whole tiers and the rest stays in the tier reached. 2500 pays for two tiers of
  // 1000 and leaves 500, half of the next. 900 + 600 completes a tier of 1000 and leaves 500 of
  // 2000, a quarter. Past the table, 25000 spends 20000 on two tiers and leaves 5000 of 10000.
  const struct {
    const char* name;
    PiggyRaceParticipantProgress from;
    std::int32_t bricks;
    PiggyRaceParticipantProgress to;
  } cases[] = {
      {"two tiers at once", {0, 0, 0, 0.0f}, 2500, {0, 2, 500, 0.5f}},
      {"into a bigger tier", {0, 4, 900, 0.9f}, 600, {0, 5, 500, 0.25f}},
      {"beyond the table", {0, 49, 0, 0.0f}, 25000, {0, 51, 5000, 0.5f}},
      {"nothing", {0, 3, 100, 0.3f}, 0, {0, 3, 100, 0.3f}},
      {"a negative amount", {0, 3, 100, 0.3f}, -50, {0, 3, 100, 0.3f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PiggyRaceParticipantProgress p = c.from;
    PiggyRaceManager::UpdateParticipantProgress(p, c.bricks, config.BricksForTier());
    EXPECT_EQ(p.TierIndex, c.to.TierIndex);
    EXPECT_EQ(p.SpentBricksInTier, c.to.SpentBricksInTier);
    EXPECT_FLOAT_EQ(p.TierProgress, c.to.TierProgress);
  }
  // A stored table with an empty tier stops the climb instead of looping.
  PiggyRaceParticipantProgress p{0, 0, 0, 0.0f};
  PiggyRaceManager::UpdateParticipantProgress(p, 5000, {1000, 0, 1000});
  // The first 1000 bricks pay for tier 0. Tier 1 has size 0, so taking its size away would leave
  // the remaining 4000 untouched for ever.
  EXPECT_EQ(p.TierIndex, 1);
}

TEST(PiggyRaceManager, RivalBricksFollowTheNoisyCurve) {
  // This is the curve for one day at velocity 1 and offset 0: 24 steady hours plus three sine
  // terms, as a share of a day, times 13000 bricks. The sines sum to about -1.12 hours, which
  // gives some 12390 bricks.
  const float expected = (24.0f + 0.8f * std::sin(-16.8f) + 1.7f * std::sin(-13.04775f) + 1.1f * std::sin(30.15929f)) /
                         24.0f * 13000.0f;
  EXPECT_EQ(PiggyRaceManager::RivalBricksBetween(1.0f, 0.0f, 0.0f, 24.0f, 13000),
            static_cast<std::int32_t>(std::nearbyint(expected)));
  // An interval of no length gives no bricks, whatever the offset.
  EXPECT_EQ(PiggyRaceManager::RivalBricksBetween(1.0f, 0.3f, 5.0f, 5.0f, 13000), 0);
  // The wobble may stall a rival but never takes bricks away.
  for (float h = 0.0f; h < 96.0f; h += 0.25f) {
    // The sines add up to at most 3.6 hours, which the steady part hides over a whole day.
    // Quarter-hour steps, 384 of them over the 96 hours, are short enough to expose a dip.
    EXPECT_GE(PiggyRaceManager::RivalBricksBetween(0.2f, 0.7f, h, h + 0.25f, 13000), 0);
  }
}

TEST(PiggyRaceManager, CountsNeverComeFromInfiniteOrHugeFloats) {
  EXPECT_EQ(PiggyRaceManager::RoundToCount(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(PiggyRaceManager::RoundToCount(std::nanf("")), 0);
  // Converting a float beyond the 32-bit range to an integer is undefined in C++, so the value has
  // to be limited before the conversion.
  EXPECT_EQ(PiggyRaceManager::RoundToCount(1e20f), std::numeric_limits<std::int32_t>::max());
  // Halves go to the even neighbour: 2.5 down to 2 and 3.5 up to 4.
  EXPECT_EQ(PiggyRaceManager::RoundToCount(2.5f), 2);
  EXPECT_EQ(PiggyRaceManager::RoundToCount(3.5f), 4);
}

// Despite its name, the fixture stops just before the join: the race has been running for 14 hours
// and the player may still enter. Each test calls JoinEvent itself, so it can also look at what
// happens earlier.
struct JoinedRace : ::testing::Test {
  RaceFixture f;
  PiggyRaceManager* race = nullptr;
  void SetUp() override {
    f.clock.Set(At(2024, 1, 6, 10));
    race = &f.Start();
    ASSERT_TRUE(race->ExistNonJoinedEvent());
  }
};

TEST_F(JoinedRace, BricksCountOnlyInTheRace) {
  f.diorama.SpendResources(1500);
  EXPECT_EQ(f.data.PlayerParticipant().TierIndex, 0);
  EXPECT_EQ(f.data.PlayerParticipant().SpentBricksInTier, 0);
  race->JoinEvent();
  ASSERT_TRUE(race->IsPlayerOnEvent());
  // Of these 1500 bricks, 1000 complete tier 0 and 500 stay in tier 1. The 1500 spent before the
  // join are not added later.
  f.diorama.SpendResources(1500);
  EXPECT_EQ(f.data.PlayerParticipant().TierIndex, 1);
  EXPECT_EQ(f.data.PlayerParticipant().SpentBricksInTier, 500);
  EXPECT_TRUE(race->HasPlayerProgressedTier());
  // The progressed flag stays up until the animation is marked as shown, so a tier gained is not
  // lost if nothing displays it at once.
  race->MarkProgressAnimationAsShown();
  EXPECT_FALSE(race->HasPlayerProgressedTier());
}

TEST_F(JoinedRace, OneProgressionEventAfterABurst) {
  race->JoinEvent();
  f.deltaTime = 0.1f;
  f.diorama.SpendResources(300);
  f.Frame();
  // A new spend restarts the cooldown. Counted from the first spend, it would have run out by the
  // third frame and the check for zero events would fail. The amounts are summed, 300 + 200 = 500.
  f.diorama.SpendResources(200);
  f.Frame();  // 0.1 s after the last spend
  f.Frame();  // 0.2 s: not yet below the cooldown
  EXPECT_EQ(f.tracking.Count("event_progression"), 0);
  f.Frame();
  ASSERT_EQ(f.tracking.Count("event_progression"), 1);
  const auto& p = f.tracking.sent.back().properties;
  EXPECT_EQ(p.at("bricks_spent"), "500");
  // The player is still in tier index 0, as 500 bricks do not fill it. The event counts tiers from
  // 1.
  EXPECT_EQ(p.at("tier"), "1");
  EXPECT_EQ(p.at("event_type"), "Piggy Race");
  EXPECT_EQ(p.at("event_id"), std::to_string(f.data.EventId()));
  // The sum is spent once it is sent, so further frames without a new spend send nothing.
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(f.tracking.Count("event_progression"), 1);
}

TEST_F(JoinedRace, JoinOnlyBeforeTheRaceAndFinishOnlyInIt) {
  int joined = 0;
  auto sub = race->OnPlayerJoinedEvent.Add([&] { ++joined; });
  race->FinishRace();
  EXPECT_TRUE(race->ExistNonJoinedEvent());  // not in the race: nothing to finish
  race->JoinEvent();
  // The second join is ignored: neither the listeners nor the tracking hear of it.
  race->JoinEvent();
  EXPECT_EQ(joined, 1);
  EXPECT_EQ(f.tracking.Count("event_start"), 1);
  race->FinishRace();
  EXPECT_TRUE(race->ExistNonClaimedReward());
  // Joining again after the finish must not put the player back in the race, as the waiting reward
  // would be lost.
  race->JoinEvent();
  EXPECT_TRUE(race->ExistNonClaimedReward());
  EXPECT_EQ(joined, 1);
  race->OnPlayerJoinedEvent.Remove(sub);
}

TEST_F(JoinedRace, PlayerNotificationsOnceEachHoweverOftenTheGameStarts) {
  race->JoinEvent();
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::MidPotUpdateIdKey));
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::HoursLeftIdKey));
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::EndsIdKey));
  f.diorama.SpendResources(3000);  // tiers 0 to 2 done: 600 coins of the player's own
  const auto pending = f.notificationsManager.Pending().size();
  f.Start();
  f.Start();
  EXPECT_EQ(f.notificationsManager.Pending().size(), pending);
  const auto& mid =
      f.notificationsManager.Pending().at(PiggyRaceNotifications::NotificationId(PiggyRaceNotifications::MidPotUpdateIdKey));
  EXPECT_EQ(mid.title, "Pot " + foundation::NumberAbbreviation::Abbreviate(f.data.MidEventPotAmount() + 600, 0));
  // The race starts on 5 January at 20:00 and lasts 96 hours, so its middle is 48 hours later.
  EXPECT_EQ(mid.deliveryTime.time_since_epoch(), At(2024, 1, 7, 20).time_since_epoch());
}

TEST(PiggyRaceManager, JoinWithLessThanADayLeftSchedulesOnlyTheEnd) {
  RaceFixture f;
  // Twelve hours remain and the middle of the race, 7 January at 20:00, is already past.
  f.clock.Set(At(2024, 1, 9, 8));
  PiggyRaceManager& race = f.Start();
  race.JoinEvent();
  EXPECT_FALSE(f.Scheduled(PiggyRaceNotifications::MidPotUpdateIdKey));
  EXPECT_FALSE(f.Scheduled(PiggyRaceNotifications::HoursLeftIdKey));
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::EndsIdKey));
}

TEST(PiggyRaceManager, RivalsStopAtTheEndAndAClaimAtPositionOnePaysOnce) {
  RaceFixture f;
  f.currency.AddCoins(100);
  f.clock.Set(At(2024, 1, 6, 10));
  PiggyRaceManager& race = f.Start();
  race.JoinEvent();
  f.diorama.SpendResources(400000);  // far ahead of every rival
  f.clock.Set(At(2024, 1, 10, 8));   // the race ended 12 hours ago
  f.Frame();
  ASSERT_TRUE(race.ExistNonClaimedReward());
  // This update carries the rivals up to the end of the race. The one an hour later must add
  // nothing, since time after the end earns no bricks.
  race.UpdateParticipants();
  const auto rivalsAtEnd = f.data.ToJson()["m_OtherParticipants"];
  f.clock.Set(At(2024, 1, 10, 9));
  race.UpdateParticipants();
  EXPECT_EQ(f.data.ToJson()["m_OtherParticipants"], rivalsAtEnd);

  const std::int32_t pot = race.CurrentRacePrize();
  const std::int32_t starsPot = race.CurrentStarsPrize();
  EXPECT_GT(pot, 0);
  std::vector<std::string> raised;
  auto completed = race.OnRaceCompleted.Add([&] { raised.push_back("completed"); });
  auto won = race.OnRaceWon.Add([&] { raised.push_back("won"); });
  race.ClaimEvent();
  EXPECT_EQ(raised, (std::vector<std::string>{"completed", "won"}));
  // The first position takes a tenth of the pot, rounded to a whole coin, on top of the 100 coins
  // held before.
  EXPECT_EQ(f.currency.Coins(), 100 + static_cast<std::int32_t>(std::nearbyint(0.1f * static_cast<float>(pot))));
  // The stars come as two grants in this order: a tenth of the stars pot, then the 200 stars of
  // the first position.
  EXPECT_EQ(RaceStars(f.rewards), (std::vector<int>{static_cast<int>(std::nearbyint(0.1f * static_cast<float>(starsPot))), 200}));
  ASSERT_EQ(f.tracking.Count("event_finish"), 1);
  EXPECT_EQ(f.tracking.sent.back().properties.at("position"), "1");

  // The next race is placed at once, announced by its own start notification.
  EXPECT_EQ(f.data.StartingTime(), At(2024, 1, 12, 20));
  // On 10 January the next race is placed but not yet announced, as that begins on Thursday the
  // 11th at 20:00. The state therefore falls back to no event, and a second claim finds nothing to
  // pay.
  EXPECT_EQ(f.data.State(), foundation::EventState::NoEvent);
  EXPECT_TRUE(f.Scheduled(PiggyRaceNotifications::StartsIdKey));
  EXPECT_FALSE(f.Scheduled(PiggyRaceNotifications::EndsIdKey));

  // A second claim grants nothing.
  const auto coins = f.currency.Coins();
  race.ClaimEvent();
  EXPECT_EQ(f.currency.Coins(), coins);
  EXPECT_EQ(RaceStars(f.rewards).size(), 2u);
  EXPECT_EQ(raised.size(), 2u);
  race.OnRaceCompleted.Remove(completed);
  race.OnRaceWon.Remove(won);
}

TEST(PiggyRaceManager, ResultRowsShareThePotByPosition) {
  RaceFixture f;
  f.clock.Set(At(2024, 1, 6, 10));
  PiggyRaceManager& race = f.Start();
  race.JoinEvent();
  f.clock.Set(At(2024, 1, 8, 10));
  const auto rows = race.RaceResult();
  ASSERT_EQ(rows.size(), 50u);
  std::set<std::int32_t> positions;
  for (const auto& row : rows) {
    positions.insert(row.Participant.CurrentProgress.Position);
    EXPECT_EQ(row.StarsPrizeAmount,
              PiggyRaceTables::GetStarsForPosition(f.config.StarsPrizeForPosition(), row.Participant.CurrentProgress.Position));
    // Each row rounds its own share, so the rows need not add up to the pot exactly.
    EXPECT_EQ(row.CoinsPrizeAmount, PiggyRaceManager::RoundToCount(row.PrizeShare * static_cast<float>(race.CurrentRacePrize())));
  }
  // Participants with equal tier and bricks compare as equal, yet each row still needs a position
  // of its own.
  EXPECT_EQ(positions.size(), 50u);
  // The player's row is the last of the list whatever the position, so a caller that wants ranking
  // order has to sort the rows.
  EXPECT_TRUE(rows.back().Participant.IsPlayer);
  EXPECT_EQ(rows.back().Participant.CurrentProgress.Position, 50);  // no bricks spent
}

}  // namespace
}  // namespace events
