#pragma once
// What the defence's visuals need of a sprite and of the scrolling line material: an alpha
// that is faded, and a texture offset that is scrolled. The renderer reads them.

#include "battle/core/battle_math.h"
#include "engine/scene/component.h"

namespace battle {

class DefenceSprite : public engine::Component {
 public:
  float Alpha = 1.0f;
};

struct DefenceLineMaterial {
  // The "_MainTex" offset.
  Vector2 MainTextureOffset;
};

}  // namespace battle
