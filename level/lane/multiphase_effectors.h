#pragma once
// Lane elements that switch between phases on a timer while their chunk is played. Each phase
// (PhaseController) groups effectors that are active only during it and moving parts raised to
// their active height; a phase may warn before it starts (its pre-active group shows for
// m_PreActiveTime seconds before). The first phase runs its full time before the first change.
//
// Authored fields: MultiphaseEffectors "m_Phases" (paths of the phase objects below it),
// "m_CurrentPhaseID" (the start phase); PhaseController "m_PhaseTime", "m_PreActiveTime" (2),
// "m_MinMaxYPos" [inactive, active], "m_AnimTime", "m_Ease", "m_Effectors" and "m_Transforms"
// (paths below the phase), "m_ActiveFeedbackGroup" and "m_PreActiveFeedbackGroup" (paths),
// "m_UnitWaveData" (enemy waves fired in turn each time the phase becomes current: objects with
// "m_MinMaxWaveSizeMultiplier", "m_ShotSpeed", "m_MinMaxWaitTime", "m_MinMaxGiants",
// "m_ShotsNumber"); MultiphaseEffectors "m_OpponentController" (path of the enemy controller
// whose brain fires the waves; the scene's first controller when none is named).

#include <string>
#include <vector>

#include "battle/opponents/i_opponent_brain.h"
#include "engine/anim/ease.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "level/states/chunk_timed_event.h"

namespace battle {
class IOpponentController;
}

namespace level {

class Effector;
class MoveOnSpline;
class VisualFeedbackGroup;

class PhaseController : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void Update() override;

  void InitPhase(bool active);
  void SetActivePhase(bool active, float animTime);
  bool IsActivePhase() const { return m_IsActivePhase; }
  bool HasUnitWaves() const { return !m_UnitWaveData.empty(); }
  // The wave due next; the turn wraps to the first after the last. Only with waves.
  const battle::UnitWaveData& GetAndIncrementUnitWave();

  float m_PhaseTime = 5.0f;
  float m_PreActiveTime = 2.0f;
  engine::Vector2 m_MinMaxYPos{0.0f, 0.0f};
  float m_AnimTime = 0.5f;
  engine::anim::Ease m_Ease = engine::anim::Ease::Linear;
  std::vector<Effector*> m_Effectors;
  std::vector<engine::Transform*> m_Transforms;
  VisualFeedbackGroup* m_ActiveFeedbackGroup = nullptr;
  VisualFeedbackGroup* m_PreActiveFeedbackGroup = nullptr;
  engine::Event<void()> m_OnPhaseLaunch;
  std::vector<battle::UnitWaveData> m_UnitWaveData;
  int m_CurrentUnitWave = 0;

 private:
  struct Move {
    bool running = false;
    float from = 0.0f, to = 0.0f, time = 0.0f, duration = 0.0f;
  };
  void Resolve();
  bool m_Resolved = false;
  bool m_IsActivePhase = false;
  std::vector<std::string> m_EffectorPaths, m_TransformPaths;
  // The path-moving parts below the phase: paused while it comes up, resumed once it is up.
  std::vector<MoveOnSpline*> m_Splines;
  std::string m_ActivePath, m_PreActivePath;
  std::vector<Move> m_Moves;
};

class MultiphaseEffectors : public ChunkTimedEvent {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnDisable() override { Report(); }
  void OnDestroy() override;

  int CurrentPhase() const;
  int NextPhase() const;
  void RefreshPhases();

  std::vector<PhaseController*> m_Phases;
  int m_CurrentPhaseID = 0;
  // Raised when a phase's warning shows, and when a phase becomes the current one.
  engine::Event<void(int)> OnPhaseWarning;
  engine::Event<void(int)> OnPhaseActivated;
  // Null until first needed; the authored one, else the scene's first.
  battle::IOpponentController* m_OpponentController = nullptr;
  // Waves fired while its chunk was played (for the chunk's report).
  int WavesFired() const { return m_WavesFired; }

 protected:
  engine::Routine ChunkLoop() override;

 private:
  battle::IOpponentBrain* Brain();
  void Advance();
  void Report();
  std::vector<std::string> m_PhasePaths;
  std::string m_OpponentControllerPath;
  bool m_ControllerResolved = false;
  int m_WavesFired = 0;
  int m_PhaseChanges = 0;
};

}  // namespace level
