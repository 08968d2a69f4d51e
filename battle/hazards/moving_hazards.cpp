/*
 * Drives four kinds of moving set piece, each reading its authored fields in Load and turning
 * paths into object pointers in Awake. The sweeper runs wholly inside a coroutine, while the doors
 * split the work: coroutines decide when a move starts and FixedUpdate carries it out through a
 * tween record per door. The drawbridge fills in the hooks of its pushable base, so one tilt ratio
 * feeds the progress, the text and the disabling of opponents, and its fall is animated in Update
 * before Die settles the final state. The chain only copies its anchors' positions.
 */
#include "battle/hazards/moving_hazards.h"

#include <algorithm>
#include <cmath>

#include "battle/opponents/i_opponent.h"
#include "battle/triggers/authored_json.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/progress/game_phase.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace battle {
namespace {

// Writes the result only after all three entries have proved to be numbers, so a malformed value
// leaves the default whole, never half replaced.
bool ReadVector3(const nlohmann::json& data, const char* key, engine::Vector3& out) {
  auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_array() || it->size() != 3) return false;
  for (const auto& v : *it) {
    if (!v.is_number()) return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return true;
}

std::vector<std::string> ReadPaths(const nlohmann::json& data, const char* key) {
  std::vector<std::string> out;
  auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_array()) return out;
  for (const auto& p : *it) {
    if (p.is_string()) out.push_back(p.get<std::string>());
  }
  return out;
}

// A missing field keeps the ease already set; only a name that does not parse is reported and
// forced to linear.
void ReadEase(const nlohmann::json& data, const char* key, engine::anim::Ease& out,
              const engine::Component& c) {
  std::string name;
  authored::Read(data, key, name, c, "MovingHazard");
  if (!name.empty() && !engine::anim::ParseEase(name, out)) {
    engine::log::Error("{} on '{}': ease '{}' is unknown; linear kept", key, c.Name(), name);
    out = engine::anim::Ease::Linear;
  }
}

engine::Transform* FindTransform(const engine::Component& c, const std::string& path,
                                 const char* field) {
  engine::GameObject* go = authored::Find(c, path, "MovingHazard", field);
  return go ? &go->GetTransform() : nullptr;
}

}  // namespace

// ---- Sweeper

void Sweeper::Load(const nlohmann::json& data) {
  authored::Read(data, "m_Duration", m_Duration, *this, "Sweeper");
  authored::Read(data, "m_Delay", m_Delay, *this, "Sweeper");
  authored::Read(data, "m_InitialDelay", m_InitialDelay, *this, "Sweeper");
  authored::Read(data, "m_MovementSound", m_MovementSound, *this, "Sweeper");
  authored::Read(data, "m_RotateObject", m_RotatePath, *this, "Sweeper");
  ReadVector3(data, "m_EndRotation", m_EndRotation);
}

