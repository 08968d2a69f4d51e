#pragma once
// What the power-ups change in the level being played: the player's cannon and fever, and the
// lane's gates. The level side provides it while a level is played (null between levels).

namespace engine {
class GameObject;
}

namespace collection {

class IPowerUpPlayer {
 public:
  virtual ~IPowerUpPlayer() = default;
  // The current cannon's charge-speed factor (1 by default).
  virtual float ChargeSpeedMultiplier() const = 0;
  virtual void SetChargeSpeedMultiplier(float multiplier) = 0;
  // Every material switcher under the player to its replacement materials, or back.
  virtual void SetMaterialsSwitched(bool switched) = 0;
  // The firing part of the current cannon (its visual), or null.
  virtual engine::GameObject* MainCannonVisual() = 0;
  // A copy of the main visual under the same parent, made to fire for the player (its fever
  // part removed, its first material switcher switched), or null when none can be made.
  virtual engine::GameObject* CreateSecondCannon(engine::GameObject& mainVisual) = 0;
  // False when the player has no fever.
  virtual bool SetFeverRequiredCharge(int giants, int champions) = 0;
  virtual void ResetFeverRequiredCharge() = 0;
  virtual void SetFeverVisual(bool on) = 0;
  // Every gate back to its default, then each chunk's gates raised with the power-up visual.
  virtual void EnhanceGates() = 0;
};

class IPowerUpPlayerSource {
 public:
  virtual ~IPowerUpPlayerSource() = default;
  virtual IPowerUpPlayer* CurrentPlayer() = 0;
};

}  // namespace collection
