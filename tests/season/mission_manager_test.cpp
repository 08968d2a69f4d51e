/*
 * Checks the life of the daily missions: drawing, storing, renewal, claiming and skipping. The
 * tests run the real manager, factories and timer over a settable clock, an in-memory store and
 * scripted random numbers. Kills travel through an event to the counters inside the missions'
 * tasks, and the manager writes the missions to the store, from which the next Start reads them.
 * Scripted draws and the clock have to be set before the call that uses them. The last tests call
 * the factory directly.
 */
#include "season/mission_manager.h"

#include <chrono>
#include <set>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "season/mission_factory.h"
#include "tests/support/fake_economy.h"
#include "tests/support/scripted_random.h"

namespace season {
namespace {

using namespace std::chrono;
using foundation::CounterType;
using foundation::LocalDateTime;

LocalDateTime At(int y, unsigned mo, unsigned d, int h, int mi = 0) {
  return LocalDateTime{local_days{year{y} / month{mo} / day{d}}} + hours(h) + minutes(mi);
}

struct Kills {
  engine::Event<void(int)> OnKill;
};

// Adds the size of a kill event to its count. The handler captures this, so the subscription is a
// member and ends together with the counter.
class KillCounter final : public foundation::CounterBase {
 public:
  explicit KillCounter(Kills& kills)
      : m_Subscription(foundation::Subscribe(kills.OnKill, [this](int n) { IncrementCount(n); })) {}

 private:
  foundation::Unsubscriber m_Subscription;
};

struct Tracking final : foundation::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

// Builds a kill mission with a fixed target and a reward of 100 coins times the id: setting 3 pays
// 300.
MissionSetting Setting(int id, float target, std::string key = "Kill {0} enemies") {
  MissionSetting s;
  s.Id = id;
  s.m_VisualSettings.m_MissionLocalizationKey = std::move(key);
  s.m_Reward = std::make_shared<game::CoinsRewardConfig>(100 * id);
  s.m_TaskSetting.m_CounterType = CounterType::KillEnemies;
  s.m_TaskSetting.m_TargetAmount = foundation::ConstantAmount(target);
  return s;
}

// Wires the real mission classes together. The clock value, store and factories are declared
// before the manager, so the manager is destroyed first and never outlives what it refers to.
class DailyMissions : public ::testing::Test {
 protected:
  DailyMissions()
      : dateTime([this] { return now; }),
        conditions(dateTime),
        tasks(counters, conditions, nullptr, random),
        factory(tasks, random),
        timer(dateTime) {
    // What the store held at each grant.
    rewards.onGiven = [this](const ::test_support::FakeRewards::Grant& grant) {
      EXPECT_EQ(grant.location, game::EGameLocation::Mission);
      // Copies the stored text at the moment of the grant, because by the end of a claim the order
      // of storing and granting can no longer be seen.
      storedAtGrant.push_back(prefs.GetString(MissionsPersistence::MissionSavingKey));
    };
    // A new counter is made for each request, so missions count the same kills separately.
    counters.Register(CounterType::KillEnemies, [this](const foundation::CounterParameters&) {
      return foundation::MakeCounter<KillCounter>(&kills, "Kills");
    });
    // Settings 1 to 5 get the targets 2, 4, 6, 8 and 10.
    for (int id = 1; id <= 5; ++id) config.m_MissionConfigs.push_back(Setting(id, 2.0f * id));
  }

  // Plays a game start. The old manager is destroyed before the new one is built, so two never
  // listen to the same kills; the store is left as it was, which makes a second call a restart.
  MissionManager& Start(bool seasonPassEnabled = false) {
    manager.reset();
    manager = std::make_unique<MissionManager>(seasonPassEnabled, factory, timer, config, dateTime,
                                               prefs, coins, &tracking, nullptr);
    manager->InitMissions();
    return *manager;
  }
  // The value changes before the tick, so whatever the tick reaches already reads the new time.
  void SetNow(LocalDateTime t) {
    now = t;
    dateTime.Tick();
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& m : manager->DailyMissions()) ids.push_back(m->SettingsId());
    return ids;
  }

