/*
 * Keeps the champion and ultimate templates as raw JSON by name and builds a champion body from
 * one on request. Loading checks only the outer shape; a template's values are read when a body is
 * made, so a mistake inside one shows up then. Building makes the timelines, the behaviour with
 * its detector, attack and passives, and last the scene object that takes ownership of the
 * behaviour. A bad value, attack or passive costs only that part, while an unknown track name
 * stops the whole body.
 */
#include "battle/champions/champion_templates.h"

#include <exception>

#include "battle/champions/champion_bridge.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/config/config_field.h"

namespace battle {

namespace {

constexpr const char* kAssetName = "ChampionTemplates";

// The index is fixed at 0 because templates are found by name and have no position in a list.
template <class T>
void Read(const nlohmann::json& e, const char* key, T& out) {
  foundation::ReadConfigField(e, key, out, kAssetName, 0);
}

// Writes out only when the whole pair is valid, so a bad value never leaves one half changed. An
// absent key is normal and is not logged; [0, 3] gives x 0 and y 3, while [0] or ["0", 3] is
// logged.
void ReadPair(const nlohmann::json& e, const char* key, Vector2& out) {
  auto it = e.find(key);
  if (it == e.end()) return;
  if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  } else {
    engine::log::Error("{}: '{}' is not a pair of numbers ({}); its default is kept", kAssetName,
                       key, it->dump());
  }
}

// Same rules as ReadPair with three numbers: an absent key is silent, and a wrong length or type
// is logged with out untouched.
void ReadVector(const nlohmann::json& e, const char* key, Vector3& out) {
  auto it = e.find(key);
  if (it == e.end()) return;
  if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
      (*it)[2].is_number()) {
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  } else {
    engine::log::Error("{}: '{}' is not three numbers ({}); its default is kept", kAssetName, key,
                       it->dump());
  }
}

// The length and loop passed in are the defaults that the asset may replace. A state missing from
// the asset still gets a timeline, with no tracks or markers, so the behaviour has a director for
// each state. The name joins owner and state, as in AlienChampion_Idle. The director's constructor
// throws for a track that names no direction; the caller catches that.
ChampionStatePlayableDirector ReadTimeline(const nlohmann::json& timelines, const char* state,
                                           const std::string& owner, float length, bool loop) {
  std::vector<std::string> tracks;
  std::vector<TimelineMarker> markers;
  const std::string name = owner + "_" + state;
  if (auto it = timelines.find(state); it != timelines.end() && it->is_object()) {
    Read(*it, "m_Length", length);
    Read(*it, "m_Loop", loop);
    if (auto t = it->find("m_Tracks"); t != it->end() && t->is_array()) {
      for (const nlohmann::json& track : *t) {
        if (track.is_string()) tracks.push_back(track.get<std::string>());
      }
    }
    if (auto m = it->find("m_Markers"); m != it->end() && m->is_array()) {
      for (const nlohmann::json& marker : *m) {
        if (!marker.is_object()) continue;
        TimelineMarker tm;
        Read(marker, "m_Time", tm.m_Time);
        Read(marker, "m_Name", tm.m_Name);
        markers.push_back(std::move(tm));
      }
    }
  }
  return ChampionStatePlayableDirector(name, length, loop, std::move(tracks), std::move(markers));
}

// The type string picks the class, and each class reads its own keys. Null is a valid result and
// means a champion without an attack.
std::unique_ptr<ChampionAttackController> ReadAttack(const nlohmann::json& e) {
  std::string type;
  Read(e, "type", type);
  if (type == "ChampionAttackAlien") {
    auto a = std::make_unique<ChampionAttackAlien>();
    Read(e, "m_AttackIncreasePerLevelFactor", a->m_AttackIncreasePerLevelFactor);
    Read(e, "m_BaseProjectileDamageToUnits", a->m_BaseProjectileDamageToUnits);
    Read(e, "m_BaseProjectileDamageToStructures", a->m_BaseProjectileDamageToStructures);
    Read(e, "m_ProjectileVelocity", a->m_ProjectileVelocity);
    Read(e, "m_ProjectileAreaOfEffectRadius", a->m_ProjectileAreaOfEffectRadius);
    ReadVector(e, "m_ProjectileOrigin", a->m_ProjectileOrigin);
    ReadPair(e, "m_DetectionAreaOffset", a->m_DetectionAreaOffset);
    ReadPair(e, "m_DetectionAreaSize", a->m_DetectionAreaSize);
    return a;
  }
  if (type == "ChampionAttackMech") {
    auto a = std::make_unique<ChampionAttackMech>();
    Read(e, "m_AttackIncreasePerLevelFactor", a->m_AttackIncreasePerLevelFactor);
    Read(e, "m_BaseAttackDamageToUnits", a->m_BaseAttackDamageToUnits);
    Read(e, "m_BaseAttackDamageToStructures", a->m_BaseAttackDamageToStructures);
    Read(e, "m_AttackBoostIntensity", a->m_AttackBoostIntensity);
    ReadPair(e, "m_AttackOffset", a->m_AttackOffset);
    ReadPair(e, "m_AttackSize", a->m_AttackSize);
    return a;
  }
  engine::log::Error("{}: unknown attack type '{}'; the champion does not attack", kAssetName, type);
  return nullptr;
}

