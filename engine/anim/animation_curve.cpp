/*
 * Stores keyframes sorted by time and evaluates them as smooth segments, and blends constants or
 * curves for min/max settings. The factories, the constructor and FromJson all add keys through
 * AddKey, which keeps times sorted and unique; Evaluate's binary search depends on that.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

namespace engine::anim {

// Keys may come in any order; of two with the same time, the later in the list wins.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope becomes 0; AddKey then merges the two keys into
  // one with value v1. Linear(0, 0, 2, 1) has slope 0.5.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

// Finds the first key that is not earlier. With keys at 0, 1 and 2, time 1 replaces index 1, while
// 1.5 is inserted at index 2.
std::size_t AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != m_Keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = m_Keys.insert(it, key);
  }
  return static_cast<std::size_t>(it - m_Keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  // NaN compares false with every key, so it would find no segment: it reads as the start.
  if (m_Keys.size() == 1 || time <= m_Keys.front().time || std::isnan(time)) {
    return m_Keys.front().value;
  }
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  // The early returns leave a time strictly between the first and last key, so the search cannot
  // yield begin or end, and the key before it exists.
  auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  // Holds the earlier value until the next key's time; an infinite tangent in the sum below would
  // give infinity or NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  // Tangents are per unit of time but s runs from 0 to 1, hence their factor dt. EaseInOut(0, 0,
  // 2, 1) at 0.5 has s = 0.25 and h01 = 0.15625, which is the result.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& data,
                                                       std::string& error) {
  try {
    // An object without "keys" makes at() throw, and the handler below turns that into the error
    // message. An empty list is valid and gives a curve that evaluates to 0.
    const nlohmann::json& keys = data.is_object() ? data.at("keys") : data;
    if (!keys.is_array()) {
      error = "a curve is a list of keys";
      return std::nullopt;
    }
    AnimationCurve c;
    for (const auto& k : keys) {
      Keyframe key;
      if (k.is_array()) {
        if (k.size() != 2 && k.size() != 4) {
          error = "a key is [time, value] or [time, value, inTangent, outTangent]";
          return std::nullopt;
        }
        key.time = k.at(0).get<float>();
        key.value = k.at(1).get<float>();
        if (k.size() == 4) {
          key.inTangent = k.at(2).get<float>();
          key.outTangent = k.at(3).get<float>();
        }
      } else {
        key.time = k.at("time").get<float>();
        key.value = k.at("value").get<float>();
        key.inTangent = k.value("inTangent", 0.0f);
        key.outTangent = k.value("outTangent", 0.0f);
      }
      c.AddKey(key);
    }
    return c;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// The multiplier scales curves but not constants. The factor is not clamped; constants 2 and 6
// with factor 0.25 give 3, and the default factor 1 gives the maximum.
float MinMaxCurve::Evaluate(float t, float lerpFactor) const {
  switch (mode) {
    case Mode::Constant:
      return constantMax;
    case Mode::Curve:
      return curveMax.Evaluate(t) * curveMultiplier;
    case Mode::TwoCurves: {
      const float a = curveMin.Evaluate(t);
      const float b = curveMax.Evaluate(t);
      return (a + (b - a) * lerpFactor) * curveMultiplier;
    }
    case Mode::TwoConstants:
      return constantMin + (constantMax - constantMin) * lerpFactor;
  }
  return 0.0f;
}

}  // namespace engine::anim
