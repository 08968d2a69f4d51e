#include "level/lane/multiphase_effectors.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_design_elements.h"
#include "level/visual/visual_helpers.h"

namespace level {
namespace {

std::vector<std::string> Paths(const nlohmann::json& data, const char* key) {
  std::vector<std::string> out;
  auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_array()) return out;
  for (const auto& p : *it) {
    if (p.is_string()) out.push_back(p.get<std::string>());
  }
  return out;
}

}  // namespace

void PhaseController::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_PhaseTime", m_PhaseTime, *this, "PhaseController");
  detail::ReadAuthored(data, "m_PreActiveTime", m_PreActiveTime, *this, "PhaseController");
  detail::ReadAuthored(data, "m_AnimTime", m_AnimTime, *this, "PhaseController");
  if (auto it = data.find("m_MinMaxYPos"); it != data.end() && it->is_array() && it->size() == 2 &&
                                           (*it)[0].is_number() && (*it)[1].is_number()) {
    m_MinMaxYPos = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  std::string ease;
  detail::ReadAuthored(data, "m_Ease", ease, *this, "PhaseController");
  if (!ease.empty() && !engine::anim::ParseEase(ease, m_Ease)) {
    engine::log::Error("PhaseController on '{}': ease '{}' is unknown; linear kept", Name(), ease);
    m_Ease = engine::anim::Ease::Linear;
  }
  m_EffectorPaths = Paths(data, "m_Effectors");
  m_TransformPaths = Paths(data, "m_Transforms");
  detail::ReadAuthored(data, "m_ActiveFeedbackGroup", m_ActivePath, *this, "PhaseController");
  detail::ReadAuthored(data, "m_PreActiveFeedbackGroup", m_PreActivePath, *this,
                       "PhaseController");
  if (m_PhaseTime < 0.0f || m_PreActiveTime < 0.0f) {
    engine::log::Error("PhaseController on '{}': negative times are refused; 5 and 2 kept", Name());
    m_PhaseTime = 5.0f;
    m_PreActiveTime = 2.0f;
  }
}

void PhaseController::Resolve() {
  if (m_Resolved) return;
  m_Resolved = true;
  for (const std::string& p : m_EffectorPaths) {
    if (auto* e = detail::FindReferencedComponent<Effector>(*this, p, "PhaseController", "m_Effectors")) {
      m_Effectors.push_back(e);
    }
  }
  for (const std::string& p : m_TransformPaths) {
    if (auto* go = detail::FindReferenced(*this, p, "PhaseController", "m_Transforms")) {
      m_Transforms.push_back(&go->GetTransform());
    }
  }
  if (!m_ActivePath.empty()) {
    m_ActiveFeedbackGroup = detail::FindReferencedComponent<VisualFeedbackGroup>(
        *this, m_ActivePath, "PhaseController", "m_ActiveFeedbackGroup");
  }
  if (!m_PreActivePath.empty()) {
    m_PreActiveFeedbackGroup = detail::FindReferencedComponent<VisualFeedbackGroup>(
        *this, m_PreActivePath, "PhaseController", "m_PreActiveFeedbackGroup");
  }
  m_Moves.resize(m_Transforms.size());
}

void PhaseController::Awake() { Resolve(); }

void PhaseController::InitPhase(bool active) {
  Resolve();
  m_IsActivePhase = active;
  const float target = active ? m_MinMaxYPos.y : m_MinMaxYPos.x;
  for (std::size_t i = 0; i < m_Transforms.size(); ++i) {
    engine::Vector3 p = m_Transforms[i]->LocalPosition();
    p.y = target;
    m_Transforms[i]->SetLocalPosition(p);
    m_Moves[i].running = false;
  }
  for (Effector* e : m_Effectors) e->Init(active);
}

