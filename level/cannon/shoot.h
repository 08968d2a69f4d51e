#pragma once
// The firing component of a cannon: a magazine of charges that refills with game time, volleys
// that turn charges into units of the side's crowd at the cannon's fire points, a forward push
// for each fired unit, the firing sound and haptic, and OnFireUnits once per volley.
//
//   Shoot& shot = barrel.AddComponent<Shoot>();   // fire points: the active objects below it
//   shot.SetCrowdController(&crowd);
//   shot.FireAllUnits();                           // a volley of every charge in the magazine
//
// Charging, every frame while IsCharging: once the game time is past the last shot (or volley
// start) plus one charge period, the magazine refills: wholly when m_ChargeAmountOnReload is
// 0 or less, else by that amount, every frame after the period until it is full or the cannon
// fires again. A refill never moves the last fire time; only firing does.
//
// A magazine capacity of 0 or less is an unlimited magazine: it is never clamped and never
// "full", so it fires whatever the refills put in it; a whole refill of it is refused with a
// warning and leaves its charges as they are. All times are game (scaled) time.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/core/unit_types.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::haptics {
class Haptics;
}
namespace engine::audio {
class AudioMiddleware;
}
namespace foundation {
class IncrementalData;
class IRandomSource;
struct GeneralSettings;
}  // namespace foundation

namespace level {

class GameInput;
class ICannon;
class IShotCrowd;

enum class ShootHaptic : int { NONE = 0, ON_SINGLE_FIRE = 1, ON_FIRE_ALL = 2 };

class Shoot : public engine::Component {
 public:
  ~Shoot() override;

  // Designer fields (read from the component's template entry by Load).
  int m_MagazineCapacity = 1;
  float m_DefaultChargeSpeed = 1.0f;
  float m_UniqueChargeSpeedMult = 1.0f;
  int m_ChargeAmountOnReload = -1;
  bool m_IsFullyChargedOnStart = true;
  bool m_IsChargingOnStart = true;
  float m_DelayBeforeUnitFired = -1.0f;
  float m_DelayBetweenUnitFired = -1.0f;
  float m_SpreadRadius = 0.0f;
  bool m_BoostUnitsWhenFired = true;
  ShootHaptic m_ShootHaptic = ShootHaptic::NONE;
  std::string m_HapticType;
  std::string m_ShootMobEvent;
  std::string m_ShootChampionEvent;
  battle::UnitType m_DefaultUnitType = battle::UnitType::NORMAL;
  // A lucky volley: a random size from min (inclusive) to max (exclusive) instead of the
  // magazine; off when max is not above min.
  int m_MinUnitSent = 0;
  int m_MaxUnitSent = 0;

  // Run-time state.
  int CurrentCharge = 0;
  bool IsFiringAllUnits = false;
  bool IsCharging = false;
  bool IsInputDown = false;
  bool FreezeShot = false;
  bool ForceInput = false;
  float CurrentChargeSpeedMultiplier = 1.0f;

  // Raised once per volley, right after its first step.
  engine::Event<void()> OnFireUnits;

  // Unknown or mistyped fields are logged and keep their defaults.
  void Load(const nlohmann::json& data) override;
  // The level input, the random source, the general settings, the audio and haptics.
  void Inject(engine::di::Container& container) override;
  // The creation step: fire points, the visual root, the input subscription, then Init.
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetGameInput(GameInput* input);
  void SetRandomSource(foundation::IRandomSource* random) { m_Random = random; }
  void SetGeneralSettings(const foundation::GeneralSettings* settings) { m_Settings = settings; }
  void SetAudio(engine::audio::AudioMiddleware* audio) { m_Audio = audio; }
  void SetHaptics(engine::haptics::Haptics* haptics) { m_Haptics = haptics; }

  virtual void Init();
  void StartCharge() { IsCharging = true; }
  void ApplyCannonData(const ICannon& cannon);
  void SetCrowdController(IShotCrowd* crowd) { CrowdController = crowd; }
  IShotCrowd* GetCrowdController() const { return CrowdController; }
  void ForceInputDown() { ForceInput = true, IsInputDown = true; }
  void ForceInputUp() { ForceInput = false, IsInputDown = false; }
  void Reload(int amount);
  void FullReload();

  // Fires one unit from the fire point (the first one when null). Returns the new unit's id
  // when fired units are boosted (0 when the crowd refused it), -1 when they are not.
  int FireUnit(battle::UnitType type, engine::Transform* firePoint, bool useCharge);
  int FireDefaultUnit(engine::Transform* firePoint = nullptr) {
    return FireUnit(m_DefaultUnitType, firePoint, true);
  }
  // A giant from the first fire point that costs no charge.
  int FireSpecialUnit() { return FireUnit(battle::UnitType::GIANT, nullptr, false); }
  // Starts a volley; refused while one runs, while frozen, with an empty magazine, or while
  // the component is not active and enabled.
  void FireAllUnits();

  float CurrentChargeSpeed() const;
  float CurrentChargeTimePerUnit() const { return 1.0f / CurrentChargeSpeed(); }
  bool CanFire() const { return !FreezeShot && CurrentCharge > 0; }
  bool IsUnlimitedMagazine() const { return m_MagazineCapacity <= 0; }
  int GetMagazineCapacity() const { return m_MagazineCapacity; }
  engine::Transform* GetShootParentTr() const { return m_ShootParentTr; }
  const std::vector<engine::Transform*>& FirePoints() const { return m_FirePositionTr; }
  float LastFireTime() const { return m_LastFireTime; }

 protected:
  virtual int VolleySize() const;

 private:
  engine::Routine VolleyRoutine();
  float Now() const;
  void Unsubscribe();

  IShotCrowd* CrowdController = nullptr;
  engine::Handle<GameInput> m_GameInput;
  engine::EventToken m_DownToken = 0;
  engine::EventToken m_UpToken = 0;
  foundation::IRandomSource* m_Random = nullptr;
  const foundation::GeneralSettings* m_Settings = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::haptics::Haptics* m_Haptics = nullptr;
  engine::Transform* m_ShootParentTr = nullptr;
  std::vector<engine::Transform*> m_FirePositionTr;
  float m_LastFireTime = 0.0f;
  bool m_NoCrowdLogged = false;
};

// A shot whose charge speed is an upgradable value: Init reads its current value.
class Shoot_Incremental : public Shoot {
 public:
  void SetChargeSpeedIncremental(foundation::IncrementalData* incremental) {
    m_ChargeSpeedIncremental = incremental;
  }
  // Shoot's Init, then the charge speed from the value; a value that is not above 0 is logged
  // and the speed stays.
  void Init() override;

 private:
  foundation::IncrementalData* m_ChargeSpeedIncremental = nullptr;
};

// Fires the shot on the same object while the fire input is held.
class ShootInput_HoldToFire : public engine::Component {
 public:
  bool m_ShootAllUnits = true;

  void Load(const nlohmann::json& data) override;
  void Update() override;
};

}  // namespace level
