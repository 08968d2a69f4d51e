#pragma once
// The cannon feature of the game scene: the cannon configurations from their asset, the legacy
// inventory with the first-time flow's cannon, the cannon manager, and the factory of cannon
// visuals built from the level's templates (the cannon components registered with them).

#include <map>
#include <memory>

#include "engine/di/container.h"

namespace engine {
class ComponentRegistry;
}
namespace foundation {
class IncrementalData;
}

namespace level {

// Registers the components that cannon visual templates may name.
void RegisterCannonComponents(engine::ComponentRegistry& registry);

// The legacy cannon's own upgradable charge speed, apart from the cards' charge-speed upgrade:
// a shot that takes an upgradable speed reads it when it is set up without a card cannon (the
// first-time flow). Its asset's base value is the legacy shot's designer speed, so until a step
// is bought that shot charges as it always did.
struct NewChargeSpeed {
  static constexpr const char* kAsset = "NewChargeSpeed";
  NewChargeSpeed();
  ~NewChargeSpeed();
  // Null (no asset, or no preference store): the shots keep their designer speed.
  std::unique_ptr<foundation::IncrementalData> Value;
};

class CannonInstaller final : public engine::di::Installer {
 public:
  // The first-time flow's legacy cannon and the factory's default cannon.
  static constexpr int kLegacyCannonId = 100;
  static constexpr const char* kLegacyCannonTemplate = "Cannon_Basic";
  static constexpr int kDefaultCannonId = 0;
  static constexpr const char* kDefaultCannonTemplate = "Cannon_Basic";

  // Per cannon id, the percent of its base rate gained per level from the remote tuning.
  explicit CannonInstaller(std::map<int, float> fireRateIncreaseById = {},
                           float difficultyAdditionAtMaxLevel = -1.0f)
      : m_FireRateIncreaseById(std::move(fireRateIncreaseById)),
        m_DifficultyAdditionAtMaxLevel(difficultyAdditionAtMaxLevel) {}

  // An unusable or missing asset is logged; the cannons are then built from one built-in
  // configuration, so a level can still be played.
  void InstallBindings(engine::di::Container& container) override;

 private:
  std::map<int, float> m_FireRateIncreaseById;
  float m_DifficultyAdditionAtMaxLevel;
};

}  // namespace level