  LocalDateTime now = At(2024, 5, 1, 12);
  foundation::DateTimeProvider dateTime;
  Kills kills;
  test_support::ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions;
  foundation::TaskFactory tasks;
  MissionFactory factory;
  MissionTimer timer;
  MissionsConfig config;
  engine::prefs::MemoryPlayerPrefs prefs;
  ::test_support::FakeWallet coins;
  ::test_support::FakeRewards rewards;
  std::vector<std::string> storedAtGrant;
  Tracking tracking;
  std::unique_ptr<MissionManager> manager;
};

TEST_F(DailyMissions, FirstStartStoresThreeTextsAndRaisesNewThenReset) {
  std::vector<std::string> events;
  // Start is not used here because InitMissions raises both events, and the listeners have to be
  // added before it runs.
  manager = std::make_unique<MissionManager>(false, factory, timer, config, dateTime, prefs, coins,
                                             &tracking, nullptr);
  manager->OnNewMissionsAvailable.Add([&] { events.push_back("new"); });
  manager->OnMissionsReset.Add([&] { events.push_back("reset"); });
  // Each number is an index into the settings not drawn yet: 4 of 1..5 is 5, 0 of 1..4 is 1, and 1
  // of 2, 3, 4 is 3.
  random.ranges = {4, 0, 1};  // settings 5, 1, 3
  manager->InitMissions();

  EXPECT_EQ(events, (std::vector<std::string>{"new", "reset"}));
  EXPECT_EQ(Ids(), (std::vector<int>{5, 1, 3}));
  const std::string stored = prefs.GetString(MissionsPersistence::MissionSavingKey);
  // A separator follows each text, the last one included, so three missions give three of them.
  ASSERT_EQ(std::count(stored.begin(), stored.end(), ';'), 3);
  EXPECT_EQ(stored.back(), ';');
  EXPECT_EQ(stored.rfind("{\"SettingsId\":5,\"Task\":", 0), 0u);
  EXPECT_EQ(prefs.GetInt(MissionsPersistence::DaySavingKey), 1);
  EXPECT_EQ(manager->DailyMissions()[0]->Description(), "Kill 10 enemies");
}

// The store keeps the day of the month alone. June 1st therefore counts as the same day as May 1st
// and keeps the missions, while one minute past midnight on May 2nd renews them.
TEST_F(DailyMissions, RestartKeepsOrRenewsByDayOfMonth) {
  struct Case {
    const char* name;
    LocalDateTime restart;
    bool kept;
  };
  const Case cases[] = {
      {"same day", At(2024, 5, 1, 23), true},
      {"next day", At(2024, 5, 2, 0, 1), false},
      {"next month, same day", At(2024, 6, 1, 9), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.DeleteAll();
    SetNow(At(2024, 5, 1, 12));
    random.ranges = {0, 0, 0};  // settings 1, 2, 3
    Start();
    kills.OnKill.Invoke(2);  // completes setting 1 (target 2)
    manager->DailyMissions()[0]->Claim();
    // Puts the claim and the progress into the store before the restart, which reads nothing else.
    manager->SaveMissions();

    SetNow(c.restart);
    random.ranges = {4, 3, 2};  // settings 5, 4, 3 if drawn again
    Start();
    if (c.kept) {
      EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
      EXPECT_TRUE(manager->DailyMissions()[0]->IsClaimed());
      // The two kills counted for setting 2 as well, leaving it at 2 of 4.
      EXPECT_EQ(manager->DailyMissions()[1]->CurrentAmount(), 2);
    } else {
      EXPECT_EQ(Ids(), (std::vector<int>{5, 4, 3}));
      EXPECT_FALSE(manager->DailyMissions()[2]->IsClaimed());
    }
  }
}

// At 03:00 the reset event fires in both rounds, but a kill made at 01:00 keeps the old missions,
// so a player who is active after midnight does not lose them.
TEST_F(DailyMissions, RenewalAt3AmUnlessProgressAfterMidnight) {
  for (bool progressAfterMidnight : {false, true}) {
    SCOPED_TRACE(progressAfterMidnight);
    prefs.DeleteAll();
    SetNow(At(2024, 5, 1, 22));
    random.ranges = {0, 0, 0};
    Start();
    int resets = 0;
    // Added after Start, so the reset raised by the first creation is not counted.
    manager->OnMissionsReset.Add([&] { ++resets; });
    SetNow(At(2024, 5, 2, 1));
    if (progressAfterMidnight) kills.OnKill.Invoke(1);
    timer.Tick();
    EXPECT_EQ(resets, 0);
    SetNow(At(2024, 5, 2, 2, 59));
    timer.Tick();
    EXPECT_EQ(resets, 0);
    random.ranges = {4, 3, 2};
    SetNow(At(2024, 5, 2, 3));
    timer.Tick();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Ids(), progressAfterMidnight ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{5, 4, 3}));
    // Fires once per arming.
    SetNow(At(2024, 5, 3, 4));
    // More than a day later the timer stays silent, as nothing armed it again after the first
    // renewal.
    timer.Tick();
    EXPECT_EQ(resets, 1);
  }
}

