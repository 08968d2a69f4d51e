/*
 * Resolves the authored paths of a lane and of the arena at its end into pointers, and fits the
 * lane's ground between a start and an end handle. Load stores the paths and Resolve looks them up
 * once; methods that need the pointers call Resolve first, so they also work before Awake,
 * provided Load has run. PlaceStepBase reads the end handle where it stands at that moment, so a
 * lane is to be extended before its step base is placed.
 */
#include "level/generation/platform.h"

#include "engine/log/log.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_design_elements.h"

namespace level {

using detail::FindReferenced;
using detail::FindReferencedComponent;
using detail::ReadAuthored;

void StepBase::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_Radius", m_Radius, *this, "StepBase");
  ReadAuthored(data, "m_CollidersParent", m_CollidersParentPath, *this, "StepBase");
  ReadAuthored(data, "m_Ground", m_GroundPath, *this, "StepBase");
  ReadAuthored(data, "m_DioramaStepBaseHelper", m_DioramaStepBaseHelperPath, *this, "StepBase");
  ReadAuthored(data, "m_StepCamera", m_StepCameraPath, *this, "StepBase");
}

void StepBase::Awake() { Resolve(); }

void StepBase::Resolve() {
  // Besides saving the lookups, this keeps a later call from setting m_TargetCamera back to the
  // step camera after InstantiateDioramaObstacle has replaced it.
  if (m_Resolved) return;
  m_Resolved = true;
  m_CollidersParent = FindReferenced(*this, m_CollidersParentPath, "StepBase", "m_CollidersParent");
  m_Ground = FindReferenced(*this, m_GroundPath, "StepBase", "m_Ground");
  m_DioramaStepBaseHelper = FindReferencedComponent<DioramaStepBaseHelper>(
      *this, m_DioramaStepBaseHelperPath, "StepBase", "m_DioramaStepBaseHelper");
  m_StepCamera = FindReferencedComponent<VirtualCameraBehaviour>(*this, m_StepCameraPath,
                                                                 "StepBase", "m_StepCamera");
  m_TargetCamera = m_StepCamera;
}

void StepBase::EnableColliders(bool enable) {
  Resolve();
  if (m_CollidersParent) m_CollidersParent->SetActive(enable);
}

void StepBase::EnableTargetCamera() {
  Resolve();
  // The step camera is released only when another camera is the target; when both are the same, it
  // simply goes live below.
  if (m_StepCamera && m_StepCamera != m_TargetCamera) m_StepCamera->SetLive(false);
  if (m_TargetCamera) m_TargetCamera->SetLive(true);
}

void StepBase::InstantiateDioramaObstacle() {
  Resolve();
  if (m_Ground) m_Ground->SetActive(false);
  if (!m_DioramaStepBaseHelper) {
    engine::log::Error("StepBase on '{}' has no DioramaStepBaseHelper; no rival base is built",
                       Name());
    return;
  }
  m_DioramaStepBaseHelper->InstantiateDioramaObstacle();
  // Only the choice of camera changes here; it goes live when EnableTargetCamera is called.
  // Without a camera from the helper, the earlier target stays.
  if (VirtualCameraBehaviour* camera = m_DioramaStepBaseHelper->DioramaCamera()) {
    m_TargetCamera = camera;
  }
}

void Platform::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_Width", m_Width, *this, "Platform");
  ReadAuthored(data, "m_StartTr", m_StartTrPath, *this, "Platform");
  ReadAuthored(data, "m_EndTr", m_EndTrPath, *this, "Platform");
  ReadAuthored(data, "m_PlayerPosition", m_PlayerPositionPath, *this, "Platform");
  ReadAuthored(data, "m_StepBase", m_StepBasePath, *this, "Platform");
  ReadAuthored(data, "m_Ground", m_GroundPath, *this, "Platform");
  ReadAuthored(data, "m_3dDefenseLine", m_3dDefenseLinePath, *this, "Platform");
}

void Platform::Awake() {
  Resolve();
  GeneratePlatform();
}

void Platform::Resolve() {
  if (m_Resolved) return;
  // Set before the lookups, so a path that finds nothing is not searched again; the methods below
  // test the pointers for null instead.
  m_Resolved = true;
  auto transformOf = [this](const std::string& path, const char* field) -> engine::Transform* {
    engine::GameObject* go = FindReferenced(*this, path, "Platform", field);
    return go ? &go->GetTransform() : nullptr;
  };
  m_StartTr = transformOf(m_StartTrPath, "m_StartTr");
  m_EndTr = transformOf(m_EndTrPath, "m_EndTr");
  m_PlayerPosition = transformOf(m_PlayerPositionPath, "m_PlayerPosition");
  m_StepBase = FindReferencedComponent<StepBase>(*this, m_StepBasePath, "Platform", "m_StepBase");
  m_Ground = FindReferenced(*this, m_GroundPath, "Platform", "m_Ground");
  m_3dDefenseLine = FindReferenced(*this, m_3dDefenseLinePath, "Platform", "m_3dDefenseLine");
}

void Platform::PlaceStepBase(float endOffset) {
  Resolve();
  if (!m_StepBase || !m_EndTr) return;
  engine::Transform& stepBase = m_StepBase->GetTransform();
  // For a platform facing +z with its end handle at z = 20, an endOffset of 3 puts the step base
  // at z = 23.
  stepBase.SetPosition(m_EndTr->Position() + GetTransform().Forward() * endOffset);
  stepBase.SetRotation(GetTransform().Rotation());
}

void Platform::ExtendPlatform(float offset) {
  Resolve();
  if (!m_StartTr || !m_EndTr) return;
  // The direction runs from handle to handle, not along the platform's forward. With handles at z
  // = 0 and z = 20, an offset of 6 moves the end to z = 26 and the refit makes the ground 26 long.
  const engine::Vector3 direction = (m_EndTr->Position() - m_StartTr->Position()).Normalized();
  m_EndTr->SetPosition(m_EndTr->Position() + direction * offset);
  GeneratePlatform();
}

void Platform::GeneratePlatform() {
  Resolve();
  if (!m_StartTr || !m_EndTr) return;
  GeneratePlatform(m_Width, m_StartTr->Position(), m_EndTr->Position());
}

void Platform::GeneratePlatform(float width, engine::Vector3 start, engine::Vector3 end) {
  Resolve();
  if (!m_Ground) return;
  engine::Transform& ground = m_Ground->GetTransform();
  // Must come before the scaling below. Once moved, the line sits beside the ground, so later
  // refits skip this step.
  if (m_3dDefenseLine && m_3dDefenseLine->GetTransform().IsChildOf(ground)) {
    m_3dDefenseLine->GetTransform().SetParent(ground.Parent(), true);
  }
  ground.SetPosition(start);
  // Width 10 and handles 20 apart give a scale of 10 across and 20 along. The distance is measured
  // between world positions but written to a local scale, so the two agree while the parents are
  // unscaled.
  ground.SetLocalScale({width, ground.LocalScale().y, engine::Vector3::Distance(start, end)});
}

}  // namespace level
