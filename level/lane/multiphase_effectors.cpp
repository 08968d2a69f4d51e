/*
 * Runs timed phases over a chunk's lane elements. MultiphaseEffectors finds its phases in Awake
 * and sets their starting state, then its chunk loop waits out the current phase, shows the next
 * one's warning if it has one, and advances. Advancing updates every phase, clears the enemy
 * brain's shots, fires the new phase's next wave and then tells listeners. Each PhaseController
 * switches its effectors, glides its transforms to a new height in Update and holds its
 * path-moving parts still until the rise is over. InitPhase has to come before SetActivePhase,
 * because it sets the state that later changes are compared with.
 */
#include "level/lane/multiphase_effectors.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent_controller.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_design_elements.h"
#include "level/lane/move_on_spline.h"
#include "level/visual/visual_feedback_group.h"

namespace level {
namespace {

// A missing key or a value that is not a list gives an empty result, and entries that are not
// strings are skipped without a log.
std::vector<std::string> Paths(const nlohmann::json& data, const char* key) {
  std::vector<std::string> out;
  auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_array()) return out;
  for (const auto& p : *it) {
    if (p.is_string()) out.push_back(p.get<std::string>());
  }
  return out;
}

// An absent key counts as success and leaves the default in place; false means the field is there
// but malformed.
bool ReadPair(const nlohmann::json& wave, const char* key, std::pair<float, float>& out) {
  auto it = wave.find(key);
  if (it == wave.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

// Same rule as the float version, but whole numbers are required, so [1, 2.5] is refused instead
// of being cut to [1, 2].
bool ReadPair(const nlohmann::json& wave, const char* key, std::pair<int, int>& out) {
  auto it = wave.find(key);
  if (it == wave.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
      !(*it)[1].is_number_integer()) {
    return false;
  }
  out = {(*it)[0].get<int>(), (*it)[1].get<int>()};
  return true;
}

// One authored wave; false (with the field named) when a field cannot be used, so the wave is
// left out rather than fired with half its values.
bool ReadWave(const nlohmann::json& j, battle::UnitWaveData& wave, std::string& bad) {
  if (!j.is_object()) {
    bad = "the entry";
    return false;
  }
  if (!ReadPair(j, "m_MinMaxWaveSizeMultiplier", wave.m_MinMaxWaveSizeMultiplier)) {
    bad = "m_MinMaxWaveSizeMultiplier";
    return false;
  }
  if (!ReadPair(j, "m_MinMaxWaitTime", wave.m_MinMaxWaitTime)) {
    bad = "m_MinMaxWaitTime";
    return false;
  }
  if (!ReadPair(j, "m_MinMaxGiants", wave.m_MinMaxGiants)) {
    bad = "m_MinMaxGiants";
    return false;
  }
  if (auto it = j.find("m_ShotSpeed"); it != j.end()) {
    // Zero is accepted; a negative speed makes the whole wave unusable.
    if (!it->is_number() || it->get<float>() < 0.0f) {
      bad = "m_ShotSpeed";
      return false;
    }
    wave.m_ShotSpeed = it->get<float>();
  }
  if (auto it = j.find("m_ShotsNumber"); it != j.end()) {
    if (!it->is_number_integer() || it->get<int>() < 0) {
      bad = "m_ShotsNumber";
      return false;
    }
    wave.m_ShotsNumber = it->get<int>();
  }
  return true;
}

}  // namespace

void PhaseController::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_PhaseTime", m_PhaseTime, *this, "PhaseController");
  detail::ReadAuthored(data, "m_PreActiveTime", m_PreActiveTime, *this, "PhaseController");
  detail::ReadAuthored(data, "m_AnimTime", m_AnimTime, *this, "PhaseController");
  // A malformed pair is passed over silently and the previous heights stay. The first value is the
  // inactive height, the second the active one.
  if (auto it = data.find("m_MinMaxYPos"); it != data.end() && it->is_array() && it->size() == 2 &&
                                           (*it)[0].is_number() && (*it)[1].is_number()) {
    m_MinMaxYPos = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  std::string ease;
  detail::ReadAuthored(data, "m_Ease", ease, *this, "PhaseController");
  if (!ease.empty() && !engine::anim::ParseEase(ease, m_Ease)) {
    engine::log::Error("PhaseController on '{}': ease '{}' is unknown; linear kept", Name(), ease);
    // Set outright, so the result matches the message even if an earlier load had chosen another
    // ease.
    m_Ease = engine::anim::Ease::Linear;
  }
  m_EffectorPaths = Paths(data, "m_Effectors");
  m_TransformPaths = Paths(data, "m_Transforms");
  detail::ReadAuthored(data, "m_ActiveFeedbackGroup", m_ActivePath, *this, "PhaseController");
  detail::ReadAuthored(data, "m_PreActiveFeedbackGroup", m_PreActivePath, *this,
                       "PhaseController");
  // Cleared first, so loading again replaces the waves instead of appending to them.
  m_UnitWaveData.clear();
  if (auto it = data.find("m_UnitWaveData"); it != data.end()) {
    if (!it->is_array()) {
      engine::log::Error("PhaseController on '{}': m_UnitWaveData is not a list; no waves", Name());
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        battle::UnitWaveData wave;
        std::string bad;
        if (ReadWave((*it)[i], wave, bad)) {
          m_UnitWaveData.push_back(wave);
        } else {
          // The number logged is the place in the authored list. The waves after a rejected one
          // move up in the firing turn.
          engine::log::Error("PhaseController on '{}': wave {} has an unusable {}; left out",
                             Name(), i, bad);
        }
      }
    }
  }
  // One negative value resets both times: 8 and -1 become 5 and 2, not 8 and 2.
  if (m_PhaseTime < 0.0f || m_PreActiveTime < 0.0f) {
    engine::log::Error("PhaseController on '{}': negative times are refused; 5 and 2 kept", Name());
    m_PhaseTime = 5.0f;
    m_PreActiveTime = 2.0f;
  }
}

void PhaseController::Resolve() {
  if (m_Resolved) return;
  // Set before the lookups, so they run once even if some fail. Both Awake and InitPhase call
  // this, and whichever comes first does the work.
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
  // One move slot per transform that was found, matched by index; the loops below rely on the two
  // lists having the same size.
  m_Moves.resize(m_Transforms.size());
}

void PhaseController::Awake() { Resolve(); }

// Puts the phase straight into its starting state: heights snap without a glide, running moves are
// dropped, and neither the feedback groups nor the launch event are touched.
void PhaseController::InitPhase(bool active) {
  Resolve();
  m_Splines = GetGameObject().GetComponentsInChildren<MoveOnSpline>(true);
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
  // RefreshPhases calls this on every phase at each change, so a phase whose state stays the same
  // must return here, or its glide and its splines would start over.
  if (active == m_IsActivePhase) return;
  m_IsActivePhase = active;
  for (Effector* e : m_Effectors) e->SetIsActive(active);
  const float target = active ? m_MinMaxYPos.y : m_MinMaxYPos.x;
  for (std::size_t i = 0; i < m_Transforms.size(); ++i) {
    // Starts from the present height instead of the opposite limit, so a change in the middle of a
    // glide carries on without a jump.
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
  if (!active) return;
  for (MoveOnSpline* spline : m_Splines) {
    if (!spline->Enabled()) continue;
    // The order gives a pause with a timed end: Restart schedules the resume after animTime, then
    // Stop halts the part now. Stop does not cancel the scheduled resume, so the part moves on
    // from the place where it was halted.
    spline->Restart(animTime);
    spline->Stop();
  }
  m_OnPhaseLaunch();
}

const battle::UnitWaveData& PhaseController::GetAndIncrementUnitWave() {
  const int n = static_cast<int>(m_UnitWaveData.size());
  // The index is a public field, so a value out of range falls back to the first wave. The list
  // must not be empty, as its size is the divisor below; Advance checks HasUnitWaves first.
  if (m_CurrentUnitWave < 0 || m_CurrentUnitWave >= n) m_CurrentUnitWave = 0;
  const battle::UnitWaveData& wave = m_UnitWaveData[static_cast<std::size_t>(m_CurrentUnitWave)];
  // With three waves the turn goes 0, 1, 2, 0. The returned reference points into the list and
  // holds until the list is changed.
  m_CurrentUnitWave = (m_CurrentUnitWave + 1) % n;
  return wave;
}

void PhaseController::Update() {
  const float dt = GetTime().DeltaTime();
  for (std::size_t i = 0; i < m_Moves.size(); ++i) {
    Move& m = m_Moves[i];
    if (!m.running) continue;
    m.time += dt;
    // A duration of zero or less finishes in a single update and avoids the division. For a linear
    // move from 0 to 4 over 0.5 s, 0.25 s gives k = 0.5 and a height of 2.
    const float k = m.duration > 0.0f ? std::min(m.time / m.duration, 1.0f) : 1.0f;
    // Read afresh each frame and written back with a new y, so changes made elsewhere to x and z
    // survive the glide.
    engine::Vector3 p = m_Transforms[i]->LocalPosition();
    p.y = m.from + (m.to - m.from) * engine::anim::Evaluate(m_Ease, k);
    m_Transforms[i]->SetLocalPosition(p);
    if (k >= 1.0f) m.running = false;
  }
}

void MultiphaseEffectors::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_CurrentPhaseID", m_CurrentPhaseID, *this, "MultiphaseEffectors");
  m_PhasePaths = Paths(data, "m_Phases");
  detail::ReadAuthored(data, "m_OpponentController", m_OpponentControllerPath, *this,
                       "MultiphaseEffectors");
}

battle::IOpponentBrain* MultiphaseEffectors::Brain() {
  // The search happens at most once, even when it finds nothing, and a controller assigned
  // beforehand skips it. A named path that fails does not fall back to the scene search.
  if (!m_OpponentController && !m_ControllerResolved) {
    m_ControllerResolved = true;
    if (!m_OpponentControllerPath.empty()) {
      m_OpponentController = detail::FindReferencedComponent<battle::IOpponentController>(
          *this, m_OpponentControllerPath, "MultiphaseEffectors", "m_OpponentController");
    } else {
      m_OpponentController = Scenes().FindObjectOfType<battle::IOpponentController>();
    }
  }
  return m_OpponentController ? m_OpponentController->Brain() : nullptr;
}

void MultiphaseEffectors::OnDestroy() {
  // Usually OnDisable has reported already; the reset counters then keep this call from logging
  // the same totals twice.
  Report();
  ChunkTimedEvent::OnDestroy();
}

void MultiphaseEffectors::Report() {
  // Waves are fired only in Advance, which also counts a change, so no fired wave goes unreported
  // by returning here.
  if (m_PhaseChanges == 0) return;
  engine::log::Info("Lane: phases {} changed {} times and fired {} enemy waves",
                    GetGameObject().Name(), m_PhaseChanges, m_WavesFired);
  m_PhaseChanges = 0;
  m_WavesFired = 0;
}

void MultiphaseEffectors::Advance() {
  // Needs at least one phase for the modulo; ChunkLoop ends early when there are none.
  m_CurrentPhaseID = (m_CurrentPhaseID + 1) % static_cast<int>(m_Phases.size());
  // Phases are updated in list order, so on the wrap from the last to the first the new phase is
  // raised before the old one is lowered.
  RefreshPhases();
  ++m_PhaseChanges;
  PhaseController& current = *m_Phases[static_cast<std::size_t>(CurrentPhase())];
  // The shots of the phase being left stop with it, whether or not the new one fires.
  battle::IOpponentBrain* brain = Brain();
  if (brain) brain->Clear();
  if (current.HasUnitWaves()) {
    if (brain) {
      brain->ForceShoot(current.GetAndIncrementUnitWave());
      ++m_WavesFired;
    } else {
      engine::log::Warning("MultiphaseEffectors on '{}': no enemy brain to fire phase {}'s wave",
                           Name(), CurrentPhase());
    }
  }
  // Raised last, so listeners see the phases already switched and the wave already sent.
  OnPhaseActivated(m_CurrentPhaseID);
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
  // Brings any authored number into range, negatives included: with three phases, 7 becomes 1 and
  // -1 becomes 2. A single modulo would leave -1 negative.
  m_CurrentPhaseID = ((m_CurrentPhaseID % n) + n) % n;
  for (int i = 0; i < n; ++i) m_Phases[static_cast<std::size_t>(i)]->InitPhase(i == m_CurrentPhaseID);
}

int MultiphaseEffectors::CurrentPhase() const {
  const int n = static_cast<int>(m_Phases.size());
  // Gives 0 without phases as well, so the result is an index only when the list is not empty.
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
  // Checked once per cycle, so a cycle already under way still waits and advances if the loop is
  // left running.
  while (Enabled()) {
    PhaseController& current = *m_Phases[static_cast<std::size_t>(CurrentPhase())];
    const int nextIndex = NextPhase();
    PhaseController& next = *m_Phases[static_cast<std::size_t>(nextIndex)];
    if (next.m_PreActiveFeedbackGroup) {
      // The warning is taken out of the current phase's time: 5 s with a 2 s warning shows it at 3
      // s and changes at 5 s. A warning longer than the phase starts at once and stretches it, so
      // 8 s against 5 s changes after 8 s.
      co_await engine::WaitForSeconds{std::max(0.0f, current.m_PhaseTime - next.m_PreActiveTime)};
      next.m_PreActiveFeedbackGroup->Show();
      OnPhaseWarning(nextIndex);
      co_await engine::WaitForSeconds{next.m_PreActiveTime};
      // Needed with a single phase: the next phase is then already active, and SetActivePhase
      // returns before it would hide the group.
      next.m_PreActiveFeedbackGroup->Hide();
    } else {
      co_await engine::WaitForSeconds{current.m_PhaseTime};
    }
    Advance();
  }
}

}  // namespace level
