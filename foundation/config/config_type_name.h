#pragma once
// The short class name of a configuration element, for log lines ("MobConfig", not
// "battle::MobConfig"). A type may give its own with `static constexpr const char* kClassName`.

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace foundation {

template <class T>
std::string ConfigTypeName() {
  if constexpr (requires { T::kClassName; }) {
    return std::string(T::kClassName);
  } else {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(T).name();
    std::free(demangled);
    // Drop namespaces of the outermost name, keep template arguments as they are.
    const std::size_t angle = name.find('<');
    const std::size_t colon = name.rfind("::", angle);
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
  }
}

}  // namespace foundation
