#pragma once
// Designer curves: keyframes with tangents evaluated as cubic Hermite segments, clamped
// outside the keys; and the min/max curve of particle settings (a constant, a curve, two
// constants or two curves blended by a factor).
//
//   AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 2, 1);
//   c.Evaluate(1.0f);       // 0.5
//   tween.SetEase([c](float t) { return c.Evaluate(t); });

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::anim {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;  // infinite tangents make a step
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line (or a constant) between two points.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // [[t, v], [t, v, in, out], ...] or {"keys": [{"time", "value", "inTangent", "outTangent"}]}.
  // A malformed curve gives nullopt and a message in `error`.
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& data, std::string& error);

  // 0 without keys; the first/last value before/after the keys.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return m_Keys; }
  std::size_t Length() const { return m_Keys.size(); }
  // Inserts in time order; a key at the same time replaces it. Returns its index.
  std::size_t AddKey(Keyframe key);
  // Time of the last key (0 without keys).
  float EndTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

 private:
  std::vector<Keyframe> m_Keys;  // sorted by time
};

struct MinMaxCurve {
  enum class Mode { Constant, Curve, TwoCurves, TwoConstants };
  Mode mode = Mode::Constant;
  float constantMin = 0.0f;
  float constantMax = 0.0f;  // the constant of Mode::Constant
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of Mode::Curve
  float curveMultiplier = 1.0f;

  // At time t (normalised), with the blend factor between min and max (0..1).
  float Evaluate(float t, float lerpFactor = 1.0f) const;
};

}  // namespace engine::anim
