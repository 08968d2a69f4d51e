#pragma once
// The lane a chunk stands on (Platform) and the round arena at its far end (StepBase). Their
// references to other objects of the platform template are child paths, resolved when the
// object wakes:
//
//   {"type": "Platform", "m_Width": 10, "m_StartTr": "Start", "m_EndTr": "End",
//    "m_PlayerPosition": "PlayerPosition", "m_StepBase": "StepBase", "m_Ground": "Ground"}

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace level {

class DioramaStepBaseHelper;
class VirtualCameraBehaviour;

class StepBase : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;

  float m_Radius = 0.0f;
  engine::GameObject* m_CollidersParent = nullptr;
  engine::GameObject* m_Ground = nullptr;
  DioramaStepBaseHelper* m_DioramaStepBaseHelper = nullptr;
  VirtualCameraBehaviour* m_StepCamera = nullptr;
  VirtualCameraBehaviour* m_TargetCamera = nullptr;

  engine::Transform& GetCenterTr() const { return GetTransform(); }
  void EnableColliders(bool enable);
  // Colliders back on.
  void ResetState() { EnableColliders(true); }
  // Makes the target camera the live one (the step camera unless a rival base offered its own).
  void EnableTargetCamera();
  // Hides its own ground, has the helper build the rival base and aims the target camera at it.
  void InstantiateDioramaObstacle();

 private:
  void Resolve();
  bool m_Resolved = false;
  std::string m_CollidersParentPath;
  std::string m_GroundPath;
  std::string m_DioramaStepBaseHelperPath;
  std::string m_StepCameraPath;
};

class Platform : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  // Resolves the references and fits the ground between the handles.
  void Awake() override;

  engine::Transform* m_StartTr = nullptr;
  engine::Transform* m_EndTr = nullptr;
  engine::Transform* m_PlayerPosition = nullptr;
  StepBase* m_StepBase = nullptr;
  float m_Width = 0.0f;
  engine::GameObject* m_Ground = nullptr;
  engine::GameObject* m_3dDefenseLine = nullptr;

  // The step base at the end handle, endOffset further along the platform, turned as the
  // platform. Nothing without a step base or an end handle.
  void PlaceStepBase(float endOffset);
  // Moves the end handle `offset` further from the start handle, then refits the ground.
  void ExtendPlatform(float offset);
  // Fits the ground to m_Width and the handles; nothing when a handle is missing.
  void GeneratePlatform();
  // The ground at start, scaled to (width, its own height, distance from start to end). The
  // defence line is first moved out from under the ground so that it is not stretched.
  void GeneratePlatform(float width, engine::Vector3 start, engine::Vector3 end);

 private:
  void Resolve();
  bool m_Resolved = false;
  std::string m_StartTrPath;
  std::string m_EndTrPath;
  std::string m_PlayerPositionPath;
  std::string m_StepBasePath;
  std::string m_GroundPath;
  std::string m_3dDefenseLinePath;
};

}  // namespace level
