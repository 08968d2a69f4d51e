#pragma once
// Small components and assets designers attach to level and cannon templates to animate,
// recolour or rearrange things. None holds game rules.
//
//   AppearDisappearTween  scales a target by a curve over its duration (after a delay), then
//                         hides it or loops; the curve scales the unit vector.
//   TransformShuffle      exchanges the world poses of its targets at random when enabled.
//   MaterialRenderer      the material a renderer shows, by name; MaterialSwitcher swaps and
//                         restores the materials of a list of them.
//   EarthSpinScript       turns about the world up axis, speed degrees a second.
//   VisualFeedbackGroup   a group of effects shown and hidden together (the phases use it).
//   MultiplierVisualConfig the look of a multiplier: x1 the first entry, x2 the second, and
//                         every multiplier beyond the list the last one.
//   ForcePropertyBlock    once, when created, sets a float property of its first child's
//                         renderer through the renderer's property block.
//   SingleHaptic          plays one haptic pattern when asked (from events and animations).

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"

namespace foundation {
class IRandomSource;
}
namespace engine::haptics {
class Haptics;
}

namespace level {

class AppearDisappearTween : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void PlayAnimation(float duration);
  bool IsPlaying() const { return m_IsPlaying; }

  engine::Transform* m_Target = nullptr;
  float m_Delay = 0.0f;
  float m_Duration = 0.5f;
  engine::anim::AnimationCurve m_ScaleCurve = engine::anim::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  bool m_PlayOnEnable = false;
  bool m_DisableOnEnd = false;
  bool m_Loop = false;

 private:
  engine::Routine Animate(float duration);
  engine::Vector3 m_InitialScale = engine::Vector3::One();
  bool m_IsPlaying = false;
};

class TransformShuffle : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void Shuffle();

  // Entries may be empty (null): they are left alone.
  std::vector<engine::Transform*> m_Targets;
  bool m_ShuffleOnEnable = true;
  bool m_ShufflePosition = true;
  bool m_ShuffleRotation = false;
  void SetRandom(foundation::IRandomSource* random) { m_Random = random; }

 private:
  foundation::IRandomSource* m_Random = nullptr;
};

// The per-renderer values of material properties, kept apart from the shared material: read
// whole, changed, and written back whole.
struct MaterialPropertyBlock {
  using Vector4 = std::array<float, 4>;
  std::map<std::string, float> m_Floats;
  std::map<std::string, Vector4> m_Vectors;
  std::map<std::string, engine::Color> m_Colors;
  void SetFloat(const std::string& name, float value) { m_Floats[name] = value; }
  void SetVector(const std::string& name, const Vector4& value) { m_Vectors[name] = value; }
  void SetColor(const std::string& name, engine::Color value) { m_Colors[name] = value; }
  std::optional<float> GetFloat(const std::string& name) const;
  std::optional<Vector4> GetVector(const std::string& name) const;
  std::optional<engine::Color> GetColor(const std::string& name) const;
};

class MaterialRenderer : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    m_Block = block;
    ++m_BlockWrites;
  }
  const MaterialPropertyBlock& PropertyBlock() const { return m_Block; }
  int BlockWrites() const { return m_BlockWrites; }
  std::string m_Material;

 private:
  MaterialPropertyBlock m_Block;
  int m_BlockWrites = 0;
};

class ForcePropertyBlock : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  std::string m_PropertyName = "_PB_FillAmount";
  float m_PropertyValue = 10.0f;
};

class SingleHaptic : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  // Plays m_HapticType through the haptics facility; nothing without one (or while haptics
  // are off there).
  void PlayHaptic();
  void SetHaptics(engine::haptics::Haptics* haptics) { m_Haptics = haptics; }
  std::string m_HapticType;

 private:
  engine::haptics::Haptics* m_Haptics = nullptr;
};

class MaterialSwitcher : public engine::Component {
 public:
  struct ModifiableRenderer {
    MaterialRenderer* m_Renderer = nullptr;
    std::string m_Material;
  };
  void Awake() override;
  void SetVisual(bool on);
  void ReplaceMaterial(const std::string& material);
  std::vector<ModifiableRenderer> m_RenderersToModify;

 private:
  std::unordered_map<MaterialRenderer*, std::string> m_InitialMats;
};

class EarthSpinScript : public engine::Component {
 public:
  void Update() override;
  float speed = 10.0f;
};

class VisualFeedbackGroup : public engine::Component {
 public:
  void Show() { m_Shown = true; }
  void Hide() { m_Shown = false; }
  bool IsShown() const { return m_Shown; }

 private:
  bool m_Shown = false;
};

struct MultiplierVisualData {
  engine::Color Color;
};

class MultiplierVisualConfig {
 public:
  // "m_MultiplierVisualDatas": [{"Color": [r, g, b, a]}, ...]; an entry that is not a colour is
  // logged and skipped.
  static MultiplierVisualConfig FromJson(const nlohmann::json& json, const std::string& assetName);
  // None only for an empty list.
  const MultiplierVisualData* GetVisualData(float multiplier) const;
  std::vector<MultiplierVisualData> m_MultiplierVisualDatas;
};

}  // namespace level
