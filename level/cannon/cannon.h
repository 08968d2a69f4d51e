#pragma once
// The cannons of the card collection and their configuration. A card's level sets its cannon's
// charge speed:
//
//   ChargeSpeed(level) = BaseFireRate + FireRateIncrementPerLevel * (level - 1)
//                        + (the charge-speed upgrade's current value) * BaseFireRate
//
// e.g. base 2, increment 0.5, upgrade 0.1: level 1 charges 2.2 per second, level 5 4.2. The
// remote tuning may rewrite a cannon's increment once, at installation, as a percent of its base
// rate (OverrideQT); round modifiers act on the per-round Cannon only.
//
// The legacy inventory's cannon items keep the charge speed of their own shot; the first-time
// flow plays with one of them.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "foundation/config/unique_configs_container.h"
#include "game/progress/game_phase.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"

namespace foundation {
class IncrementalData;
}

namespace game {
class IGameEventsDispatcher;
class IProgressionManager;
}  // namespace game

namespace level {
class Cannon : public ICannon {
 public:
  Cannon(int id, std::string visualTemplate, float chargeSpeed)
      : m_Id(id), m_Template(std::move(visualTemplate)), m_ChargeSpeed(chargeSpeed) {}
  int Id() const override { return m_Id; }
  const std::string& CannonVisualTemplate() const override { return m_Template; }
  bool ShouldApplyChargeSpeed() const override { return true; }
  float ChargeSpeed() const override { return m_ChargeSpeed; }
  // A multiplier that is not a finite number above 0 is logged and refused.
  void ApplyChargeSpeedMultiplierModifier(float multiplier) override;

 private:
  int m_Id;
  std::string m_Template;
  float m_ChargeSpeed;
};

// A cannon of the legacy inventory: its shot keeps its designer charge speed.
class CannonItem : public ICannon {
 public:
  static constexpr float kChargeSpeed = 2.5f;
  CannonItem(int id, std::string visualTemplate)
      : m_Id(id), m_Template(std::move(visualTemplate)) {}
  int Id() const override { return m_Id; }
  const std::string& CannonVisualTemplate() const override { return m_Template; }
  bool ShouldApplyChargeSpeed() const override { return false; }
  float ChargeSpeed() const override { return kChargeSpeed; }
  // Not supported: logged, nothing changes.
  void ApplyChargeSpeedMultiplierModifier(float multiplier) override;

 private:
  int m_Id;
  std::string m_Template;
};

// The legacy cannon inventory, as far as the cannon manager reads it.
class IOldCannonInventory {
 public:
  virtual ~IOldCannonInventory() = default;
  // Its equipped cannon item, or null.
  virtual std::shared_ptr<ICannon> CurrentlyEquippedCannon() const = 0;
};

class OldCannonInventory : public IOldCannonInventory {
 public:
  explicit OldCannonInventory(std::shared_ptr<ICannon> equipped = nullptr)
      : m_Equipped(std::move(equipped)) {}
  std::shared_ptr<ICannon> CurrentlyEquippedCannon() const override { return m_Equipped; }
  void SetEquipped(std::shared_ptr<ICannon> item) { m_Equipped = std::move(item); }

 private:
  std::shared_ptr<ICannon> m_Equipped;
};

struct CannonConfig {
  int Id = -1;
  std::string CannonTemplate;
  float BaseFireRate = 1.0f;
  float FireRateIncrementPerLevel = 0.0f;
  // The charge-speed upgrade whose current value, a fraction of the base rate, adds on top.
  foundation::IncrementalData* FireRatePercentageIncrementalData = nullptr;
  int MagazineCapacity = 1;
  float UniqueChargeSpeedMult = 1.0f;

  float ChargeSpeed(int level) const;
  float AmountOfUnitsPerSecond(int level) const {
    return UniqueChargeSpeedMult * ChargeSpeed(level) * static_cast<float>(MagazineCapacity);
  }
};

class CannonConfigs : public foundation::UniqueConfigsContainer<CannonConfig> {
 public:
  static constexpr const char* kAsset = "CannonConfigs";

  using foundation::UniqueConfigsContainer<CannonConfig>::UniqueConfigsContainer;

  // Reads the asset: {"m_CannonDifficultyAdditionAtMaxCannonLevel": f, "Configs": [{"Id": 0,
  // "CannonTemplate": "...", "BaseFireRate": 2, ...}]}. An entry with a missing or duplicate id,
  // no template, or a base rate that is not above 0 is logged and left out; a field of the wrong
  // type is logged and keeps its default. None when no usable entry remains.
  static std::optional<CannonConfigs> FromJson(const nlohmann::json& data);

  // Per cannon id, the percent of its base rate gained per level.
  void OverrideQT(const std::map<int, float>& fireRateIncreaseById);
  void SetCannonDifficultyAdditionAtMaxCannonLevel(float addition) {
    m_CannonDifficultyAdditionAtMaxCannonLevel = addition;
  }
  float CannonDifficultyAddition(int level, int maxLevel) const;
  void SetFireRatePercentageIncrementalData(foundation::IncrementalData* data);

 private:
  float m_CannonDifficultyAdditionAtMaxCannonLevel = 0.0f;
};

class CannonManager : public ICannonManager {
 public:
  // With a dispatcher, the first-time flag is read once when a level starts (phase MATCHMAKING,
  // or GAME from outside a level) and kept until the next level or the main menu: the flag is
  // cleared at the end of the first level, and what that level still does with its cannon (a
  // release resets the carrier) must keep the cannon it started with.
  CannonManager(IOldCannonInventory* oldCannonInventory, CannonConfigs& configs,
                game::IProgressionManager* progressionManager,
                game::IGameEventsDispatcher* gameEventsDispatcher = nullptr);
  ~CannonManager() override;
  CannonManager(const CannonManager&) = delete;
  CannonManager& operator=(const CannonManager&) = delete;

  std::shared_ptr<ICannon> EquippedCannon() const override;
  void EquipCannon(std::shared_ptr<ICannon> cannon) override { m_EquippedCannon = std::move(cannon); }
  std::shared_ptr<ICannon> GetCannon(int id, int level) override;
  float GetCannonDifficultyAddition(int level, int maxLevel) const override {
    return m_CannonConfigs.CannonDifficultyAddition(level, maxLevel);
  }

  // Reads the first-time flag now and keeps it for the level.
  void OnLevelStarted();
  bool IsFTUE() const;

 private:
  void OnGamePhaseChanged(game::GamePhase phase);

  IOldCannonInventory* m_OldCannonInventory;
  CannonConfigs& m_CannonConfigs;
  game::IProgressionManager* m_ProgressionManager;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  engine::EventToken m_PhaseToken = 0;
  game::GamePhase m_LastPhase = game::GamePhase::NONE;
  std::optional<bool> m_LevelIsFTUE;
  std::shared_ptr<ICannon> m_EquippedCannon;
};

}  // namespace level
