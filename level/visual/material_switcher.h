#pragma once
// Swaps and restores the materials of a list of renderers.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "level/visual/material_renderer.h"

namespace level {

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

}  // namespace level
