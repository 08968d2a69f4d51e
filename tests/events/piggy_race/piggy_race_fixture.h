#pragma once
// A piggy race on a hand-set clock: the real manager over a record in memory, with a rival
// pool, a coin balance, a base that spends bricks, a rewards manager and a tracker that record
// what they get, and the desktop notification manager (which keeps what is scheduled).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/events/event_clock.h"
#include "engine/prefs/memory_player_prefs.h"
#include "events/piggy_race/piggy_race_manager.h"
#include "foundation/localization/i_localization.h"
#include "game/economy/i_currency_manager.h"
#include "home/i_diorama_manager.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_manager.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "platform/notifications/notification_facades.h"
#include "support/fake_economy.h"

namespace events::test_support {

// Slots drawn in a cycle over the pool, repeating themselves, as a random source may.
struct FakeRivalPool final : IPiggyRaceRivalPool {
  int size = 120;
  int next = 0;
  int draws = 0;
  int PoolSize() const override { return size; }
  int GetRandomRivalId() override {
    ++draws;
    const int id = (next * 7) % size;
    next = (next + 1) % 5 == 0 ? next + 1 : next;  // repeats a slot now and then
    ++next;
    return id;
  }
  game::UserProfile GetRival(int id) override {
    game::UserProfile profile;
    profile.Name = "Rival " + std::to_string(id);
    profile.AvatarId = "AvatarsMale_1";
    return profile;
  }
};

struct FakeDiorama final : home::IDioramaManager {
  int Resources() const override { return 0; }
  void SpendResources(int amount) override { OnResourcesSpent.Invoke(amount); }
  bool CanSpendResources() const override { return true; }
  void AttackAndStealResourcesFromDiorama(int) override {}
  bool CanDioramaBeRepaired() const override { return false; }
  void RepairDiorama() override {}
  void RepairDioramaBySpendingResources() override {}
  int RepairPrice() const override { return 0; }
};

using FakeRewards = ::test_support::FakeRewards;

// The stars granted, each checked to be stars granted by the race.
inline std::vector<int> RaceStars(const FakeRewards& rewards) {
  for (const FakeRewards::Grant& g : rewards.given) {
    EXPECT_EQ(g.location, game::EGameLocation::PiggyRace);
    EXPECT_EQ(g.type, game::ERewardConfigType::Stars);
  }
  return rewards.Amounts();
}

struct FakeTracking final : foundation::ITrackingManager {
  struct Sent {
    std::string name;
    std::map<std::string, std::string> properties;
  };
  std::vector<Sent> sent;
  void TrackCustomEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
    sent.push_back({name, p});
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& s : sent) n += s.name == name;
    return n;
  }
};

struct RaceFixture {
  FakeClock clock;
  PiggyRaceConfiguration config;
  // When set, the race reads this configuration instead of `config`.
  const IPiggyRaceConfiguration* configInForce = nullptr;
  PiggyRaceData data;
  FakeRivalPool rivals;
  game::InMemoryCurrencyManager currency{0};
  FakeDiorama diorama;
  FakeRewards rewards;
  FakeTracking tracking;
  platform::GameNotificationsManager notificationsManager;
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::InMemoryLocalization localization{{{PiggyRaceNotifications::MidPotUpdateTitleKey, "Pot {0}"}}};
  PiggyRaceNotifications notifications{notificationsManager, prefs, &localization};
  float deltaTime = 0.1f;
  IPiggyRaceBackendManager* backend = nullptr;
  bool backendEnabled = false;
  std::unique_ptr<PiggyRaceManager> manager;

  RaceFixture() { notificationsManager.Initialize({}); }

  // A new manager over the same record, as at a start of the game.
  PiggyRaceManager& Start() {
    if (manager) manager->Dispose();
    manager = std::make_unique<PiggyRaceManager>(PiggyRaceManager::Dependencies{
        data, configInForce ? *configInForce : config, notifications, clock.provider, rivals, currency, diorama,
        rewards, nullptr, &tracking,
        nullptr, backend, backendEnabled, [this] { return deltaTime; }, 7u});
    manager->Initialize();
    return *manager;
  }
  void Frame() {
    clock.provider.Tick();
    manager->Tick();
  }
  bool Scheduled(const char* key) const {
    return notificationsManager.Pending().count(PiggyRaceNotifications::NotificationId(key)) == 1;
  }
};

}  // namespace events::test_support
