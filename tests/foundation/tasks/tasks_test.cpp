#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/log/log.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/conditions.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tasks/task_setting.h"
#include "level/game_events/game_events_dispatcher.h"
#include "tests/foundation/tasks/task_fakes.h"

namespace {

using collection::CardType;
using foundation::CounterType;
using namespace test_support;

// The task engine over fakes of every event source.
struct TaskEngine : ::testing::Test {
  TaskEngine()
      : clock(),
        dateTime([this] { return clock.now; }),
        counters(foundation::CounterSources{&rewards, &level, &armory, &resources, &shields,
                                            &diorama, &dispatcher, &piggy, &seasons}),
        conditions(&armory, dateTime, &dispatcher, random),
        factory(counters, conditions, &armory, random) {}

  std::unique_ptr<foundation::TaskBase> Make(
      CounterType type, float amount,
      std::vector<std::shared_ptr<foundation::ConditionSetting>> conditionList = {},
      CardType cardType = CardType::None) {
    foundation::TaskSetting setting;
    setting.m_CounterType = type;
    setting.m_TargetAmount = foundation::ConstantAmount(amount);
    setting.m_TargetCardType = cardType;
    setting.m_ConditionList = std::move(conditionList);
    return factory.CreateTask(setting, 1.0f);
  }
  void Later(double hours) {
    clock.AdvanceHours(hours);
    dateTime.Tick();
  }

  FakeClock clock;
  foundation::DateTimeProvider dateTime;
  Rewards rewards;
  LevelGen level;
  Armory armory;
  Resources resources;
  Shields shields;
  Diorama diorama;
  level::GameEventsDispatcher dispatcher;
  Piggy piggy;
  Seasons seasons;
  ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  foundation::TaskFactory factory;
};

TEST_F(TaskEngine, TargetAmountRoundsHalvesToEvenAndAppliesTheRounder) {
  foundation::TaskSetting setting;
  setting.m_TargetAmount = foundation::ConstantAmount(10.0f);
  EXPECT_EQ(setting.CalculateTargetAmount(1.26f, random), 13);
  EXPECT_EQ(setting.CalculateTargetAmount(1.25f, random), 12);
  setting.m_AmountRounder = 25;  // not applied to a constant
  EXPECT_EQ(setting.CalculateTargetAmount(1.26f, random), 13);

  setting.m_TargetAmount = foundation::TwoConstantsAmount(100.0f, 200.0f);
  std::set<int> allowed = {100, 125, 150, 175, 200};
  for (double r : {0.0, 0.1, 0.26, 0.5, 0.74, 0.99}) {
    random.doubles = {r};
    int target = setting.CalculateTargetAmount(1.0f, random);
    EXPECT_TRUE(allowed.count(target)) << r << " gave " << target;
  }
  random.doubles = {0.5};
  EXPECT_EQ(setting.CalculateTargetAmount(1.0f, random), 150);
}

TEST_F(TaskEngine, CompletesOnceAndKeepsCountingButCannotBeReset) {
  auto task = Make(CounterType::KillEnemies, 10);
  ASSERT_TRUE(task);
  int progressed = 0, completed = 0;
  task->OnTaskProgressed.Add([&] { ++progressed; });
  task->OnTaskCompleted.Add([&] { ++completed; });

  rewards.OnDeadEnemiesCommitted.Invoke(6);
  EXPECT_FLOAT_EQ(task->Progress(), 0.6f);
  rewards.OnDeadEnemiesCommitted.Invoke(7);
  rewards.OnDeadEnemiesCommitted.Invoke(2);
  EXPECT_EQ(task->CurrentAmount(), 15);
  EXPECT_EQ(progressed, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(task->IsComplete());
  EXPECT_FLOAT_EQ(task->Progress(), 1.0f);

  task->Reset();
  EXPECT_EQ(task->CurrentAmount(), 15);
  EXPECT_EQ(progressed, 3);
}

TEST_F(TaskEngine, ForceCompleteRaisesNothing) {
  auto task = Make(CounterType::CollectShields, 3);
  int events = 0;
  task->OnTaskProgressed.Add([&] { ++events; });
  task->OnTaskCompleted.Add([&] { ++events; });
  task->ForceComplete();
  EXPECT_TRUE(task->IsComplete());
  EXPECT_EQ(task->CurrentAmount(), 3);
  EXPECT_EQ(events, 0);
}

TEST_F(TaskEngine, CardTargetsAndTheRefusalWhenNoCardIsEligible) {
  armory.Add(1, CardType::Champion, 1, 10, /*unlocked=*/false);
  armory.Add(2, CardType::Champion);
  armory.Add(3, CardType::Champion);

  random.ranges = {0};  // KillEnemies draws among all cards: the locked one too
  auto kill = Make(CounterType::KillEnemies, 5, {}, CardType::Champion);
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->TargetCardId(), 1);

  random.ranges = {1};  // UpgradeCard draws among the unlocked cards only
  auto upgrade = Make(CounterType::UpgradeCard, 5, {}, CardType::Champion);
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->TargetCardId(), 3);

