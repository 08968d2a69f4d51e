/*
 * Shows how far a building has risen by writing a fill height to its renderers and swapping their
 * materials. Awake caches handles to the building's renderer and its surroundings; ChangeToFlat,
 * ChangeToProgress and setFill work on that cache, so children added later are not picked up.
 * While autoUpdate is on, Update rewrites the building's fill and moves the marker. This code
 * clamps fillAmount to 0..1 on each write and maps it to the shader's range only in ApplyFill.
 */
#include "home/building_progress_controller.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace home {

float MeshRenderer::GetFloat(const std::string& property, float fallback) const {
  auto it = m_PropertyBlock.find(property);
  return it == m_PropertyBlock.end() ? fallback : it->second;
}

namespace {

MeshRenderer* RendererOf(engine::Transform* t) {
  return t ? t->GetGameObject().GetComponent<MeshRenderer>() : nullptr;
}

}  // namespace

void BuildingProgressController::FindRenderers() {
  m_Renderer = nullptr;
  m_OtherRenderers.clear();
  // With no parent or no child m_Renderer stays null, and ApplyFill then does nothing.
  if (engine::Transform* parent = m_MeshParent.Get(); parent && parent->ChildCount() > 0) {
    m_Renderer = RendererOf(parent->GetChild(0));
  }
  for (engine::Transform* holder : {m_StaticParent.Get(), m_DynamicParent.Get()}) {
    if (!holder) continue;
    for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
      if (MeshRenderer* r = RendererOf(holder->GetChild(i))) m_OtherRenderers.emplace_back(r);
    }
  }
}

void BuildingProgressController::Awake() {
  FindRenderers();
  engine::Transform* marker = m_ObjectThatFollowFillHeight.Get();
  engine::Transform* parent = m_MeshParent.Get();
  if (marker && parent && parent->ChildCount() > 0) {
    // Places the marker on the building in all three axes; Update later changes only its local y.
    marker->SetPosition(parent->GetChild(0)->Position());
  }
}

std::vector<MeshRenderer*> BuildingProgressController::OtherRenderers() const {
  std::vector<MeshRenderer*> out;
  for (const auto& r : m_OtherRenderers) {
    // Handles that resolve to null are left out, so the result can be shorter than the cached
    // list.
    if (MeshRenderer* p = r.Get()) out.push_back(p);
  }
  return out;
}

void BuildingProgressController::ApplyFill(MeshRenderer* renderer, float fill) {
  if (renderer) renderer->SetFloat(FillAmountShadeProp, ShaderValue(fill));
}

// Swaps materials only: fillAmount and the written shader values stay, and Update goes on writing
// the building's fill while flat.
void BuildingProgressController::ChangeToFlat() {
  if (MeshRenderer* r = m_Renderer.Get()) r->m_Material = m_FlatMaterial;
  for (MeshRenderer* r : OtherRenderers()) r->m_Material = m_FlatMaterial;
  m_isFlat = true;
}

void BuildingProgressController::ChangeToProgress(float progress) {
  if (MeshRenderer* r = m_Renderer.Get()) r->m_Material = m_progressMaterial;
  for (MeshRenderer* r : OtherRenderers()) {
    r->m_Material = m_progressMaterial;
    // This fill is not clamped, unlike fillAmount, so it lands far above maxValue as long as
    // maxValue exceeds minValue.
    ApplyFill(r, kSurroundingsFill);
    if (!m_isNumber) continue;
    // A number's surroundings carry their own pieces below them.
    engine::Transform& t = r->GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
      if (MeshRenderer* child = RendererOf(t.GetChild(i))) {
        child->m_Material = m_progressMaterial;
        ApplyFill(child, kSurroundingsFill);
      }
    }
  }
  fillAmount = std::clamp(progress, 0.0f, 1.0f);
  ApplyFill(m_Renderer.Get(), fillAmount);
  m_isFlat = false;
}

void BuildingProgressController::setFill(float fill) {
  fillAmount = std::clamp(fill, 0.0f, 1.0f);
  ApplyFill(m_Renderer.Get(), fillAmount);
}

engine::Vector3 BuildingProgressController::GetFollowHeightPosition() const {
  if (engine::Transform* marker = m_ObjectThatFollowFillHeight.Get()) return marker->Position();
  return GetTransform().Position();
}

void BuildingProgressController::Update() {
  if (!autoUpdate) return;
  // A building shrunk vertically (destroyed) lowers its fill frame after frame.
  fillAmount = std::clamp(fillAmount * GetTransform().LocalScale().y, 0.0f, 1.0f);
  ApplyFill(m_Renderer.Get(), fillAmount);
  if (engine::Transform* marker = m_ObjectThatFollowFillHeight.Get()) {
    engine::Vector3 p = marker->LocalPosition();
    // Taking minValue off again leaves the height above the base: limits 1 and 1.25 with fill 0.5
    // give 1.125 - 1 = 0.125.
    p.y = (minValue + (maxValue - minValue) * fillAmount) - minValue;
    marker->SetLocalPosition(p);
  }
}

}  // namespace home
