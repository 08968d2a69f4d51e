#pragma once
// Sprite clips for tests: n frames per side named after the side ("R0", "R1", …).

#include <array>
#include <string>
#include <vector>

#include "battle/bridge/sprite_animation_clip.h"

namespace battle::test_support {

inline std::vector<Sprite> Frames(const std::string& side, int n = 8) {
  std::vector<Sprite> v;
  for (int i = 0; i < n; ++i) v.push_back(Sprite{side + std::to_string(i)});
  return v;
}

// Sides in the order top, top right, right, down right, down, down left, left, top left.
inline SpriteAnimationClip EightDirectionClip(const std::array<std::string, 8>& sides) {
  SpriteAnimationClip c;
  c.m_Top = Frames(sides[0]);
  c.m_TopRight = Frames(sides[1]);
  c.m_Right = Frames(sides[2]);
  c.m_DownRight = Frames(sides[3]);
  c.m_Down = Frames(sides[4]);
  c.m_DownLeft = Frames(sides[5]);
  c.m_Left = Frames(sides[6]);
  c.m_TopLeft = Frames(sides[7]);
  c.OnLoaded();
  return c;
}

}  // namespace battle::test_support
