#pragma once
// Named alternatives of one configuration with a default entry (unit speeds: a general
// entry, "AI_Specific", "MultiFaction_Specific", ...). Which name is current is one value
// per element type, kept by `CurrentConfigNames` (one instance, owned by the composition
// root) rather than a process-wide static.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "foundation/config/config_type_name.h"

namespace foundation {

template <class T>
concept NamedConfiguration = requires(const T& t) {
  { t.Name() } -> std::convertible_to<std::string_view>;
};

// The current configuration name of each element type.
class CurrentConfigNames {
 public:
  template <class T>
  const std::string& Get() const {
    static const std::string kEmpty;
    auto it = m_Names.find(std::type_index(typeid(T)));
    return it == m_Names.end() ? kEmpty : it->second;
  }
  template <class T>
  void Set(std::string name) {
    m_Names[std::type_index(typeid(T))] = std::move(name);
  }

 private:
  std::unordered_map<std::type_index, std::string> m_Names;
};

template <NamedConfiguration T>
class Configurations {
 public:
  Configurations() = default;
  Configurations(T defaultConfig, std::vector<T> configs)
      : m_DefaultConfig(std::move(defaultConfig)), m_Configs(std::move(configs)) {}

  // The element named `currentConfig`; the default entry when the name is empty or unknown.
  const T& GetCurrentConfig(std::string_view currentConfig) const {
    if (currentConfig.empty()) return m_DefaultConfig;
    const auto& map = MappedConfigs();
    auto it = map.find(std::string(currentConfig));
    return it == map.end() ? m_DefaultConfig : m_Configs[it->second];
  }
  const T& GetCurrentConfig(const CurrentConfigNames& names) const {
    return GetCurrentConfig(names.Get<T>());
  }

  const T& DefaultConfig() const { return m_DefaultConfig; }
  const std::vector<T>& Configs() const { return m_Configs; }

 private:
  // Built on first use. Two elements with one name are a designer error: the first is kept.
  const std::unordered_map<std::string, std::size_t>& MappedConfigs() const {
    if (!m_MappedConfigs) {
      m_MappedConfigs.emplace();
      for (std::size_t i = 0; i < m_Configs.size(); ++i) {
        std::string name(m_Configs[i].Name());
        if (!m_MappedConfigs->emplace(name, i).second) {
          engine::log::Error("Configurations of {}: two elements are named \"{}\"",
                             ConfigTypeName<T>(), name);
        }
      }
    }
    return *m_MappedConfigs;
  }

  T m_DefaultConfig{};
  std::vector<T> m_Configs;
  mutable std::optional<std::unordered_map<std::string, std::size_t>> m_MappedConfigs;
};

}  // namespace foundation
