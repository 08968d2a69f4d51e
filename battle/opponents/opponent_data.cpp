/*
 * Reads enemy tuning from JSON and evaluates it. OpponentDataCollection::FromJson walks the
 * entries and passes their data to OpponentData::FromJson, which starts from defaults and
 * overwrites them field by field through a Reader, so a bad field costs a log line and not the
 * whole tuning. Values that later serve as divisors go through a local and are stored once
 * checked. GetForce, GetWeight, IsInLevelRange and GetOpponentData then answer from the loaded
 * values without changing them.
 */
#include "battle/opponents/opponent_data.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace battle {

namespace {

// Not clamped: a t outside 0..1 gives a value beyond a or b.
float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Reads one field into `out` when present and usable; anything else is logged, default kept.
class Reader {
 public:
  // Keeps a reference to the JSON, not a copy, so the document must outlive the Reader. The name
  // is copied, as callers build it on the spot.
  Reader(const nlohmann::json& j, std::string name, const char* what)
      : m_J(j), m_Name(std::move(name)), m_What(what) {}

  // A null counts as absent, so it keeps the default without a log line. Call this before At or
  // m_J[key]: on a const JSON object, operator[] with a missing key is undefined behaviour.
  bool Has(const char* key) const {
    return m_J.is_object() && m_J.contains(key) && !m_J[key].is_null();
  }
  const nlohmann::json& At(const char* key) const { return m_J[key]; }

  void Float(const char* key, float& out) const {
    if (!Has(key)) return;
    const nlohmann::json& v = m_J[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) return Refuse(key, "is not a number");
    out = v.get<float>();
  }
  void Int(const char* key, int& out) const {
    if (!Has(key)) return;
    // A number written as 3.0 is stored as a float by the JSON library and is refused here.
    if (!m_J[key].is_number_integer()) return Refuse(key, "is not an integer");
    out = m_J[key].get<int>();
  }
  // Takes {"x": 1, "y": 2} or [1, 2]. Both numbers must fit the type or neither is stored: for an
  // int pair, [3, 2.5] is refused whole and the default pair stays.
  template <class T>
  void Pair(const char* key, std::pair<T, T>& out) const {
    if (!Has(key)) return;
    const nlohmann::json& v = m_J[key];
    auto number = [](const nlohmann::json& n) {
      if constexpr (std::is_integral_v<T>)
        return n.is_number_integer();
      else
        return n.is_number() && std::isfinite(n.get<double>());
    };
    if (v.is_object() && v.contains("x") && v.contains("y") && number(v["x"]) && number(v["y"])) {
      out = {v["x"].get<T>(), v["y"].get<T>()};
    } else if (v.is_array() && v.size() == 2 && number(v[0]) && number(v[1])) {
      out = {v[0].get<T>(), v[1].get<T>()};
    } else {
      Refuse(key, "is not a pair {x, y}");
    }
  }
  void Curve(const char* key, engine::anim::AnimationCurve& out) const {
    if (!Has(key)) return;
    std::string error;
    if (auto c = engine::anim::AnimationCurve::FromJson(m_J[key], error)) {
      out = std::move(*c);
    } else {
      Refuse(key, error.c_str());
    }
  }
  // Logs and nothing else; keeping or replacing the value is up to the caller.
  void Refuse(const char* key, const char* why) const {
    engine::log::Error("{} '{}': field '{}' {}; refused", m_What, m_Name, key, why);
  }

 private:
  const nlohmann::json& m_J;
  std::string m_Name;
  const char* m_What;
};

MinMaxValueBasedOnRequirement ReadRequirement(const Reader& parent, const char* key,
                                              const std::string& name) {
  MinMaxValueBasedOnRequirement out;
  if (!parent.Has(key)) return out;
  const std::string where = name + "." + key;
  Reader r(parent.At(key), where, "OpponentData");
  r.Pair("m_MinMaxForce", out.m_MinMaxForce);
  // Read into a copy, so that an empty range such as {5, 5} can be turned down while the default
  // stays in place. The force pair and the curve are still taken.
  std::pair<float, float> requirement = out.m_MinMaxRequirement;
  r.Pair("m_MinMaxRequirement", requirement);
  // The force is read through (x - min) / (max - min): an empty range has no slope.
  if (requirement.second == requirement.first) {
    r.Refuse("m_MinMaxRequirement", "is an empty range (max equals min)");
  } else {
    out.m_MinMaxRequirement = requirement;
  }
  r.Curve("m_Curve", out.m_Curve);
  return out;
}

}  // namespace

