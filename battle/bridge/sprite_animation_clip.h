#pragma once
// A flip-book clip seen from eight (or four) sides. The side is chosen from the angle between
// the camera's forward and the unit's direction of travel, the frame from a clock shared by
// all units plus the unit's own offset: plain arithmetic, no per-unit animation state.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace battle {

// One pre-rendered picture of a clip, by resource name.
struct Sprite {
  std::string name;
  bool operator==(const Sprite&) const = default;
};

// Index order of SpriteAnimationClip::SpritesByDirection.
enum class SpriteDirection : std::int32_t {
  Top = 0,
  TopRight = 1,
  Right = 2,
  DownRight = 3,
  Down = 4,
  DownLeft = 5,
  Left = 6,
  TopLeft = 7,
};

// Signed angle in degrees, in [0, 360), from the camera's forward (fx, fz) to the direction of
// travel (dx, dz) on the ground plane; counter-clockwise positive, so 90 is the camera's left.
float SignedGroundAngle(float fx, float fz, float dx, float dz);

class SpriteAnimationClip {
 public:
  float m_SpeedModifier = 1.0f;
  std::vector<Sprite> m_Down, m_DownLeft, m_DownRight, m_Left, m_Right, m_Top, m_TopLeft,
      m_TopRight;

  // Computes the frame count, frame time and four-direction flag and builds the lists by
  // direction. Logs an error for every list the clip can select that is empty (such a list
  // then shows no sprite). Call once after the lists are set.
  void OnLoaded();

  int Frames() const { return m_Frames; }
  bool Is4Dir() const { return m_4Dir; }
  float FrameTime() const { return m_FrameTime; }

  // The side shown for an angle in degrees (see SignedGroundAngle).
  SpriteDirection DirectionForAngle(float angle) const;
  // Frame index within a list of `length` sprites; 0 for an empty list.
  int FrameIndex(float time, int offset, int length) const;
  // The sprite for the shared clock, the unit's offset and its view angle; null when the
  // chosen list is empty.
  const Sprite* GetFrame(float time, int offset, float angle) const;
  // The lists by direction index: 0 top, 1 top right, ... 7 top left.
  const std::vector<Sprite>& SpritesFor(SpriteDirection direction) const;

 private:
  bool m_4Dir = false;
  int m_Frames = 0;
  float m_FrameTime = 0.0f;
};

// JSON asset: {"m_SpeedModifier": 1, "m_Top": ["run_top_0", ...], ...}; missing lists are empty.
// OnLoaded runs at the end.
void from_json(const nlohmann::json& j, SpriteAnimationClip& clip);

}  // namespace battle
