#pragma once
// The base's shields: up to MaxShieldsCount held on the device, and what was collected and
// removed since the last match set-up so that widgets can animate the difference. A received
// attack that meets a shield breaks one instead of stealing resources.

#include "engine/event.h"

namespace online {

class IPlayerShieldManager {
 public:
  enum class ShieldDestructionSource { DioramaDefence = 0 };
  static constexpr int kMaxShieldsCount = 3;

  virtual ~IPlayerShieldManager() = default;
  // Shields collected since the last match set-up, including those above the cap.
  virtual int ShieldsCollected() const = 0;
  // Adds one shield (the count stops at MaxShieldsCount). Does nothing until the shield
  // service is built.
  virtual void CollectShield() {}
  virtual int MaxShieldsCount() const { return kMaxShieldsCount; }
  // The shields the base holds now (0 to MaxShieldsCount).
  virtual int SavedShieldsCount() const { return 0; }
  virtual int ShieldsCountBeforeMatch() const { return 0; }
  virtual void SetShieldsCountBeforeMatch(int) {}
  virtual int ShieldsRemoved() const { return 0; }
  // The home screen's widget clears what it has shown.
  virtual void SetShieldsCollected(int) {}
  virtual void SetShieldsRemoved(int) {}
  // Callers make sure the count does not go below 0.
  virtual void RemoveShields(int shieldsAmount, ShieldDestructionSource source) {
    (void)shieldsAmount;
    (void)source;
  }

  // The new saved count, after a collected shield that fits and after every removal.
  engine::Event<void(int)> OnShieldCountUpdated;
  // A shield collected at the cap; the argument is the count before clamping.
  engine::Event<void(int)> OnShieldCollectedWhenFullShields;
  // Raised after each collected shield, full or not.
  engine::Event<void()> OnShieldCollected;
};

}  // namespace online