  auto other = Make(CounterType::CollectShields, 5, {}, CardType::Champion);
  EXPECT_EQ(other->TargetCardId(), -1);

  engine::log::Capture log;
  EXPECT_EQ(Make(CounterType::CollectCards, 5, {}, CardType::Cannon), nullptr);
  EXPECT_EQ(Make(CounterType::UpgradeCard, 5,
                 {std::make_shared<foundation::ConditionSettingUseCard>(CardType::Mob)}),
            nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);  // two refusals, one missing card
}

TEST_F(TaskEngine, RebuildsAStoredTaskSilently) {
  foundation::SerializableTask stored;
  stored.CounterType = CounterType::CollectResources;
  stored.CurrentAmount = 7;
  stored.TargetAmount = 20;
  auto task = factory.CreateTask(stored);
  int events = 0;
  task->OnTaskProgressed.Add([&] { ++events; });
  EXPECT_EQ(task->CurrentAmount(), 7);
  EXPECT_FALSE(task->IsComplete());
  EXPECT_EQ(events, 0);
  resources.OnCommitingCollectedResource.Invoke(13);
  EXPECT_TRUE(task->IsComplete());
}

TEST_F(TaskEngine, TimeWindowResetsWhenItRunsOut) {
  auto task = Make(CounterType::CollectShields, 100,
                   {std::make_shared<foundation::CompleteTimeLimitConditionSettings>(24.0f)});
  int progressed = 0;
  task->OnTaskProgressed.Add([&] { ++progressed; });

  // The first check opens the first window (resetting the still empty count) and counts.
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 1);
  EXPECT_EQ(progressed, 2);
  Later(23.5);
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 2);
  Later(1.0);  // the window has run out: reset, new window, then this event counts
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 1);
  auto* condition = dynamic_cast<foundation::ConditionTimeLimit*>(task->Conditions()[0].get());
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->ExpirationTime(), clock.now + std::chrono::hours(24));
}

TEST_F(TaskEngine, LosingResetsDontLoseTasksUnlessCompleted) {
  auto open = Make(CounterType::CollectShields, 5,
                   {std::make_shared<foundation::DontLoseConditionSetting>()});
  auto done = Make(CounterType::CollectShields, 2,
                   {std::make_shared<foundation::DontLoseConditionSetting>()});
  shields.OnShieldCollected.Invoke();
  shields.OnShieldCollected.Invoke();
  EXPECT_TRUE(done->IsComplete());
  dispatcher.SetPhase(level::GamePhase::SUCCESS);
  EXPECT_EQ(open->CurrentAmount(), 2);
  dispatcher.SetPhase(level::GamePhase::FAILURE);
  EXPECT_EQ(open->CurrentAmount(), 0);
  EXPECT_EQ(done->CurrentAmount(), 2);
}

TEST_F(TaskEngine, UseCardCountsOnlyWhileTheCardIsInFront) {
  auto& card = armory.Add(4, CardType::Mob);
  armory.Add(5, CardType::Mob);
  random.ranges = {0};
  auto task = Make(CounterType::CollectShields, 5,
                   {std::make_shared<foundation::ConditionSettingUseCard>(CardType::Mob)});
  ASSERT_TRUE(task);
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 0);
  armory.selected[CardType::Mob] = &card;
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 1);
}

