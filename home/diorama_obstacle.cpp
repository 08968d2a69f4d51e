/*
 * Turns hits on a rival's base into resources for the attacker and into a shrinking build state
 * shown by the diorama controller. Init stores a corrected copy of the rival's record, and
 * incoming hits add up in m_DamageAmountToApply until Update spends the sum, first as resources,
 * then as lost segment progress. The two results use separate state, a damage remainder for the
 * payout and the segment index with its spend for the display. Inject has to supply
 * m_DioramaProgress before Init, or segments count as 0 and the spend is clamped to 0.
 */
#include "home/diorama_obstacle.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "foundation/config/asset_loader.h"
#include "home/diorama_controller.h"

namespace home {

// Each field falls back on its own: an absent key silently keeps the coded value, a malformed one
// is logged and keeps it too.
DioramaObstacleTuning DioramaObstacleTuning::FromJson(const nlohmann::json& json,
                                                      const std::string& assetName) {
  DioramaObstacleTuning t;
  if (!json.is_object()) {
    engine::log::Error("{} is not a JSON object; the coded values are used", assetName);
    return t;
  }
  auto pair = [&](const char* key, engine::Vector2& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      engine::log::Error("{}: {} needs two numbers", assetName, key);
      return;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    if (out.x > out.y) std::swap(out.x, out.y);
  };
  const auto depletion = json.find("m_AmountOfDamageToDepleteOneSegment");
  if (depletion != json.end()) {
    // is_number_integer is false for 200.0 as well, so the value must be written without a decimal
    // point.
    if (depletion->is_number_integer() && depletion->get<int>() > 0) {
      t.m_AmountOfDamageToDepleteOneSegment = depletion->get<int>();
    } else {
      engine::log::Error("{}: the damage that empties a segment must be a whole number above 0; "
                         "{} is used",
                         assetName, t.m_AmountOfDamageToDepleteOneSegment);
    }
  }
  pair("m_DamageEffectPowerRandomness", t.m_DamageEffectPowerRandomness);
  pair("m_DamageEffectDurationRandomness", t.m_DamageEffectDurationRandomness);
  return t;
}

DioramaObstacleTuning DioramaObstacleTuning::Load(const foundation::AssetLoader& assets) {
  if (std::optional<nlohmann::json> json = assets.Load(kAssetName)) return FromJson(*json, kAssetName);
  engine::log::Error("{} is missing; the coded values are used", kAssetName);
  return {};
}

// Stores the shield's path only; Awake looks the child up once the object hierarchy exists.
void DioramaObstacle::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  auto text = [&](const char* key, std::string& out) {
    const auto it = data.find(key);
    if (it == data.end()) return;
    if (it->is_string()) {
      out = it->get<std::string>();
    } else {
      engine::log::Error("DioramaObstacle on '{}': {} must be a string; '{}' kept", Name(), key, out);
    }
  };
  text("m_Shield", m_ShieldPath);
  text("m_DamageSfxEvent", m_DamageSfxEvent);
}

void DioramaObstacle::Awake() {
  // A handle that is already set wins over the path, and an empty path leaves the object without a
  // shield, which TakeDamageFromGameController tolerates.
  if (m_ShieldPath.empty() || m_Shield.Get()) return;
  if (engine::Transform* shield = GetTransform().Find(m_ShieldPath)) {
    m_Shield = &shield->GetGameObject();
  } else {
    engine::log::Error("DioramaObstacle on '{}': no shield at '{}'; a shielded base shows none",
                       Name(), m_ShieldPath);
  }
}

// Pointers assigned beforehand are kept, but m_Tuning is overwritten whenever the container holds
// a tuning.
void DioramaObstacle::Inject(engine::di::Container& c) {
  if (!m_DioramaResourceCollection) m_DioramaResourceCollection = c.TryResolve<IDioramaResourceCollection>();
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (const auto* tuning = c.TryResolve<DioramaObstacleTuning>()) m_Tuning = *tuning;
}

