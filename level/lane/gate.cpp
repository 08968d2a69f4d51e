/*
 * Multiplies the units that cross a lane trigger. OnUnitTouch makes one copy at once and puts the
 * rest in m_SpawnQueue, which Update drains; both go through MakeCopy, which asks the bridge found
 * in Awake. The sub-phase event drives m_CanSpawn, which decides whether a due copy is really
 * made. CancelSpawning can arrive in the middle of Update's walk, so the two share m_WalkingQueue
 * to settle who removes entries. Load and Inject have to run before Awake, which uses the authored
 * multiplier and the dispatcher.
 */
#include "level/lane/gate.h"

#include <algorithm>
#include <limits>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/authored_fields.h"

namespace level {

namespace {

constexpr const char* kType = "Gate";

}  // namespace

// Both limits are inclusive: x2 is Small, x3 to x5 are Medium and x6 is the first Big.
GateSound GateSoundFor(std::uint32_t multiplier) {
  if (multiplier <= 2) return GateSound::Small;
  if (multiplier <= 5) return GateSound::Medium;
  return GateSound::Big;
}

void Gate::Load(const nlohmann::json& data) {
  Effector::Load(data);
  // Read through a signed 64-bit value so that a negative or too large number is still
  // recognisable; read straight into 32 unsigned bits, -1 could pass as 4294967295.
  std::int64_t start = m_StartMultiplier;
  detail::ReadAuthored(data, "m_StartMultiplier", start, *this, kType);
  if (start < 0 || start > std::numeric_limits<std::uint32_t>::max()) {
    engine::log::Error("Gate on '{}': a start multiplier of {} is refused; 5 kept", Name(), start);
  } else {
    m_StartMultiplier = static_cast<std::uint32_t>(start);
  }
  detail::ReadAuthored(data, "m_SpawnDelai", m_SpawnDelai, *this, kType);
  // The negated comparison also refuses NaN, for which a plain "< 0" would be false. A delay of
  // exactly 0 or 60 is accepted.
  if (!(m_SpawnDelai >= 0.0f) || m_SpawnDelai > 60.0f) {
    engine::log::Error("Gate on '{}': a spawn delay of {} is refused; 0.025 kept", Name(),
                       m_SpawnDelai);
    m_SpawnDelai = 0.025f;
  }
  int type = static_cast<int>(m_DefaultGateType);
  detail::ReadAuthored(data, "m_DefaultGateType", type, *this, kType);
  if (type < 0 || type > 2) {
    engine::log::Error("Gate on '{}': gate type {} is unknown; Regular kept", Name(), type);
    type = 0;
  }
  m_DefaultGateType = static_cast<GateVisualType>(type);
}

void Gate::Inject(engine::di::Container& container) {
  m_GameEventsDispatcher = container.TryResolve<game::IGameEventsDispatcher>();
}

void Gate::Awake() {
  // Comes before the bridge's Init, so the bridge is handed a gate that already shows its authored
  // multiplier.
  ResetToDefault();
  m_SpawnQueue.reserve(kSpawnQueueAhead);
  m_GateBridge = GetGameObject().GetComponent<battle::IGateLink>();
  if (m_GateBridge) {
    m_GateBridge->Init(*this);
  } else {
    engine::log::Error("Failed to find a GateBridge Component on {}", GetGameObject().Name());
  }
  if (m_GameEventsDispatcher) {
    // The handler captures this, so OnDestroy has to remove it by the token. Until the first
    // sub-phase event m_CanSpawn stays false and no copy is made.
    m_SubPhaseToken = m_GameEventsDispatcher->OnGameSubPhaseChanged.Add([this](game::GameSubPhase p) {
      m_CanSpawn = p == game::GameSubPhase::ROUND_PLAY || p == game::GameSubPhase::ROUND_CELEBRATION ||
                   p == game::GameSubPhase::ULTIMATE;
    });
  }
}

void Gate::OnDestroy() {
  ReportCopies();
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGameSubPhaseChanged.Remove(m_SubPhaseToken);
  m_SubPhaseToken = 0;
}

void Gate::ResetToDefault() {
  SetMultiplier(m_StartMultiplier);
  m_SuperVisual = m_DefaultGateType == GateVisualType::Super;
  m_PowerUpVisual = m_DefaultGateType == GateVisualType::PowerUp;
}

void Gate::SetMultiplier(std::uint32_t multiplier) {
  m_CurrentMultiplier = multiplier;
  m_MultiplierText = "x" + std::to_string(multiplier);
}

void Gate::SetSuperGate(bool on) { m_SuperVisual = on; }
void Gate::SetPowerUpGate(bool on) { m_PowerUpVisual = on; }

void Gate::ChangeActiveState(bool active) {
  if (m_GateBridge) m_GateBridge->SetActive(active);
}

void Gate::ActivateInChunk(bool activate) {
  if (!activate) ReportCopies();
  if (m_GateBridge) m_GateBridge->ActivateInChunk(activate);
}

void Gate::ReportCopies() {
  if (m_CopiesMade == 0) return;
  engine::log::Info("Lane: gate {} x{} made {} copies", GetGameObject().Name(), m_CurrentMultiplier,
                    m_CopiesMade);
  m_CopiesMade = 0;
}

void Gate::MakeCopy(const battle::UnitDuplicateParameters& parameters) {
  // The tests run left to right, so SpawnCopy is not called while spawning is shut or the bridge
  // is missing. A return of 0 counts as no copy.
  if (m_CanSpawn && m_GateBridge && m_GateBridge->SpawnCopy(parameters) != 0) ++m_CopiesMade;
}

void Gate::OnUnitTouch(const battle::UnitDuplicateParameters& parameters) {
  if (!IsActive()) return;
  const std::uint32_t m = m_CurrentMultiplier;
  MakeCopy(parameters);
  // The crossing unit, this copy and m - 2 queued ones make m; a gate of 2 or less adds one.
  const std::int64_t queued = static_cast<std::int64_t>(m) - 2;
  if (queued >= 1) {
    m_SpawnQueue.push_back(
        {parameters, static_cast<int>(std::min<std::int64_t>(queued, INT32_MAX)), m_SpawnDelai});
  }
  if (m_CanSpawn) OnCrossingSound(GateSoundFor(m));
}

void Gate::CancelSpawning(int teamId) {
  if (m_WalkingQueue) {
    // Update holds an index and a reference into the queue here, so entries are only zeroed; its
    // closing pass removes them.
    for (UnitSpawnParams& e : m_SpawnQueue) {
      if (e.parameters.UnitTeam == teamId) e.counter = 0;
    }
    return;
  }
  std::erase_if(m_SpawnQueue,
                [teamId](const UnitSpawnParams& e) { return e.parameters.UnitTeam == teamId; });
}

void Gate::Update() {
  const float dt = GetTime().DeltaTime();
  // From the last entry to the first, at most one copy per entry and frame. An entry is never
  // erased during the walk (a copy may make the simulation cancel entries of this gate): the
  // finished ones are dropped in one pass at the end, so a frame stays linear in the queue.
  m_WalkingQueue = true;
  // An entry pushed during the walk lands behind i and waits for the next frame.
  for (std::size_t i = m_SpawnQueue.size(); i-- > 0;) {
    UnitSpawnParams& entry = m_SpawnQueue[i];
    if (entry.counter <= 0) continue;  // cancelled during this walk
    entry.cooldown -= dt;
    if (entry.cooldown > 0.0f) continue;
    // The delay starts afresh and the overshoot is not carried over. With 0.025 s and frames of
    // 0.033 s an entry makes one copy per frame, so an x5 crossing needs three frames.
    entry.cooldown = m_SpawnDelai;
    --entry.counter;
    // Copied out because entry points into m_SpawnQueue: a crossing queued during MakeCopy could
    // reallocate the vector. For the same reason the counter and cooldown are settled before the
    // call.
    const battle::UnitDuplicateParameters parameters = entry.parameters;
    MakeCopy(parameters);
  }
  m_WalkingQueue = false;
  std::erase_if(m_SpawnQueue, [](const UnitSpawnParams& e) { return e.counter <= 0; });
}

}  // namespace level
