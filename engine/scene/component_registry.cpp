/*
 * Maps type names to factories so that components can be created from data. Register fills the
 * map, and Create looks a name up and runs its factory on the given object, turning an unknown
 * name or a thrown exception into a log entry and a null result.
 */
#include "engine/scene/component_registry.h"

#include <algorithm>
#include <exception>

#include "engine/log/log.h"

namespace engine {

void ComponentRegistry::Register(std::string typeName, Factory factory) {
  // An empty factory is dropped, leaving an earlier registration of the name in place.
  if (!factory) return;
  if (m_Factories.count(typeName)) log::Warning("Component type '{}' registered again", typeName);
  m_Factories[std::move(typeName)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view typeName) const {
  return m_Factories.find(std::string(typeName)) != m_Factories.end();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> out;
  out.reserve(m_Factories.size());
  for (const auto& [name, f] : m_Factories) out.push_back(name);
  // The map is unordered; sorting gives callers a stable order.
  std::sort(out.begin(), out.end());
  return out;
}

Component* ComponentRegistry::Create(GameObject& object, std::string_view typeName) const {
  auto it = m_Factories.find(std::string(typeName));
  if (it == m_Factories.end()) {
    log::Error("Unknown component type '{}' on '{}'; the component is skipped", typeName,
               object.Name());
    return nullptr;
  }
  try {
    return &it->second(object);
  } catch (const std::exception& e) {
    log::Exception("creating component '" + std::string(typeName) + "'", e);
  } catch (...) {
    log::UnknownException("creating component '" + std::string(typeName) + "'");
  }
  return nullptr;
}

}  // namespace engine
