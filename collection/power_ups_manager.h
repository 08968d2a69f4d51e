/*
 * Lets one selected power-up act on the level, and turns power-up rewards into inventory items.
 * The manager holds the kinds through its settings and reaches them only through the PowerUp
 * interface, choosing by Type(). Rewards take another path: the provider calls AddPowerUp, which
 * adds to the inventory and applies no effect.
 */
#pragma once
// The power-up service and the four kinds. Each kind keeps what it needs to undo its effect, so
// one kind's object serves one level at a time.

#include <memory>
#include <vector>

#include "collection/i_inventory_manager.h"
#include "collection/i_power_up_player.h"
#include "collection/i_power_ups_manager.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "game/rewards/i_rewards_manager.h"

namespace collection {

EInventoryID InventoryItemOf(EPowerUpType type);

class PowerUp {
 public:
  virtual ~PowerUp() = default;
  // Applies the effect; false when the level has nothing it can change.
  virtual bool Use(IPowerUpPlayer& player) = 0;
  virtual void Stop() = 0;
  virtual EPowerUpType Type() const = 0;
};

class DoubleShotPowerUp final : public PowerUp {
 public:
  // Despite the name this is set as the whole local position, not added to the current one: a
  // cannon at (1, 0, 0) goes to (-0.4, 0, 0), not (0.6, 0, 0).
  engine::Vector3 m_MainCanonOffset{-0.4f, 0.0f, 0.0f};
  float m_BabyCanonScale = 0.55f;
  engine::Vector3 m_BabyCanonOffset{0.0f, 0.0f, 0.0f};

  bool Use(IPowerUpPlayer& player) override;
  void Stop() override;
  EPowerUpType Type() const override { return EPowerUpType::DoubleShoot; }
  engine::GameObject* BabyCanon() const { return m_BabyCanon.Get(); }

 private:
  // Not owned: it must stay valid from Use until Stop.
  IPowerUpPlayer* m_Player = nullptr;
  engine::Vector3 m_InitialMainCanonPos{};
  engine::Handle<engine::GameObject> m_BabyCanon;
  engine::Handle<engine::GameObject> m_MainCanonVisual;
};

class FasterFeverPowerUp final : public PowerUp {
 public:
  int m_RequiredCharge = 5;
  int m_RequiredChargeForChampions = 0;
  bool Use(IPowerUpPlayer& player) override;
  void Stop() override;
  EPowerUpType Type() const override { return EPowerUpType::FasterFever; }

 private:
  IPowerUpPlayer* m_Player = nullptr;
};

class FireRatePowerUp final : public PowerUp {
 public:
  float m_Multiplier = 2.0f;
  bool Use(IPowerUpPlayer& player) override;
  void Stop() override;
  EPowerUpType Type() const override { return EPowerUpType::FireRate; }

 private:
  IPowerUpPlayer* m_Player = nullptr;
  float m_InitialMultiplier = 1.0f;
};

// The gates keep their raised multipliers until the level is rebuilt.
class GatePowerUp final : public PowerUp {
 public:
  // Reports success without asking whether a gate changed, so an owned item is spent whenever a
  // level is being played.
  bool Use(IPowerUpPlayer& player) override {
    player.EnhanceGates();
    return true;
  }
  void Stop() override {}
  EPowerUpType Type() const override { return EPowerUpType::Gate; }
};

struct PowerUpsManagerSettings {
  std::vector<std::shared_ptr<PowerUp>> m_PowerUps;
  // The four kinds with their class defaults.
  static PowerUpsManagerSettings Default();
};

class PowerUpsManager final : public IPowerUpsManager {
 public:
  PowerUpsManager(PowerUpsManagerSettings settings, IPowerUpPlayerSource* players,
                  IInventoryManager& inventory);

  State CurrentState() const override { return m_CurrentState; }
  EPowerUpType LastUsedPowerUpType() const override { return m_LastUsedPowerUpType; }
  void Init() override;
  void StopCurrentPowerUp() override;
  void AddPowerUp(EPowerUpType type, int amount, int location) override;
  int GetPowerUpAmount(EPowerUpType type) const override;
  bool UseOwnedPowerUp(EPowerUpType type) override;
  bool UseFreePowerUp(EPowerUpType type) override;

  PowerUp* CurrentAvailablePowerUp() const { return m_CurrentAvailablePowerUp; }
  // The reference is const but the power-ups behind its pointers are not, so their public values
  // can still be changed through it.
  const PowerUpsManagerSettings& Settings() const { return m_ManagerSettings; }

 private:
  void SetCurrentPowerUp(EPowerUpType type);
  bool UseCurrentPowerUp();

  PowerUpsManagerSettings m_ManagerSettings;
  // May be null, in which case a use is refused.
  IPowerUpPlayerSource* m_Players;
  IInventoryManager& m_InventoryManager;
  // Points into m_ManagerSettings, which keeps it alive. Being set means selected, not in effect;
  // m_CurrentState tells the two apart.
  PowerUp* m_CurrentAvailablePowerUp = nullptr;
  State m_CurrentState = State::Unavailable;
  // Kept after the power-up stops, until the next successful use or Init.
  EPowerUpType m_LastUsedPowerUpType = EPowerUpType::None;
};

class PowerUpsRewardProvider final : public game::BaseRewardProvider<game::PowerUpsRewardConfig> {
 public:
  explicit PowerUpsRewardProvider(IPowerUpsManager& powerUps) : m_PowerUpsManager(powerUps) {}

 protected:
  void GiveReward(const game::PowerUpsRewardConfig& config, game::EGameLocation location,
                  int rewardMultiplier) override {
    // The cast keeps the number, so the config's types must be numbered like EPowerUpType. A
    // config amount of 3 with a multiplier of 2 adds 6 items.
    m_PowerUpsManager.AddPowerUp(static_cast<EPowerUpType>(config.Type()), rewardMultiplier * config.Amount(),
                                 static_cast<int>(location));
  }

 private:
  IPowerUpsManager& m_PowerUpsManager;
};

}  // namespace collection
