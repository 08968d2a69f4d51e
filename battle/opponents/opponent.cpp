/*
 * Keeps an enemy base's life, fires its units and ties it to the simulation through a bridge on
 * the same game object. Load reads the settings and Inject the shoot multiplier; both must precede
 * Awake, which scales the life and hands the base to the bridge. The bridge registers the base
 * only while its chunk is active and life is left, reports its moves and trigger changes, and
 * passes damage and death back to the opponent, which raises the events.
 */
#include "battle/opponents/opponent.h"

#include <cmath>

#include "battle/core/game_controller.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/settings/general_settings.h"

namespace battle {

namespace {

// A missing or null key keeps the default silently, while a wrong type is logged. An integer field
// refuses 2.0, but a float field accepts 2.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out, const std::string& name) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  const bool ok = std::is_integral_v<T> ? it->is_number_integer() : it->is_number();
  if (!ok) {
    engine::log::Error("Opponent on '{}': field '{}' has the wrong type; default kept", name, key);
    return;
  }
  out = it->get<T>();
}

}  // namespace

void Opponent::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  Read(data, "m_Team", m_TeamID, Name());
  int lives = m_MaxLife;
  Read(data, "m_Lives", lives, Name());
  // Stored × 100 in 32 bits: larger lives are capped.
  constexpr int kMaxLives = 20'000'000;
  if (lives > kMaxLives) {
    engine::log::Error("Opponent on '{}': m_Lives {} is too large; {} used", Name(), lives,
                       kMaxLives);
    lives = kMaxLives;
  }
  // A negative life is an invulnerable base: it shows a life of 1 that no damage takes.
  m_MaxLife = lives < 0 ? -1 : lives;
  // Three lives are stored as 300. The cap keeps the product at 2,000,000,000 at most, below the
  // 32-bit limit of 2,147,483,647.
  m_CurrentLife = lives < 0 ? 100 : lives * 100;
  // Read as a plain integer so that the range can be checked before the cast to the enum.
  int priority = static_cast<int>(m_SpawnPriority);
  Read(data, "m_SpawnPriority", priority, Name());
  if (priority < 0 || priority > 3) {
    engine::log::Error("Opponent on '{}': m_SpawnPriority {} is not 0..3; LOW used", Name(),
                       priority);
    priority = 0;
  }
  m_SpawnPriority = static_cast<ESpawnPriority>(priority);
  Read(data, "m_UnitCount", m_UnitCount, Name());
  Read(data, "m_AverageMultiplier", m_AverageMultiplier, Name());
}

void Opponent::Inject(engine::di::Container& container) {
  m_ShootMultiplier = container.Resolve<foundation::GeneralSettings>().ShootMultiplier;
}

void Opponent::Awake() {
  m_BaseSpawnPriority = m_SpawnPriority;
  // Die comes before OnTakenDamage, so when a hit kills an active base its listeners find it
  // already dead. Hits on a base whose object is inactive go no further.
  OnDamaged.Add([this](Opponent&) {
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (!IsAlive()) Die();
    OnTakenDamage(*this);
  });
  // Lives follow the quality level's shoot multiplier; a base that had life keeps at least 1.
  // An invulnerable base (negative maximum) keeps its life of 1 whatever the multiplier.
  constexpr double kMaxLives = 20'000'000;  // stored × 100 in 32 bits
  const std::int32_t configured = m_MaxLife;
  if (configured < 0) {
    m_CurrentLife = 100;
  } else {
    // The fraction is cut off: 10 lives at 0.25 give 2, and at 0.05 they give 0, which is raised
    // to 1 below. A result that is not finite or exceeds the cap falls back to the configured
    // lives.
    const double scaled = std::trunc(static_cast<double>(configured) * m_ShootMultiplier);
    std::int32_t scaledLife = std::isfinite(scaled) && scaled <= kMaxLives
                                  ? static_cast<std::int32_t>(scaled)
                                  : configured;
    if (configured >= 1 && scaledLife <= 0) scaledLife = 1;
    m_MaxLife = scaledLife;
    m_CurrentLife = scaledLife * 100;
  }

  m_Bridge = GetGameObject().GetComponent<OpponentBridge>();
  if (!m_Bridge) {
    engine::log::Error("Failed to find a OpponentBridge Component on {}", GetGameObject().Name());
    return;
  }
  // Comes last because Init may register the base at once, and Register reads the life set above.
  m_Bridge->Init(*this);
}

void Opponent::ActivateInChunk(bool active) {
  if (m_Bridge) m_Bridge->ActivateInChunk(active);
}

void Opponent::TakeDamageFromGameController(std::int32_t damage) {
  if (!m_CanBeDamaged) return;
  // Saturate rather than wrap: a protected base may take far more than its life. An
  // invulnerable base (negative maximum) hears the hit and keeps its life.
  if (m_MaxLife >= 0) {
    const std::int64_t life = static_cast<std::int64_t>(m_CurrentLife) - damage;
    m_CurrentLife = static_cast<std::int32_t>(std::max<std::int64_t>(life, INT32_MIN));
  }
  // Reports the full damage, even beyond the life that was left, and comes before OnDamaged, whose
  // handler can bring the base down.
  if (damage > 0) OnLifeTaken(damage);
  OnDamaged(*this);
}

