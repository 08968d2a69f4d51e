// The small components and assets designers attach to level and cannon templates.
#include "level/visual/appear_disappear_tween.h"
#include "level/visual/earth_spin_script.h"
#include "level/visual/force_property_block.h"
#include "level/visual/material_renderer.h"
#include "level/visual/material_switcher.h"
#include "level/visual/multiplier_visual_config.h"
#include "level/visual/single_haptic.h"
#include "level/visual/transform_shuffle.h"
#include "level/visual/visual_feedback_group.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/random_source.h"
#include "level/generation/authored_fields.h"

namespace level {

void AppearDisappearTween::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_Delay", m_Delay, *this, "AppearDisappearTween");
  detail::ReadAuthored(data, "m_Duration", m_Duration, *this, "AppearDisappearTween");
  detail::ReadAuthored(data, "m_PlayOnEnable", m_PlayOnEnable, *this, "AppearDisappearTween");
  detail::ReadAuthored(data, "m_DisableOnEnd", m_DisableOnEnd, *this, "AppearDisappearTween");
  detail::ReadAuthored(data, "m_Loop", m_Loop, *this, "AppearDisappearTween");
  // An unreadable curve leaves m_ScaleCurve as it was; the error text filled in by FromJson is
  // used only for the log line. An absent key is passed over silently.
  if (auto it = data.find("m_ScaleCurve"); it != data.end()) {
    std::string error;
    if (auto curve = engine::anim::AnimationCurve::FromJson(*it, error)) {
      m_ScaleCurve = *curve;
    } else {
      engine::log::Error("AppearDisappearTween on '{}': m_ScaleCurve: {}; a 0-to-1 line kept",
                         Name(), error);
    }
  }
}

// The scale is captured before this component's tween writes to the target, so that OnEnable can
// put it back. An unset m_Target means the component's own transform.
void AppearDisappearTween::Awake() {
  if (!m_Target) m_Target = &GetTransform();
  m_InitialScale = m_Target->LocalScale();
}

// Puts back the captured scale first, since a run that was cut short leaves the target at some
// point of the curve; only then may a new tween start.
void AppearDisappearTween::OnEnable() {
  if (m_Target) m_Target->SetLocalScale(m_InitialScale);
  if (m_PlayOnEnable) PlayAnimation(m_Duration);
}

void AppearDisappearTween::OnDisable() {
  StopAllCoroutines();
  // A stopped routine never reaches the line in Animate that clears this flag, and a flag left set
  // would make PlayAnimation refuse every later call.
  m_IsPlaying = false;
}

void AppearDisappearTween::PlayAnimation(float duration) {
  // A call during a run is ignored rather than restarting it, so two routines never write the same
  // scale.
  if (m_IsPlaying || !m_Target) return;
  m_IsPlaying = true;
  StartCoroutine(Animate(duration));
}

engine::Routine AppearDisappearTween::Animate(float duration) {
  while (true) {
    // The curve's first value is applied before the delay, so the target waits at its starting
    // size. The delay is inside the loop and so is repeated on each pass.
    m_Target->SetLocalScale(engine::Vector3::One() * m_ScaleCurve.Evaluate(0.0f));
    if (m_Delay > 0.0f) co_await engine::WaitForSeconds{m_Delay};
    for (float t = 0.0f; t < duration; t += GetTime().DeltaTime()) {
      // Elapsed time is turned into a fraction of the duration for the curve: with a duration of
      // 0.5, t = 0.125 reads the curve at 0.25.
      m_Target->SetLocalScale(engine::Vector3::One() *
                              m_ScaleCurve.Evaluate(duration > 0.0f ? t / duration : 1.0f));
      co_yield nullptr;
    }
    m_IsPlaying = false;
    // This is tested before m_Loop, so with both set the target is hidden after one pass. The flag
    // is already clear by then, so the tween can be played again.
    if (m_DisableOnEnd) {
      m_Target->GetGameObject().SetActive(false);
      co_return;
    }
    if (!m_Loop) co_return;
    m_IsPlaying = true;
  }
}

void TransformShuffle::Inject(engine::di::Container& container) {
  if (!m_Random) m_Random = container.TryResolve<foundation::IRandomSource>();
}

void TransformShuffle::OnEnable() {
  if (m_ShuffleOnEnable) Shuffle();
}

// Poses are first copied out, then shuffled, then written back, so that no target reads a pose
// already overwritten. Null entries are dropped from all three lists, which keeps their indexes
// matched.
void TransformShuffle::Shuffle() {
  if (m_Targets.empty() || !m_Random) return;
  std::vector<engine::Transform*> present;
  std::vector<engine::Vector3> positions;
  std::vector<engine::Quaternion> rotations;
  for (engine::Transform* t : m_Targets) {
    if (!t) continue;
    present.push_back(t);
    positions.push_back(t->Position());
    rotations.push_back(t->Rotation());
  }
  // Positions and rotations are shuffled separately, so with both on a target may get its position
  // from one target and its rotation from another. A list that is not shuffled gives each target
  // its own value back.
  if (m_ShufflePosition) foundation::Shuffle(&positions, *m_Random);
  if (m_ShuffleRotation) foundation::Shuffle(&rotations, *m_Random);
  for (std::size_t k = 0; k < present.size(); ++k) {
    present[k]->SetPosition(positions[k]);
    present[k]->SetRotation(rotations[k]);
  }
}

