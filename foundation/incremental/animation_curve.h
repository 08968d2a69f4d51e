#pragma once
// A designer curve: keys with tangents, evaluated by cubic Hermite between keys and held at the
// end values outside them.

#include <vector>

namespace foundation {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys) : m_Keys(std::move(keys)) {}
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<CurveKey>& Keys() const { return m_Keys; }
  // 0 for a curve without keys.
  float LastKeyTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

 private:
  std::vector<CurveKey> m_Keys;
};

}  // namespace foundation
