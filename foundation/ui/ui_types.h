#pragma once
// Shared kinds of the screen framework: screen states and events, layer ids and kinds, and
// the marker base of screen properties.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>

namespace foundation {

enum class ScreenState : std::int32_t { Opening = 0, Opened = 1, Closing = 2, Closed = 3 };

// The spelling "Destoryed" is the framework's own and kept on purpose.
enum class OnScreenEvent : std::int32_t {
  Created = 0,
  Opening = 1,
  Opened = 2,
  Closing = 3,
  Closed = 4,
  Destoryed = 5,
  MAX = 6,
};
// Inside screen classes the member event `OnScreenEvent` hides the enum's name; use this alias
// there (`ScreenEvent::Opened`).
using ScreenEvent = OnScreenEvent;

enum class ELayerId : std::int32_t { Screens = 0, Popups = 1, Toast = 2 };
enum class LayerType : std::int32_t { Panel = 0, Popup = 1 };

std::string_view ScreenEventName(OnScreenEvent e);
std::string_view LayerIdName(ELayerId id);

// Base of every screen's properties class; passed by shared pointer, null when none is given.
class IScreenProperties {
 public:
  virtual ~IScreenProperties() = default;
};

// Readable name of a screen (or any) type, for messages.
std::string ScreenTypeName(std::type_index type);

}  // namespace foundation