void MaterialRenderer::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_Material", m_Material, *this, "MaterialRenderer");
}

// Each kind of value has its own map, so a name set as a float is not found as a vector or colour.
// The result is empty for a name that was not set, which differs from a stored zero.
std::optional<float> MaterialPropertyBlock::GetFloat(const std::string& name) const {
  auto it = m_Floats.find(name);
  return it == m_Floats.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<MaterialPropertyBlock::Vector4> MaterialPropertyBlock::GetVector(
    const std::string& name) const {
  auto it = m_Vectors.find(name);
  return it == m_Vectors.end() ? std::nullopt : std::optional<Vector4>(it->second);
}

std::optional<engine::Color> MaterialPropertyBlock::GetColor(const std::string& name) const {
  auto it = m_Colors.find(name);
  return it == m_Colors.end() ? std::nullopt : std::optional<engine::Color>(it->second);
}

void ForcePropertyBlock::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_PropertyName", m_PropertyName, *this, "ForcePropertyBlock");
  detail::ReadAuthored(data, "m_PropertyValue", m_PropertyValue, *this, "ForcePropertyBlock");
}

void ForcePropertyBlock::Awake() {
  const engine::Transform& t = GetTransform();
  if (t.ChildCount() == 0) return;
  MaterialRenderer* renderer = t.GetChild(0)->GetGameObject().GetComponent<MaterialRenderer>();
  if (!renderer) return;
  // SetPropertyBlock replaces the whole block, so the current one is read first; starting from an
  // empty block would drop the renderer's other properties.
  MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  block.SetFloat(m_PropertyName, m_PropertyValue);
  renderer->SetPropertyBlock(block);
}

void SingleHaptic::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_HapticType", m_HapticType, *this, "SingleHaptic");
}

void SingleHaptic::Inject(engine::di::Container& container) {
  if (!m_Haptics) m_Haptics = container.TryResolve<engine::haptics::Haptics>();
}

void SingleHaptic::PlayHaptic() {
  if (m_Haptics && !m_HapticType.empty()) m_Haptics->PlayPattern(m_HapticType);
}

// Records the materials that SetVisual(false) restores. Entries are keyed by renderer, so one
// listed twice is stored once.
void MaterialSwitcher::Awake() {
  for (const ModifiableRenderer& r : m_RenderersToModify) {
    if (r.m_Renderer) m_InitialMats[r.m_Renderer] = r.m_Renderer->m_Material;
  }
}

void MaterialSwitcher::SetVisual(bool on) {
  for (const ModifiableRenderer& r : m_RenderersToModify) {
    if (!r.m_Renderer) continue;
    if (on) {
      // A renderer added to the list after Awake has no recorded material: it can be switched on,
      // but switching off leaves it as it is.
      r.m_Renderer->m_Material = r.m_Material;
    } else if (auto it = m_InitialMats.find(r.m_Renderer); it != m_InitialMats.end()) {
      r.m_Renderer->m_Material = it->second;
    }
  }
}

// The recorded materials are not touched, so SetVisual(false) still goes back to those seen in
// Awake.
void MaterialSwitcher::ReplaceMaterial(const std::string& material) {
  for (const ModifiableRenderer& r : m_RenderersToModify) {
    if (r.m_Renderer) r.m_Renderer->m_Material = material;
  }
}

void EarthSpinScript::Update() {
  engine::Transform& t = GetTransform();
  // The step is multiplied on the left, which makes the turn about the world axis rather than the
  // object's own. At speed 10 and a frame of 0.02 s it is 0.2 degrees.
  t.SetRotation(engine::Quaternion::AngleAxis(speed * GetTime().DeltaTime(), engine::Vector3::Up()) *
                t.Rotation());
}

MultiplierVisualConfig MultiplierVisualConfig::FromJson(const nlohmann::json& json,
                                                        const std::string& assetName) {
  MultiplierVisualConfig config;
  auto it = json.is_object() ? json.find("m_MultiplierVisualDatas") : json.end();
  if (it == json.end() || !it->is_array()) {
    engine::log::Error("{}: m_MultiplierVisualDatas must be a list", assetName);
    return config;
  }
  for (const auto& e : *it) {
    auto c = e.is_object() ? e.find("Color") : e.end();
    if (c == e.end() || !c->is_array() || c->size() != 4 ||
        !std::all_of(c->begin(), c->end(), [](const auto& v) { return v.is_number(); })) {
      // A skipped entry leaves no gap, so later ones move up: if the second of three is bad, x2
      // shows the third.
      engine::log::Error("{}: an entry is not a colour of four numbers; skipped", assetName);
      continue;
    }
    config.m_MultiplierVisualDatas.push_back(
        {engine::Color{(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                           (*c)[3].get<float>()}});
  }
  return config;
}

const MultiplierVisualData* MultiplierVisualConfig::GetVisualData(float multiplier) const {
  if (m_MultiplierVisualDatas.empty()) return nullptr;
  const float last = static_cast<float>(m_MultiplierVisualDatas.size() - 1);
  const float index = std::floor(std::min(std::max(multiplier - 1.0f, 0.0f), last));
  return &m_MultiplierVisualDatas[static_cast<std::size_t>(index)];
}

}  // namespace level