void Opponent::SetDeathProtected() {
  // Kept on the base as well, because the bridge forwards the change only while it is registered.
  m_IsDeathProtected = true;
  if (m_Bridge) m_Bridge->SetDeathProtection(true);
}

void Opponent::Die() {
  if (!m_IsActive || m_Dead) return;
  // Set before SetActive and OnDead run other code, so that a call back into Die returns at the
  // guard and the death is not raised twice.
  m_Dead = true;
  GetGameObject().SetActive(false);
  m_IsActive = false;
  OnDead(*this);
}

int Opponent::FireDefaultUnit() {
  return Fire(UnitType::NORMAL);
}
int Opponent::FireSpecialUnit() {
  return Fire(UnitType::GIANT);
}

// Returns 0 when there is no crowd; the brain's Salvo then skips its zombify call.
int Opponent::Fire(UnitType type) {
  if (!m_Crowd) return 0;
  const engine::Transform& t = GetTransform();
  return m_Crowd->AddUnit(t.Position(), t.Forward(), type);
}

// ---- bridge

void OpponentBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
}

void OpponentBridge::Init(Opponent& opponent) {
  // Seeded here so that the first Update does not report a move that never happened.
  m_LastPosition = GetTransform().Position();
  m_Opponent = &opponent;
  m_LineTrigger = GetGameObject().GetComponent<IGeoLineTrigger>();
  m_RectangleTrigger = GetGameObject().GetComponent<IGeoRectangleTrigger>();
  if (!m_LineTrigger && !m_RectangleTrigger) {
    engine::log::Error("The Opponent has no Trigger");
  } else if (m_LineTrigger && m_RectangleTrigger) {
    engine::log::Error("The Opponent has two Triggers");
    m_RectangleTrigger = nullptr;  // the line is the one the simulation takes
  }
  Register();
}

// Tried from both Init and ActivateInChunk, since either may come first; the later one finds the
// conditions met. A base without life stays out, so a defeated one does not return with its chunk.
void OpponentBridge::Register() {
  if (m_IsRegistered || !m_IsChunkActive || !m_Opponent || m_Opponent->CurrentLife() <= 0) return;
  if (!m_GameController) return;
  m_EntityId = m_GameController->RegisterOpponent(m_EntityId, m_Opponent->TeamId(), *this);
  m_IsRegistered = true;
}

void OpponentBridge::Unregister() {
  if (!m_IsRegistered) return;
  // Cleared before the call below, so a nested Unregister returns at once.
  m_IsRegistered = false;
  // The simulation ends every removal by telling the base it died. A base that leaves because
  // its chunk is no longer played or its scene goes is not defeated: that word is not passed on
  // (it would win the chunk while the game quits).
  m_IsUnregistering = true;
  if (m_GameController) m_GameController->UnregisterOpponent(m_EntityId);
  m_IsUnregistering = false;
}

void OpponentBridge::ActivateInChunk(bool active) {
  m_IsChunkActive = active;
  if (active)
    Register();
  else
    Unregister();
}

void OpponentBridge::SetDeathProtection(bool flag) {
  if (m_IsRegistered && m_GameController) {
    m_GameController->SetAttackableDeathProtection(m_EntityId, flag);
  }
}

void OpponentBridge::Update() {
  if (!m_IsRegistered || !m_GameController) return;
  const Vector3 position = GetTransform().Position();
  // An exact comparison: the smallest move is sent, and a base standing still costs no call.
  if (position.x != m_LastPosition.x || position.y != m_LastPosition.y ||
      position.z != m_LastPosition.z) {
    m_LastPosition = position;
    m_GameController->UpdateTargetPosition(m_EntityId, position);
  }
  // The cast gives null for a missing trigger or another implementation, so only a GeoLineTrigger
  // sends changes. Clearing the flag sends each change once.
  if (auto* line = dynamic_cast<GeoLineTrigger*>(m_LineTrigger); line && line->HasBeenUpdated) {
    line->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, true, &line->Data());
  }
  if (auto* rect = dynamic_cast<GeoRectangleTrigger*>(m_RectangleTrigger);
      rect && rect->HasBeenUpdated) {
    rect->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, true, &rect->Data());
  }
}

Vector3 OpponentBridge::Position() const {
  return GetTransform().Position();
}
// Until Init supplies an opponent, the bridge answers 0 or false and ignores damage and death.
std::int32_t OpponentBridge::GetMaxLife() const {
  return m_Opponent ? m_Opponent->GetMaxLife() : 0;
}
std::int32_t OpponentBridge::CurrentLife() const {
  return m_Opponent ? m_Opponent->CurrentLife() : 0;
}
bool OpponentBridge::CanBeDamaged() const {
  return m_Opponent && m_Opponent->CanBeDamaged();
}
bool OpponentBridge::IsDeathProtected() const {
  return m_Opponent && m_Opponent->IsDeathProtected();
}
void OpponentBridge::TakeDamageFromGameController(std::int32_t damage) {
  if (m_Opponent) m_Opponent->TakeDamageFromGameController(damage);
}
void OpponentBridge::Die() {
  // Relies on the simulation reporting the removal before UnregisterOpponent returns, while the
  // flag is still set.
  if (m_Opponent && !m_IsUnregistering) m_Opponent->Die();
}

}  // namespace battle