void Sweeper::Inject(engine::di::Container& container) {
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

void Sweeper::Awake() {
  if (!m_RotateObject) m_RotateObject = FindTransform(*this, m_RotatePath, "m_RotateObject");
  if (!m_RotateObject) m_RotateObject = &GetTransform();
}

void Sweeper::OnEnable() {
  if (!m_RotateObject) return;
  // Taken as the pose the arm returns to, so it has to be read before the coroutine starts turning
  // the object.
  m_StartRotation = m_RotateObject->LocalEulerAngles();
  StartCoroutine(Swing());
}

// One cycle is two swings, out to the end rotation and back, each with its own delay, sound and
// count. With a duration of 1 and frames of 0.25 seconds, a swing takes four steps at 0.25, 0.5,
// 0.75 and 1.
engine::Routine Sweeper::Swing() {
  co_await engine::WaitForSeconds{m_InitialDelay};
  // A cycle that has begun is finished even when the component is disabled meanwhile.
  while (Enabled()) {
    engine::Vector3 from = m_StartRotation;
    for (const engine::Vector3 to : {m_EndRotation, m_StartRotation}) {
      co_await engine::WaitForSeconds{m_Delay};
      ++m_Swings;
      if (m_Audio && !m_MovementSound.empty()) {
        m_Audio->PostEvent(m_MovementSound, GetGameObject().Name());
      }
      float t = 0.0f;
      while (t < m_Duration) {
        co_yield nullptr;
        t += GetTime().DeltaTime();
        const float k = m_Duration > 0.0f ? std::min(t / m_Duration, 1.0f) : 1.0f;
        // The angles are blended as plain numbers, not as rotations, so going from 0 to 270 sweeps
        // three quarters of a turn instead of taking the short way back. Capping the fraction at 1
        // makes the last step land exactly on the target.
        m_RotateObject->SetLocalEulerAngles(engine::Vector3::LerpUnclamped(from, to, k));
      }
      // The next swing starts from the authored target, not from an angle read back from the
      // object, which could come back in another equivalent form.
      from = to;
    }
  }
}

// ---- MultiOpenDoors

void MultiOpenDoors::Load(const nlohmann::json& data) {
  // Both entries must be numbers or the default pair stays; x is the open scale and y the closed
  // one.
  if (auto it = data.find("m_MinMaxXScale");
      it != data.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
      (*it)[1].is_number()) {
    m_MinMaxXScale = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  authored::Read(data, "m_AnimOpenDuration", m_AnimOpenDuration, *this, "MultiOpenDoors");
  authored::Read(data, "m_AnimCloseDuration", m_AnimCloseDuration, *this, "MultiOpenDoors");
  authored::Read(data, "m_AnimDelayPerDoor", m_AnimDelayPerDoor, *this, "MultiOpenDoors");
  ReadEase(data, "m_Ease", m_Ease, *this);
  m_DoorPaths = ReadPaths(data, "m_Doors");
}

void MultiOpenDoors::Inject(engine::di::Container& container) {
  m_GameEventsDispatcher = &container.Resolve<game::IGameEventsDispatcher>();
}

void MultiOpenDoors::Awake() {
  for (const std::string& p : m_DoorPaths) {
    if (engine::Transform* t = FindTransform(*this, p, "m_Doors")) m_Doors.push_back(t);
  }
  m_DoorPaths.clear();
  // Routines and tweens are indexed by door number, so both lists must keep the length of the door
  // list; a door added after this point would have no slot.
  m_Routines.resize(m_Doors.size());
  m_DoorsTweens.resize(m_Doors.size());
  if (m_GameEventsDispatcher) {
    // Only the chunk being played completes; the doors run only while theirs is played.
    m_CompletedToken = m_GameEventsDispatcher->OnCompletedChunk.Add([this](game::PlayedChunk*) {
      if (m_Running) CompleteChunk();
    });
  }
}

void MultiOpenDoors::OnDestroy() {
  StopAll();
  if (m_GameEventsDispatcher && m_CompletedToken) {
    m_GameEventsDispatcher->OnCompletedChunk.Remove(m_CompletedToken);
  }
  m_CompletedToken = 0;
}

// Stopping first also when activating means a repeated activation restarts the cycles instead of
// running two routines on one door.
void MultiOpenDoors::ActivateInChunk(bool activate) {
  if (!activate) {
    StopAll();
    return;
  }
  StopAll();
  m_Running = true;
  for (std::size_t i = 0; i < m_Doors.size(); ++i) {
    m_Routines[i] = StartCoroutine(DoorRoutine(static_cast<int>(i)));
  }
}

// The jump has to come before StopAll, which clears the running marks that tell which doors were
// still moving. A door that is closing ends closed and one that is opening ends open; resting
// doors are not touched.
void MultiOpenDoors::CompleteChunk() {
  for (std::size_t i = 0; i < m_DoorsTweens.size(); ++i) {
    if (m_DoorsTweens[i].running) SetXScale(static_cast<int>(i), m_DoorsTweens[i].to);
  }
  StopAll();
}

// Leaves every door at its present scale and may be called repeatedly: the count is reset after it
// is logged, and the handles are emptied so that no routine is stopped twice.
void MultiOpenDoors::StopAll() {
  if (m_Openings > 0) {
    engine::log::Info("Lane: doors {} opened {} times", GetGameObject().Name(), m_Openings);
    m_Openings = 0;
  }
  for (auto& h : m_Routines) {
    if (h.IsRunning()) StopCoroutine(h);
    h = {};
  }
  for (auto& t : m_DoorsTweens) t.running = false;
  m_Running = false;
}

void MultiOpenDoors::SetXScale(int i, float x) {
  engine::Vector3 s = m_Doors[static_cast<std::size_t>(i)]->LocalScale();
  s.x = x;
  m_Doors[static_cast<std::size_t>(i)]->SetLocalScale(s);
}

void MultiOpenDoors::FixedUpdate() {
  const float dt = GetTime().DeltaTime();
  for (std::size_t i = 0; i < m_DoorsTweens.size(); ++i) {
    DoorTween& t = m_DoorsTweens[i];
    if (!t.running) continue;
    t.time += dt;
    // A duration of zero or less finishes the move in a single step and avoids the division.
    const float k = t.duration > 0.0f ? std::min(t.time / t.duration, 1.0f) : 1.0f;
    SetXScale(static_cast<int>(i), t.from + (t.to - t.from) * engine::anim::Evaluate(m_Ease, k));
    if (k >= 1.0f) t.running = false;
  }
}

// Staggers the doors so that each starts to close as the next starts to open. With three doors and
// a delay of 1 second, door 0 opens at 1, 4 and 7 seconds, door 1 at 2 and 5, door 2 at 3 and 6:
// the first wait is i + 1 delays, and a full cycle is 1 + (n - 1) delays, so the order holds from
// round to round.
engine::Routine MultiOpenDoors::DoorRoutine(int i) {
  const float d = m_AnimDelayPerDoor;
  const int n = static_cast<int>(m_Doors.size());
  auto tween = [this, i](float to, float duration) {
    DoorTween& t = m_DoorsTweens[static_cast<std::size_t>(i)];
    // Starts from the door's current scale, so a move that replaces an unfinished one continues
    // without a jump.
    t = {true, m_Doors[static_cast<std::size_t>(i)]->LocalScale().x, to, duration, 0.0f};
  };
  SetXScale(i, m_MinMaxXScale.y);
  co_await engine::WaitForSeconds{d * static_cast<float>(i + 1)};
  while (Enabled()) {
    ++m_Openings;
    OnDoorOpening(i);
    tween(m_MinMaxXScale.x, m_AnimOpenDuration);
    co_await engine::WaitForSeconds{d};
    tween(m_MinMaxXScale.y, m_AnimCloseDuration);
    co_await engine::WaitForSeconds{d * static_cast<float>(n - 1)};
  }
}

// ---- DrawBridge

void DrawBridge::Load(const nlohmann::json& data) {
  Pushable::Load(data);
  authored::Read(data, "m_MaxAngle", m_MaxAngle, *this, "DrawBridge");
  authored::Read(data, "m_DisableOpponentsThreshold", m_DisableOpponentsThreshold, *this,
                 "DrawBridge");
  authored::Read(data, "m_BridgeVisual", m_VisualPath, *this, "DrawBridge");
  authored::Read(data, "m_CollidersParent", m_CollidersPath, *this, "DrawBridge");
  ReadEase(data, "m_DeathAnimEase", m_DeathAnimEase, *this);
  m_OpponentPaths = ReadPaths(data, "m_Opponents");
  // Ratio divides by this angle, so it must be above zero; written as a negation, the test also
  // refuses a value that is not a number.
  if (!(m_MaxAngle > 0.0f)) {
    engine::log::Error("DrawBridge on '{}': a maximum angle of {} is refused; 70 kept", Name(),
                       m_MaxAngle);
    m_MaxAngle = 70.0f;
  }
}

void DrawBridge::Inject(engine::di::Container& container) {
  Pushable::Inject(container);
  m_GameEventsDispatcher = &container.Resolve<game::IGameEventsDispatcher>();
}

void DrawBridge::Awake() {
  if (!m_BridgeVisual) m_BridgeVisual = FindTransform(*this, m_VisualPath, "m_BridgeVisual");
  // The tilt code uses this pointer without a check, so the bridge's own transform stands in when
  // no visual is found.
  if (!m_BridgeVisual) m_BridgeVisual = &GetTransform();
  if (!m_CollidersParent) {
    m_CollidersParent = authored::Find(*this, m_CollidersPath, "DrawBridge", "m_CollidersParent");
  }
  for (const std::string& p : m_OpponentPaths) {
    engine::GameObject* go = authored::Find(*this, p, "DrawBridge", "m_Opponents");
    if (IOpponent* o = go ? go->GetComponent<IOpponent>() : nullptr) m_Opponents.push_back(o);
  }
  m_OpponentPaths.clear();
  // The base wakes last, once the visual, colliders and opponents are in place for the overrides.
  Pushable::Awake();
}

void DrawBridge::OnDestroy() {
  Pushable::OnDestroy();
  if (m_GameEventsDispatcher && m_PhaseToken) {
    m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  }
  m_PhaseToken = 0;
}

void DrawBridge::UpdateMovement(int unitsDifference) {
  const float degrees =
      m_VelocityByPusher * static_cast<float>(unitsDifference) * GetTime().FixedDeltaTime();
  if (degrees == 0.0f) return;
  m_BridgeVisual->SetLocalRotation(m_BridgeVisual->LocalRotation() *
                                   engine::Quaternion::AngleAxis(degrees, engine::Vector3::Right()));
}

// Measures the angle between the visual's up and the world's up, so a tilt counts the same in
// either direction, and a tilt inherited from a parent counts too. At 60 degrees with a maximum of
// 70 the result is about 0.86; it may exceed 1.
float DrawBridge::Ratio() const {
  const engine::Vector3 up = m_BridgeVisual->Rotation() * engine::Vector3::Up();
  // Rounding can push the cosine slightly past 1, for which acos gives no number; the clamp and
  // the lower bound on the length prevent that.
  const float cosine = std::clamp(up.y / std::max(up.Magnitude(), 1e-6f), -1.0f, 1.0f);
  const float degrees = std::acos(cosine) * 57.29578f;
  return degrees / m_MaxAngle;
}

// More than a getter: from the threshold on, it disables the opponents still active. With the
// defaults that begins at 56 of 70 degrees. Tilting back does not bring them back here; Die does.
float DrawBridge::GetElapsedPercent() {
  const float ratio = Ratio();
  if (ratio >= m_DisableOpponentsThreshold) {
    for (IOpponent* o : m_Opponents) {
      if (o && o->IsActive()) o->Disable();
    }
  }
  return ratio;
}

void DrawBridge::UpdateVisuals(int unitDiff) {
  Pushable::UpdateVisuals(unitDiff);
  // Shows the share still to go, rounded down: a ratio of 0.86 leaves 0.14 and the text "14", and
  // anything past the maximum angle shows "0".
  const float left = std::clamp(1.0f - Ratio(), 0.0f, 1.0f);
  m_DiffText = std::to_string(static_cast<int>(std::floor(left * 100.0f)));
}

void DrawBridge::StartDeathAnimation() {
  // A fall already running restarts from where it stands.
  m_DeathFrom = m_BridgeVisual->LocalRotation();
  m_DeathTime = 0.0f;
  m_DeathTween = true;
}

void DrawBridge::Update() {
  if (!m_DeathTween) return;
  m_DeathTime += GetTime().DeltaTime();
  const float k = m_DeathDuration > 0.0f ? std::min(m_DeathTime / m_DeathDuration, 1.0f) : 1.0f;
  // The target is a fixed local rotation, so the bridge ends flat at 90 degrees about x in its
  // parent's frame whatever tilt the fall began from.
  m_BridgeVisual->SetLocalRotation(engine::Quaternion::Slerp(
      m_DeathFrom, engine::Quaternion::Euler(90.0f, 0.0f, 0.0f),
      engine::anim::Evaluate(m_DeathAnimEase, k)));
  if (k >= 1.0f) {
    // Cleared before Die, so that the fall ends only once.
    m_DeathTween = false;
    Die();
  }
}

// Turns the fallen bridge into a way across. The object is set active after the base's Die so that
// it stays in the scene, the colliders under their parent go, and each listed opponent that is not
// active is activated.
void DrawBridge::Die() {
  engine::log::Info("Lane: drawbridge {} fell", GetGameObject().Name());
  Pushable::Die();
  GetGameObject().SetActive(true);
  m_Fallen = true;
  if (m_CollidersParent) m_CollidersParent->SetActive(false);
  for (IOpponent* o : m_Opponents) {
    if (o && !o->IsActive()) o->Activate();
  }
  // It stays when its chunk goes, until the game returns to the main menu.
  GetTransform().SetParent(nullptr);
  // The token check keeps a second call from subscribing twice; OnDestroy removes the
  // subscription.
  if (m_GameEventsDispatcher && !m_PhaseToken) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add([this](game::GamePhase p) {
      if (p == game::GamePhase::MAIN_MENU) engine::Destroy(GetGameObject());
    });
  }
}

// ---- ChainVisual

void ChainVisual::Load(const nlohmann::json& data) {
  authored::Read(data, "m_BaseAnchor", m_BasePath, *this, "ChainVisual");
  authored::Read(data, "m_DestinationAnchor", m_DestinationPath, *this, "ChainVisual");
}

void ChainVisual::Awake() {
  if (!m_BaseAnchor) m_BaseAnchor = FindTransform(*this, m_BasePath, "m_BaseAnchor");
  if (!m_DestinationAnchor) {
    m_DestinationAnchor = FindTransform(*this, m_DestinationPath, "m_DestinationAnchor");
  }
  // Fills the points at once, so they are usable before the first frame update.
  Update();
}

// Follows the anchors every frame; a point whose anchor is missing keeps its last value.
void ChainVisual::Update() {
  if (m_BaseAnchor) m_Points[0] = m_BaseAnchor->Position();
  if (m_DestinationAnchor) m_Points[1] = m_DestinationAnchor->Position();
}

}  // namespace battle