// Each mission is stored claimed before its reward is granted, so a kill between the two can
// lose a grant but never grant one twice.
TEST_F(DailyMissions, ClaimStoresEachMissionClaimedBeforeItsRewardAndGlobalRewardOnce) {
  random.ranges = {0, 0, 0};  // settings 1, 2, 3: targets 2, 4, 6
  Start();
  // Six kills reach the targets 2, 4 and 6, so all three missions can be claimed at once.
  kills.OnKill.Invoke(6);
  EXPECT_TRUE(manager->IsClaimableMissionsAvailable());

  EXPECT_EQ(ClaimDailyMissions(*manager, rewards, 2, true), "1,2,3,");
  EXPECT_EQ(rewards.Amounts(), (std::vector<int>{100, 200, 300}));
  for (const auto& grant : rewards.given) EXPECT_EQ(grant.multiplier, 2);
  ASSERT_EQ(storedAtGrant.size(), 3u);
  // At grant i, missions 0 to i must already be stored as claimed: the second grant checks the
  // first two texts. Later missions are not checked, since their turn has not come.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string text = storedAtGrant[i];
    std::size_t begin = 0;
    for (std::size_t k = 0; k <= i; ++k) {
      // Splitting at the separator works because a separator inside a text is stored escaped.
      const std::size_t end = text.find(';', begin);
      const auto piece = nlohmann::json::parse(text.substr(begin, end - begin));
      EXPECT_TRUE(piece.at("IsClaimed").get<bool>()) << "grant " << i << " mission " << k;
      begin = end + 1;
    }
  }
  EXPECT_EQ(coins.coins, 4000);  // global 2000 x 2
  ASSERT_EQ(tracking.events.size(), 1u);
  EXPECT_EQ(tracking.events[0].second.at("mission_ids"), "1,2,3,");
  EXPECT_FALSE(manager->IsClaimableMissionsAvailable());

  // A second claim finds nothing left, and the wallet must stay at 4000: the global reward is paid
  // once per set of missions.
  EXPECT_EQ(ClaimDailyMissions(*manager, rewards, 2, true), "");
  EXPECT_EQ(coins.coins, 4000);
}

// A session that runs past the daily renewal gets the new day's global reward too.
TEST_F(DailyMissions, GlobalRewardReturnsWithNewMissions) {
  random.ranges = {0, 0, 0};
  Start();
  kills.OnKill.Invoke(6);
  ClaimDailyMissions(*manager, rewards, 1, false);
  EXPECT_EQ(coins.coins, 2000);

  // The last kills were at noon the day before, so 03:00 brings new missions. Settings 1, 2 and 3
  // are drawn again with their counts at zero, and six more kills complete them for another 2000
  // coins.
  SetNow(At(2024, 5, 2, 3));
  random.ranges = {0, 0, 0};
  timer.Tick();
  kills.OnKill.Invoke(6);
  ClaimDailyMissions(*manager, rewards, 1, false);
  EXPECT_EQ(coins.coins, 4000);
}

// The separator is written as a JSON unicode escape, so the two in the note do not split the text
// and the stored string has just the two real ones. Parsing turns the escape back into the
// character.
TEST(MissionsPersistence, SeparatorInsideATextIsEscapedAndReadsBack) {
  const std::vector<nlohmann::ordered_json> texts = {
      {{"SettingsId", 1}, {"Note", "a;b;"}}, {{"SettingsId", 2}}};
  const std::string stored = MissionsPersistence::JoinStoredTexts(texts);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'), 2);
  EXPECT_NE(stored.find("a\\u003bb\\u003b"), std::string::npos);

  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString(MissionsPersistence::MissionSavingKey, stored);
  const auto loaded = MissionsPersistence::LoadMission(prefs);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].SettingsId, 1);
  EXPECT_EQ(loaded[1].SettingsId, 2);
  EXPECT_EQ(nlohmann::json::parse(stored.substr(0, stored.find(';'))).at("Note"), "a;b;");
}

TEST_F(DailyMissions, SkipReplacesOnlyThatMissionWithOneNotInTheList) {
  random.ranges = {0, 0, 0};  // 1, 2, 3
  Start();
  // The mission being replaced is excluded too, so setting 2 cannot come straight back.
  random.ranges = {1};  // among 4 and 5: 5
  manager->ReplaceMission(1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 5, 3}));
}

