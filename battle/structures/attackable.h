#pragma once
// The life of a target that lives outside the simulation's records (an enemy base, for
// instance). Lives are stored in hundredths of the shown value: a max life of 3 starts at 300.
//
//   Attackable& a = go.AddComponent<Attackable>();
//   a.SetMaxLife(3);
//   a.Init();                    // CurrentLife() == 300
//   a.OnKilled.Add([] { ... });
//   a.TakeDamage(300);           // dies, then OnTakenDamage(300)
//
// A negative max life makes the target invulnerable: it starts at 100 and every hit is still
// reported. While death protection is set, life may fall below 0 without a death.

#include <cstdint>

#include "engine/event.h"
#include "engine/scene/component.h"

namespace battle {

struct FakeHealthMultiplier {
  static constexpr std::int32_t Multiplier = 100;
};

class Attackable : public engine::Component {
 public:
  // Shown units; negative for an invulnerable target.
  std::int32_t m_DefaultMaxLife = 0;
  // After the life change of every hit (and after the death it caused).
  engine::Event<void(std::int32_t)> OnTakenDamage;
  engine::Event<void()> OnKilled;

  virtual void Init();
  virtual void Die();
  virtual std::int32_t GetMaxLife() const { return m_DefaultMaxLife; }
  virtual void SetMaxLife(std::int32_t value) { m_DefaultMaxLife = value; }

  void TakeDamage(std::int32_t damage);

  std::int32_t CurrentLife() const { return m_CurrentLife; }
  void SetCurrentLife(std::int32_t life) { m_CurrentLife = life; }
  bool IsDeathProtected() const { return m_IsDeathProtected; }
  void SetIsDeathProtected(bool value) { m_IsDeathProtected = value; }
  int TeamID() const { return m_TeamID; }
  void SetTeamID(int team) { m_TeamID = team; }
  bool CanBeDamaged() const { return m_CanBeDamaged; }
  void SetCanBeDamaged(bool value) { m_CanBeDamaged = value; }
  bool IsAlive() const { return m_CurrentLife > 0 || m_IsDeathProtected; }

 private:
  std::int32_t m_CurrentLife = 0;
  bool m_IsDeathProtected = false;
  int m_TeamID = -1;
  bool m_CanBeDamaged = true;
};

}  // namespace battle