void PhaseController::SetActivePhase(bool active, float animTime) {
  Resolve();
  if (active == m_IsActivePhase) return;
  m_IsActivePhase = active;
  for (Effector* e : m_Effectors) e->SetIsActive(active);
  const float target = active ? m_MinMaxYPos.y : m_MinMaxYPos.x;
  for (std::size_t i = 0; i < m_Transforms.size(); ++i) {
    m_Moves[i] = {true, m_Transforms[i]->LocalPosition().y, target, 0.0f, animTime};
  }
  if (m_ActiveFeedbackGroup) {
    if (active) {
      m_ActiveFeedbackGroup->Show();
    } else {
      m_ActiveFeedbackGroup->Hide();
    }
  }
  if (m_PreActiveFeedbackGroup) m_PreActiveFeedbackGroup->Hide();
  if (active) m_OnPhaseLaunch();
}

void PhaseController::Update() {
  const float dt = GetTime().DeltaTime();
  for (std::size_t i = 0; i < m_Moves.size(); ++i) {
    Move& m = m_Moves[i];
    if (!m.running) continue;
    m.time += dt;
    const float k = m.duration > 0.0f ? std::min(m.time / m.duration, 1.0f) : 1.0f;
    engine::Vector3 p = m_Transforms[i]->LocalPosition();
    p.y = m.from + (m.to - m.from) * engine::anim::Evaluate(m_Ease, k);
    m_Transforms[i]->SetLocalPosition(p);
    if (k >= 1.0f) m.running = false;
  }
}

void MultiphaseEffectors::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_CurrentPhaseID", m_CurrentPhaseID, *this, "MultiphaseEffectors");
  m_PhasePaths = Paths(data, "m_Phases");
}

void MultiphaseEffectors::Awake() {
  for (const std::string& p : m_PhasePaths) {
    if (auto* phase = detail::FindReferencedComponent<PhaseController>(*this, p, "MultiphaseEffectors",
                                                                       "m_Phases")) {
      m_Phases.push_back(phase);
    }
  }
  m_PhasePaths.clear();
  if (m_Phases.empty()) {
    engine::log::Error("MultiphaseEffectors on '{}': no phases; nothing changes", Name());
    return;
  }
  const int n = static_cast<int>(m_Phases.size());
  m_CurrentPhaseID = ((m_CurrentPhaseID % n) + n) % n;
  for (int i = 0; i < n; ++i) m_Phases[static_cast<std::size_t>(i)]->InitPhase(i == m_CurrentPhaseID);
}

int MultiphaseEffectors::CurrentPhase() const {
  const int n = static_cast<int>(m_Phases.size());
  return n == 0 ? 0 : m_CurrentPhaseID % n;
}

int MultiphaseEffectors::NextPhase() const {
  const int n = static_cast<int>(m_Phases.size());
  return n == 0 ? 0 : (m_CurrentPhaseID + 1) % n;
}

void MultiphaseEffectors::RefreshPhases() {
  for (std::size_t i = 0; i < m_Phases.size(); ++i) {
    m_Phases[i]->SetActivePhase(static_cast<int>(i) == m_CurrentPhaseID, m_Phases[i]->m_AnimTime);
  }
}

engine::Routine MultiphaseEffectors::ChunkLoop() {
  // Without phases there is nothing to switch (and the phase count would divide by zero).
  if (m_Phases.empty()) co_return;
  while (Enabled()) {
    PhaseController& current = *m_Phases[static_cast<std::size_t>(CurrentPhase())];
    const int nextIndex = NextPhase();
    PhaseController& next = *m_Phases[static_cast<std::size_t>(nextIndex)];
    if (next.m_PreActiveFeedbackGroup) {
      co_await engine::WaitForSeconds{std::max(0.0f, current.m_PhaseTime - next.m_PreActiveTime)};
      next.m_PreActiveFeedbackGroup->Show();
      OnPhaseWarning(nextIndex);
      co_await engine::WaitForSeconds{next.m_PreActiveTime};
      next.m_PreActiveFeedbackGroup->Hide();
    } else {
      co_await engine::WaitForSeconds{current.m_PhaseTime};
    }
    m_CurrentPhaseID = nextIndex;
    RefreshPhases();
    OnPhaseActivated(m_CurrentPhaseID);
  }
}

}  // namespace level
