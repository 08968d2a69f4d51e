/*
 * Charges a cannon's magazine over time and spends it by sending units into the crowd, singly or
 * in volleys. Input events set IsInputDown, which ShootInput_HoldToFire polls each frame to call
 * FireUnit or FireAllUnits, while Shoot::Update refills CurrentCharge. The two sides meet in
 * m_LastFireTime: firing stamps it, and charging waits one period after it. Load must run before
 * Awake for the authored start charge to count, because Awake calls Init.
 */
#include "level/cannon/shoot.h"

#include <cmath>
#include <numbers>

#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/settings/general_settings.h"
#include "foundation/utils/random_source.h"
#include "level/cannon/game_input.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_shot_crowd.h"
#include "level/generation/authored_fields.h"

namespace level {

using detail::ReadAuthored;

namespace {

// Collects active descendants depth first, each parent before its children; an inactive child cuts
// off its whole subtree. The order matters, since volleys walk this list in turn and a single shot
// without a given point uses the first entry.
void CollectActiveBelow(engine::Transform& t, std::vector<engine::Transform*>& out) {
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    engine::Transform* child = t.GetChild(i);
    if (!child || !child->GetGameObject().ActiveSelf()) continue;
    out.push_back(child);
    CollectActiveBelow(*child, out);
  }
}

// True only for a recognised name. A missing or null key fails silently and any other value is
// logged; either way the output is untouched, so the caller's default survives.
bool ReadUnitType(const nlohmann::json& data, const char* key, battle::UnitType& out,
                  const engine::Component& c) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return false;
  static constexpr std::pair<const char*, battle::UnitType> kNames[] = {
      {"NORMAL", battle::UnitType::NORMAL},
      {"GIANT", battle::UnitType::GIANT},
      {"STRONGER", battle::UnitType::STRONGER},
      {"CHAMPION", battle::UnitType::CHAMPION}};
  if (it->is_string()) {
    for (const auto& [name, type] : kNames) {
      if (*it == name) {
        out = type;
        return true;
      }
    }
  }
  // ZOMBIE is no unit a cannon fires: it has no firing sound and no shot boost of its own.
  engine::log::Error("Shoot on '{}': {} {} is not a unit a cannon fires; NORMAL kept", c.Name(),
                     key, it->dump());
  return false;
}

}  // namespace

Shoot::~Shoot() {
  Unsubscribe();
}

void Shoot::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_MagazineCapacity", m_MagazineCapacity, *this, "Shoot");
  ReadAuthored(data, "m_DefaultChargeSpeed", m_DefaultChargeSpeed, *this, "Shoot");
  ReadAuthored(data, "m_UniqueChargeSpeedMult", m_UniqueChargeSpeedMult, *this, "Shoot");
  ReadAuthored(data, "m_ChargeAmountOnReload", m_ChargeAmountOnReload, *this, "Shoot");
  ReadAuthored(data, "m_IsFullyChargedOnStart", m_IsFullyChargedOnStart, *this, "Shoot");
  ReadAuthored(data, "m_IsChargingOnStart", m_IsChargingOnStart, *this, "Shoot");
  ReadAuthored(data, "m_DelayBeforeUnitFired", m_DelayBeforeUnitFired, *this, "Shoot");
  ReadAuthored(data, "m_DelayBetweenUnitFired", m_DelayBetweenUnitFired, *this, "Shoot");
  ReadAuthored(data, "m_SpreadRadius", m_SpreadRadius, *this, "Shoot");
  ReadAuthored(data, "m_BoostUnitsWhenFired", m_BoostUnitsWhenFired, *this, "Shoot");
  int haptic = static_cast<int>(m_ShootHaptic);
  ReadAuthored(data, "m_ShootHaptic", haptic, *this, "Shoot");
  // Checked before the cast so that an unknown number, such as 3, never becomes an enum value; the
  // earlier setting stays.
  if (haptic >= 0 && haptic <= 2) {
    m_ShootHaptic = static_cast<ShootHaptic>(haptic);
  } else {
    engine::log::Error("Shoot on '{}': m_ShootHaptic {} is unknown; NONE kept", Name(), haptic);
  }
  ReadAuthored(data, "m_HapticType", m_HapticType, *this, "Shoot");
  ReadAuthored(data, "m_ShootMobEvent", m_ShootMobEvent, *this, "Shoot");
  ReadAuthored(data, "m_ShootChampionEvent", m_ShootChampionEvent, *this, "Shoot");
  ReadUnitType(data, "m_DefaultUnitType", m_DefaultUnitType, *this);
  ReadAuthored(data, "m_MinUnitSent", m_MinUnitSent, *this, "Shoot");
  ReadAuthored(data, "m_MaxUnitSent", m_MaxUnitSent, *this, "Shoot");
  // A speed that is not a positive finite number would make the charge period infinite or
  // negative (a cannon that never charges, or charges every frame).
  if (!(std::isfinite(m_DefaultChargeSpeed) && m_DefaultChargeSpeed > 0.0f)) {
    engine::log::Error("Shoot on '{}': m_DefaultChargeSpeed must be above 0; 1 is used", Name());
    m_DefaultChargeSpeed = 1.0f;
  }
  // This factor enters the same product as the default speed, so it needs the same bounds.
  if (!(std::isfinite(m_UniqueChargeSpeedMult) && m_UniqueChargeSpeedMult > 0.0f)) {
    engine::log::Error("Shoot on '{}': m_UniqueChargeSpeedMult must be above 0; 1 is used",
                       Name());
    m_UniqueChargeSpeedMult = 1.0f;
  }
}

