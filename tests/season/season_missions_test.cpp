// The season's containers of missions: their rotation on the season's grid, bonus rounds,
// skips, claims, order and counters.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "engine/log/log.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_factory.h"
#include "season/mission_factory.h"
#include "season/season_missions.h"
#include "season/seasons_data.h"
#include "tests/season/goals_test_fakes.h"
#include "tests/support/scripted_random.h"

namespace season {
namespace {

using namespace std::chrono;
using foundation::CounterType;
using foundation::LocalDateTime;
using Type = SeasonMissionsContainerType;

// Drives the season's mission manager through a join, rotations, bonus rounds, skips, claims and a
// restart, on a clock that the tests set by hand. The fixture fills three pools and puts the
// season's start on a Friday at 20:00, with the clock five minutes later. Kills raised through one
// shared event feed the counters of the missions, whose progress and completions reach both the
// saved record and the callbacks given at Init. A test joins first, then moves the clock or raises
// kills, and asks for the rotation itself, since moving the clock does not call it.
LocalDateTime At(int y, unsigned mo, unsigned d, int h, int mi = 0) {
  return LocalDateTime{local_days{year{y} / month{mo} / day{d}}} + hours(h) + minutes(mi);
}

struct Kills {
  engine::Event<void(int)> OnKill;
};

class KillCounter final : public foundation::CounterBase {
 public:
  // The handler captures this, so the subscription is a member and must not outlive the counter.
  explicit KillCounter(Kills& kills)
      : m_Subscription(foundation::Subscribe(kills.OnKill, [this](int n) { IncrementCount(n); })) {}

 private:
  foundation::Unsubscriber m_Subscription;
};

// Builds missions with consecutive ids and rising targets: Pool(11, 4, 10, ...) gives ids 11 to 14
// needing 10, 20, 30 and 40 kills. One pool thus has a single mission that 10 kills complete.
SeasonsConfigMissionsContainer Pool(int firstId, int count, float target, int reward, bool rotate,
                                    float days, int perRotation = 3) {
  SeasonsConfigMissionsContainer pool;
  pool.m_RewardAmount = reward;
  pool.m_CanMissionBeSkipped = true;
  pool.m_AmountOfMissionsPerRotation = perRotation;
  pool.m_ShouldMissionsRotate = rotate;
  pool.m_RotationInDays = days;
  for (int i = 0; i < count; ++i) {
    MissionSetting s;
    s.Id = firstId + i;
    s.m_VisualSettings.m_MissionLocalizationKey = "Defeat {0}";
    // The 999 is there to be replaced by the pool's amount; a claim that paid it would show at
    // once in the journal.
    s.m_Reward = std::make_shared<test_support::Coins>(999);
    s.m_TaskSetting.m_CounterType = CounterType::KillEnemies;
    s.m_TaskSetting.m_TargetAmount = foundation::ConstantAmount(target * static_cast<float>(i + 1));
    pool.m_Missions.push_back(std::move(s));
  }
  // Has to follow the loop, because it works on the missions already in the pool.
  pool.ApplyRewardAmount();
  return pool;
}

class SeasonMissionsTest : public ::testing::Test {
 protected:
  SeasonMissionsTest()
      : dateTime([this] { return now; }),
        conditions(dateTime),
        tasks(counters, conditions, nullptr, random),
        factory(tasks, random) {
    engine::log::SetConsoleEnabled(false);
    counters.Register(CounterType::KillEnemies, [this](const foundation::CounterParameters&) {
      return foundation::MakeCounter<KillCounter>(&kills, "Kills");
    });
    season.m_SeasonConfigMissions.m_DailyMissionsPool = Pool(1, 5, 10, 30, true, 1.0f);
    season.m_SeasonConfigMissions.m_WeeklyMissionsPool = Pool(11, 4, 10, 50, true, 7.0f);
    season.m_SeasonConfigMissions.m_SeasonalMissionsPool = Pool(21, 3, 10, 80, false, 30.0f, 5);
    // Anchors the grid: the daily pool is due next on 19 June at 20:00 and the weekly one on 25
    // June at 20:00.
    data.SetStartingTime(At(2027, 6, 18, 20));  // a Friday
    SetNow(At(2027, 6, 18, 20, 5));
  }
  // A fresh join needs both calls: Init with false for a player not yet in the season, then
  // CreateMissions to draw the containers. The two callbacks only count.
  void Join() {
    missions.Init(data, &season, false, [this] { ++rotations; }, [this] { ++completions; });
    missions.CreateMissions();
  }
  // The time is assigned before the tick because the provider reads it through the lambda given in
  // the constructor.
  void SetNow(LocalDateTime t) {
    now = t;
    dateTime.Tick();
  }
  // Call it only after Join: before that GetMissions returns null and the dereference would fail.
  // A set makes the comparison independent of the display order.
  std::set<int> Ids(Type t) const {
    std::set<int> ids;
    for (const auto& m : missions.GetMissions(t)->Missions()) ids.insert(m->SettingsId());
    return ids;
  }

