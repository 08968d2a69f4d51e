/*
 * Feeds kills and clock changes to the achievements manager and checks the results: toasts, unseen
 * counts, tracking events and the saved record. The fixture collects these outputs, so a test
 * calls Start first, raises kills.OnKill and then runs CheckCompletedAchievements before it reads
 * the toasts and counts. A second Start on the record parsed from the last save plays a restart.
 * The last test calls the naming functions without a manager.
 */
#include "season/achievements_manager.h"

#include <gtest/gtest.h>

#include "tests/season/achievements_fixture.h"

namespace season {
namespace {

using test_support::Achievements;
using test_support::Config;
using foundation::CounterType;

TEST_F(Achievements, FirstStartWritesEveryAchievementFresh) {
  Start();
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(record.m_AchievementsSections.size(), 1u);
  const auto& list = record.m_AchievementsSections[0].Achievements;
  ASSERT_EQ(list.size(), 3u);
  for (const SerializedAchievement& a : list) {
    EXPECT_FALSE(a.IsPresented);
    EXPECT_FALSE(a.IsNotified);
    EXPECT_TRUE(a.UnlockDate.empty());
  }
}

// Twenty kills complete the targets 10 and 20 together, but one check shows one toast, so the
// second waits for the next check. The unlocked count is 2 both times because neither achievement
// has been presented.
TEST_F(Achievements, TwoCompletionsGiveOneToastPerCheckAndTheUnseenCount) {
  Start();
  kills.OnKill.Invoke(20);
  manager->CheckCompletedAchievements();
  EXPECT_EQ(toasts, (std::vector<std::string>{"1:Defeat 10"}));
  EXPECT_EQ(unlocked, (std::vector<int>{2}));
  EXPECT_EQ(manager->AchievementsSections()[0].m_CompletedAchievements, 2);
  ASSERT_EQ(tracking.events.size(), 1u);
  EXPECT_EQ(tracking.events[0].second,
            (std::map<std::string, std::string>{{"achievement_id", "1"}, {"player_level", "7"}}));
  const std::string date = At(0).UnlockDate;
  EXPECT_EQ(date, "5/1/2024");

  // Two days later the first achievement must still carry the day it was unlocked, not the day of
  // the later check.
  now += std::chrono::hours(48);
  dateTime.Tick();
  manager->CheckCompletedAchievements();
  EXPECT_EQ(toasts, (std::vector<std::string>{"1:Defeat 10", "2:Defeat 20"}));
  EXPECT_EQ(unlocked, (std::vector<int>{2, 2}));
  EXPECT_EQ(At(0).UnlockDate, date);

  manager->CheckCompletedAchievements();
  EXPECT_EQ(toasts.size(), 2u);
}

// Presenting an achievement before a check keeps it out of the toasts and the unseen count, while
// the section's completed count still includes it.
TEST_F(Achievements, PresentedIsSavedAndLeavesTheCounts) {
  Start();
  kills.OnKill.Invoke(10);
  manager->AchievementPresented(At(0));
  EXPECT_TRUE(record.m_AchievementsSections[0].Achievements[0].IsPresented);
  EXPECT_EQ(tracking.events.back().first, "achievement_details_view ");
  manager->CheckCompletedAchievements();
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(unlocked.empty());
  EXPECT_EQ(manager->AchievementsSections()[0].m_CompletedAchievements, 1);

  // A restart rebuilds the saved state.
  record = AchievementsData::FromJson(nlohmann::json::parse(saved.back().dump()));
  Start();
  EXPECT_TRUE(At(0).IsPresented);
  EXPECT_TRUE(At(0).Task().IsComplete());
  // The ten kills were saved for the second task as well, halfway to its 20.
  EXPECT_EQ(At(1).Task().CurrentAmount(), 10);
}

// 60 and 50 make 110, yet the amount stays 0: steps are not summed, and a single kill event has to
// reach the target by itself, as 120 does.
TEST_F(Achievements, SingleCommitNeedsOneStepToTheTarget) {
  Start();
  kills.OnKill.Invoke(60);
  kills.OnKill.Invoke(50);
  EXPECT_EQ(At(2).Task().CurrentAmount(), 0);
  EXPECT_FALSE(At(2).Task().IsComplete());
  kills.OnKill.Invoke(120);
  EXPECT_TRUE(At(2).Task().IsComplete());
}

TEST_F(Achievements, SwitchedOffHoldsNothingAndWritesNothing) {
  Start(/*enabled=*/false);
  kills.OnKill.Invoke(50);
  manager->CheckCompletedAchievements();
  EXPECT_TRUE(manager->AchievementsSections().empty());
  EXPECT_TRUE(saved.empty());
}

TEST(AchievementNames, SeasonNamesByMonth) {
  foundation::InMemoryLocalization localization{{{"Season_Title1_Line1", "SUMMER"},
                                                 {"Season_Title2_Line1", "Autumn"},
                                                 {"Season_Title3_Line1", "Winter"},
                                                 {"Season_Title4_Line1", "Spring"}}};
  // Seasons begin in months 12, 3, 6 and 9, and the number is the month's place in its season: 12
  // gives 1 and 2 gives 3. Months 0 and 13 fall back to the first summer month. Names come out in
  // lower case, even from "SUMMER".
  const std::pair<int, const char*> cases[] = {
      {12, "winter\n1"}, {1, "winter\n2"}, {2, "winter\n3"},  {3, "spring\n1"}, {5, "spring\n3"},
      {6, "summer\n1"},  {8, "summer\n3"}, {9, "autumn\n1"},  {11, "autumn\n3"}, {0, "summer\n1"},
      {13, "summer\n1"},
  };
  for (const auto& [month, name] : cases) EXPECT_EQ(GetSeasonName(month, &localization), name) << month;

  AchievementConfig season;
  season.m_AchievementVisualSettings.m_NameKey = "Win {0}";
  season.m_TaskSetting.m_CounterType = CounterType::WinSeason;
  season.m_TaskSetting.m_SeasonData.Month = 4;
  // With no localization the key itself, in lower case, serves as the season name that fills {0};
  // month 4 is the second of spring.
  EXPECT_EQ(GetAchievementName(season, nullptr), "Win season_title4_line1\n2");
}

}  // namespace
}  // namespace season