TEST_F(DailyMissions, ClaimableNeedsACompleteUnclaimedMission) {
  EXPECT_FALSE(NullMissionManager{}.IsClaimableMissionsAvailable());
  random.ranges = {0, 0, 0};
  Start();
  EXPECT_FALSE(manager->IsClaimableMissionsAvailable());
  kills.OnKill.Invoke(2);
  EXPECT_TRUE(manager->IsClaimableMissionsAvailable());
  // Setting 2 stands at 2 of 4 and setting 3 at 2 of 6, so claiming the first mission leaves
  // nothing to claim.
  manager->DailyMissions()[0]->Claim();
  EXPECT_FALSE(manager->IsClaimableMissionsAvailable());
}

// With the season pass on, the daily missions stay out of the way: none are created, and kills
// store nothing.
TEST_F(DailyMissions, SeasonPassOnNeverWrites) {
  Start(/*seasonPassEnabled=*/true);
  kills.OnKill.Invoke(10);
  EXPECT_FALSE(prefs.HasKey(MissionsPersistence::MissionSavingKey));
  EXPECT_TRUE(manager->DailyMissions().empty());
}

TEST_F(DailyMissions, TooSmallPoolGivesNoMissionsAndMissingSettingIsDropped) {
  // Two settings cannot fill three missions, and the result is an empty list, not a shorter one.
  config.m_MissionConfigs.resize(2);
  Start();
  EXPECT_TRUE(manager->DailyMissions().empty());

  config.m_MissionConfigs = {Setting(1, 2), Setting(2, 2), Setting(3, 2)};
  prefs.DeleteAll();
  Start();
  // Setting 2 disappears from the configuration while the store still names it. The restart on the
  // same day drops that mission and keeps the other two without drawing a replacement.
  config.m_MissionConfigs.erase(config.m_MissionConfigs.begin() + 1);
  Start();
  EXPECT_EQ(manager->DailyMissions().size(), 2u);
}


std::vector<int> IdsOf(const MissionList& list) {
  std::vector<int> ids;
  for (const auto& m : list) ids.push_back(m->SettingsId());
  return ids;
}

TEST_F(DailyMissions, FactoryDrawsDistinctSettingsAndRefusesTooSmallAPool) {
  random.ranges = {4, 0, 1};  // from 1..5: 5, then 1, then 3
  std::optional<MissionList> three = factory.CreateMissions(3, config.m_MissionConfigs, true, 1.0f);
  ASSERT_TRUE(three);
  EXPECT_EQ(IdsOf(*three), (std::vector<int>{5, 1, 3}));

  const std::vector<MissionSetting> pool{Setting(1, 2), Setting(2, 2), Setting(3, 2)};
  // A pool of exactly three is used up completely: index 2 gives 3, index 1 of the remaining 1 and
  // 2 gives 2, and then 1 is left.
  random.ranges = {2, 1, 0};
  std::optional<MissionList> all = factory.CreateMissions(3, pool, true, 1.0f);
  ASSERT_TRUE(all);
  EXPECT_EQ(IdsOf(*all), (std::vector<int>{3, 2, 1}));

  engine::log::Capture log;
  // Asking for more missions than there are settings gives no list at all and logs both counts.
  EXPECT_FALSE(factory.CreateMissions(4, pool, true, 1.0f));
  EXPECT_TRUE(log.Contains(" 4 is higher than Available missions count 3"));
}

TEST_F(DailyMissions, ASingleDrawSkipsTheCurrentSettingsAndIsRefusedWhenNoneIsLeft) {
  const std::vector<MissionSetting> pool{Setting(1, 2), Setting(2, 2), Setting(3, 2), Setting(4, 2)};
  random.ranges = {0, 1, 2};
  std::optional<MissionList> current = factory.CreateMissions(3, pool, true, 1.0f);
  ASSERT_TRUE(current);
  // Setting 4 is the one setting not in the list, so the draw must give it whichever index is
  // scripted.
  for (int i = 0; i < 4; ++i) {
    random.ranges = {i};
    std::unique_ptr<IMission> single = factory.GetSingleMission(*current, pool, true);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->SettingsId(), 4);
  }
  // With setting 4 added, the whole pool is in use, so the next draw has to return null and log
  // one error.
  current->push_back(factory.GetSingleMission(*current, pool, true));
  engine::log::Capture log;
  EXPECT_EQ(factory.GetSingleMission(*current, pool, true), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

}  // namespace
}  // namespace season
