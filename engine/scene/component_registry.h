#pragma once
// The closed set of component types that JSON templates may name. A type name maps to a
// factory registered in code; a name that is not registered is a logged error and the
// component is skipped: data never picks an arbitrary class.
//
//   registry.Register<Spinner>("Spinner");
//   registry.Register("Gate", [](GameObject& go) -> Component& { return go.AddComponent<Gate>(7);
//   });

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class GameObject;

class ComponentRegistry {
 public:
  // Adds the component to the object and returns it.
  using Factory = std::function<Component&(GameObject&)>;

  // Registering a name again replaces its factory (logged as a warning).
  void Register(std::string typeName, Factory factory);
  template <class T>
  void Register(std::string typeName);

  bool Has(std::string_view typeName) const;
  std::vector<std::string> TypeNames() const;

  // Null (with a logged error naming the type) when the type is not registered or the
  // factory throws.
  Component* Create(GameObject& object, std::string_view typeName) const;

 private:
  std::unordered_map<std::string, Factory> m_Factories;
};

}  // namespace engine

#include "engine/scene/game_object.h"

namespace engine {
template <class T>
void ComponentRegistry::Register(std::string typeName) {
  Register(std::move(typeName), [](GameObject& go) -> Component& { return go.AddComponent<T>(); });
}
}  // namespace engine
