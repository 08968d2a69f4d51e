#pragma once
// The booster-pack service and the end-of-level drop rule.
//
// Drop rule: until the player's first pack has been filled every level end offers a pack;
// afterwards a level offers one with the chance at (levels since the last drop − 1) in the
// chance list, the last chance once the list is exhausted ("0.5;0.75;1": 0.5 the level after a
// drop, then 0.75, then surely). Held packs are kept in the collection record until opened.

#include <cstdint>
#include <string>
#include <vector>

#include "collection/armory_configuration.h"
#include "collection/i_armory_booster_pack_controller.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}
namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace collection {

class SerializableArmory;

game::CardCollectionSource ToCardCollectionSource(BoosterPackSource boosterPackSource);

struct BoosterPackConfig {
  std::vector<float> DropChanceSinceLastDrop;
  IntRange AmountOfCardTypesRange;
  IntRange AmountOfCardsRange;

  // From the configuration in force; drop chances that do not parse log "Trying to load a
  // CardDrops - PackDropChances that is wrong formatted" and give the coded defaults.
  static BoosterPackConfig FromConfiguration(const IArmoryConfiguration& configuration);
};

class ArmoryBoosterPackController final : public IArmoryBoosterPackController {
 public:
  // `record` (may be null) keeps the held packs across runs; the packs it holds are restored.
  ArmoryBoosterPackController(IArmoryManager& armoryManager, BoosterPackConfig config,
                              foundation::IRandomSource& random, SerializableArmory* record);

  int CollectedBoosterPacksAmount() const override {
    return static_cast<int>(m_CollectedBoosterPacks.size());
  }
  void GiftBoosterPack(BoosterPackSource source) override;
  std::vector<OpenedBoosterPack> OpenBoosterPacks() override;

  const BoosterPackConfig& Config() const { return m_BoosterPackConfig; }

 private:
  struct CollectedBoosterPack {
    CardAmounts Cards;
    BoosterPackSource Source;
  };
  void CreateBoosterPack(BoosterPackSource source);
  void SaveHeldPacks();

  std::vector<CollectedBoosterPack> m_CollectedBoosterPacks;
  IArmoryManager* m_ArmoryManager;
  BoosterPackConfig m_BoosterPackConfig;
  foundation::IRandomSource* m_Random;
  SerializableArmory* m_Record;
};

// A booster-pack reward of the end of a level.
struct CardsPackRewardConfig {
  int Amount = 1;
};

class EndLevelSequenceBoosterPackRewardProvider {
 public:
  static constexpr const char* EndLevelSequenceRoundSinceLastBoosterPackDrop =
      "EndLevelSequenceRoundSinceLastBoosterPackDrop";
  static constexpr const char* EndLevelSequenceRoundSinceLastBoosterPackCollected =
      "EndLevelSequenceRoundSinceLastBoosterPackOpened";

  // Counts the levels played (phase GAME) and the packs filled; both counters stay on the
  // device.
  EndLevelSequenceBoosterPackRewardProvider(IArmoryBoosterPackController& controller,
                                            BoosterPackConfig config,
                                            game::IGameEventsDispatcher* gameEventsDispatcher,
                                            engine::prefs::IPlayerPrefs& prefs,
                                            foundation::IRandomSource& random);
  ~EndLevelSequenceBoosterPackRewardProvider();
  EndLevelSequenceBoosterPackRewardProvider(const EndLevelSequenceBoosterPackRewardProvider&) =
      delete;
  EndLevelSequenceBoosterPackRewardProvider& operator=(
      const EndLevelSequenceBoosterPackRewardProvider&) = delete;

  // Appends at most one pack by the drop rule; true when it did.
  bool AddRewardsForLevel(std::vector<CardsPackRewardConfig>& rewards);

  int RoundSinceLastDrop() const;
  int NumPacksCollected() const;

 private:
  IArmoryBoosterPackController* m_ArmoryBoosterPackController;
  BoosterPackConfig m_Config;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  engine::prefs::IPlayerPrefs* m_Prefs;
  foundation::IRandomSource* m_Random;
  std::uint64_t m_CollectedToken = 0;
  std::uint64_t m_PhaseToken = 0;
};

}  // namespace collection
