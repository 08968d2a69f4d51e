#pragma once
// Configurations looked up by integer id (cannons, mobs, champions). An unknown id is a
// designer error: it is logged and the first element answers, so play goes on.

#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "foundation/config/config_type_name.h"

namespace foundation {

// The id of a configuration element: a field `Id` or an accessor `Id()`.
template <class T>
int UniqueConfigId(const T& element) {
  if constexpr (requires { element.Id(); }) {
    return element.Id();
  } else {
    return element.Id;
  }
}

template <class TElement>
class UniqueConfigsContainer {
 public:
  UniqueConfigsContainer() = default;
  explicit UniqueConfigsContainer(std::vector<TElement> configs) : m_Configs(std::move(configs)) {}

  // The first element whose id matches; otherwise an error log and the first element.
  // Null (with an error log) only when the list is empty.
  const TElement* GetConfig(int id) const {
    for (const TElement& element : m_Configs) {
      if (UniqueConfigId(element) == id) return &element;
    }
    engine::log::Error("Trying to get a config of a {} that doesn't exist. Id: {}",
                       ConfigTypeName<TElement>(), id);
    if (m_Configs.empty()) {
      engine::log::Error("The {} container has no configs", ConfigTypeName<TElement>());
      return nullptr;
    }
    return &m_Configs.front();
  }

  const std::vector<TElement>& Configs() const { return m_Configs; }
  std::vector<TElement>& Configs() { return m_Configs; }

 private:
  std::vector<TElement> m_Configs;
};

}  // namespace foundation