// Maps x to 0..1 over the requirement range, shapes that with the curve and blends the two forces.
// With range 10..20, forces 1..3 and a straight curve, x = 15 gives t = 0.5 and a force of 2. A
// reversed range works too: for 20..10, x = 12 gives -8 / -10 = 0.8. The curve's result is not
// clamped, so a curve that goes above 1 passes the second force.
float MinMaxValueBasedOnRequirement::GetForce(float x) const {
  const float span = m_MinMaxRequirement.second - m_MinMaxRequirement.first;
  float t;
  // A range built by hand can still be empty or infinite; it acts as a step at its first value
  // instead of dividing by 0.
  if (span == 0.0f || !std::isfinite(span)) {
    t = x >= m_MinMaxRequirement.first ? 1.0f : 0.0f;
  } else {
    t = Clamp01((x - m_MinMaxRequirement.first) / span);
  }
  return Lerp(m_MinMaxForce.first, m_MinMaxForce.second, m_Curve.Evaluate(t));
}

int OpponentSpawnsWeights::GetWeight(ESpawnPriority priority) const {
  switch (priority) {
    case ESpawnPriority::MEDIUM:
      return m_MediumSpawnWeight;
    case ESpawnPriority::HIGH:
      return m_HighSpawnWeight;
    case ESpawnPriority::NONE:
      return 0;
    // LOW lands here, as does a value outside the enum.
    default:
      return m_LowSpawnWeight;
  }
}

// Both ends are inclusive and -1 leaves an end open: {5, -1} holds from level 5 upwards, {-1, -1}
// at all levels.
bool UnitWaveDataCollection::IsInLevelRange(int level) const {
  return (m_MinMaxLevel.first == -1 || level >= m_MinMaxLevel.first) &&
         (m_MinMaxLevel.second == -1 || level <= m_MinMaxLevel.second);
}

OpponentData OpponentData::FromJson(const nlohmann::json& j, const std::string& name) {
  OpponentData d;
  if (!j.is_object()) {
    engine::log::Error("OpponentData '{}' is not a JSON object; defaults used", name);
    return d;
  }
  Reader r(j, name, "OpponentData");
  // Starts from the default, so an absent field passes the check below and a refused one leaves
  // the default in d.
  float humanError = d.m_HumanErrorOffset;
  r.Float("m_HumanErrorOffset", humanError);
  // The human player's charge speed is divided by it.
  if (humanError <= 0.0f)
    r.Refuse("m_HumanErrorOffset", "is not above 0");
  else
    d.m_HumanErrorOffset = humanError;
  float average = d.m_AverageMultiplier;
  r.Float("m_AverageMultiplier", average);
  // Giants are counted per shot through multiplier / average.
  if (average <= 0.0f)
    r.Refuse("m_AverageMultiplier", "is not above 0");
  else
    d.m_AverageMultiplier = average;
  d.m_MinMaxSpawnModifierPerLevel = ReadRequirement(r, "m_MinMaxSpawnModifierPerLevel", name);
  r.Float("m_TimeBeforeDynamicMechanic", d.m_TimeBeforeDynamicMechanic);
  d.m_OverwhelmMechanic = ReadRequirement(r, "m_OverwhelmMechanic", name);
  d.m_UnderwhelmMechanic = ReadRequirement(r, "m_UnderwhelmMechanic", name);

  if (r.Has("m_WavesCollection")) {
    const nlohmann::json& list = j["m_WavesCollection"];
    if (!list.is_array()) {
      r.Refuse("m_WavesCollection", "is not an array");
    } else {
      for (std::size_t i = 0; i < list.size(); ++i) {
        // The path grows with the nesting, so a log line points at its source, such as
        // OpponentDataCollection[1].m_WavesCollection[0].m_Waves[2].
        const std::string where = name + ".m_WavesCollection[" + std::to_string(i) + "]";
        Reader c(list[i], where, "OpponentData");
        UnitWaveDataCollection collection;
        c.Pair("m_MinMaxLevel", collection.m_MinMaxLevel);
        if (c.Has("m_Waves") && list[i]["m_Waves"].is_array()) {
          const nlohmann::json& waves = list[i]["m_Waves"];
          for (std::size_t k = 0; k < waves.size(); ++k) {
            Reader w(waves[k], where + ".m_Waves[" + std::to_string(k) + "]", "OpponentData");
            UnitWaveData wave;
            w.Pair("m_MinMaxWaveSizeMultiplier", wave.m_MinMaxWaveSizeMultiplier);
            w.Float("m_ShotSpeed", wave.m_ShotSpeed);
            // Float has already stored the negative value, so the default has to be put back. A
            // speed of 0 is kept.
            if (wave.m_ShotSpeed < 0.0f) {
              w.Refuse("m_ShotSpeed", "is negative");
              wave.m_ShotSpeed = UnitWaveData{}.m_ShotSpeed;
            }
            w.Pair("m_MinMaxWaitTime", wave.m_MinMaxWaitTime);
            w.Pair("m_MinMaxGiants", wave.m_MinMaxGiants);
            w.Int("m_ShotsNumber", wave.m_ShotsNumber);
            collection.m_Waves.push_back(wave);
          }
        }
        // Also reached when m_Waves is absent or not an array. The index logged is that of the
        // JSON list, which can differ from the position in d once a collection has been dropped.
        if (collection.m_Waves.empty()) {
          engine::log::Error("OpponentData '{}': wave collection {} has no waves; dropped", name,
                             i);
          continue;
        }
        d.m_WavesCollection.push_back(std::move(collection));
      }
    }
  }

  if (r.Has("m_SpawnsWeights")) {
    Reader w(j["m_SpawnsWeights"], name + ".m_SpawnsWeights", "OpponentData");
    w.Int("m_LowSpawnWeight", d.m_SpawnsWeights.m_LowSpawnWeight);
    w.Int("m_MediumSpawnWeight", d.m_SpawnsWeights.m_MediumSpawnWeight);
    w.Int("m_HighSpawnWeight", d.m_SpawnsWeights.m_HighSpawnWeight);
    // A negative weight would cancel others out of the pick.
    for (auto [key, weight] :
         {std::pair{"m_LowSpawnWeight", &d.m_SpawnsWeights.m_LowSpawnWeight},
          std::pair{"m_MediumSpawnWeight", &d.m_SpawnsWeights.m_MediumSpawnWeight},
          std::pair{"m_HighSpawnWeight", &d.m_SpawnsWeights.m_HighSpawnWeight}}) {
      // Int has already stored the value, and here 0 replaces it, not the default: weights 3, -2
      // and 1 become 3, 0 and 1.
      if (*weight < 0) {
        w.Refuse(key, "is negative; 0 used");
        *weight = 0;
      }
    }
  }

  // Start and end are judged together, so both are read before either is stored. If the JSON gives
  // one of them, it is compared with the other's default; when they are equal, both defaults stay.
  float start = d.m_StartFatigueTime;
  float end = d.m_EndFatigueTime;
  r.Float("m_StartFatigueTime", start);
  r.Float("m_EndFatigueTime", end);
  // Fatigue is read through (elapsed - start) / (end - start).
  if (end == start) {
    r.Refuse("m_EndFatigueTime", "equals m_StartFatigueTime (an empty fatigue span)");
  } else {
    d.m_StartFatigueTime = start;
    d.m_EndFatigueTime = end;
  }
  r.Pair("m_MinMaxFatigueEffect", d.m_MinMaxFatigueEffect);
  r.Curve("m_FatigueEffectOverTime", d.m_FatigueEffectOverTime);
  return d;
}