// Every service is optional. Without a random source there is no spread and volleys drawn from a
// range use its minimum; without settings the general multiplier is 1; without audio or haptics
// firing is simply not heard or felt.
void Shoot::Inject(engine::di::Container& container) {
  if (auto* input = container.TryResolve<GameInput>()) SetGameInput(input);
  m_Random = container.TryResolve<foundation::IRandomSource>();
  m_Settings = container.TryResolve<foundation::GeneralSettings>();
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
  m_Haptics = container.TryResolve<engine::haptics::Haptics>();
}

void Shoot::SetGameInput(GameInput* input) {
  // Dropping the old input first keeps one pair of handlers, even when the same input is set
  // twice.
  Unsubscribe();
  m_GameInput = input;
  if (!m_GameInput) return;
  m_DownToken = m_GameInput->OnInputDown.Add([this](engine::Vector3) {
    // While ForceInput is set, presses and releases are ignored and IsInputDown keeps the value
    // given to it elsewhere.
    if (!ForceInput) IsInputDown = true;
  });
  m_UpToken = m_GameInput->OnInputUp.Add([this](engine::Vector3) {
    if (!ForceInput) IsInputDown = false;
  });
}

void Shoot::Unsubscribe() {
  if (GameInput* input = m_GameInput.Get()) {
    input->OnInputDown.Remove(m_DownToken);
    input->OnInputUp.Remove(m_UpToken);
  }
  m_GameInput = nullptr;
}

void Shoot::Awake() {
  m_FirePositionTr.clear();
  CollectActiveBelow(GetTransform(), m_FirePositionTr);
  // With no active child the shot's own transform is the fire point, so the list is never empty
  // after Awake.
  if (m_FirePositionTr.empty()) m_FirePositionTr.push_back(&GetTransform());
  if (!m_ShootParentTr) {
    engine::Transform* parent = GetTransform().Parent();
    m_ShootParentTr = parent ? parent : &GetTransform();
  }
  Init();
}

void Shoot::OnDestroy() {
  Unsubscribe();
}

void Shoot::OnDisable() {
  // The volley routine stops with the object; the cannon must be able to fire once shown again.
  IsFiringAllUnits = false;
}

void Shoot::Init() {
  if (m_IsFullyChargedOnStart) FullReload();
  if (m_IsChargingOnStart) IsCharging = true;
}

