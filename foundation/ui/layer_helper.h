#pragma once
// Layer masks of scene objects.

#include "engine/scene/game_object.h"

namespace foundation {

namespace LayerHelper {
inline bool IsObjectInLayerMask(const engine::GameObject& object, int mask) {
  const int layer = object.Layer();
  return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}
}  // namespace LayerHelper

}  // namespace foundation
