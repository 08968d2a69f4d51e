/*
 * Turns screen events, layer ids and runtime types into readable text; the three functions share
 * no state.
 */
#include "foundation/ui/ui_types.h"

#include <string>

#include <cstdlib>

#include <cxxabi.h>

namespace foundation {

std::string_view ScreenEventName(OnScreenEvent e) {
  switch (e) {
    case OnScreenEvent::Created:
      return "Created";
    case OnScreenEvent::Opening:
      return "Opening";
    case OnScreenEvent::Opened:
      return "Opened";
    case OnScreenEvent::Closing:
      return "Closing";
    case OnScreenEvent::Closed:
      return "Closed";
    case OnScreenEvent::Destoryed:
      return "Destoryed";
    case OnScreenEvent::MAX:
      return "MAX";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

std::string_view LayerIdName(ELayerId id) {
  switch (id) {
    case ELayerId::Screens:
      return "Screens";
    case ELayerId::Popups:
      return "Popups";
    case ELayerId::Toast:
      return "Toast";
  }
  return "?";
}

std::string ScreenTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  // The demangler's buffer comes from malloc, so it is freed once name holds a copy; freeing null
  // does nothing.
  std::free(demangled);
  // The class name without its namespaces (template arguments keep theirs).
  const std::size_t angle = name.find('<');
  // Searching back from the first '<' leaves template arguments alone: game::Box<ui::Item> is cut
  // at 4 and gives Box<ui::Item>.
  const std::size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace foundation
