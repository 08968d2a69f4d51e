#pragma once
// A segment's building rises as resources are spent on it: its shader shows the mesh only below
// a fill height. BuildingProgressController writes that height into the building renderer's
// property block, switches the building and its surroundings between the flat (locked) material
// and the progress material, and keeps a marker at the fill height (where the segment's counter
// floats).
//
//   fill.minValue = 1.0f; fill.maxValue = 1.25f;
//   fill.ChangeToProgress(0.5f);   // building "_PB_FillAmount" = 1.125, surroundings = 26
//
// MeshRenderer is the scene's stand-in for a drawn mesh: a shared material by name and the
// per-renderer property block the shaders read.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Transform;
}

namespace home {

class MeshRenderer : public engine::Component {
 public:
  std::string m_Material;
  std::unordered_map<std::string, float> m_PropertyBlock;

  // The block's value, or `fallback` when never written.
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  void SetFloat(const std::string& property, float value) { m_PropertyBlock[property] = value; }
};

class BuildingProgressController : public engine::Component {
 public:
  static constexpr const char* FillAmountShadeProp = "_PB_FillAmount";
  // Written on the surroundings so that they are drawn whole whatever their mesh height.
  static constexpr float kSurroundingsFill = 100.0f;

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool autoUpdate = true;
  float fillAmount = 0.0f;
  engine::Handle<engine::Transform> m_ObjectThatFollowFillHeight;
  // Its first child holds the building's renderer.
  engine::Handle<engine::Transform> m_MeshParent;
  // Their children hold the surroundings' renderers.
  engine::Handle<engine::Transform> m_StaticParent;
  engine::Handle<engine::Transform> m_DynamicParent;

  void Awake() override;
  void Update() override;

  void ChangeToFlat();
  void ChangeToProgress(float progress);
  void setFill(float fill);
  engine::Vector3 GetFollowHeightPosition() const;
  engine::Transform* GetMeshParent() const { return m_MeshParent.Get(); }
  void SetMinMax(float min, float max) {
    minValue = min;
    maxValue = max;
  }
  void SetIsNumber(bool isNumber) { m_isNumber = isNumber; }
  bool IsFlat() const { return m_isFlat; }
  void SetProgressMaterial(std::string material) { m_progressMaterial = std::move(material); }
  void SetFlatMaterial(std::string material) { m_FlatMaterial = std::move(material); }
  const std::string& ProgressMaterial() const { return m_progressMaterial; }
  const std::string& FlatMaterial() const { return m_FlatMaterial; }
  MeshRenderer* BuildingRenderer() const { return m_Renderer.Get(); }
  // Static children first, then dynamic ones.
  std::vector<MeshRenderer*> OtherRenderers() const;
  // The shader value of fill f: minValue + (maxValue − minValue) × f.
  float ShaderValue(float fill) const { return minValue + (maxValue - minValue) * fill; }

 private:
  void FindRenderers();
  void ApplyFill(MeshRenderer* renderer, float fill);

  std::string m_progressMaterial;
  std::string m_FlatMaterial;
  bool m_isFlat = false;
  bool m_isNumber = false;
  engine::Handle<MeshRenderer> m_Renderer;
  std::vector<engine::Handle<MeshRenderer>> m_OtherRenderers;
};

}  // namespace home
