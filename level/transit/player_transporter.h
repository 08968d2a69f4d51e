#pragma once
// Carries the player's cannon along the level path from one chunk to the next. Each move
// visits the next two path points (the step base's centre, then the next chunk's player
// position) at a constant speed, turning toward its direction of travel; the cannon visual
// turns aside by a set offset while travelling and back shortly before arrival.
//
//   transporter.SetPath(generator.Path());
//   transporter.Initialize();                                    // path index 0, at the origin
//   float d = transporter.MoveToNextPoint([] { /* arrived */ }, /*delay=*/-1.0f);

#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace level {

class ICannonVisualSource;

// The designer's values (the PlayerTransporter asset).
struct PlayerTransporterSettings {
  float m_RotateDuration = 1.0f;  // seconds of the visual's turn aside and back
  float m_MoveSpeed = 5.0f;       // units per second
  float m_RotateLerpSpeed = 8.0f;
  engine::Vector3 m_RotationOffset;  // Euler degrees of the visual's turn while travelling

  // Missing fields keep their defaults; a field of the wrong type, not finite, a speed of 0 or
  // less or a negative duration or turn speed is a logged error and keeps its default.
  static PlayerTransporterSettings FromJson(const nlohmann::json& data);
};

class PlayerTransporter : public engine::Component {
 public:
  static constexpr int POINTS_COUNT = 2;
  static constexpr const char* kSettingsAsset = "PlayerTransporter";

  // The settings, when the container has them.
  void Inject(engine::di::Container& container) override;

  void SetSettings(const PlayerTransporterSettings& settings) { m_Settings = settings; }
  const PlayerTransporterSettings& Settings() const { return m_Settings; }
  // The carrier's cannon spawner; the owner clears it before the spawner goes.
  void SetSpawner(ICannonVisualSource* spawner) { m_Spawner = spawner; }

  void Initialize() { Reinitialize(); }
  // Path index 0, the cannon visual reset, the transporter at the origin with no rotation. A
  // move still running is stopped: its onArrived belongs to the level being left.
  void Reinitialize();
  void SetPath(const std::vector<engine::Transform*>& path);

  // Starts the move through the next POINTS_COUNT path points after `delay` seconds of scaled
  // time (0 or less: at once) and returns its duration in seconds. Points past the end of the
  // path, or whose objects are gone, are left out (logged); with none left the move turns
  // nothing and arrives at once.
  float MoveToNextPoint(std::function<void()> onArrived, float delay);

  int CurrentPathIndex() const { return m_CurrentPathIndex; }
  bool IsMoving() const { return m_Move.IsRunning(); }

 private:
  engine::Routine MoveRoutine(float delay, float duration,
                              std::vector<engine::Handle<engine::Transform>> points,
                              std::function<void()> onArrived);
  void TurnVisual(engine::Vector3 euler);

  PlayerTransporterSettings m_Settings;
  ICannonVisualSource* m_Spawner = nullptr;
  std::vector<engine::Handle<engine::Transform>> m_Path;
  std::vector<engine::Handle<engine::Transform>> m_NextPoints;
  int m_CurrentPathIndex = 0;
  engine::RoutineHandle m_Move;
};

}  // namespace level
