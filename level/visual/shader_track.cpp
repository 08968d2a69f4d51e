/*
 * Plays timed clips that drive one shader property of a renderer. The player advances its own
 * clock and passes it to the track, which weighs every clip at that time and lets the mixer add
 * the weighted values and write the sum into the renderer's property block. Loading refuses a
 * track without a usable name or type, but drops an unusable clip alone and keeps the others.
 */
#include "level/visual/shader_track.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace level {
namespace {

bool ReadNumbers(const nlohmann::json& clip, const char* key, float* out, std::size_t count) {
  auto it = clip.find(key);
  // An absent key counts as success and leaves the caller's default in place; only a present but
  // malformed value fails.
  if (it == clip.end()) return true;
  if (!it->is_array() || it->size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(*it)[i].is_number()) return false;
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

bool ReadNumber(const nlohmann::json& clip, const char* key, double& out) {
  auto it = clip.find(key);
  if (it == clip.end()) return true;
  if (!it->is_number()) return false;
  out = it->get<double>();
  return true;
}

}  // namespace

float ShaderClip::WeightAt(double time) const {
  const double local = time - m_Start;
  if (local < 0.0 || local > m_Duration) return 0.0f;
  double w = 1.0;
  // The smaller of the two ramps wins where they overlap. A clip with start 1, duration 4, ease-in
  // 1 and ease-out 2 weighs 0.5 at time 1.5 and again at time 4, when 1 second is left.
  if (m_EaseIn > 0.0 && local < m_EaseIn) w = std::min(w, local / m_EaseIn);
  const double left = m_Duration - local;
  if (m_EaseOut > 0.0 && left < m_EaseOut) w = std::min(w, left / m_EaseOut);
  return static_cast<float>(w);
}

void ShaderMixer::ProcessFrame(MaterialRenderer* bound,
                               const std::vector<WeightedShaderInput>& inputs) {
  if (!bound || inputs.empty()) return;
  float floatSum = 0.0f;
  MaterialPropertyBlock::Vector4 vectorSum{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color colorSum{0.0f, 0.0f, 0.0f, 1.0f};
  float total = 0.0f;
  for (const WeightedShaderInput& in : inputs) {
    if (!in.Asset) continue;
    const float w = in.Weight;
    // Sums are not divided by the total weight: a lone value of 10 at weight 0.6 gives 6, and two
    // overlapping clips at full weight add up.
    floatSum += w * in.Asset->FloatVal;
    for (std::size_t i = 0; i < 4; ++i) vectorSum[i] += w * in.Asset->VectorVal[i];
    colorSum = colorSum + in.Asset->ColorVal * w;
    total += w;
  }
  // Below half the total weight nothing is written, so the property keeps its last value in gaps
  // and after the final clip instead of dropping to zero.
  if (total < 0.5f) return;
  // The whole block is read first because writing it back replaces all of it; other properties set
  // on this renderer would otherwise be lost.
  bound->GetPropertyBlock(m_PropertyBlock);
  switch (m_Type) {
    case ShaderControlType::SetFloat: m_PropertyBlock.SetFloat(m_Name, floatSum); break;
    case ShaderControlType::SetVector: m_PropertyBlock.SetVector(m_Name, vectorSum); break;
    case ShaderControlType::SetColor: m_PropertyBlock.SetColor(m_Name, colorSum); break;
  }
  bound->SetPropertyBlock(m_PropertyBlock);
}

std::optional<ShaderTrack> ShaderTrack::FromJson(const nlohmann::json& json,
                                                 const std::string& name) {
  if (!json.is_object()) {
    engine::log::Error("ShaderTrack {}: not a JSON object", name);
    return std::nullopt;
  }
  ShaderTrack track;
  // A name of the wrong type is passed over here and then refused by the check for an empty one.
  if (auto it = json.find("ShaderVarName"); it != json.end() && it->is_string()) {
    track.ShaderVarName = it->get<std::string>();
  }
  if (track.ShaderVarName.empty()) {
    engine::log::Error("ShaderTrack {}: no ShaderVarName; the track is refused", name);
    return std::nullopt;
  }
  if (auto it = json.find("VariableType"); it != json.end()) {
    const int type = it->is_number_integer() ? it->get<int>() : -1;
    if (type < 0 || type > 2) {
      engine::log::Error("ShaderTrack {}: VariableType must be 0, 1 or 2; the track is refused",
                         name);
      return std::nullopt;
    }
    track.VariableType = static_cast<ShaderControlType>(type);
  }
  auto clips = json.find("m_Clips");
  // Without a clip array the track is still valid; Evaluate then does nothing.
  if (clips != json.end() && clips->is_array()) {
    for (std::size_t i = 0; i < clips->size(); ++i) {
      const nlohmann::json& c = (*clips)[i];
      ShaderClip clip;
      float floatVal[1] = {0.0f};
      float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      bool ok = c.is_object() && ReadNumber(c, "m_Start", clip.m_Start) &&
                ReadNumber(c, "m_Duration", clip.m_Duration) &&
                ReadNumber(c, "m_EaseIn", clip.m_EaseIn) &&
                ReadNumber(c, "m_EaseOut", clip.m_EaseOut) &&
                ReadNumbers(c, "VectorVal", clip.m_Asset.VectorVal.data(), 4) &&
                ReadNumbers(c, "ColorVal", color, 4);
      if (ok && c.contains("FloatVal")) {
        ok = c["FloatVal"].is_number();
        if (ok) floatVal[0] = c["FloatVal"].get<float>();
      }
      // A failed read may have filled part of the clip, so the clip is discarded whole. The
      // negated test also rejects a NaN duration.
      if (!ok || !(clip.m_Duration > 0.0)) {
        engine::log::Error("ShaderTrack {}: clip {} cannot be used; left out", name, i);
        continue;
      }
      clip.m_Asset.FloatVal = floatVal[0];
      clip.m_Asset.ColorVal = {color[0], color[1], color[2], color[3]};
      track.m_Clips.push_back(clip);
    }
  }
  return track;
}

void ShaderTrack::Evaluate(double time, MaterialRenderer* bound) {
  if (!bound || m_Clips.empty()) return;
  // The mixer takes the name and type at the first evaluation that has a renderer and clips; later
  // changes to those fields do not reach it.
  if (!m_Mixer) m_Mixer.emplace(ShaderVarName, VariableType);
  m_Inputs.clear();
  // The inputs point into m_Clips, so they are rebuilt on each call and must not be used after
  // that list changes.
  for (const ShaderClip& clip : m_Clips) m_Inputs.push_back({&clip.m_Asset, clip.WeightAt(time)});
  m_Mixer->ProcessFrame(bound, m_Inputs);
}

void ShaderTrackPlayer::Load(const nlohmann::json& data) {
  if (auto it = data.find("m_Track"); it != data.end()) {
    m_Track = ShaderTrack::FromJson(*it, Name());
  }
}

void ShaderTrackPlayer::Update() {
  // Time runs on even without a track and never wraps, so the clips play through once.
  m_Time += GetTime().DeltaTime();
  if (m_Track) m_Track->Evaluate(m_Time, GetGameObject().GetComponent<MaterialRenderer>());
}

}  // namespace level