// Replaces only the base speed; the unique, current and general multipliers still apply on top.
// ShouldApplyChargeSpeed is not consulted here, so that decision belongs to the caller.
void Shoot::ApplyCannonData(const ICannon& cannon) {
  const float speed = cannon.ChargeSpeed();
  if (!(std::isfinite(speed) && speed > 0.0f)) {
    engine::log::Error("Cannon {} charges at {}, not above 0; the shot on '{}' keeps {}",
                       cannon.Id(), speed, Name(), m_DefaultChargeSpeed);
    return;
  }
  m_DefaultChargeSpeed = speed;
}

// Charges per second as a plain product: a base of 2 with a unique multiplier of 1.5 and the other
// two at 1 gives 3.
float Shoot::CurrentChargeSpeed() const {
  const float general = m_Settings ? m_Settings->ShootMultiplier : 1.0f;
  return m_DefaultChargeSpeed * m_UniqueChargeSpeedMult * CurrentChargeSpeedMultiplier * general;
}

float Shoot::Now() const {
  return static_cast<float>(GetTime().TimeSinceStart());
}

// Limited magazines are clamped at both ends: with capacity 10, a charge of 8 plus 5 ends at 10,
// and 2 minus 5 ends at 0. An unlimited one takes the sum as it is.
void Shoot::Reload(int amount) {
  CurrentCharge += amount;
  if (!IsUnlimitedMagazine()) {
    if (CurrentCharge < 0) CurrentCharge = 0;
    if (CurrentCharge > m_MagazineCapacity) CurrentCharge = m_MagazineCapacity;
  }
}

void Shoot::FullReload() {
  if (IsUnlimitedMagazine()) {
    engine::log::Warning("The weapon {}  can't be fully reload because it has an infinite magazine",
                         Name());
    return;
  }
  CurrentCharge = m_MagazineCapacity;
}

void Shoot::Update() {
  if (!IsCharging) return;
  if (!IsUnlimitedMagazine() && CurrentCharge >= m_MagazineCapacity) return;
  // The wait counts from the last shot, not from the last reload. With a period of 0.5 s and a
  // shot at 10.0, charging resumes on the first frame after 10.5 and then adds on every frame
  // until the magazine is full.
  if (!(Now() > m_LastFireTime + CurrentChargeTimePerUnit())) return;
  if (m_ChargeAmountOnReload <= 0) {
    FullReload();
  } else {
    Reload(m_ChargeAmountOnReload);
  }
}

// Fires without checking FreezeShot or the remaining charge, so callers must test both first. A
// null fire point means the first collected one.
int Shoot::FireUnit(battle::UnitType type, engine::Transform* firePoint, bool useCharge) {
  if (!firePoint) firePoint = m_FirePositionTr.empty() ? &GetTransform() : m_FirePositionTr[0];
  engine::Vector3 position = firePoint->Position();
  if (m_SpreadRadius != 0.0f && m_Random) {
    // A uniform point inside the unit circle.
    const double r = std::sqrt(m_Random->NextDouble());
    // The square root above keeps the density even: a draw of 0.25 gives r = 0.5, so a quarter of
    // the points land within half the radius, which holds a quarter of the area.
    const double a = m_Random->NextDouble() * 2.0 * std::numbers::pi;
    position.x += m_SpreadRadius * static_cast<float>(r * std::cos(a));
    position.z += m_SpreadRadius * static_cast<float>(r * std::sin(a));
  }
  const engine::Vector3 direction = firePoint->Forward();
  int id = 0;
  if (CrowdController) {
    id = CrowdController->AddUnit(position, direction, type);
    if (m_BoostUnitsWhenFired && id != 0) CrowdController->ShootBoost(id, direction);
  } else if (!m_NoCrowdLogged) {
    m_NoCrowdLogged = true;  // once per shot: a held cannon would repeat it every charge
    engine::log::Error("Shoot on '{}' fired with no crowd to receive its units", Name());
  }
  if (useCharge) {
    // The charge is spent even when the crowd refused the unit.
    CurrentCharge -= 1;
    // During a volley the stamp from FireAllUnits stands, so the charge period runs from the start
    // of the volley and not from its last unit.
    if (!IsFiringAllUnits) m_LastFireTime = Now();
  }
  if (m_ShootHaptic == ShootHaptic::ON_SINGLE_FIRE && m_Haptics) {
    m_Haptics->PlayPattern(m_HapticType);
  }
  const std::string& sound = (type == battle::UnitType::GIANT ||
                              type == battle::UnitType::CHAMPION)
                                 ? m_ShootChampionEvent
                                 : m_ShootMobEvent;
  if (m_Audio && !sound.empty() && type != battle::UnitType::ZOMBIE) {
    m_Audio->PostEvent(sound, GetGameObject().Name());
  }
  // -1 says that boosting is off for this shot; otherwise it is the unit's id, or 0 when no unit
  // was added.
  return m_BoostUnitsWhenFired ? id : -1;
}

