#pragma once
// Templates (prefabs): a named recipe for an object tree, instantiated by
// SceneManager::Instantiate. Either a builder function that fills the new root object, or a
// JSON object tree whose components are made by type name from a ComponentRegistry:
//
//   {"name": "Gate", "active": true, "tag": 0, "layer": 8,
//    "position": [0, 0, 5], "euler": [0, 90, 0], "scale": [1, 1, 1],   // or "rotation": [x,y,z,w]
//    "components": [{"type": "GateBridge", "m_Multiplier": 2}],
//    "children": [{"name": "Visual", "components": [...]}]}
//
// Every key but "name" is optional. Malformed parts (wrong types, unknown component types)
// are logged errors and skipped; the rest of the tree is still built.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class ComponentRegistry;

class Template {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Template() = default;
  // The builder fills the root object (named after the template); it may add components
  // and children. Awake/OnEnable run only after it returns.
  static Template FromBuilder(std::string name, Builder builder);
  // The registry must outlive the template.
  static Template FromJson(std::string name, nlohmann::json tree,
                           const ComponentRegistry& registry);

  const std::string& Name() const { return m_Name; }
  bool Valid() const { return static_cast<bool>(m_Builder) || m_HasJson; }

  // Fills root (already created, not yet active) with the template's tree.
  void Build(GameObject& root) const;

 private:
  std::string m_Name;
  Builder m_Builder;
  bool m_HasJson = false;
  std::shared_ptr<const nlohmann::json> m_Json;
  const ComponentRegistry* m_Registry = nullptr;
};

// Builds one JSON object tree into an existing object (its fields, components and children).
void BuildFromJson(GameObject& object, const nlohmann::json& tree,
                   const ComponentRegistry& registry);

}  // namespace engine
