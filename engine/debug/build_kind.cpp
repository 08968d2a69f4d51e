#include "engine/debug/build_kind.h"

namespace engine::debug {

// Only this file is compiled with the option's definition, so switching it rebuilds one file.
bool IsDeveloperBuild() {
#ifdef VELMORA_DEVELOPER_BUILD
  return true;
#else
  return false;
#endif
}

}  // namespace engine::debug
