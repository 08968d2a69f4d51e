#pragma once
// Set pieces that move while units run through them: a sweeper arm swinging back and forth, a
// row of doors opening one after another while their chunk is played, a drawbridge the two
// sides tilt by pushing (it falls once tilted past its maximum angle) and a chain drawn between
// two anchors. They move engine objects only; what they do to units comes from the obstacles,
// pushables and colliders placed on the moving objects.
//
// Authored fields (durations in seconds, angles in degrees):
//   Sweeper        "m_Duration", "m_EndRotation" [x, y, z], "m_Delay", "m_InitialDelay",
//                  "m_RotateObject" (path, its own object when unset), "m_MovementSound"
//   MultiOpenDoors "m_MinMaxXScale" [open, closed], "m_AnimOpenDuration",
//                  "m_AnimCloseDuration", "m_AnimDelayPerDoor", "m_Ease" (an ease name),
//                  "m_Doors" (paths)
//   DrawBridge     the pushable's fields, "m_MaxAngle" (70), "m_DisableOpponentsThreshold"
//                  (0.8), "m_CollidersParent", "m_BridgeVisual" (paths), "m_Opponents" (paths
//                  of enemy bases), "m_DeathAnimEase"
//   ChainVisual    "m_BaseAnchor", "m_DestinationAnchor" (paths)

#include <array>
#include <string>
#include <vector>

#include "battle/pushables/pushable.h"
#include "battle/triggers/i_chunk_activation.h"
#include "engine/anim/ease.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace battle {

class IOpponent;

class Sweeper : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override;

  float m_Duration = 1.0f;
  engine::Vector3 m_EndRotation;
  float m_Delay = 0.0f;
  float m_InitialDelay = 0.0f;
  std::string m_MovementSound;
  engine::Transform* m_RotateObject = nullptr;
  int Swings() const { return m_Swings; }

 private:
  engine::Routine Swing();
  std::string m_RotatePath;
  engine::Vector3 m_StartRotation;
  engine::Vector3 m_From, m_To;
  float m_TweenTime = -1.0f;
  int m_Swings = 0;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
};

class MultiOpenDoors : public engine::Component, public IChunkActivatable {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  // Door moves advance with the physics steps.
  void FixedUpdate() override;

  // True: its chunk started (the doors' cycles begin); false: another chunk is played.
  void ActivateInChunk(bool activate) override;
  // Its chunk is completed: every running door move jumps to its end and the cycles stop.
  void CompleteChunk();

  engine::Vector2 m_MinMaxXScale{0.1f, 1.0f};
  float m_AnimOpenDuration = 0.3f;
  float m_AnimCloseDuration = 0.3f;
  float m_AnimDelayPerDoor = 1.0f;
  engine::anim::Ease m_Ease = engine::anim::Ease::Linear;
  std::vector<engine::Transform*> m_Doors;
  // Raised when door i starts to open.
  engine::Event<void(int)> OnDoorOpening;

 private:
  struct DoorTween {
    bool running = false;
    float from = 0.0f, to = 0.0f, duration = 0.0f, time = 0.0f;
  };
  engine::Routine DoorRoutine(int i);
  void StopAll();
  void SetXScale(int i, float x);

  std::vector<std::string> m_DoorPaths;
  std::vector<engine::RoutineHandle> m_Routines;
  std::vector<DoorTween> m_DoorsTweens;
  bool m_Running = false;
  int m_Openings = 0;
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  engine::EventToken m_CompletedToken = 0;
};

class DrawBridge : public Pushable {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  float m_MaxAngle = 70.0f;
  float m_DisableOpponentsThreshold = 0.8f;
  engine::anim::Ease m_DeathAnimEase = engine::anim::Ease::Linear;
  engine::Transform* m_BridgeVisual = nullptr;
  engine::GameObject* m_CollidersParent = nullptr;
  std::vector<IOpponent*> m_Opponents;
  bool HasFallen() const { return m_Fallen; }

 protected:
  void UpdateMovement(int unitsDifference) override;
  void UpdateVisuals(int unitDiff) override;
  float GetElapsedPercent() override;
  void StartDeathAnimation() override;
  void Die() override;

 private:
  float Ratio() const;
  std::string m_VisualPath, m_CollidersPath;
  std::vector<std::string> m_OpponentPaths;
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  engine::EventToken m_PhaseToken = 0;
  bool m_DeathTween = false;
  float m_DeathTime = 0.0f;
  engine::Quaternion m_DeathFrom;
  bool m_Fallen = false;
};

class ChainVisual : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void Update() override;
  engine::Transform* m_BaseAnchor = nullptr;
  engine::Transform* m_DestinationAnchor = nullptr;
  // The line's two points in world space.
  std::array<engine::Vector3, 2> m_Points{};

 private:
  std::string m_BasePath, m_DestinationPath;
};

}  // namespace battle
