#pragma once
// The attacked player's base as the target of a PvP attack level: a damageable obstacle of the
// simulation that gives the attacker one building resource per 100 damage (remainders carried
// across hits) and shows the damage by emptying the rival's segments. A shielded base takes no
// damage: its first hit only reveals the shield and reports it.
//
// A hit of d on segment s with a spent of cost c: a −= floor(c / depletion × d); at or below 0
// (past the first segment) the segment is emptied and destroyed and the surplus comes off the
// previous one. One hit steps back one segment at most. The first segment never shows less than
// empty: its spent amount stops at 0, and then the base takes no more damage.
//
//   250 damage, segment 3 (cost 400, 100 spent), segment 2 cost 600, depletion 200:
//   +2 resources (50 stored); segment 3 emptied; segment 2 at 200 / 600, damaged look.

#include <functional>
#include <random>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "battle/structures/i_obstacle.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/i_diorama_obstacle.h"
#include "home/i_diorama_progress.h"

namespace foundation {
class AssetLoader;
}

namespace home {

class DioramaController;

// Designer values of the attackable base (asset "DioramaObstacleTuning"): the depletion amount
// divides every hit, so one of 0 or less is logged and replaced by 200 when the asset loads;
// random ranges whose ends are reversed are put in order.
struct DioramaObstacleTuning {
  static constexpr const char* kAssetName = "DioramaObstacleTuning";
  int m_AmountOfDamageToDepleteOneSegment = 200;
  engine::Vector2 m_DamageEffectPowerRandomness{1.0f, 3.0f};
  engine::Vector2 m_DamageEffectDurationRandomness{0.2f, 0.7f};

  static DioramaObstacleTuning FromJson(const nlohmann::json& json, const std::string& assetName);
  static DioramaObstacleTuning Load(const foundation::AssetLoader& assets);
};

// On a template: {"type": "DioramaObstacle", "m_Shield": "Shield", "m_DamageSfxEvent": "..."},
// the shield a child path resolved when the object wakes (an inactive child, shown on the first
// hit of a shielded base). The shield itself comes from the match, so an authored
// "m_IsShielded" is read and ignored.
class DioramaObstacle : public engine::Component, public battle::IObstacle, public IDioramaObstacle {
 public:
  static constexpr int kDamagePerResource = 100;
  static constexpr int kHealthPoints = 999999;

  engine::Handle<engine::GameObject> m_Shield;
  IDioramaResourceCollection* m_DioramaResourceCollection = nullptr;
  const IDioramaProgress* m_DioramaProgress = nullptr;
  DioramaObstacleTuning m_Tuning;
  std::string m_DamageSfxEvent = "Diorama_Damage";

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { m_DamageAmountToApply = 0; }
  void OnDisable() override;
  void Update() override;

  // A copy of rival data checked against the base configuration: an unknown base or a segment
  // or spend outside it is logged and brought into range (a base never shown wrongly).
  game::DioramaProgressRivalData CheckRivalData(const game::IDioramaProgressData& dioramaProgressData) const;
  // Keeps the checked copy of the rival's data.
  void Init(const game::IDioramaProgressData& dioramaProgressData, bool isShielded,
            DioramaController* diorama, std::function<void()> onShieldBrokenCallback);
  void TakeDamageFromGameController(std::int32_t damage) override;
  void ApplyDamage(int damage);
  void OnEndLevelSequenceStarted() override;
  bool IsShielded() const override { return m_IsShielded; }

  const game::DioramaProgressRivalData& RivalData() const { return m_DioramaProgressData; }
  int StoredDamage() const { return m_StoredDamage; }
  int HitEffectsPlayed() const { return m_HitEffects; }
  bool IsInitialized() const { return m_Initialized; }

 private:
  void GiveResources(int damage);
  void ApplyDamageToDiorama(int damage);
  int SegmentCost(int s) const;

  game::DioramaProgressRivalData m_DioramaProgressData;
  DioramaConfiguration m_DioramaConfiguration;
  engine::Handle<DioramaController> m_DioramaController;
  bool m_IsShielded = false;
  bool m_Initialized = false;
  bool m_ShieldRevealed = false;
  int m_DamageAmountToApply = 0;
  int m_StoredDamage = 0;
  int m_HitEffects = 0;
  std::function<void()> m_OnShieldBroken;
  std::mt19937 m_Random{777u};
  std::string m_ShieldPath;
};

}  // namespace home
