#pragma once
// A timeline track that blends one material property of the renderer it is bound to. Its
// clips hold one value each (a float, a 4-vector or a colour); at every evaluated time each
// clip weighs in by how far it has faded in or out, and when the weights reach one half in
// total the property is set to the weighted sum through the renderer's property block. Below
// one half (between clips, or early in a fade) the renderer keeps the last value set.
//
//   ShaderTrack track = *ShaderTrack::FromJson(json, "Glow");
//   track.Evaluate(2.5, renderer);                  // the value of the track at 2.5 s
//
// JSON: {"ShaderVarName": "_Glow", "VariableType": 0 (SetFloat) | 1 (SetVector) | 2 (SetColor),
//        "m_Clips": [{"m_Start": 0, "m_Duration": 1, "m_EaseIn": 0.2, "m_EaseOut": 0.2,
//                     "FloatVal": 1, "VectorVal": [x, y, z, w], "ColorVal": [r, g, b, a]}]}

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"
#include "level/visual/material_renderer.h"

namespace level {

enum class ShaderControlType : int { SetFloat = 0, SetVector = 1, SetColor = 2 };

// One clip's value (its playable carries the same three).
struct ShaderControlAsset {
  float FloatVal = 0.0f;
  MaterialPropertyBlock::Vector4 VectorVal{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color ColorVal{0.0f, 0.0f, 0.0f, 1.0f};
};

struct ShaderClip {
  double m_Start = 0.0;
  double m_Duration = 1.0;
  double m_EaseIn = 0.0;
  double m_EaseOut = 0.0;
  ShaderControlAsset m_Asset;
  // 0 outside the clip, rising linearly over the ease-in and falling over the ease-out.
  float WeightAt(double time) const;
};

struct WeightedShaderInput {
  const ShaderControlAsset* Asset = nullptr;
  float Weight = 0.0f;
};

// Blends the inputs of one frame into the bound renderer's property.
class ShaderMixer {
 public:
  ShaderMixer(std::string name, ShaderControlType type) : m_Name(std::move(name)), m_Type(type) {}
  // Nothing without a renderer or inputs, or when the weights add up to less than one half.
  void ProcessFrame(MaterialRenderer* bound, const std::vector<WeightedShaderInput>& inputs);

 private:
  std::string m_Name;
  ShaderControlType m_Type;
  MaterialPropertyBlock m_PropertyBlock;  // kept between frames, read afresh each time
};

class ShaderTrack {
 public:
  // Refused (logged, nullopt) without a property name or with an unknown type; a clip that
  // cannot be read, or whose duration is not positive, is logged and left out.
  static std::optional<ShaderTrack> FromJson(const nlohmann::json& json, const std::string& name);
  void Evaluate(double time, MaterialRenderer* bound);

  std::string ShaderVarName;
  ShaderControlType VariableType = ShaderControlType::SetFloat;
  std::vector<ShaderClip> m_Clips;

 private:
  std::optional<ShaderMixer> m_Mixer;
  std::vector<WeightedShaderInput> m_Inputs;
};

// Plays a track on the renderer of its own object from when it is enabled, in game time.
// Authored fields: "m_Track" (the track's JSON as above).
class ShaderTrackPlayer : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void OnEnable() override { m_Time = 0.0; }
  void Update() override;
  std::optional<ShaderTrack> m_Track;

 private:
  double m_Time = 0.0;
};

}  // namespace level
