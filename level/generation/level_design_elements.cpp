/*
 * Implements the components that level templates are made of: elements kept as raw JSON, cameras
 * posed by their scene object, and the helper that places a rival base on a step base. The helper
 * needs Load for its template name and Inject for the container before InstantiateDioramaObstacle
 * can succeed. The base it finds is then published through m_DioramaObstacle.
 */
#include "level/generation/level_design_elements.h"

#include <vector>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "home/i_diorama_obstacle.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_templates.h"

namespace level {

void AuthoredElement::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  if (auto type = data.find("type"); type != data.end() && type->is_string()) {
    m_TypeName = type->get<std::string>();
  }
  // The type name is split from the fields: {"type": "Gate", "w": 2} gives TypeName "Gate" and
  // Data {"w": 2}. A type that is not a string is erased too, leaving TypeName unchanged.
  m_Data = data;
  m_Data.erase("type");
}

void VirtualCameraBehaviour::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_LensFieldOfView", m_Camera.LensFieldOfView, *this,
                       "VirtualCamera");
}

void VirtualCameraBehaviour::SyncPose() {
  m_Camera.Position = GetTransform().Position();
  m_Camera.Rotation = GetTransform().Rotation();
}

void VirtualCameraBehaviour::SetLive(bool live) {
  // The pose is copied before the camera is enabled, so it does not go live with the pose of an
  // earlier sync.
  SyncPose();
  m_Camera.SetEnabled(live);
}

void DioramaStepBaseHelper::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_AttackableDioramaTemplate", m_AttackableDioramaTemplate, *this,
                       "DioramaStepBaseHelper");
  detail::ReadAuthored(data, "m_DioramaCamera", m_DioramaCamera, *this, "DioramaStepBaseHelper");
}

void DioramaStepBaseHelper::Inject(engine::di::Container& container) {
  m_Instantiator = &container;
  // Templates are optional here; their absence is reported only when a rival base is asked for.
  m_Templates = container.TryResolve<LevelTemplates>();
}

void DioramaStepBaseHelper::InstantiateDioramaObstacle() {
  // The pointer is set only at the very end, so a failed attempt does not block a later one.
  if (m_DioramaObstacle) return;
  const LevelTemplates::Entry* entry =
      m_Templates && !m_AttackableDioramaTemplate.empty() ? m_Templates->Get(m_AttackableDioramaTemplate)
                                                          : nullptr;
  if (!entry || !m_Instantiator) {
    engine::log::Error("DioramaStepBaseHelper on '{}': the rival base template '{}' is not "
                       "available; no rival base is built",
                       Name(), m_AttackableDioramaTemplate);
    return;
  }
  engine::GameObject* base = m_Instantiator->InstantiatePrefab(entry->templ, &GetTransform());
  if (!base) return;
  const std::vector<home::IDioramaObstacle*> bases = base->GetComponents<home::IDioramaObstacle>();
  if (bases.empty()) {
    engine::log::Error("DioramaStepBaseHelper on '{}': template '{}' has no DioramaObstacle",
                       Name(), m_AttackableDioramaTemplate);
    return;
  }
  // One base answers for the arena; a second one would disagree about the shield.
  if (bases.size() > 1) {
    engine::log::Error("DioramaStepBaseHelper on '{}': template '{}' has {} rival bases; the "
                       "first one is used",
                       Name(), m_AttackableDioramaTemplate, bases.size());
  }
  m_DioramaObstacle = bases.front();
}

VirtualCameraBehaviour* DioramaStepBaseHelper::DioramaCamera() const {
  // The path is looked up on each call and the result is not cached.
  return detail::FindReferencedComponent<VirtualCameraBehaviour>(
      *this, m_DioramaCamera, "DioramaStepBaseHelper", "m_DioramaCamera");
}

}  // namespace level