// One row per counter kind: the event that counts, what it adds, what must not count.
TEST_F(TaskEngine, CounterTable) {
  struct Row {
    const char* name;
    CounterType type;
    int cardId;
    CardType cardType;
    std::function<void()> raise;
    int expected;
  };
  armory.Add(5, CardType::Cannon, 10, 10);
  armory.Add(6, CardType::Cannon, 9, 10);
  armory.Add(7, CardType::Mob, 1, 10);
  auto win = [this] { dispatcher.SetPhase(level::GamePhase::SUCCESS); };
  std::vector<Row> rows = {
      {"kills", CounterType::KillEnemies, -1, CardType::None,
       [this] { rewards.OnDeadEnemiesCommitted.Invoke(12); }, 12},
      {"kills of a bonus level", CounterType::KillEnemies, -1, CardType::None,
       [this] {
         level.bonus = true;
         rewards.OnDeadEnemiesCommitted.Invoke(12);
         level.bonus = false;
       },
       0},
      {"round won", CounterType::WinRounds, -1, CardType::None, win, 1},
      {"bonus round won", CounterType::WinRounds, -1, CardType::None,
       [&] {
         level.bonus = true;
         win();
         level.bonus = false;
       },
       0},
      {"round lost", CounterType::WinRounds, -1, CardType::None,
       [this] { dispatcher.SetPhase(level::GamePhase::FAILURE); }, 0},
      {"bricks", CounterType::CollectResources, -1, CardType::None,
       [this] { resources.OnCommitingCollectedResource.Invoke(40); }, 40},
      {"no bricks", CounterType::CollectResources, -1, CardType::None,
       [this] { resources.OnCommitingCollectedResource.Invoke(0); }, 0},
      {"segment", CounterType::CompleteBaseSegments, -1, CardType::None,
       [this] { diorama.OnSegmentCompleted.Invoke(nullptr); }, 1},
      {"base", CounterType::CompleteBase, -1, CardType::None,
       [this] { diorama.OnDioramaCompleted.Invoke(nullptr); }, 1},
      {"upgrade of the type", CounterType::UpgradeCard, -1, CardType::Mob,
       [this] { armory.OnCardLevelUp.Invoke(CardType::Mob); }, 1},
      {"upgrade of another type", CounterType::UpgradeCard, -1, CardType::Mob,
       [this] { armory.OnCardLevelUp.Invoke(CardType::Cannon); }, 0},
      {"any card collected", CounterType::CollectCards, -1, CardType::None,
       [this] { armory.OnCardsCollected.Invoke(9, 3); }, 3},
      {"card 5 collected", CounterType::CollectCards, 5, CardType::Cannon,
       [this] {
         armory.OnCardsCollected.Invoke(9, 3);
         armory.OnCardsCollected.Invoke(5, 2);
       },
       2},
      {"piggy race completed", CounterType::CompletePiggyRace, -1, CardType::None,
       [this] { piggy.OnRaceCompleted.Invoke(); }, 1},
      {"piggy race won", CounterType::WinPiggyRace, -1, CardType::None,
       [this] { piggy.OnRaceWon.Invoke(); }, 1},
      {"not all cards maxed", CounterType::MaxAllCards, -1, CardType::Cannon,
       [this] { armory.OnCardLevelUp.Invoke(CardType::Cannon); }, 0},
      {"last card maxed", CounterType::MaxAllCards, -1, CardType::Cannon,
       [this] {
         armory.cards[1]->level = 10;
         armory.OnCardLevelUp.Invoke(CardType::Cannon);
         armory.cards[1]->level = 9;
       },
       1},
      {"the season", CounterType::WinSeason, -1, CardType::None,
       [this] {
         seasons.OnSeasonWon.Invoke({4, 2024});
         seasons.OnSeasonWon.Invoke({5, 2025});
         seasons.OnSeasonWon.Invoke({5, 2024});
       },
       1},
  };
  for (auto& row : rows) {
    auto counter = counters.CreateCounter(row.type, row.cardId, row.cardType, {5, 2024});
    counter->SetCanProgress([] { return true; });
    int raised = 0;
    counter->OnCounterProgress.Add([&] { ++raised; });
    row.raise();
    EXPECT_EQ(counter->Count(), row.expected) << row.name;
    EXPECT_EQ(raised > 0, row.expected > 0) << row.name;
  }
}

