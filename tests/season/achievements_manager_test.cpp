#include "season/achievements_manager.h"

#include <chrono>

#include <gtest/gtest.h>

#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "platform/i_tracking_manager.h"
#include "tests/support/scripted_random.h"

namespace season {
namespace {

using foundation::CounterType;

struct Kills {
  engine::Event<void(int)> OnKill;
};

class KillCounter final : public foundation::CounterBase {
 public:
  explicit KillCounter(Kills& kills)
      : m_Subscription(foundation::Subscribe(kills.OnKill, [this](int n) { IncrementCount(n); })) {}

 private:
  foundation::Unsubscriber m_Subscription;
};

struct Tracking final : platform::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

AchievementConfig Config(int id, float target, bool singleCommit = false) {
  AchievementConfig c;
  c.Id = id;
  c.m_AchievementVisualSettings.m_NameKey = "ach_kill";
  c.m_TaskSetting.m_CounterType = CounterType::KillEnemies;
  c.m_TaskSetting.m_TargetAmount = foundation::ConstantAmount(target);
  c.m_SingleCommit = singleCommit;
  return c;
}

class Achievements : public ::testing::Test {
 protected:
  Achievements()
      : dateTime([this] { return now; }),
        conditions(dateTime),
        tasks(counters, conditions, nullptr, random) {
    counters.Register(CounterType::KillEnemies, [this](const foundation::CounterParameters&) {
      return foundation::MakeCounter<KillCounter>(&kills, "Kills");
    });
    AchievementSectionConfig battle;
    battle.m_Section = EAchievementSections::Battle;
    battle.m_Configs = {Config(1, 10), Config(2, 20), Config(3, 100, /*singleCommit=*/true)};
    sections = {battle};
  }

  AchievementsManager& Start(bool enabled = true) {
    manager = std::make_unique<AchievementsManager>(
        enabled, sections, record, [this](const AchievementsData& d) { saved.push_back(d.ToJson()); },
        tasks, dateTime, &localization, &tracking, [] { return 7; },
        [this](const Achievement& a, const std::string& name) {
          toasts.push_back(std::to_string(a.Id()) + ":" + name);
        });
    manager->OnAchievementUnlocked.Add([this](int n) { unlocked.push_back(n); });
    manager->Initialize();
    return *manager;
  }
  Achievement& At(int i) { return *manager->AchievementsSections()[0].m_Achievements[i]; }

  foundation::LocalDateTime now{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}};
  foundation::DateTimeProvider dateTime;
  Kills kills;
  test_support::ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  foundation::TaskFactory tasks;
  foundation::InMemoryLocalization localization{{{"ach_kill", "Defeat {0}"},
                                                 {"Season_Title1_Line1", "SUMMER"},
                                                 {"Season_Title3_Line1", "Winter"},
                                                 {"Season_Title4_Line1", "Spring"},
                                                 {"Season_Title2_Line1", "Autumn"}}};
  Tracking tracking;
  std::vector<AchievementSectionConfig> sections;
  AchievementsData record;
  std::vector<nlohmann::ordered_json> saved;
  std::vector<std::string> toasts;
  std::vector<int> unlocked;
  std::unique_ptr<AchievementsManager> manager;
};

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

  now += std::chrono::hours(48);
  dateTime.Tick();
  manager->CheckCompletedAchievements();
  EXPECT_EQ(toasts, (std::vector<std::string>{"1:Defeat 10", "2:Defeat 20"}));
  EXPECT_EQ(unlocked, (std::vector<int>{2, 2}));
  EXPECT_EQ(At(0).UnlockDate, date);

  manager->CheckCompletedAchievements();
  EXPECT_EQ(toasts.size(), 2u);
}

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
  EXPECT_EQ(At(1).Task().CurrentAmount(), 10);
}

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
  EXPECT_EQ(GetAchievementName(season, nullptr), "Win season_title4_line1\n2");
}

}  // namespace
}  // namespace season
