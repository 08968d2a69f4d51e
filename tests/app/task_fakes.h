/*
 * Stands in for the services behind the task engine, with state that a test sets directly. The
 * events come from the base interfaces, and a test raises them itself; changing a field here
 * raises nothing. The armory answers queries from its own list of cards, and the clock moves only
 * when told to.
 */
#pragma once
// Small stand-ins for the services whose events tasks count and follow.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_armory_manager.h"
#include "events/i_piggy_race_manager.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/utils/random_source.h"
#include "home/i_diorama_progress.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/i_level_generator.h"
#include "online/i_player_shield_manager.h"
#include "season/i_seasons_events_communicator.h"
#include "tests/support/scripted_random.h"

namespace test_support {

// The getters read public fields, so a test can change a level after the card was added and the
// next query sees it.
struct Card : game::ICardData {
  Card(int id, game::CardType type, int level = 1, int maxLevel = 10, bool unlocked = true)
      : id(id), type(type), level(level), maxLevel(maxLevel), unlocked(unlocked) {}
  int Id() const override { return id; }
  int ReferenceId() const override { return id; }
  game::CardType Type() const override { return type; }
  int Level() const override { return level; }
  int MaxLevel() const override { return maxLevel; }
  std::string CardNameKey() const override { return "card_" + std::to_string(id); }
  int id;
  game::CardType type;
  int level;
  int maxLevel;
  bool unlocked;
};

// Owns its cards and answers by scanning them in the order they were added, so a pick by index is
// predictable.
struct Armory : collection::IArmoryManager {
  // Null when nothing was selected for the type; adding a card does not select it.
  const game::ICardData* GetSelectedCard(game::CardType type) const override {
    auto it = selected.find(type);
    return it == selected.end() ? nullptr : it->second;
  }
  bool IsCardTypeAvailable(game::CardType) const override { return true; }
  // Locked cards are included here, unlike in GetUnlockedCards.
  std::vector<const game::ICardData*> GetCards(game::CardType type) const override {
    std::vector<const game::ICardData*> out;
    for (const auto& c : cards)
      if (c->type == type) out.push_back(c.get());
    return out;
  }
  std::vector<const game::ICardData*> GetUnlockedCards(
      game::CardType type) const override {
    std::vector<const game::ICardData*> out;
    for (const auto& c : cards)
      if (c->type == type && c->unlocked) out.push_back(c.get());
    return out;
  }
  // Null for an unknown id; with duplicate ids the first one added wins.
  const game::ICardData* GetCard(int id) const override {
    for (const auto& c : cards)
      if (c->id == id) return c.get();
    return nullptr;
  }
  // The returned reference stays valid when more cards are added, because the vector holds
  // pointers and the cards themselves do not move.
  Card& Add(int id, game::CardType type, int level = 1, int maxLevel = 10,
            bool unlocked = true) {
    cards.push_back(std::make_unique<Card>(id, type, level, maxLevel, unlocked));
    return *cards.back();
  }
  std::vector<std::unique_ptr<Card>> cards;
  // Does not own the cards.
  std::map<game::CardType, const game::ICardData*> selected;
};

struct Rewards : level::IGameplayRewardsManager {};
struct LevelGen : level::ILevelGenerator {
  bool IsBonusLevel() const override { return bonus; }
  bool bonus = false;
};
struct Resources : home::IDioramaResourceCollection {
  int CollectedResources() const override { return 0; }
};
struct Shields : online::IPlayerShieldManager {
  int ShieldsCollected() const override { return 0; }
};
struct Diorama : home::IDioramaProgress {};
struct Piggy : events::IPiggyRaceManager {};
struct Seasons : season::ISeasonsEventsCommunicator {};


struct FakeClock {
  foundation::LocalDateTime now =
      foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}};
  void AdvanceHours(double h) {
    // One hour is 3.6e9 microseconds, too many for 32 bits, hence the 64-bit cast. Half an hour
    // gives 1,800,000,000; parts below a microsecond are cut off.
    now += std::chrono::microseconds(static_cast<std::int64_t>(h * 3600e6));
  }
};

}  // namespace test_support
