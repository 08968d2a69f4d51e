#pragma once
// A level element the two sides push against each other. Its two rectangle faces are
// registered with the simulation by its PushableBridge; every tick the simulation sums the
// push powers of the units touching them per side, and every m_RefreshRate seconds the
// pushable turns the difference into whole units (positive favours the player), shows it,
// takes the winning side's look and moves by it every physics step. Pushed past either end of
// its travel it plays its death and leaves.
//
//   "components": [{"type": "PushableBridge"},
//                  {"type": "PushableBlock", "m_VelocityByPusher": 0.2,
//                   "m_AllyTriggerArea": "AllyFace", "m_EnemyTriggerArea": "EnemyFace",
//                   "m_PushPathStart": "Start", "m_PushPathEnd": "End"}]
//
// Authored fields of every pushable: "m_RefreshRate" (0.25 s), "m_VelocityByPusher",
// "m_DeathDuration" (seconds), "m_AllyTriggerArea" and "m_EnemyTriggerArea" (paths of the
// objects below it that carry the two faces).

#include <cstdint>
#include <string>

#include "battle/triggers/i_chunk_activation.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine::audio {
class AudioMiddleware;
}

namespace battle {

class GeoRectangleTrigger;
class PushableBridge;

class Pushable : public engine::Component, public IChunkActivatable {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override { Report("left"); }
  void FixedUpdate() override;

  void ActivateInChunk(bool activate) override;

  float m_RefreshRate = 0.25f;
  float m_VelocityByPusher = 0.0f;
  float m_DeathDuration = 0.0f;
  // Stored units (x 100), written by the simulation every tick.
  std::int32_t AllyPower = 0;
  std::int32_t EnemyPower = 0;
  GeoRectangleTrigger* AllyTriggerArea = nullptr;
  GeoRectangleTrigger* EnemyTriggerArea = nullptr;

  int Diff() const { return m_Diff; }
  float ElapsedPercent() const { return m_ElapsedPercent; }
  bool IsDying() const { return m_IsDying; }
  // The player's side is shown as winning (its material is on the block).
  bool AllySideShown() const { return m_AllySide; }
  const std::string& DiffText() const { return m_DiffText; }
  PushableBridge* Bridge() const { return mPushableBridge; }
  // Raised on every evaluation, with the difference (the demo prints the pushes).
  engine::Event<void(int)> OnEvaluated;
  engine::Event<void()> OnDied;

  // The difference in whole units from the two sums of stored units.
  static int Difference(std::int32_t allyPower, std::int32_t enemyPower);

 protected:
  virtual void UpdateMovement(int unitsDifference) = 0;
  virtual void UpdateVisuals(int unitDiff);
  virtual float GetElapsedPercent() = 0;
  virtual void StartDeathAnimation();
  virtual void Die();

  engine::audio::AudioMiddleware* m_Audio = nullptr;
  std::string m_DiffText = "0";
  bool m_IsDying = false;

 private:
  std::string m_AllyTriggerPath, m_EnemyTriggerPath;
  PushableBridge* mPushableBridge = nullptr;
  bool m_AllySide = false;
  double m_RefreshTimer = 0.0;
  int m_Diff = 0;
  float m_ElapsedPercent = 0.0f;
  // Evaluations that moved it since its chunk started, reported when it is left or dies.
  int m_Pushes = 0;
  void Report(const char* how);
};

// A block that slides along its forward between two path ends and sinks when pushed past one.
// Authored fields: "m_PushPathStart", "m_PushPathEnd" (paths of objects below it),
// "m_DeathYPos" (-3), "m_UnitsDifferenceThresholdForSound" (1), "m_MovementStartedEvent",
// "m_MovementStoppedEvent" (audio event names). Path ends that coincide are refused when the
// block wakes (the progress would divide by zero): the block then never dies.
class PushableBlock : public Pushable {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnDisable() override;
  void Update() override;

  float m_DeathYPos = -3.0f;
  int m_UnitsDifferenceThresholdForSound = 1;
  engine::Transform* m_PushPathStart = nullptr;
  engine::Transform* m_PushPathEnd = nullptr;
  bool IsMoving() const { return m_WasMoving; }

 protected:
  void UpdateMovement(int unitsDifference) override;
  float GetElapsedPercent() override;
  void StartDeathAnimation() override;

 private:
  void PostSound(const std::string& eventName);
  std::string m_StartPath, m_EndPath;
  std::string m_MovementStartedEvent, m_MovementStoppedEvent;
  bool m_WasMoving = false;
  bool m_Sinking = false;
  float m_SinkTimer = 0.0f;
  engine::Vector3 m_SinkStart, m_SinkEnd;
};

}  // namespace battle