// A random size applies only when the maximum exceeds the minimum; otherwise the volley empties
// the magazine, so a charge of 4 sends 4 units.
int Shoot::VolleySize() const {
  if (m_MaxUnitSent > m_MinUnitSent) {
    return m_Random ? m_Random->Range(m_MinUnitSent, m_MaxUnitSent) : m_MinUnitSent;
  }
  return CurrentCharge;
}

void Shoot::FireAllUnits() {
  if (IsFiringAllUnits || FreezeShot || CurrentCharge <= 0 || !IsActiveAndEnabled()) return;
  // Stamped before the routine starts, because FireUnit leaves the time alone while a volley is
  // running.
  m_LastFireTime = Now();
  StartCoroutine(VolleyRoutine());
  if (m_ShootHaptic == ShootHaptic::ON_FIRE_ALL && m_Haptics) m_Haptics->PlayPattern(m_HapticType);
  OnFireUnits.Invoke();
}

engine::Routine Shoot::VolleyRoutine() {
  IsFiringAllUnits = true;
  const bool spaced = m_DelayBetweenUnitFired > 0.0f;
  // Fixed once at the start, so charge gained or spent during the volley does not change its
  // length.
  const int total = VolleySize();
  const float limit = spaced ? CurrentChargeTimePerUnit() - m_DelayBeforeUnitFired * total
                             : CurrentChargeTimePerUnit();
  if (m_DelayBeforeUnitFired > 0.0f && m_DelayBeforeUnitFired < limit) {
    co_await engine::WaitForSeconds{m_DelayBeforeUnitFired};
  }
  const std::size_t points = m_FirePositionTr.size();
  for (int i = 0; i < total; ++i) {
    // Units take the fire points in turn: with 3 points, 5 units use 0, 1, 2, 0, 1.
    engine::Transform* point = points ? m_FirePositionTr[static_cast<std::size_t>(i) % points]
                                      : nullptr;
    FireDefaultUnit(point);
    // Also waits after the last unit, so IsFiringAllUnits holds back the next volley for one more
    // gap.
    if (spaced) co_await engine::WaitForSeconds{m_DelayBetweenUnitFired};
  }
  IsFiringAllUnits = false;
}

// The upgraded speed overwrites the authored one after the base set-up. ApplyCannonData writes the
// same field, so whichever runs later wins.
void Shoot_Incremental::Init() {
  Shoot::Init();
  if (!m_ChargeSpeedIncremental) return;
  const float speed = m_ChargeSpeedIncremental->GetCurrentValue();
  if (!(std::isfinite(speed) && speed > 0.0f)) {
    engine::log::Error("Shoot on '{}': the upgraded charge speed {} is refused; {} kept", Name(),
                       speed, m_DefaultChargeSpeed);
    return;
  }
  m_DefaultChargeSpeed = speed;
}

void ShootInput_HoldToFire::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_ShootAllUnits", m_ShootAllUnits, *this, "ShootInput_HoldToFire");
}

void ShootInput_HoldToFire::Update() {
  Shoot* shot = GetComponent<Shoot>();
  // These tests guard the single-unit path, since FireUnit makes none of them. In that path a held
  // press fires one unit per frame while charge lasts; FireAllUnits also refuses to start while a
  // volley is running.
  if (!shot || !shot->IsInputDown || shot->FreezeShot || shot->CurrentCharge <= 0) return;
  if (m_ShootAllUnits) {
    shot->FireAllUnits();
  } else {
    shot->FireUnit(shot->m_DefaultUnitType, nullptr, true);
  }
}

}  // namespace level