// The order of the checks matters: the base index selects the configuration, the corrected segment
// selects the cost, and the cost bounds the spend. Segment 7 of 5 with 900 spent becomes segment
// 4, and if that one costs 400 the spend becomes 400.
game::DioramaProgressRivalData DioramaObstacle::CheckRivalData(const game::IDioramaProgressData& data) const {
  game::DioramaProgressRivalData own;
  own.SetDioramaIndex(data.DioramaIndex());
  own.SetDioramaSegmentIndex(data.DioramaSegmentIndex());
  own.SetDioramaSegmentSpentResources(data.DioramaSegmentSpentResources());
  own.SetIsDamaged(data.IsDamaged());
  own.SetDioramaType(data.DioramaType());
  if (own.DioramaIndex() < 0) {
    engine::log::Error("The attacked base names base {}; the first base is shown", own.DioramaIndex());
    own.SetDioramaIndex(0);
  }
  const DioramaConfiguration* configuration =
      m_DioramaProgress ? m_DioramaProgress->GetDioramaConfiguration(own.DioramaIndex()) : nullptr;
  const int segments = configuration ? configuration->SegmentsCount() : 0;
  // Zero segments are split off because std::clamp needs an upper bound not below the lower one,
  // and segments - 1 would be -1.
  if (segments == 0) {
    engine::log::Error("The attacked base {} has no segment configured", own.DioramaIndex());
  } else if (own.DioramaSegmentIndex() < 0 || own.DioramaSegmentIndex() >= segments) {
    engine::log::Error("The attacked base {} names segment {} of {}; it is read as its nearest",
                       own.DioramaIndex(), own.DioramaSegmentIndex(), segments);
    own.SetDioramaSegmentIndex(std::clamp(own.DioramaSegmentIndex(), 0, segments - 1));
  }
  const int cost = configuration && configuration->HasSegment(own.DioramaSegmentIndex())
                       ? configuration->GetSegmentResources(own.DioramaSegmentIndex())
                       : 0;
  if (own.DioramaSegmentSpentResources() < 0 || own.DioramaSegmentSpentResources() > cost) {
    engine::log::Error("The attacked base {} has {} spent on a segment of cost {}; it is read "
                       "within the cost",
                       own.DioramaIndex(), own.DioramaSegmentSpentResources(), cost);
    own.SetDioramaSegmentSpentResources(std::clamp(own.DioramaSegmentSpentResources(), 0, cost));
  }
  return own;
}

// The configuration is looked up again by the corrected index and kept by value, so later hits no
// longer need m_DioramaProgress. The diorama may be null; damage is then still tracked without
// being shown.
void DioramaObstacle::Init(const game::IDioramaProgressData& data, bool isShielded,
                           DioramaController* diorama, std::function<void()> onShieldBroken) {
  m_DioramaProgressData = CheckRivalData(data);
  const DioramaConfiguration* configuration =
      m_DioramaProgress ? m_DioramaProgress->GetDioramaConfiguration(m_DioramaProgressData.DioramaIndex())
                        : nullptr;
  m_DioramaConfiguration = configuration ? *configuration : DioramaConfiguration{};
  m_OnShieldBroken = std::move(onShieldBroken);
  m_IsShielded = isShielded;
  m_DioramaController = diorama;
  m_Initialized = true;
  if (diorama) diorama->ShowDioramaAsGameplayElement();
}

int DioramaObstacle::SegmentCost(int s) const {
  return m_DioramaConfiguration.HasSegment(s) ? m_DioramaConfiguration.GetSegmentResources(s) : 0;
}

// Hits are only summed here, so two hits of 60 and 70 before the next Update act as one of 130 and
// together step back one segment at most.
void DioramaObstacle::TakeDamageFromGameController(std::int32_t damage) {
  if (damage <= 0) return;
  if (m_IsShielded) {
    // Only the first hit reveals the shield; none is counted.
    engine::GameObject* shield = m_Shield.Get();
    // The flag covers a base without a shield object, where the active check alone would let the
    // callback run on each hit.
    if (m_ShieldRevealed || (shield && shield->ActiveSelf())) return;
    m_ShieldRevealed = true;
    if (shield) shield->SetActive(true);
    if (m_OnShieldBroken) m_OnShieldBroken();
    return;
  }
  m_DamageAmountToApply += damage;
}

void DioramaObstacle::Update() {
  if (m_DamageAmountToApply <= 0) return;
  ApplyDamage(m_DamageAmountToApply);
  m_DamageAmountToApply = 0;
}

