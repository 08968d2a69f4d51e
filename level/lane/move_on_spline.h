#pragma once
// A lane part (a gate, a wall) that moves back and forth along a path while it runs. The path
// is a polyline through authored points, measured by length, so the part's speed is in path
// units per second whatever the spacing of the points. Its place along the path eases in and
// out at both ends:
//
//   ratio = (cos(p * pi - pi) + 1) / 2,  p = m_StartPosition + m_Speed * (now - start) / length
//
// so a part starting in the middle at one path length per second reaches the end after 0.5 s
// and is back at the start by 1.5 s. A phase change pauses it (Stop) and resumes it where it
// stopped (Restart); the level generator stops it when its chunk is hidden.
//
// Authored fields: "m_Points" (at least two [x, y, z], offsets from the part's place at
// creation in its parent's space), "m_Speed" (5), "m_StartPosition" (0.5).

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace level {

// A path through points in world space: its length, and the point and direction at a fraction
// of that length.
class PolylinePath {
 public:
  PolylinePath() = default;
  explicit PolylinePath(std::vector<engine::Vector3> points);
  bool IsValid() const { return m_Length > 0.0f; }
  float Length() const { return m_Length; }
  engine::Vector3 EvaluatePosition(float t) const;
  // Unit direction of travel at t (of the last segment at the end).
  engine::Vector3 EvaluateTangent(float t) const;

 private:
  std::size_t SegmentAt(float distance) const;
  std::vector<engine::Vector3> m_Points;
  std::vector<float> m_Distances;  // distance from the first point, per point
  float m_Length = 0.0f;
};

class MoveOnSpline : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void FixedUpdate() override;

  void Move() { m_IsMoving = true; }
  void Stop();
  void Restart();
  // Restart after delay seconds (game time); a restart still pending is dropped.
  void Restart(float delay);
  void MoveToRatio(float t);

  bool IsMoving() const { return m_IsMoving; }
  bool IsStopped() const { return !m_IsMoving; }
  float Ratio() const { return ratio; }
  // The ease at both ends, for a place p along the path (in path lengths from the start).
  static float PingPong(float p);

  void SetPath(PolylinePath path) { m_Path = std::move(path); }
  float m_Speed = 5.0f;
  float m_StartPosition = 0.5f;

 private:
  float RatioNow() const;
  engine::Routine DelayedRestart(float delay);

  PolylinePath m_Path;
  std::vector<engine::Vector3> m_Offsets;
  double startMoveTime = 0.0;
  float ratio = 0.0f;
  double lastDuration = 0.0;
  bool m_IsMoving = true;
  engine::RoutineHandle m_PendingRestart;
};

}  // namespace level