// Null tells the caller to leave this passive out; the others in the list are still made.
std::unique_ptr<ChampionPassiveController> ReadPassive(const nlohmann::json& e) {
  std::string type;
  Read(e, "type", type);
  if (type != "ChampionPassiveStrengthArea") {
    engine::log::Error("{}: unknown passive type '{}'; left out", kAssetName, type);
    return nullptr;
  }
  auto p = std::make_unique<ChampionPassiveStrengthArea>();
  Read(e, "m_Radius", p->m_Radius);
  Read(e, "m_IncreaseFactorPerLevel", p->m_IncreaseFactorPerLevel);
  Read(e, "m_StrengthFactor", p->m_StrengthFactor);
  Read(e, "m_UnlockLevel", p->m_UnlockLevel);
  return p;
}

}  // namespace

std::optional<ChampionTemplates> ChampionTemplates::FromJson(const nlohmann::json& data) {
  auto champions = data.is_object() ? data.find("Champions") : data.end();
  // The object test comes first, so champions is dereferenced only when it points at a real
  // element.
  if (!data.is_object() || champions == data.end() || !champions->is_object()) {
    engine::log::Error("{}: the asset has no \"Champions\" object", kAssetName);
    return std::nullopt;
  }
  ChampionTemplates t;
  for (auto it = champions->begin(); it != champions->end(); ++it) {
    // Each template is copied, so the parsed asset need not outlive this object. Elements that are
    // not objects are skipped without a log, and an empty "Champions" object still loads.
    if (it->is_object()) t.m_Champions[it.key()] = *it;
  }
  // Ultimates are optional: without them the load succeeds and Ultimate returns null for each
  // name.
  if (auto ultimates = data.find("Ultimates"); ultimates != data.end() && ultimates->is_object()) {
    for (auto it = ultimates->begin(); it != ultimates->end(); ++it) {
      if (it->is_object()) t.m_Ultimates[it.key()] = *it;
    }
  }
  return t;
}

// The pointer leads into this object's map, so it is valid only while the templates live and the
// entry is not removed.
const nlohmann::json* ChampionTemplates::Ultimate(const std::string& name) const {
  auto it = m_Ultimates.find(name);
  return it == m_Ultimates.end() ? nullptr : &it->second;
}

// The steps that can fail, the lookup and the timelines, come before the child object is created,
// so a failed call leaves nothing behind under parent.
ChampionBridge* ChampionTemplates::InstantiateChampion(const std::string& link,
                                                       engine::Transform& parent) const {
  auto it = m_Champions.find(link);
  if (it == m_Champions.end()) {
    engine::log::Error("{}: no champion template named '{}'", kAssetName, link);
    return nullptr;
  }
  const nlohmann::json& e = it->second;
  // Static because timelines is a reference that may bind to it; the presence test is needed since
  // operator[] on a const json must not be given a missing key.
  static const nlohmann::json kNoTimelines = nlohmann::json::object();
  const nlohmann::json& timelines =
      e.contains("m_Timelines") && e["m_Timelines"].is_object() ? e["m_Timelines"] : kNoTimelines;
  std::unique_ptr<ChampionBehaviourSimple> behaviour;
  try {
    // Without values from the asset, Idle and Walk loop over one second, and Attack and Death play
    // once for half a second. Death must not loop, since a looping timeline never reports that it
    // finished.
    behaviour = std::make_unique<ChampionBehaviourSimple>(
        ReadTimeline(timelines, "Idle", link, 1.0f, true),
        ReadTimeline(timelines, "Walk", link, 1.0f, true),
        ReadTimeline(timelines, "Attack", link, 0.5f, false),
        ReadTimeline(timelines, "Death", link, 0.5f, false));
  } catch (const std::exception& ex) {
    engine::log::Exception("ChampionTemplates.InstantiateChampion", ex);
    return nullptr;
  }
  Read(e, "m_AttackCooldown", behaviour->m_AttackCooldown);
  Read(e, "m_StopWalkingWhenUnitsDetected", behaviour->m_StopWalkingWhenUnitsDetected);
  Read(e, "m_StopWalkingWhenStructureDetected", behaviour->m_StopWalkingWhenStructureDetected);
  if (auto d = e.find("m_Detector"); d != e.end() && d->is_object()) {
    ReadPair(*d, "m_DetectionOffset", behaviour->m_ChampionTargetDetector.m_DetectionOffset);
    ReadPair(*d, "m_DetectionSize", behaviour->m_ChampionTargetDetector.m_DetectionSize);
  }
  if (auto a = e.find("m_Attack"); a != e.end() && a->is_object()) {
    // An unknown type stores null here, and the body is still made.
    behaviour->m_ChampionAttackController = ReadAttack(*a);
  }
  if (auto p = e.find("m_Passives"); p != e.end() && p->is_array()) {
    for (const nlohmann::json& passive : *p) {
      if (!passive.is_object()) continue;
      if (auto made = ReadPassive(passive)) {
        behaviour->m_ChampionPassiveControllers.push_back(std::move(made));
      }
    }
  }
  float scale = 1.0f;
  Read(e, "m_Scale", scale);
  engine::GameObject& go = parent.GetGameObject().CreateChild(link);
  // One factor for all three axes keeps the body's proportions; 1 leaves its size as it is.
  go.GetTransform().SetLocalScale({scale, scale, scale});
  auto& champion = go.AddComponent<ChampionBridge>();
  // The bridge owns the behaviour from here on. It is not started yet: Init runs when the bridge
  // sets its components for a unit.
  champion.m_ChampionBehaviour = std::move(behaviour);
  return &champion;
}

}  // namespace battle