// Pending damage is still paid out as resources, because OnEnable would reset it to 0; the diorama
// is left untouched as the object goes away.
void DioramaObstacle::OnDisable() {
  if (m_DamageAmountToApply > 0) GiveResources(m_DamageAmountToApply);
  m_DamageAmountToApply = 0;
}

void DioramaObstacle::ApplyDamage(int damage) {
  GiveResources(damage);
  ApplyDamageToDiorama(damage);
}

// With 70 stored, a hit of 250 makes 320: 3 resources are given and 20 stay stored.
void DioramaObstacle::GiveResources(int damage) {
  const int stored = m_StoredDamage + damage;
  if (stored < kDamagePerResource) {
    m_StoredDamage = stored;
    return;
  }
  // Stored before the null check, so the remainder stays below 100 even when there is nobody to
  // collect.
  m_StoredDamage = stored % kDamagePerResource;
  if (!m_DioramaResourceCollection) return;
  OnResourceCollectedEvent e;
  e.CollectionSource = ResourceCollectionSource::DioramaObstacle;
  e.Amount = stored / kDamagePerResource;
  DioramaController* diorama = m_DioramaController.Get();
  // ApplyDamage calls this before the segment index moves, so the resources appear at the segment
  // that was hit.
  e.WorldPosition = diorama ? diorama->GetSegmentWorldPosition(m_DioramaProgressData.DioramaSegmentIndex())
                            : GetTransform().Position();
  m_DioramaResourceCollection->OnResourceCollected(e);
}

void DioramaObstacle::ApplyDamageToDiorama(int damage) {
  ++m_HitEffects;
  engine::log::Debug("Audio: {}", m_DamageSfxEvent);
  if (!m_Initialized) return;
  int s = m_DioramaProgressData.DioramaSegmentIndex();
  int a = m_DioramaProgressData.DioramaSegmentSpentResources();
  int c = SegmentCost(s);
  if (s == 0 && a <= 0) return;
  // m_Tuning is public and can be set without passing through FromJson, so the divisor is held at
  // 1 or more here too.
  const int depletion = std::max(1, m_Tuning.m_AmountOfDamageToDepleteOneSegment);
  // Dividing as floats keeps cheap segments damageable: cost 50 with depletion 200 is 0.25 per
  // damage, so a hit of 30 takes 7, where integer division would take 0.
  a -= static_cast<int>(std::floor(static_cast<float>(c) / static_cast<float>(depletion) *
                                   static_cast<float>(damage)));
  DioramaController* diorama = m_DioramaController.Get();
  // Reaching exactly 0 also steps back. Since a is 0 or negative here, adding the lower segment's
  // cost carries the surplus over: -30 and a cost of 200 give 170.
  if (a <= 0 && s > 0) {
    if (diorama) {
      diorama->InitializeSegment(s, 0.01f, 0, true, false, false);
      diorama->TriggerSegmentBuildingDestruction(s);
    }
    --s;
    c = SegmentCost(s);
    a += c;
  }
  // The first segment shows empty at worst.
  if (s == 0 && a < 0) a = 0;
  // Above the first segment a may still be negative after a very large hit; it is kept that way,
  // so the next hit steps back again.
  m_DioramaProgressData.SetDioramaSegmentIndex(s);
  m_DioramaProgressData.SetDioramaSegmentSpentResources(a);
  // The cost check guards the division. The damaged look starts below three quarters: 449 of 600
  // has it, 450 of 600 does not.
  if (diorama && c > 0) {
    const float factor = static_cast<float>(a) / static_cast<float>(c);
    diorama->InitializeSegment(s, std::max(0.0f, factor), c - a, factor < 0.75f, false, false);
  }
}

// The link is looked up on this same game object and given this obstacle; without that component
// the call logs and does nothing else.
void DioramaObstacle::OnEndLevelSequenceStarted() {
  auto* bridge = GetGameObject().GetComponent<battle::IObstacleLink>();
  if (!bridge) {
    engine::log::Error("Failed to find a ObstacleBridge Component on {}", GetGameObject().Name());
    return;
  }
  bridge->Init(*this, kHealthPoints, true, false);
}

}  // namespace home
