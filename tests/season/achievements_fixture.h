/*
 * Sets up an achievements manager over real task, counter and condition factories, with its
 * surroundings replaced by recorders the tests can read. A test raises kills on an event, the
 * counters made by the factory add them up, and the manager reports through callbacks that append
 * to plain vectors. Construction only prepares the configs; Start builds the manager, so a derived
 * fixture can add sections in between.
 */
#pragma once
// Achievements over real tasks: one battle section of kill achievements (10, 20 and a single-commit
// 100), a kill source that counts, a scripted date, and what the manager saves, toasts and tracks.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/achievements_manager.h"
#include "tests/support/scripted_random.h"

namespace season::test_support {

using foundation::CounterType;

struct Kills {
  engine::Event<void(int)> OnKill;
};

class KillCounter final : public foundation::CounterBase {
 public:
  explicit KillCounter(Kills& kills)
      : m_Subscription(foundation::Subscribe(kills.OnKill, [this](int n) { IncrementCount(n); })) {}

 private:
  // The handler captures this, so the subscription is held as a member and shares the counter's
  // lifetime.
  foundation::Unsubscriber m_Subscription;
};

struct Tracking final : foundation::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

// All configs share one name key and one counter type, so a single kill event advances every
// achievement and only the targets set them apart.
inline AchievementConfig Config(int id, float target, bool singleCommit = false) {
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
  // The provider asks for now through the lambda, so a test can move the date by assigning the
  // member.
  Achievements()
      : dateTime([this] { return now; }),
        conditions(dateTime),
        tasks(counters, conditions, nullptr, random) {
    // Each counter made here listens to the same kills member, whatever parameters it is asked for
    // with.
    counters.Register(CounterType::KillEnemies, [this](const foundation::CounterParameters&) {
      return foundation::MakeCounter<KillCounter>(&kills, "Kills");
    });
    AchievementSectionConfig battle;
    battle.m_Section = EAchievementSections::Battle;
    battle.m_Configs = {Config(1, 10), Config(2, 20), Config(3, 100, /*singleCommit=*/true)};
    sections = {battle};
  }

  AchievementsManager& Start(bool enabled = true) {
    // Each save is stored as JSON at the moment it happens, so later changes to the data cannot
    // alter an earlier entry.
    manager = std::make_unique<AchievementsManager>(
        enabled, sections, record, [this](const AchievementsData& d) { saved.push_back(d.ToJson()); },
        tasks, dateTime, &localization, &tracking, [] { return 7; },
        [this](const Achievement& a, const std::string& name) {
          toasts.push_back(std::to_string(a.Id()) + ":" + name);
        });
    // Added before Initialize, so an unlock raised during it would be recorded too.
    manager->OnAchievementUnlocked.Add([this](int n) { unlocked.push_back(n); });
    manager->Initialize();
    return *manager;
  }
  // Start must have run, and the index is not checked. It counts within the first section, so
  // At(0) is the achievement with id 1.
  Achievement& At(int i) { return *manager->AchievementsSections()[0].m_Achievements[i]; }

  foundation::LocalDateTime now{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}};
  // Declaration order matters from here on: tasks is built from the counters, conditions and
  // random source above it.
  foundation::DateTimeProvider dateTime;
  Kills kills;
  ::test_support::ScriptedRandom random;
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
  // Declared last, so it is destroyed first, while the factories, clock, localization and tracking
  // it was given still exist.
  std::unique_ptr<AchievementsManager> manager;
};

}  // namespace season::test_support
