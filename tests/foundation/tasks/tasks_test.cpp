/*
 * Drives the task engine from settings or stored records to finished tasks. The fixture wires four
 * counter kinds to one test source, so raising an amount on that source moves the tasks under test
 * through counter, condition gate and target check. Time comes from a hand-set clock and the draws
 * from scripted values, which a test fills before it creates a task. Other tests call the counter
 * and condition registries directly, pass tasks through their stored JSON form, or raise an event
 * whose handler is removed halfway.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <stdexcept>

#include "engine/log/log.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/condition_time_limit.h"
#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/i_task_cards.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tasks/task_setting.h"
#include "foundation/utils/random_source.h"
#include "tests/support/scripted_random.h"

namespace {

using foundation::CounterType;
using foundation::TaskCardType;

// The numbers matter as well as the names: the refusal message prints type 0 and the stored JSON
// holds 0 for this card type.
constexpr TaskCardType kCannon = static_cast<TaskCardType>(0);
constexpr TaskCardType kChampion = static_cast<TaskCardType>(2);

// An event source of this test, and the counter of its amounts.
struct Source {
  engine::Event<void(int)> OnAmount;
};

// Passes each amount from the source to IncrementCount. Whether the amount counts is settled in
// the base class by the gate given to SetCanProgress.
class CounterOfSource final : public foundation::CounterBase {
 public:
  explicit CounterOfSource(Source& source)
      : m_Subscription(
            foundation::Subscribe(source.OnAmount, [this](int amount) { IncrementCount(amount); })) {}

 private:
  // The handler captures this, so it must not outlive the counter. Destroying the Unsubscriber
  // removes the handler, and as a member of the derived class it goes before the count in the base
  // does.
  foundation::Unsubscriber m_Subscription;
};

// A card collection in memory. It keeps the order of the vector, so a scripted index picks a known
// card.
struct Cards : foundation::ITaskCards {
  struct Card {
    int id;
    TaskCardType type;
    bool unlocked;
  };
  // With unlockedOnly false, locked cards are listed too; that is the difference between the
  // KillEnemies and UpgradeCard draws.
  std::vector<int> GetCardIds(TaskCardType type, bool unlockedOnly) const override {
    std::vector<int> ids;
    for (const Card& c : cards)
      if (c.type == type && (c.unlocked || !unlockedOnly)) ids.push_back(c.id);
    return ids;
  }
  // Builds the key that the localization looks up: card 3 gives card_3, which reads "Bombard". An
  // id outside the collection gives no key.
  std::optional<std::string> GetCardNameKey(int cardId) const override {
    for (const Card& c : cards)
      if (c.id == cardId) return "card_" + std::to_string(c.id);
    return std::nullopt;
  }
  std::vector<Card> cards;
};

using test_support::ScriptedRandom;

// The task engine with the foundation's own kinds and one counter kind over a test source.
struct TaskEngine : ::testing::Test {
  // Members are built in the order of their declaration, not of this list: now comes before the
  // provider that reads it, and the two registries before the task factory that uses them.
  TaskEngine()
      : dateTime([this] { return now; }),
        conditions(dateTime),
        factory(counters, conditions, &cards, random, &localization) {
    // All four kinds listen to the same source, so one raise reaches every living counter,
    // whatever its kind.
    for (CounterType type : {CounterType::CollectShields, CounterType::KillEnemies,
                             CounterType::UpgradeCard, CounterType::CollectCards}) {
      counters.Register(type, [this](const foundation::CounterParameters&) {
        return foundation::MakeCounter<CounterOfSource>(&source, "Source");
      });
    }
  }

  // Creates a task at difficulty 1, so the target equals the given amount once rounded. The result
  // is null when the factory refuses the setting.
  std::unique_ptr<foundation::TaskBase> Make(
      CounterType type, float amount,
      std::vector<std::shared_ptr<foundation::ConditionSetting>> conditionList = {},
      TaskCardType cardType = TaskCardType::None) {
    foundation::TaskSetting setting;
    setting.m_CounterType = type;
    setting.m_TargetAmount = foundation::ConstantAmount(amount);
    setting.m_TargetCardType = cardType;
    setting.m_ConditionList = std::move(conditionList);
    return factory.CreateTask(setting, 1.0f);
  }
  // Moves the clock first and ticks afterwards, so the provider sees the new time. 23.5 hours are
  // 84,600,000,000 microseconds, which is why the count needs 64 bits.
  void Later(double hours) {
    now += std::chrono::microseconds(static_cast<std::int64_t>(hours * 3600e6));
    dateTime.Tick();
  }

  // Midnight on 1 May 2024. The provider reads this field through its lambda, so a change made
  // here is the time it reports from then on.
  foundation::LocalDateTime now{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}};
  foundation::DateTimeProvider dateTime;
  // Declared ahead of the factories and outliving the tasks, which are locals of the tests: the
  // counters unsubscribe from it when they are destroyed.
  Source source;
  Cards cards;
  foundation::InMemoryLocalization localization{{{"card_3", "Bombard"}}};
  // Tests put fractions from 0 up to 1 in doubles for an amount range, and indexes in ranges for
  // the card draw.
  ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  foundation::TaskFactory factory;
};

TEST_F(TaskEngine, TargetAmountRoundsHalvesToEvenAndAppliesTheRounder) {
  foundation::TaskSetting setting;
  setting.m_TargetAmount = foundation::ConstantAmount(10.0f);
  // 10 times 1.26 is 12.6, which rounds up to 13.
  EXPECT_EQ(setting.CalculateTargetAmount(1.26f, random), 13);
  // 12.5 is an exact half and goes to the even neighbour 12; rounding halves up would give 13.
  EXPECT_EQ(setting.CalculateTargetAmount(1.25f, random), 12);
  setting.m_AmountRounder = 25;  // not applied to a constant
  EXPECT_EQ(setting.CalculateTargetAmount(1.26f, random), 13);

  // Over [100, 200] with a rounder of 25 the five multiples are equally likely, 200 included.
  setting.m_TargetAmount = foundation::TwoConstantsAmount(100.0f, 200.0f);
  // Each multiple owns a share of 0.2. A draw of 0.19 still falls in the first share, 0.2 opens
  // the second, and 0.8 opens the last, so 200 is as likely as 100.
  const std::pair<double, int> draws[] = {{0.0, 100}, {0.19, 100}, {0.2, 125}, {0.5, 150},
                                          {0.79, 175}, {0.8, 200}, {0.999999, 200}};
  for (const auto& [r, expected] : draws) {
    random.doubles = {r};
    EXPECT_EQ(setting.CalculateTargetAmount(1.0f, random), expected) << r;
  }
  // The difficulty scales the range before rounding: [150, 300] gives 150 to 300.
  random.doubles = {0.999999};
  // The scaled range holds seven multiples of 25, from 150 to 300, and the highest draw takes the
  // last.
  EXPECT_EQ(setting.CalculateTargetAmount(1.5f, random), 300);
  random.doubles = {0.0};
  EXPECT_EQ(setting.CalculateTargetAmount(1.5f, random), 150);
}

TEST_F(TaskEngine, CompletesOnceAndKeepsCountingButCannotBeReset) {
  auto task = Make(CounterType::CollectShields, 10);
  ASSERT_TRUE(task);
  int progressed = 0, completed = 0;
  task->OnTaskProgressed.Add([&] { ++progressed; });
  task->OnTaskCompleted.Add([&] { ++completed; });

  source.OnAmount.Invoke(6);
  EXPECT_FLOAT_EQ(task->Progress(), 0.6f);
  // Takes the count from 6 to 13, past the target of 10, and so raises the completion.
  source.OnAmount.Invoke(7);
  // Counting goes on after completion: the progress event is raised a third time, the completion
  // event is not.
  source.OnAmount.Invoke(2);
  EXPECT_EQ(task->CurrentAmount(), 15);
  EXPECT_EQ(progressed, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(task->IsComplete());
  // 15 of 10 would be 1.5; the progress is capped at 1.
  EXPECT_FLOAT_EQ(task->Progress(), 1.0f);

  // On a completed task a reset does nothing: the count stays and no progress event is raised.
  task->Reset();
  EXPECT_EQ(task->CurrentAmount(), 15);
  EXPECT_EQ(progressed, 3);
}

TEST_F(TaskEngine, ForceCompleteRaisesNothing) {
  auto task = Make(CounterType::CollectShields, 3);
  int events = 0;
  task->OnTaskProgressed.Add([&] { ++events; });
  task->OnTaskCompleted.Add([&] { ++events; });
  // Lifts the count to the target without telling any subscriber, so a caller that needs a
  // reaction has to trigger it itself.
  task->ForceComplete();
  EXPECT_TRUE(task->IsComplete());
  EXPECT_EQ(task->CurrentAmount(), 3);
  EXPECT_EQ(events, 0);
}

TEST_F(TaskEngine, CardTargetsAndTheRefusalWhenNoCardIsEligible) {
  cards.cards = {{1, kChampion, false}, {2, kChampion, true}, {3, kChampion, true}};

  random.ranges = {0};  // KillEnemies draws among all cards: the locked one too
  auto kill = Make(CounterType::KillEnemies, 5, {}, kChampion);
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->TargetCardId(), 1);

  // The unlocked champions are cards 2 and 3, so index 1 means card 3. Over the full list it would
  // have been card 2.
  random.ranges = {1};  // UpgradeCard draws among the unlocked cards only
  auto upgrade = Make(CounterType::UpgradeCard, 5, {}, kChampion);
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->TargetCardId(), 3);
  EXPECT_EQ(upgrade->TargetCardType(), kChampion);
  // The target amount, then the target card's name.
  EXPECT_EQ(upgrade->GetDescriptionParameters(), (std::vector<std::string>{"5", "Bombard"}));

  // This counter kind does not aim at a card. The card type in the setting is ignored for the draw
  // and the id stays -1, the value for no target.
  auto other = Make(CounterType::CollectShields, 5, {}, kChampion);
  EXPECT_EQ(other->TargetCardId(), -1);

  // Opened after the successful creations and before the first refusal, so the count at the end
  // covers the three refusals.
  engine::log::Capture log;
  EXPECT_EQ(Make(CounterType::CollectCards, 5, {}, kCannon), nullptr);
  // Since -1 means no target, an entry with that id cannot serve as one and the task is refused.
  cards.cards = {{-1, kCannon, true}};  // the collection lists an entry without a card
  EXPECT_EQ(Make(CounterType::UpgradeCard, 5, {}, kCannon), nullptr);
  // Without a card collection, a kind that needs a target card is refused with a null task instead
  // of being created without one.
  foundation::TaskFactory withoutCards(counters, conditions, nullptr, random);
  foundation::TaskSetting setting;
  setting.m_CounterType = CounterType::KillEnemies;
  setting.m_TargetCardType = kChampion;
  EXPECT_EQ(withoutCards.CreateTask(setting, 1.0f), nullptr);
  // One error for each refusal: no cannon at all, the entry with id -1, and the factory without a
  // collection.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
  EXPECT_TRUE(log.Contains("refused: no unlocked card of type 0 to target"));
}

TEST_F(TaskEngine, RebuildsAStoredTaskSilently) {
  foundation::SerializableTask stored;
  stored.CounterType = CounterType::CollectShields;
  stored.CurrentAmount = 7;
  stored.TargetAmount = 20;
  auto task = factory.CreateTask(stored);
  int events = 0;
  task->OnTaskProgressed.Add([&] { ++events; });
  EXPECT_EQ(task->CurrentAmount(), 7);
  EXPECT_FALSE(task->IsComplete());
  EXPECT_EQ(events, 0);
  // 7 stored plus 13 now makes exactly 20: reaching the target is enough, it need not be exceeded.
  source.OnAmount.Invoke(13);
  EXPECT_TRUE(task->IsComplete());
}

TEST_F(TaskEngine, TimeWindowResetsWhenItRunsOut) {
  auto task = Make(CounterType::CollectShields, 100,
                   {std::make_shared<foundation::CompleteTimeLimitConditionSettings>(24.0f)});
  int progressed = 0;
  task->OnTaskProgressed.Add([&] { ++progressed; });

  // The first check opens the first window (resetting the still empty count) and counts.
  source.OnAmount.Invoke(1);
  EXPECT_EQ(task->CurrentAmount(), 1);
  // The reset that opens the window raises progress once and the counted event raises it again.
  EXPECT_EQ(progressed, 2);
  // Still inside the 24 hour window, so the count goes on from 1 to 2.
  Later(23.5);
  source.OnAmount.Invoke(1);
  EXPECT_EQ(task->CurrentAmount(), 2);
  Later(1.0);  // the window has run out: reset, new window, then this event counts
  source.OnAmount.Invoke(1);
  EXPECT_EQ(task->CurrentAmount(), 1);
  auto* condition = dynamic_cast<foundation::ConditionTimeLimit*>(task->Conditions()[0].get());
  ASSERT_TRUE(condition);
  // The new window runs from the moment of the reset, 24.5 hours after the first event, and not
  // from the old expiry: it ends at 48.5 hours, not at 48.
  EXPECT_EQ(condition->ExpirationTime(), now + std::chrono::hours(24));
}

TEST_F(TaskEngine, ClosedGateAndMissingGateCountNothing) {
  auto counter = counters.CreateCounter(CounterType::CollectShields, -1, TaskCardType::None, {});
  int raised = 0;
  counter->OnCounterProgress.Add([&] { ++raised; });
  // No gate has been set yet. A counter without one counts nothing, as if the gate were closed.
  source.OnAmount.Invoke(1);
  counter->SetCanProgress([] { return false; });
  source.OnAmount.Invoke(1);
  EXPECT_EQ(counter->Count(), 0);
  EXPECT_EQ(raised, 0);
}

TEST_F(TaskEngine, CounterRegistryRefusesWhatItDoesNotBuild) {
  // These kinds belong to the enumeration but cannot be built. std::out_of_range derives from
  // std::logic_error, so this check would accept either of them.
  EXPECT_THROW(counters.CreateCounter(CounterType::CollectCoins, -1, TaskCardType::None, {}),
               std::logic_error);
  EXPECT_THROW(counters.CreateCounter(CounterType::CollectStars, -1, TaskCardType::None, {}),
               std::logic_error);
  // The values next to both ends of the enumeration, whose last kind used here is WinSeason with
  // 13.
  for (int outside : {14, -1}) {
    EXPECT_THROW(
        counters.CreateCounter(static_cast<CounterType>(outside), -1, TaskCardType::None, {}),
        std::out_of_range)
        << outside;
  }

  // A kind of the enumeration that this run does not wire: a counter that never counts.
  engine::log::Capture log;
  EXPECT_FALSE(counters.IsRegistered(CounterType::WinSeason));
  auto unwired = counters.CreateCounter(CounterType::WinSeason, -1, TaskCardType::None, {});
  ASSERT_TRUE(unwired);
  // The gate is opened so that the count of 0 can only come from the lack of a source.
  unwired->SetCanProgress([] { return true; });
  source.OnAmount.Invoke(4);
  EXPECT_EQ(unwired->Count(), 0);
  EXPECT_TRUE(log.Contains("No counter is registered for counter type 13"));

  // So does a wired kind whose source is not part of this run.
  counters.Register(CounterType::WinSeason, [](const foundation::CounterParameters&) {
    return foundation::MakeCounter<CounterOfSource>(static_cast<Source*>(nullptr), "Source");
  });
  // Being registered says only that a builder exists, not that its counter has a source.
  EXPECT_TRUE(counters.IsRegistered(CounterType::WinSeason));
  EXPECT_TRUE(counters.CreateCounter(CounterType::WinSeason, -1, TaskCardType::None, {}));
  EXPECT_TRUE(log.Contains("Source is not available in this game: the counter never counts"));

  // Registering a builder does not widen the accepted range: creating a counter of type 14 still
  // throws.
  counters.Register(static_cast<CounterType>(14), [](const foundation::CounterParameters&) {
    return std::unique_ptr<foundation::ICounter>();
  });
  EXPECT_THROW(counters.CreateCounter(static_cast<CounterType>(14), -1, TaskCardType::None, {}),
               std::out_of_range);
}

TEST_F(TaskEngine, CounterRegistryHandsTheTaskParametersOn) {
  foundation::CounterParameters seen;
  counters.Register(CounterType::WinSeason, [&](const foundation::CounterParameters& p) {
    // Copied out of the builder so that the values can be compared after the call has returned.
    seen = p;
    return std::make_unique<foundation::CounterWithoutSource>();
  });
  counters.CreateCounter(CounterType::WinSeason, 8, kChampion, {5, 2024});
  EXPECT_EQ(seen.TargetCardId, 8);
  EXPECT_EQ(seen.CardType, kChampion);
  EXPECT_EQ(seen.SeasonData, (foundation::OnSeasonWonData{5, 2024}));
}

TEST_F(TaskEngine, ConditionRegistryRefusesWhatItDoesNotBuild) {
  // A kind that is known but not built here gives a logic_error, while a kind with no registered
  // builder gives out_of_range.
  EXPECT_THROW(conditions.CreateCondition(foundation::ConditionSpecificDate()), std::logic_error);
  // Kinds that follow other parts' events are not the foundation's to build.
  EXPECT_THROW(conditions.CreateCondition(foundation::DontLoseConditionSetting()),
               std::out_of_range);
  EXPECT_THROW(conditions.CreateCondition(foundation::SerializableDontLoseCondition()),
               std::out_of_range);
  EXPECT_EQ(foundation::ConditionConfigFactory::CreateConditionConfig(
                foundation::ConditionTypes::DayStreak),
            nullptr);
  // The name is the type name without the word Condition, wherever it stands in it. The refusal
  // message below prints this name.
  EXPECT_EQ(foundation::CompleteTimeLimitConditionSettings().m_Name, "CompleteTimeLimitSettings");
  EXPECT_EQ(foundation::DontLoseConditionSetting().m_Name, "DontLoseSetting");
  EXPECT_EQ(foundation::ConditionSettingUseCard().m_Name, "SettingUseCard");
  EXPECT_EQ(foundation::ConditionSpecificDate().m_Name, "SpecificDate");

  // A refused condition refuses the new task; a stored one that cannot be rebuilt is dropped.
  conditions.RegisterSetting<foundation::DontLoseConditionSetting>(
      [](const foundation::DontLoseConditionSetting&) {
        // A builder that returns null stands for a condition that is refused, as opposed to a kind
        // without a builder, which throws.
        return std::shared_ptr<foundation::IConditionBase>();
      });
  conditions.RegisterStored<foundation::SerializableDontLoseCondition>(
      [](const foundation::SerializableDontLoseCondition&) {
        return std::shared_ptr<foundation::IConditionBase>();
      });
  engine::log::Capture log;
  EXPECT_EQ(Make(CounterType::CollectShields, 3,
                 {std::make_shared<foundation::DontLoseConditionSetting>()}),
            nullptr);
  EXPECT_TRUE(log.Contains("its DontLoseSetting condition cannot be made"));
  foundation::SerializableTask stored;
  stored.CounterType = CounterType::CollectShields;
  stored.CurrentAmount = 2;
  stored.Conditions = {{std::make_shared<foundation::SerializableDontLoseCondition>()},
                       {std::make_shared<foundation::SerializableTimeLimitCondition>()}};
  // Only the condition that cannot be rebuilt is lost: the task keeps its count of 2 and its time
  // limit.
  auto task = factory.CreateTask(stored);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->CurrentAmount(), 2);
  ASSERT_EQ(task->Conditions().size(), 1u);
  EXPECT_TRUE(dynamic_cast<foundation::ConditionTimeLimit*>(task->Conditions()[0].get()));
}

TEST_F(TaskEngine, StoredTaskKeepsItsFieldsAndTimeWindow) {
  cards.cards = {{8, kCannon, true}};
  random.ranges = {0};
  auto task = Make(CounterType::UpgradeCard, 4,
                   {std::make_shared<foundation::CompleteTimeLimitConditionSettings>(12.0f)},
                   kCannon);
  ASSERT_TRUE(task);
  // Opens the time window and then counts 1. The expiry checked below is set by this event, so it
  // must come before the task is stored.
  source.OnAmount.Invoke(1);

  foundation::SerializableTask stored;
  stored.OverrideValues(*task);
  // Goes through text and back, so only what the written JSON really carries can pass the checks.
  auto json = nlohmann::json::parse(stored.ToJson().dump());
  // This 8 is the number of UpgradeCard; the next 8 is the id of the card. Kinds are stored as
  // numbers, so renumbering the enumeration would change the meaning of stored tasks.
  EXPECT_EQ(json["CounterType"], 8);
  EXPECT_EQ(json["TargetCardId"], 8);
  EXPECT_EQ(json["TargetCardType"], 0);
  // A condition is stored as a string that itself holds JSON, so it has to be parsed a second
  // time.
  const std::string first = json["Conditions"][0].get<std::string>();
  // Searching backwards from position 0 can only match at the start, so this tests a prefix: the
  // type has to be the first key.
  EXPECT_EQ(first.rfind("{\"$type\":\"SerializableConditions.SerializableTimeLimitCondition, "
                        "SerializableConditions\"",
                        0),
            0u)
      << first;

  auto back = foundation::SerializableTask::FromJson(json);
  EXPECT_EQ(back.TargetCardType, kCannon);
  ASSERT_EQ(back.Conditions.size(), 1u);
  auto* timeLimit =
      dynamic_cast<foundation::SerializableTimeLimitCondition*>(back.Conditions[0].Condition.get());
  ASSERT_TRUE(timeLimit);
  EXPECT_FLOAT_EQ(timeLimit->Hours, 12.0f);
  // The expiry is stored as a point in time; loading the task does not start the window afresh.
  EXPECT_EQ(timeLimit->ExpirationTime, now + std::chrono::hours(12));

  auto rebuilt = factory.CreateTask(back);
  EXPECT_EQ(rebuilt->CurrentAmount(), 1);
  EXPECT_EQ(rebuilt->TargetCardId(), 8);
  EXPECT_EQ(rebuilt->TargetCardType(), kCannon);
  ASSERT_EQ(rebuilt->Conditions().size(), 1u);
}

TEST_F(TaskEngine, UnknownStoredConditionTypeIsDropped) {
  // The target card fields are left out, and reading the task still succeeds.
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
  // Only the second entry survives. Its type name has another namespace than the one written when
  // a task is stored, and it is still recognised.
  ASSERT_EQ(stored.Conditions.size(), 1u);
  EXPECT_EQ(stored.Conditions[0].Condition->Type(), foundation::ConditionTypes::DontLose);
  EXPECT_TRUE(log.Contains("unknown type \"System.Diagnostics.Process, System\""));
  // One error for the unknown type and one for the text that is not JSON. Neither stops the other
  // conditions from being read.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

// The game events bus calls the handlers registered when a raise began, so one removed during
// the raise may still be called by it: a subscription whose owner is gone must then do nothing.
TEST(TaskSubscription, HandlerRemovedDuringASnapshotRaiseDoesNothing) {
  engine::Event<void(int)> bus(engine::EventDispatch::Snapshot);
  auto owner = std::make_unique<int>(0);
  // Held by pointer so that the first handler can destroy the subscription in the middle of a
  // raise.
  auto later = std::make_unique<foundation::Unsubscriber>();
  // Subscribed first, so it runs first and removes both the second subscription and the object
  // that handler writes to.
  foundation::Unsubscriber first = foundation::Subscribe(bus, [&](int) {
    later.reset();
    owner.reset();
  });
  // Taken before the raise, because owner is empty by the time the second handler would use it.
  int* seen = owner.get();
  *later = foundation::Subscribe(bus, [&, seen](int v) { *seen += v; });  // would use freed memory
  bus.Invoke(3);
  EXPECT_EQ(owner, nullptr);
  // Only the first subscription is left, since the second was removed while the raise was under
  // way.
  EXPECT_EQ(bus.Count(), 1u);
}

}  // namespace
