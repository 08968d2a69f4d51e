#pragma once
// What the attack presentations ask of the home world of bases: the flags on the player's
// current base and the base camera. The composition root implements it over the world.

#include <functional>
#include <optional>
#include <vector>

#include "engine/math/vector.h"
#include "online/i_attack_flags_source.h"

namespace online {

class IAttackPresentationWorld {
 public:
  // A planted flag's world position, none when the attack got no flag.
  using AttackCallback = std::function<void(const NewReceivedAttack&, std::optional<engine::Vector3> flag)>;

  virtual ~IAttackPresentationWorld() = default;
  // Whether the world is there to present on.
  virtual bool IsAvailable() const = 0;
  // Lays out the flags of past attacks on the current base.
  virtual void InitializePvpFlags() = 0;
  // Plants a flag per attack; onEach comes once for every attack, then onAll.
  virtual void AnimateReceivedAttacks(std::vector<NewReceivedAttack> attacks, AttackCallback onEach,
                                      std::function<void()> onAll) = 0;
  // Chooses the flag to pull for an avenged attack; its world position, or none.
  virtual std::optional<engine::Vector3> PrepareRevengedAttackAnimation(const AvengedAttackFlagData& attack) = 0;
  // Pulls the prepared flag out; onDone comes when it is out (also when there is none).
  virtual void AnimateRevengedAttack(const AvengedAttackFlagData& attack, std::function<void()> onDone) = 0;
  // Brings the current segment's progress display back.
  virtual void ContinueAfterPvpAnimation() = 0;
  virtual void SetAttackedCameraMode() = 0;
  virtual void SetHomeScreenCameraMode() = 0;
};

}  // namespace online