TEST_F(TaskEngine, ClosedGateAndMissingGateCountNothing) {
  auto counter = counters.CreateCounter(CounterType::CollectShields, -1, CardType::None, {});
  int raised = 0;
  counter->OnCounterProgress.Add([&] { ++raised; });
  shields.OnShieldCollected.Invoke();
  counter->SetCanProgress([] { return false; });
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(counter->Count(), 0);
  EXPECT_EQ(raised, 0);
}

TEST_F(TaskEngine, FactoriesRefuseWhatTheyDoNotBuild) {
  EXPECT_THROW(counters.CreateCounter(CounterType::CollectCoins, -1, CardType::None, {}),
               std::logic_error);
  EXPECT_THROW(counters.CreateCounter(CounterType::CollectStars, -1, CardType::None, {}),
               std::logic_error);
  EXPECT_THROW(counters.CreateCounter(static_cast<CounterType>(14), -1, CardType::None, {}),
               std::out_of_range);
  EXPECT_THROW(conditions.CreateCondition(foundation::ConditionSpecificDate()), std::logic_error);
  EXPECT_EQ(foundation::ConditionConfigFactory::CreateConditionConfig(
                foundation::ConditionTypes::DayStreak),
            nullptr);
  EXPECT_EQ(foundation::CompleteTimeLimitConditionSettings().m_Name, "CompleteTimeLimitSettings");
  EXPECT_EQ(foundation::DontLoseConditionSetting().m_Name, "DontLoseSetting");
  EXPECT_EQ(foundation::ConditionSettingUseCard().m_Name, "SettingUseCard");
  EXPECT_EQ(foundation::ConditionSpecificDate().m_Name, "SpecificDate");
}

TEST_F(TaskEngine, StoredTaskRoundTripsItsConditions) {
  auto& card = armory.Add(8, CardType::Cannon);
  random.ranges = {0};
  auto task = Make(CounterType::CollectShields, 4,
                   {std::make_shared<foundation::CompleteTimeLimitConditionSettings>(12.0f),
                    std::make_shared<foundation::DontLoseConditionSetting>(),
                    std::make_shared<foundation::ConditionSettingUseCard>(CardType::Cannon)});
  ASSERT_TRUE(task);
  armory.selected[CardType::Cannon] = &card;
  shields.OnShieldCollected.Invoke();

  foundation::SerializableTask stored;
  stored.OverrideValues(*task);
  const std::string text = stored.ToJson().dump();
  auto json = nlohmann::json::parse(text);
  const std::string first = json["Conditions"][0].get<std::string>();
  EXPECT_EQ(first.rfind("{\"$type\":\"SerializableConditions.SerializableTimeLimitCondition, "
                        "SerializableConditions\"",
                        0),
            0u)
      << first;

  auto back = foundation::SerializableTask::FromJson(json);
  ASSERT_EQ(back.Conditions.size(), 3u);
  auto* timeLimit =
      dynamic_cast<foundation::SerializableTimeLimitCondition*>(back.Conditions[0].Condition.get());
  ASSERT_TRUE(timeLimit);
  EXPECT_EQ(timeLimit->Type(), foundation::ConditionTypes::TimeLimit);
  EXPECT_FLOAT_EQ(timeLimit->Hours, 12.0f);
  EXPECT_EQ(timeLimit->ExpirationTime, clock.now + std::chrono::hours(12));

  auto rebuilt = factory.CreateTask(back);
  EXPECT_EQ(rebuilt->CurrentAmount(), 1);
  EXPECT_EQ(rebuilt->Conditions().size(), 3u);
}

TEST_F(TaskEngine, UnknownStoredConditionTypeIsDropped) {
  nlohmann::json json = {
      {"CounterType", 3},
      {"CurrentAmount", 2},
      {"TargetAmount", 5},
      {"Conditions",
       {R"({"$type":"System.Diagnostics.Process, System","StartInfo":{}})",
        R"({"$type":"_Game.Common.Tasks.SerializableDontLoseCondition, Velmora.Game","Type":2})",
        "not json"}}};
  engine::log::Capture log;
  auto stored = foundation::SerializableTask::FromJson(json);
  ASSERT_EQ(stored.Conditions.size(), 1u);
  EXPECT_EQ(stored.Conditions[0].Condition->Type(), foundation::ConditionTypes::DontLose);
  EXPECT_TRUE(log.Contains("unknown type \"System.Diagnostics.Process, System\""));
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

}  // namespace