  // Declaration order matters from here on: members are built top to bottom and destroyed in
  // reverse, so the manager at the end goes before the factory, clock, record and event it works
  // with.
  LocalDateTime now;
  foundation::DateTimeProvider dateTime;
  Kills kills;
  ::test_support::ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  foundation::TaskFactory tasks;
  MissionFactory factory;
  SeasonConfig season;
  SeasonsData data;
  test_support::Journal journal;
  test_support::FakeRewards rewards{journal};
  SeasonMissionsManager missions{rewards, factory, dateTime};
  int rotations = 0;
  int completions = 0;
};

TEST_F(SeasonMissionsTest, AJoinFillsTheThreeContainersAndStoresThem) {
  EXPECT_EQ(missions.GetMissions(Type::Daily), nullptr);
  Join();
  EXPECT_EQ(missions.GetMissions(Type::Daily)->Missions().size(), 3u);
  // One day from the season's start at 20:00, not from the join at 20:05.
  EXPECT_EQ(missions.GetMissions(Type::Daily)->RefreshTime(), At(2027, 6, 19, 20));
  // Five asked of a pool of three: three.
  EXPECT_EQ(Ids(Type::Seasonal), (std::set<int>{21, 22, 23}));
  EXPECT_EQ(data.WeeklyMissions().Missions.size(), 3u);
  EXPECT_THROW(missions.GetMissions(static_cast<Type>(3)), std::out_of_range);
}

TEST_F(SeasonMissionsTest, RotationFollowsTheSeasonsGridAndSkipsMissedPeriodsAtOnce) {
  Join();
  SetNow(At(2027, 6, 19, 19, 59));
  missions.RotateMissionsIfNeeded();
  EXPECT_EQ(rotations, 0);
  // The refresh time itself already counts as due; one minute earlier did not.
  SetNow(At(2027, 6, 19, 20));
  missions.RotateMissionsIfNeeded();
  EXPECT_EQ(rotations, 1);
  EXPECT_EQ(missions.GetMissions(Type::Daily)->RefreshTime(), At(2027, 6, 20, 20));
  // Back on Tuesday morning: one rotation, to Tuesday 20:00.
  SetNow(At(2027, 6, 22, 9));
  // The refresh times of 20 and 21 June have both passed, yet they cost a single rotation. At 9:00
  // the next point of the grid is 20:00 the same day.
  missions.RotateMissionsIfNeeded();
  EXPECT_EQ(rotations, 2);
  EXPECT_EQ(missions.GetMissions(Type::Daily)->RefreshTime(), At(2027, 6, 22, 20));
  EXPECT_EQ(data.DailyMissions().RefreshTime, At(2027, 6, 22, 20));
  // The seasonal pool does not rotate.
  SetNow(At(2027, 8, 1, 9));
  const std::set<int> seasonal = Ids(Type::Seasonal);
  missions.RotateMissionsIfNeeded();
  EXPECT_EQ(Ids(Type::Seasonal), seasonal);
}

TEST_F(SeasonMissionsTest, BonusRoundsAreHarderAndOnlyTheDailyRotationClearsThem) {
  // Without this the jump of a week below would also rotate the daily pool, which clears the
  // rounds this test wants to see kept.
  season.m_SeasonConfigMissions.m_DailyMissionsPool.m_ShouldMissionsRotate = false;
  Join();
  missions.RequestBonusMissions(Type::Weekly);
  missions.RequestBonusMissions(Type::Weekly);
  EXPECT_EQ(missions.BonusIteration(), 2);
  EXPECT_EQ(data.MissionsBonusIteration(), 2);
  // Modifier 1.4 on targets of 10 to 40: the easiest weekly mission needs 14.
  kills.OnKill.Invoke(13);
  auto anyDone = [this] {
    bool done = false;
    for (const auto& m : missions.GetMissions(Type::Weekly)->Missions()) done |= m->IsComplete();
    return done;
  };
  EXPECT_FALSE(anyDone());
  // Progress adds up over calls: 13 + 1 reaches 14, which is 10 times 1.4.
  kills.OnKill.Invoke(1);
  EXPECT_TRUE(anyDone());
  // The bonus round keeps the container's refresh time; a weekly rotation keeps the rounds.
  EXPECT_EQ(missions.GetMissions(Type::Weekly)->RefreshTime(), At(2027, 6, 25, 20));
  SetNow(At(2027, 6, 25, 21));
  missions.RotateMissionsIfNeeded();
  // Seven days from the old refresh time at 20:00, not from the rotation at 21:00.
  EXPECT_EQ(missions.GetMissions(Type::Weekly)->RefreshTime(), At(2027, 7, 2, 20));
  EXPECT_EQ(missions.BonusIteration(), 2);
}

TEST_F(SeasonMissionsTest, TheDailyRotationClearsTheBonusRounds) {
  Join();
  // The round is asked of the seasonal container, yet the daily rotation resets it: one count
  // serves all three.
  missions.RequestBonusMissions(Type::Seasonal);
  EXPECT_EQ(missions.BonusIteration(), 1);
  SetNow(At(2027, 6, 19, 21));
  missions.RotateMissionsIfNeeded();
  EXPECT_EQ(missions.BonusIteration(), 0);
}

TEST_F(SeasonMissionsTest, ASkipDrawsASettingNotInTheContainerOrIsRefused) {
  Join();
  for (int i = 0; i < 2; ++i) {
    // Taken anew in each pass. Three of the five daily settings are held, so two are free to draw,
    // and in the second pass the one skipped first is free again.
    const std::set<int> before = Ids(Type::Daily);
    const int skipped = missions.GetMissions(Type::Daily)->Missions()[0]->SettingsId();
    missions.SkipMission(Type::Daily, 0);
    const int drawn = missions.GetMissions(Type::Daily)->Missions()[0]->SettingsId();
    EXPECT_NE(drawn, skipped);
    EXPECT_EQ(before.count(drawn), 0u);
  }
  // Three of three weekly... the seasonal container holds its whole pool: nothing to draw.
  engine::log::Capture log;
  const std::set<int> seasonal = Ids(Type::Seasonal);
  missions.SkipMission(Type::Seasonal, 1);
  EXPECT_EQ(Ids(Type::Seasonal), seasonal);
  // A refused skip leaves the mission in place and logs one error.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

TEST_F(SeasonMissionsTest, AClaimPaysThePoolsAmountCountsAndSortsTheMissionLast) {
  Join();
  kills.OnKill.Invoke(10);  // the 10-kill missions complete
  // One mission per container has a target of 10: ids 1, 11 and 21.
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(data.DailyMissionsCompleted() + data.WeeklyMissionsCompleted() +
                data.SeasonalMissionsCompleted(),
            3);
  SeasonMissions& daily = *missions.GetMissions(Type::Daily);
  IMission* done = nullptr;
  for (const auto& m : daily.Missions()) {
    if (m->IsComplete()) done = m.get();
  }
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(daily.Missions()[0].get(), done);  // ready to claim first
  journal.clear();
  // The 2 is a multiplier handed on beside the amount: the journal shows 30 x2, not 60, and the
  // claim still counts as one.
  missions.ClaimMission(*done, 2, Type::Daily);
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 30 x2"}));
  EXPECT_EQ(data.DailyMissionsClaimed(), 1);
  EXPECT_EQ(daily.Missions().back().get(), done);
  // The configured reward holds the pool's 30 in place of 999, and the multiplier has not altered
  // it.
  EXPECT_EQ(season.m_SeasonConfigMissions.m_DailyMissionsPool.m_Missions[0].m_Reward->Amount(), 30);
}

TEST_F(SeasonMissionsTest, MissionsRotatedOutReportNothingMore) {
  Join();
  kills.OnKill.Invoke(5);
  const int before = completions;
  SetNow(At(2027, 6, 19, 21));
  missions.RotateMissionsIfNeeded();
  // Read after the rotation, so the comparison covers only the next five kills. A replaced mission
  // that still listened would go from 5 to 10 and raise this count.
  const int dailyCompletedBefore = data.DailyMissionsCompleted();
  kills.OnKill.Invoke(5);  // 10 in all, but the daily ones now count from 0
  EXPECT_EQ(data.DailyMissionsCompleted(), dailyCompletedBefore);
  EXPECT_EQ(completions - before, 2);  // the weekly and seasonal 10-kill missions only
}

TEST_F(SeasonMissionsTest, ARestartInTheSeasonRebuildsTheContainersFromTheRecord) {
  Join();
  kills.OnKill.Invoke(4);
  const std::set<int> daily = Ids(Type::Daily);
  SeasonMissionsManager again{rewards, factory, dateTime};
  // With true, Init alone rebuilds the containers from the record, so CreateMissions is not
  // called. The callbacks may be null.
  again.Init(data, &season, true, nullptr, nullptr);
  ASSERT_NE(again.GetMissions(Type::Daily), nullptr);
  std::set<int> ids;
  for (const auto& m : again.GetMissions(Type::Daily)->Missions()) {
    ids.insert(m->SettingsId());
    // The four kills came before this manager existed, so the amount can only come from the
    // record.
    EXPECT_EQ(m->CurrentAmount(), 4);
  }
  EXPECT_EQ(ids, daily);
}

}  // namespace
}  // namespace season
