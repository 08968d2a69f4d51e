#pragma once
// Frame time as the frame loop sees it. One instance per engine, owned by the frame
// loop; components and services read it, only the loop and the game's time-scale
// services change it.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled seconds of the current frame (0 while the time scale is 0). Inside a fixed step
  // (FixedUpdate, OnFixedStep) it is the fixed delta, so per-step code reads one value.
  float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
  // Scaled and unscaled seconds since the loop started, in double so long runs keep precision.
  double TimeSinceStart() const { return m_Time; }
  double UnscaledTime() const { return m_UnscaledTime; }
  // Seconds of simulated fixed-step time: the sum of the fixed deltas of every step run.
  double FixedTime() const { return m_FixedTime; }

  float TimeScale() const { return m_TimeScale; }
  // Negative values are taken as 0.
  void SetTimeScale(float scale) { m_TimeScale = scale < 0.0f ? 0.0f : scale; }

  // The length of one fixed (physics) step. The game scales it itself for slow motion;
  // the loop never multiplies it by the time scale again. 0 runs no fixed step.
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  void SetFixedDeltaTime(float dt) { m_FixedDeltaTime = dt < 0.0f ? 0.0f : dt; }

  std::int64_t FrameCount() const { return m_FrameCount; }
  bool InFixedStep() const { return m_InFixedStep; }

  // Used by the frame loop only.
  void BeginFrame(float unscaledDt) {
    m_UnscaledDeltaTime = unscaledDt;
    m_DeltaTime = unscaledDt * m_TimeScale;
    m_UnscaledTime += unscaledDt;
    m_Time += m_DeltaTime;
    ++m_FrameCount;
  }
  void SetInFixedStep(bool in) { m_InFixedStep = in; }
  void AdvanceFixedTime(double dt) { m_FixedTime += dt; }

 private:
  float m_DeltaTime = 0.0f;
  float m_UnscaledDeltaTime = 0.0f;
  double m_Time = 0.0;
  double m_UnscaledTime = 0.0;
  double m_FixedTime = 0.0;
  float m_TimeScale = 1.0f;
  float m_FixedDeltaTime = 0.02f;
  std::int64_t m_FrameCount = 0;
  bool m_InFixedStep = false;
};

}  // namespace engine
