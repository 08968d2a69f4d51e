/*
 * Builds counters, conditions and tasks over fake event sources, raises the sources' events by
 * hand and checks what has been counted. The fixture hands pointers to the fakes to the
 * registration functions, and the task factory then works from the two registries they fill.
 * Counters turn events into amounts, while conditions decide whether that progress counts or is
 * lost. Single counters are checked first, then whole tasks: missing sources, resets, refused
 * settings, destruction in the middle of a raise, and the way through stored JSON and back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/task_registration.h"
#include "collection/tasks/armory_task_cards.h"
#include "collection/tasks/condition_use_card.h"
#include "collection/tasks/task_card_types.h"
#include "engine/log/log.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tasks/task_setting.h"
#include "game/economy/card_type.h"
#include "game/progress/game_events_dispatcher.h"
#include "tests/app/task_fakes.h"

namespace {

using game::CardType;
using collection::ToTaskCardType;
using foundation::CounterType;
using namespace test_support;

// The task engine as the game composes it, over fakes of every event source.
struct ComposedTasks : ::testing::Test {
  // The clock is passed as a lambda, so a change to clock.now is seen at the next call.
  // Registration waits for the body, when every member it points to has been constructed.
  ComposedTasks()
      : dateTime([this] { return clock.now; }),
        sources{&rewards, &level, &armory, &resources, &shields, &diorama, &dispatcher, &piggy,
                &seasons},
        conditions(dateTime, &localization),
        cards(&armory),
        factory(counters, conditions, &cards, random, &localization) {
    app::RegisterTaskCounters(counters, sources);
    app::RegisterTaskConditions(conditions, sources, random, &localization);
  }

  // Goes through the factory as a whole task, so the result is null when the factory refuses the
  // setting. Callers that expect a task must check it before use.
  std::unique_ptr<foundation::TaskBase> Make(
      CounterType type, float amount,
      std::vector<std::shared_ptr<foundation::ConditionSetting>> conditionList = {},
      CardType cardType = CardType::None) {
    foundation::TaskSetting setting;
    setting.m_CounterType = type;
    setting.m_TargetAmount = foundation::ConstantAmount(amount);
    setting.m_TargetCardType = ToTaskCardType(cardType);
    setting.m_ConditionList = std::move(conditionList);
    return factory.CreateTask(setting, 1.0f);
  }
  // Makes a bare counter with no task around it, so the permission to progress is granted here by
  // hand. The season {5, 2024} is the one the season row of the table has to match.
  std::unique_ptr<foundation::ICounter> Counter(CounterType type, int cardId = -1,
                                                CardType cardType = CardType::None) {
    auto counter = counters.CreateCounter(type, cardId, ToTaskCardType(cardType), {5, 2024});
    counter->SetCanProgress([] { return true; });
    return counter;
  }

  // Members are built in this order and destroyed in reverse. The fakes stand above sources, the
  // registries and the factory, so they outlive everything that holds a pointer or reference to
  // them.
  FakeClock clock;
  foundation::DateTimeProvider dateTime;
  Rewards rewards;
  LevelGen level;
  Armory armory;
  Resources resources;
  Shields shields;
  Diorama diorama;
  game::GameEventsDispatcher dispatcher;
  Piggy piggy;
  Seasons seasons;
  app::TaskEventSources sources;
  // The key is the one Card::CardNameKey builds for id 4, so only card 4 has a readable name here.
  foundation::InMemoryLocalization localization{{{"card_4", "Grunt"}}};
  ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  collection::ArmoryTaskCards cards;
  foundation::TaskFactory factory;
};

TEST_F(ComposedTasks, EveryCounterTypeIsWired) {
  // Walks the enum by number, so a type numbered above WinSeason would not be checked until this
  // bound is moved.
  for (int t = 0; t <= static_cast<int>(CounterType::WinSeason); ++t) {
    EXPECT_TRUE(counters.IsRegistered(static_cast<CounterType>(t))) << t;
  }
}

// One row per counter kind: the event that counts, what it adds, what must not count.
TEST_F(ComposedTasks, CounterTable) {
  struct Row {
    const char* name;
    CounterType type;
    int cardId;
    CardType cardType;
    std::function<void()> raise;
    int expected;
  };
  // The Cannon cards start with one at its maximum (10 of 10) and one a level short (9 of 10),
  // which the two MaxAllCards rows rely on. The Mob card at level 1 must not matter to them, as
  // they ask for Cannon.
  armory.Add(5, CardType::Cannon, 10, 10);
  armory.Add(6, CardType::Cannon, 9, 10);
  armory.Add(7, CardType::Mob, 1, 10);
  auto win = [this] { dispatcher.SetPhase(game::GamePhase::SUCCESS); };
  std::vector<Row> rows = {
      {"kills", CounterType::KillEnemies, -1, CardType::None,
       [this] { rewards.OnDeadEnemiesCommitted.Invoke(12); }, 12},
      {"kills of a bonus level", CounterType::KillEnemies, -1, CardType::None,
       [this] {
         // The level is shared by all rows, so the flag is put back after the raise; left on, it
         // would spoil the later rows that expect a count.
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
       [this] { dispatcher.SetPhase(game::GamePhase::FAILURE); }, 0},
      {"bricks", CounterType::CollectResources, -1, CardType::None,
       [this] { resources.OnCommitingCollectedResource.Invoke(40); }, 40},
      {"no bricks", CounterType::CollectResources, -1, CardType::None,
       [this] { resources.OnCommitingCollectedResource.Invoke(0); }, 0},
      {"shield", CounterType::CollectShields, -1, CardType::None,
       [this] { shields.OnShieldCollected.Invoke(); }, 1},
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
         // The first argument is the card id and the second the amount: the 3 of card 9 are
         // ignored and the 2 of card 5 are added, giving 2.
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
         // Index 1 is card 6, the second one added. Raising it from 9 to 10 leaves no Cannon card
         // below its maximum when the event arrives; the level is restored afterwards for the sake
         // of the shared armory.
         armory.cards[1]->level = 10;
         armory.OnCardLevelUp.Invoke(CardType::Cannon);
         armory.cards[1]->level = 9;
       },
       1},
      {"the season", CounterType::WinSeason, -1, CardType::None,
       [this] {
         // Both parts of the season must match {5, 2024}: the first event differs in the number,
         // the second in the year, so only the third counts.
         seasons.OnSeasonWon.Invoke({4, 2024});
         seasons.OnSeasonWon.Invoke({5, 2025});
         seasons.OnSeasonWon.Invoke({5, 2024});
       },
       1},
  };
  for (auto& row : rows) {
    // A fresh counter for each row keeps amounts from carrying over, although the fakes are
    // shared. It must exist before the raise, or it would miss the event.
    auto counter = Counter(row.type, row.cardId, row.cardType);
    int raised = 0;
    counter->OnCounterProgress.Add([&] { ++raised; });
    row.raise();
    EXPECT_EQ(counter->Count(), row.expected) << row.name;
    // Progress must be announced exactly when something was counted: a commit of 0 bricks may not
    // raise the event, while 40 must.
    EXPECT_EQ(raised > 0, row.expected > 0) << row.name;
  }
}

// A feature that is not part of the run gives counters that never count, naming the service.
TEST_F(ComposedTasks, MissingSourcesGiveCountersThatNeverCount) {
  foundation::CounterFactory bare;
  app::RegisterTaskCounters(bare, app::TaskEventSources{});
  // Opened after the registration, so the warnings counted below come from creating the counters.
  engine::log::Capture log;
  for (int t = 0; t <= static_cast<int>(CounterType::WinSeason); ++t) {
    const auto type = static_cast<CounterType>(t);
    // These two types are left out of the loop and so out of the warning count.
    if (type == CounterType::CollectCoins || type == CounterType::CollectStars) continue;
    EXPECT_TRUE(bare.CreateCounter(type, -1, foundation::TaskCardType::None, {})) << t;
  }
  // One warning for each of the 12 types that CounterTable covers. Only eight services are named
  // below because some feed several counters, as the armory does for upgrades, collected cards and
  // maxed cards.
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 12u);
  for (const char* service :
       {"IGameplayRewardsManager", "IGameEventsDispatcher", "IDioramaResourceCollection",
        "IPlayerShieldManager", "IDioramaProgress", "IArmoryManager", "IPiggyRaceManager",
        "ISeasonsEventsCommunicator"}) {
    EXPECT_TRUE(log.Contains(std::string(service) +
                             " is not available in this game: the counter never counts"))
        << service;
  }
}

// Both tasks receive the same two shields: one stands at 2 of 5, the other is complete at 2 of 2.
// Winning changes nothing; losing takes the open one back to 0 and leaves the completed one at 2.
TEST_F(ComposedTasks, LosingResetsDontLoseTasksUnlessCompleted) {
  auto open = Make(CounterType::CollectShields, 5,
                   {std::make_shared<foundation::DontLoseConditionSetting>()});
  auto done = Make(CounterType::CollectShields, 2,
                   {std::make_shared<foundation::DontLoseConditionSetting>()});
  shields.OnShieldCollected.Invoke();
  shields.OnShieldCollected.Invoke();
  EXPECT_TRUE(done->IsComplete());
  dispatcher.SetPhase(game::GamePhase::SUCCESS);
  EXPECT_EQ(open->CurrentAmount(), 2);
  dispatcher.SetPhase(game::GamePhase::FAILURE);
  EXPECT_EQ(open->CurrentAmount(), 0);
  EXPECT_EQ(done->CurrentAmount(), 2);
}

// The bus still calls, in the raise that removed them, the handlers of a task destroyed by an
// earlier handler: its counter and condition must then do nothing.
TEST_F(ComposedTasks, TaskDestroyedDuringAPhaseRaiseIsSafe) {
  std::unique_ptr<foundation::TaskBase> task;
  // Must be added before the task is made, so that it runs ahead of the task's own handlers and
  // destroys it while they are still due in the same raise.
  dispatcher.OnGamePhaseChanged.Add([&](game::GamePhase) { task.reset(); });
  task = Make(CounterType::WinRounds, 5, {std::make_shared<foundation::DontLoseConditionSetting>()});
  ASSERT_TRUE(task);
  dispatcher.SetPhase(game::GamePhase::SUCCESS);
  EXPECT_EQ(task, nullptr);
  // The second round uses FAILURE, the phase on which the don't-lose condition acts; the first
  // used SUCCESS, on which the counter acts.
  task = Make(CounterType::WinRounds, 5, {std::make_shared<foundation::DontLoseConditionSetting>()});
  dispatcher.SetPhase(game::GamePhase::FAILURE);
  // Only the handler added by this test is left, so both destroyed tasks took theirs off the
  // event.
  EXPECT_EQ(dispatcher.OnGamePhaseChanged.Count(), 1u);
}

TEST_F(ComposedTasks, UseCardCountsOnlyWhileTheCardIsInFront) {
  auto& card = armory.Add(4, CardType::Mob);
  armory.Add(5, CardType::Mob);
  // Two Mob cards are unlocked; the scripted draw of 0 picks the first, card 4.
  random.ranges = {0};
  auto task = Make(CounterType::CollectShields, 5,
                   {std::make_shared<foundation::ConditionSettingUseCard>(ToTaskCardType(CardType::Mob))});
  ASSERT_TRUE(task);
  // No card is selected yet, so GetSelectedCard returns null and the shield must not count.
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 0);
  armory.selected[CardType::Mob] = &card;
  shields.OnShieldCollected.Invoke();
  EXPECT_EQ(task->CurrentAmount(), 1);
  // The target amount comes first, then the card's name, looked up from card_4.
  EXPECT_EQ(task->GetDescriptionParameters(), (std::vector<std::string>{"5", "Grunt"}));
}

TEST_F(ComposedTasks, CardConditionsAndTargetsAreRefusedWithoutACard) {
  // The only Champion is locked: GetCards would return it, but GetUnlockedCards returns an empty
  // list, so there is nothing to choose.
  armory.Add(1, CardType::Champion, 1, 10, /*unlocked=*/false);
  engine::log::Capture log;
  EXPECT_EQ(Make(CounterType::UpgradeCard, 5, {}, CardType::Champion), nullptr);
  EXPECT_EQ(Make(CounterType::CollectShields, 5,
                 {std::make_shared<foundation::ConditionSettingUseCard>(
                     ToTaskCardType(CardType::Champion))}),
            nullptr);
  EXPECT_TRUE(log.Contains("A use-card condition needs an unlocked card of type 2, there is none"));

  // Neither sources nor localization are given here, so both condition kinds must be refused with
  // null and a logged reason, the stored form of the don't-lose condition included.
  foundation::ConditionFactory withoutCollection(dateTime);
  app::RegisterTaskConditions(withoutCollection, app::TaskEventSources{}, random, nullptr);
  EXPECT_EQ(withoutCollection.CreateCondition(foundation::ConditionSettingUseCard()), nullptr);
  EXPECT_EQ(withoutCollection.CreateCondition(foundation::DontLoseConditionSetting()), nullptr);
  EXPECT_EQ(withoutCollection.CreateCondition(foundation::SerializableDontLoseCondition()), nullptr);
  EXPECT_TRUE(log.Contains("A use-card condition needs the card collection, which is not available"));
  EXPECT_TRUE(log.Contains("A don't-lose condition needs the game events dispatcher"));
  // One capture stays open for the whole test, so this is the total for all five refused calls
  // above.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 6u);
}

