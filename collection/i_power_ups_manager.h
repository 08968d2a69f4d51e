#pragma once
// Power-ups: one-level boosts of the player's cannon or of the lane's gates, owned as counted
// inventory items or used for a rewarded video. The level resets the service when a level's
// play starts and stops the power-up in use when it ends.
//
//   powerUps.Init();                                  // playing state entered
//   powerUps.UseOwnedPowerUp(EPowerUpType::FireRate); // one spent, fire rate x2
//   powerUps.StopCurrentPowerUp();                    // playing state left: back to x1

namespace collection {

enum class EPowerUpType : int { None = -1, DoubleShoot = 0, FasterFever = 1, FireRate = 2, Gate = 3 };

class IPowerUpsManager {
 public:
  enum class State : int { Unavailable = 0, Available = 1, Using = 2 };
  virtual ~IPowerUpsManager() = default;
  virtual State CurrentState() const = 0;
  virtual EPowerUpType LastUsedPowerUpType() const = 0;
  virtual void Init() = 0;
  virtual void StopCurrentPowerUp() = 0;
  virtual void AddPowerUp(EPowerUpType type, int amount, int location) = 0;
  virtual int GetPowerUpAmount(EPowerUpType type) const = 0;
  // Spends one only once the power-up was selected and used; false when it could not be used.
  virtual bool UseOwnedPowerUp(EPowerUpType type) = 0;
  virtual bool UseFreePowerUp(EPowerUpType type) = 0;
};

}  // namespace collection
