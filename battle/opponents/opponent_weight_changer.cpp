/*
 * Puts the process-wide forced priority onto one opponent. Load keeps the target's path, Start
 * resolves it and subscribes to the override, and each later change runs Apply again until
 * OnDestroy removes the listener.
 */
#include "battle/opponents/opponent_weight_changer.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace battle {

void OpponentWeightChanger::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  if (auto it = data.find("m_TargetOpponent"); it != data.end() && !it->is_null()) {
    if (it->is_string())
      m_TargetPath = it->get<std::string>();
    else
      engine::log::Error("OpponentWeightChanger on '{}': m_TargetOpponent is not a path", Name());
  }
}

void OpponentWeightChanger::Inject(engine::di::Container& container) {
  if (!m_Override) m_Override = container.TryResolve<SpawnPriorityOverride>();
}

void OpponentWeightChanger::Start() {
  engine::GameObject* target = &GetGameObject();
  if (!m_TargetPath.empty() && m_TargetPath != ".") {
    engine::Transform* t = GetTransform().Find(m_TargetPath);
    target = t ? &t->GetGameObject() : nullptr;
  }
  m_TargetOpponent = target ? target->GetComponent<IOpponent>() : nullptr;
  if (!m_TargetOpponent) {
    engine::log::Error("OpponentWeightChanger on '{}': no opponent at '{}'", Name(), m_TargetPath);
  }
  if (m_Override) m_Token = m_Override->OnForcedWeightChanged.Add([this] { Apply(); });
  // The event reports later changes only, so this direct call picks up a priority forced before
  // this object started.
  Apply();
}

void OpponentWeightChanger::OnDestroy() {
  if (m_Override) m_Override->OnForcedWeightChanged.Remove(m_Token);
  m_Token = 0;
}

void OpponentWeightChanger::Apply() {
  if (!m_TargetOpponent) return;
  // Override() returns an optional, so this asks whether a priority was forced, not what its value
  // is. With none forced, the opponent goes back to its own.
  if (m_Override && m_Override->Override()) {
    m_TargetOpponent->SetSpawnPriority(*m_Override->Override());
  } else {
    m_TargetOpponent->ResetSpawnPriority();
  }
}

}  // namespace battle
