#include "battle/structures/attackable.h"

#include <limits>

namespace battle {
namespace {

// Lives are 32-bit; a hit far larger than any life must not wrap a nearly dead target back to
// full health.
std::int32_t SaturatingSubtract(std::int32_t life, std::int32_t damage) {
  const std::int64_t r = static_cast<std::int64_t>(life) - damage;
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

void Attackable::Init() {
  std::int32_t maxLife = GetMaxLife();
  if (maxLife < 0) maxLife = 1;
  const std::int64_t stored = static_cast<std::int64_t>(maxLife) * FakeHealthMultiplier::Multiplier;
  m_CurrentLife = stored > std::numeric_limits<std::int32_t>::max()
                      ? std::numeric_limits<std::int32_t>::max()
                      : static_cast<std::int32_t>(stored);
}

void Attackable::TakeDamage(std::int32_t damage) {
  if (m_CurrentLife <= 0 && !m_IsDeathProtected) return;
  if (GetMaxLife() >= 0) m_CurrentLife = SaturatingSubtract(m_CurrentLife, damage);
  if (m_CurrentLife <= 0 && !m_IsDeathProtected) Die();
  OnTakenDamage(damage);
}

void Attackable::Die() {
  m_CurrentLife = 0;
  OnKilled();
}

}  // namespace battle
