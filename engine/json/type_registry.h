#pragma once
// A closed registry of the type names that JSON data may embed for polymorphic values: each
// name maps to a factory registered in code. An unknown name is refused with a logged error and
// an empty result; data can never pick a class that was not registered.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace engine::json {

// The member that carries the embedded type name.
inline constexpr std::string_view kTypeKey = "$type";

template <class Base>
class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Base>()>;

  explicit TypeRegistry(std::string registryName = "type registry")
      : m_RegistryName(std::move(registryName)) {}

  // Registers T (default-constructed) under `name`. A second registration of the same name
  // replaces the first.
  template <class T>
  void Register(std::string name) {
    static_assert(std::is_base_of_v<Base, T>, "registered type must derive from the base");
    m_NameByType[std::type_index(typeid(T))] = name;
    m_Factories[std::move(name)] = [] { return std::unique_ptr<Base>(std::make_unique<T>()); };
  }
  void Register(std::string name, Factory factory) { m_Factories[std::move(name)] = factory; }

  bool Contains(std::string_view name) const { return m_Factories.find(name) != m_Factories.end(); }

  // nullptr (and an error log naming the type) when the name is unknown.
  std::unique_ptr<Base> Create(std::string_view name) const {
    auto it = m_Factories.find(name);
    if (it == m_Factories.end()) {
      engine::log::Error("{}: unknown type name \"{}\"", m_RegistryName, name);
      return nullptr;
    }
    return it->second();
  }

  // The registered name of the object's dynamic type (types registered through Register<T>).
  std::optional<std::string> NameOf(const Base& object) const {
    auto it = m_NameByType.find(std::type_index(typeid(object)));
    if (it == m_NameByType.end()) return std::nullopt;
    return it->second;
  }
  template <class T>
  std::optional<std::string> NameOf() const {
    auto it = m_NameByType.find(std::type_index(typeid(T)));
    if (it == m_NameByType.end()) return std::nullopt;
    return it->second;
  }

  // Reads j[typeKey] and creates that type; nullptr (logged) when the member is missing, not a
  // string or not registered. The caller populates the result from `j`.
  template <class J>
  std::unique_ptr<Base> CreateFromJson(const J& j, std::string_view typeKey = kTypeKey) const {
    if (!j.is_object()) {
      engine::log::Error("{}: expected an object with \"{}\"", m_RegistryName, typeKey);
      return nullptr;
    }
    auto it = j.find(typeKey);
    if (it == j.end() || !it->is_string()) {
      engine::log::Error("{}: missing type name \"{}\"", m_RegistryName, typeKey);
      return nullptr;
    }
    return Create(it->template get_ref<const std::string&>());
  }

  const std::string& RegistryName() const { return m_RegistryName; }

 private:
  std::string m_RegistryName;
  std::map<std::string, Factory, std::less<>> m_Factories;
  std::unordered_map<std::type_index, std::string> m_NameByType;
};

}  // namespace engine::json
