/*
 * Finds the two keys around a time and blends their values and slopes. Keys must be sorted by
 * time, because the search and the end clamps rely on it.
 */
#include "foundation/incremental/animation_curve.h"

namespace foundation {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({CurveKey{t0, v0, 0.0f, slope}, CurveKey{t1, v1, slope, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  if (time <= m_Keys.front().time) return m_Keys.front().value;
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  std::size_t i = 1;
  while (i < m_Keys.size() && m_Keys[i].time < time) ++i;
  const CurveKey& a = m_Keys[i - 1];
  const CurveKey& b = m_Keys[i];
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  const float t = (time - a.time) / dt;
  const float t2 = t * t;
  const float t3 = t2 * t;
  // Tangents are slopes per unit of time, so dt scales them to the 0..1 segment. Halfway from 0 to
  // 1 with dt and both slopes 1: 0.125 + 0.5 - 0.125 = 0.5.
  const float h00 = 2 * t3 - 3 * t2 + 1;
  const float h10 = t3 - 2 * t2 + t;
  const float h01 = -2 * t3 + 3 * t2;
  const float h11 = t3 - t2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace foundation