TEST_F(ComposedTasks, StoredTaskRoundTripsItsConditions) {
  auto& card = armory.Add(8, CardType::Cannon);
  random.ranges = {0};
  auto task = Make(CounterType::CollectShields, 4,
                   {std::make_shared<foundation::CompleteTimeLimitConditionSettings>(12.0f),
                    std::make_shared<foundation::DontLoseConditionSetting>(),
                    std::make_shared<foundation::ConditionSettingUseCard>(
                        ToTaskCardType(CardType::Cannon))});
  ASSERT_TRUE(task);
  // Without the card in front the shield would not count, and there would be no progress of 1 to
  // store.
  armory.selected[CardType::Cannon] = &card;
  shields.OnShieldCollected.Invoke();

  foundation::SerializableTask stored;
  stored.OverrideValues(*task);
  // Goes through text and back, so that only what survives in the written JSON can reach the
  // rebuilt task.
  auto json = nlohmann::json::parse(stored.ToJson().dump());
  auto back = foundation::SerializableTask::FromJson(json);
  ASSERT_EQ(back.Conditions.size(), 3u);
  auto rebuilt = factory.CreateTask(back);
  EXPECT_EQ(rebuilt->CurrentAmount(), 1);
  ASSERT_EQ(rebuilt->Conditions().size(), 3u);
  // Index 2 relies on the conditions keeping the order in which the setting listed them; the cast
  // gives null if another kind stands there.
  auto* useCard = dynamic_cast<collection::ConditionUseCard*>(rebuilt->Conditions()[2].get());
  ASSERT_TRUE(useCard);
  // Compares addresses: the stored id must lead back to the armory's own card.
  EXPECT_EQ(&useCard->CardData(), &card);

  // A stored card that no longer exists: that condition is dropped, the task kept.
  json["Conditions"][2] =
      R"({"$type":"SerializableConditions.SerializableConditionUseCard, SerializableConditions","CardId":99,"Type":4})";
  engine::log::Capture log;
  auto withoutCard = factory.CreateTask(foundation::SerializableTask::FromJson(json));
  ASSERT_TRUE(withoutCard);
  // The time limit and the don't-lose condition remain.
  EXPECT_EQ(withoutCard->Conditions().size(), 2u);
  EXPECT_TRUE(log.Contains("Stored use-card condition names card 99, which does not exist; dropped"));
}

}  // namespace