// The first entry of the type that has data wins; one without data is passed over, so a later
// duplicate can serve. The pointer leads into m_Entries and is good until the collection is
// changed or replaced.
const OpponentData* OpponentDataCollection::GetOpponentData(EOpponentDataType type) const {
  for (const Entry& e : m_Entries) {
    if (e.m_Data && e.m_Type == type) return &*e.m_Data;
  }
  return nullptr;
}

OpponentDataCollection OpponentDataCollection::FromJson(const nlohmann::json& j,
                                                        const std::string& name) {
  OpponentDataCollection out;
  // Accepts an object holding m_Entries or the bare array itself.
  const nlohmann::json& list = j.is_object() && j.contains("m_Entries") ? j["m_Entries"] : j;
  if (!list.is_array()) {
    engine::log::Error("OpponentDataCollection '{}' is not an array of entries", name);
    return out;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    // The range is checked before the cast, so m_Type holds a value from 0 to 2. A bad entry is
    // skipped and the rest are still read.
    if (!e.is_object() || !e.contains("m_Type") || !e["m_Type"].is_number_integer() ||
        e["m_Type"].get<int>() < 0 || e["m_Type"].get<int>() > 2) {
      engine::log::Error("OpponentDataCollection '{}': entry {} has no usable m_Type; skipped",
                         name, i);
      continue;
    }
    Entry entry;
    entry.m_Type = static_cast<EOpponentDataType>(e["m_Type"].get<int>());
    // Without a data object the entry is kept with m_Data empty, and GetOpponentData does not
    // return it.
    if (e.contains("m_Data") && e["m_Data"].is_object()) {
      entry.m_Data = OpponentData::FromJson(e["m_Data"], name + "[" + std::to_string(i) + "]");
    }
    out.m_Entries.push_back(std::move(entry));
  }
  return out;
}

}  // namespace battle
