/*
 * Picks the sprite to show from a clock, a unit's offset and a view angle. Loading fills the lists
 * by side, then OnLoaded derives the frame time and the four-side flag that the selection relies
 * on. GetFrame then maps the angle to a side and the clock to an index in that side's list.
 * Selection changes nothing in the clip, so many units can share it.
 */
#include "battle/bridge/sprite_animation_clip.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace battle {

float SignedGroundAngle(float fx, float fz, float dx, float dz) {
  const float denominator = std::sqrt((fx * fx + fz * fz) * (dx * dx + dz * dz));
  float unsignedAngle = 0.0f;
  // A zero vector, such as a unit without a direction, has no angle; the result stays 0 instead of
  // dividing by zero.
  if (denominator >= 1e-15f) {
    float dot = (fx * dx + fz * dz) / denominator;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
    unsignedAngle = std::acos(dot) * 57.29578f;
  }
  // The cosine cannot tell left from right, so the cross product gives the side. With a forward of
  // (0, 1), travel along (-1, 0) has a cross of 1 and gives 90; travel along (1, 0) has -1 and
  // gives -90, which becomes 270.
  const float cross = fx * dz - fz * dx;
  float a = cross >= 0.0f ? unsignedAngle : -unsignedAngle;
  if (a < 0.0f) a += 360.0f;
  return a;
}

const std::vector<Sprite>& SpriteAnimationClip::SpritesFor(SpriteDirection direction) const {
  switch (direction) {
    case SpriteDirection::Top:
      return m_Top;
    case SpriteDirection::TopRight:
      return m_TopRight;
    case SpriteDirection::Right:
      return m_Right;
    case SpriteDirection::DownRight:
      return m_DownRight;
    case SpriteDirection::Down:
      return m_Down;
    case SpriteDirection::DownLeft:
      return m_DownLeft;
    case SpriteDirection::Left:
      return m_Left;
    case SpriteDirection::TopLeft:
      return m_TopLeft;
  }
  return m_Down;
}

void SpriteAnimationClip::OnLoaded() {
  // The top list alone sets the frame time, and one loop of it lasts one clock unit at speed 1: 8
  // sprites give 0.125 each. With an empty top list the time is 0, and FrameIndex then returns 0
  // for every side.
  m_Frames = static_cast<int>(m_Top.size());
  m_FrameTime = m_Frames > 0 ? 1.0f / static_cast<float>(m_Frames) : 0.0f;
  // An empty down-left list alone marks a clip as four-sided; the other diagonal lists are then
  // neither checked nor selected.
  m_4Dir = m_DownLeft.empty();
  const SpriteDirection eight[] = {SpriteDirection::Top,   SpriteDirection::TopRight,
                                   SpriteDirection::Right, SpriteDirection::DownRight,
                                   SpriteDirection::Down,  SpriteDirection::DownLeft,
                                   SpriteDirection::Left,  SpriteDirection::TopLeft};
  const SpriteDirection four[] = {SpriteDirection::Top, SpriteDirection::Right,
                                  SpriteDirection::Down, SpriteDirection::Left};
  auto check = [this](SpriteDirection d) {
    if (SpritesFor(d).empty()) {
      engine::log::Error("SpriteAnimationClip: the list of direction {} is empty",
                         static_cast<int>(d));
    }
  };
  if (m_4Dir) {
    for (SpriteDirection d : four) check(d);
  } else {
    for (SpriteDirection d : eight) check(d);
  }
}

SpriteDirection SpriteAnimationClip::DirectionForAngle(float a) const {
  if (m_4Dir) {
    if (a > 135.0f && a <= 225.0f) return SpriteDirection::Down;
    if (a > 225.0f && a <= 315.0f) return SpriteDirection::Left;
    if (a > 45.0f && a <= 135.0f) return SpriteDirection::Right;
    if (a <= 45.0f || a > 315.0f) return SpriteDirection::Top;
    return SpriteDirection::Down;
  }
  // The top sector wraps through 0, so it needs "or" where the others use "and". Each upper bound
  // belongs to its sector: 22.5 is still top.
  if (a > 337.5f || a <= 22.5f) return SpriteDirection::Top;
  if (a > 22.5f && a <= 67.5f) return SpriteDirection::TopLeft;
  if (a > 67.5f && a <= 112.5f) return SpriteDirection::Left;
  if (a > 112.5f && a <= 157.5f) return SpriteDirection::DownLeft;
  if (a > 157.5f && a <= 202.5f) return SpriteDirection::Down;
  if (a > 202.5f && a <= 247.5f) return SpriteDirection::DownRight;
  if (a > 247.5f && a <= 292.5f) return SpriteDirection::Right;
  if (a > 292.5f && a <= 337.5f) return SpriteDirection::TopRight;
  // Reached when no comparison holds, as with a NaN angle.
  return SpriteDirection::Down;
}

int SpriteAnimationClip::FrameIndex(float time, int offset, int length) const {
  if (length <= 0 || m_FrameTime <= 0.0f) return 0;
  const float steps = time / m_FrameTime * m_SpeedModifier;
  // A clock that is not a number or beyond any real session shows the first frame rather
  // than overflowing the integer conversion.
  std::int64_t n = 0;
  if (std::isfinite(steps) && std::fabs(steps) < 9.0e15f) n = static_cast<std::int64_t>(steps);
  // With a frame time of 0.125 and speed 1, a clock of 1.3 gives 10.4 steps, cut to 10; an offset
  // of 3 makes 13, which is frame 5 of 8.
  std::int64_t index = (n + offset) % length;
  // The remainder keeps the sign of a negative sum, so -3 of 8 becomes 5 and stays inside the
  // list.
  if (index < 0) index += length;
  return static_cast<int>(index);
}

const Sprite* SpriteAnimationClip::GetFrame(float time, int offset, float angle) const {
  const std::vector<Sprite>& list = SpritesFor(DirectionForAngle(angle));
  // Needed before indexing, because FrameIndex answers 0 for an empty list too. The returned
  // pointer refers into the clip's own list and lasts only as long as that list is unchanged.
  if (list.empty()) return nullptr;
  return &list[FrameIndex(time, offset, static_cast<int>(list.size()))];
}

void from_json(const nlohmann::json& j, SpriteAnimationClip& clip) {
  auto list = [&j](const char* key, std::vector<Sprite>& out) {
    // Cleared even when the key is missing, so a clip read again keeps no old sprites.
    out.clear();
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    for (const auto& name : *it) {
      // Entries that are not strings are skipped, which shortens the list instead of leaving a
      // gap.
      if (name.is_string()) out.push_back(Sprite{name.get<std::string>()});
    }
  };
  clip.m_SpeedModifier = 1.0f;
  if (auto it = j.find("m_SpeedModifier"); it != j.end() && it->is_number()) {
    clip.m_SpeedModifier = it->get<float>();
  }
  list("m_Down", clip.m_Down);
  list("m_DownLeft", clip.m_DownLeft);
  list("m_DownRight", clip.m_DownRight);
  list("m_Left", clip.m_Left);
  list("m_Right", clip.m_Right);
  list("m_Top", clip.m_Top);
  list("m_TopLeft", clip.m_TopLeft);
  list("m_TopRight", clip.m_TopRight);
  // Must follow all the lists, since the derived values and the empty-list checks are taken from
  // them.
  clip.OnLoaded();
}

}  // namespace battle
