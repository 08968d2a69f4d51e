/*
 * Turns elapsed time and crowd sizes into enemy shots. Init comes first: it picks the team's
 * opponents, a wave collection and the first wait. Tick decides when a shot is due; StartShot
 * sizes it, books its units on opponents in m_UnitsToSpawnPerSpawnpoint and fires the first salvo,
 * and UpdateRoutines fires the rest as their wake times pass. The slots and m_Running share the
 * same routine objects, so marking one Stopped through its slot ends it in the running list too.
 */
#include "battle/opponents/normal_opponent_brain.h"

#include <algorithm>
#include <cmath>

#include "battle/opponents/ai_player.h"
#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_controller.h"
#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "foundation/utils/list_extensions.h"
#include "game/progress/i_progression_manager.h"

namespace battle {

namespace {

// A shot never sends more than this many units, whatever the tuning multiplies up to.
constexpr float kMaxUnitsPerShot = 10000.0f;
// Above this many giants per unit of the average multiplier a shot has giants.
constexpr float kGiantThreshold = 0.2f;

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

NormalOpponentBrain::~NormalOpponentBrain() {
  ReleaseAIPlayers();
}

// The handlers capture this brain, so their tokens must be removed before it goes or the events
// would call into a destroyed object.
void NormalOpponentBrain::ReleaseAIPlayers() {
  for (auto& [ai, token] : m_AIPlayerTokens) ai->OnGone.Remove(token);
  m_AIPlayerTokens.clear();
  m_AIPlayers.clear();
}

// Without a controller or a clock time stays at 0, so no shot or move comes due.
float NormalOpponentBrain::Now() const {
  const OpponentServices* s = m_Controller ? &m_Controller->Services() : nullptr;
  return s && s->Now ? s->Now() : 0.0f;
}

// Without a random source the draw is the lower bound of the range.
float NormalOpponentBrain::RandomRange(float min, float max) const {
  foundation::IRandomSource* random = m_Controller ? m_Controller->Services().Random : nullptr;
  if (!random) return min;
  return min + (max - min) * static_cast<float>(random->NextDouble());
}

// The pointer leads into m_WaveCollection, so it does not survive the next Init. Null means there
// is no wave, and Tick then does nothing.
const UnitWaveData* NormalOpponentBrain::CurrentWaveData() const {
  if (m_WaveCollection.m_Waves.empty()) return nullptr;
  const int index =
      std::clamp(m_CurrentWave, 0, static_cast<int>(m_WaveCollection.m_Waves.size()) - 1);
  return &m_WaveCollection.m_Waves[static_cast<std::size_t>(index)];
}

void NormalOpponentBrain::Init(OpponentController& controller, const OpponentData& data,
                               const std::vector<Opponent*>& opponents,
                               const OpponentChunk& chunk) {
  m_Controller = &controller;
  m_Data = &data;
  const int team = controller.TeamId();
  m_Opponents.clear();
  for (Opponent* o : opponents) {
    if (o && o->TeamId() == team) m_Opponents.push_back(o);
  }
  // Subscriptions of an earlier activation go first; otherwise a player listed again would be
  // handled twice.
  ReleaseAIPlayers();
  for (IAIPlayer* p : chunk.AIPlayers) {
    auto* ai = dynamic_cast<AIPlayer*>(p);
    if (!ai) continue;
    // A player that goes leaves both lists, so neither Tick nor ReleaseAIPlayers reaches a
    // destroyed object.
    m_AIPlayerTokens.emplace_back(ai, ai->OnGone.Add([this](AIPlayer& gone) {
      std::erase(m_AIPlayers, &gone);
      std::erase_if(m_AIPlayerTokens, [&](const auto& t) { return t.first == &gone; });
    }));
    ai->SetCrowd(controller.CrowdController());
    ai->Launch();
    m_AIPlayers.push_back(ai);
  }
  // Built afresh: the opponents and their priorities may differ from the last activation.
  m_WeightedOpponents = foundation::WeightedRandomizer<Opponent*>();
  for (Opponent* o : m_Opponents) {
    try {
      m_WeightedOpponents.AddElement(
          o, std::max(0, data.m_SpawnsWeights.GetWeight(o->SpawnPriority())));
    } catch (const std::invalid_argument&) {
      // The same opponent listed twice keeps its first weight.
    }
  }
  m_CurrentAverageMultiplier = chunk.OverrideDefaultAverageMultiplier
                                   ? chunk.OverrideAverageMultiplier
                                   : data.m_AverageMultiplier;
  // Fatigue and the crowd ratio's force both count from here, so each activation starts rested.
  m_StartTime = Now();
  m_Active = true;

  m_UnitsToSpawnPerSpawnpoint.clear();
  for (Opponent* o : m_Opponents) m_UnitsToSpawnPerSpawnpoint[o] = 0;

  // Shuffling a copy makes the first collection that fits the level a random one among those that
  // fit, while the tuning keeps its own order.
  std::vector<UnitWaveDataCollection> collections = data.m_WavesCollection;
  if (foundation::IRandomSource* random = controller.Services().Random) {
    foundation::Shuffle(&collections, *random);
  }
  const int level =
      controller.Services().Progression ? controller.Services().Progression->Level() : 0;
  m_WaveCollection = UnitWaveDataCollection{};
  auto suitable =
      std::find_if(collections.begin(), collections.end(),
                   [level](const UnitWaveDataCollection& c) { return c.IsInLevelRange(level); });
  if (suitable != collections.end()) {
    m_WaveCollection = *suitable;
  } else {
    // With a gap in the level ranges the first shuffled collection serves, so the enemy still
    // fires.
    engine::log::Error("Couldn't find a suitable WaveCollection!!");
    if (!collections.empty()) m_WaveCollection = collections.front();
  }

  for (AIPlayer* ai : m_AIPlayers) ai->StartCharge();

  m_CurrentWave = 0;
  const UnitWaveData* first = CurrentWaveData();
  if (!first) {
    engine::log::Error("The enemy's tuning has no wave to shoot: its opponents do not fire");
  }
  // The first shot comes after half a wait: 3 s drawn from a range of 2 to 4 gives 1.5 s. The
  // halved value also sizes that shot, since StartShot multiplies the charge speed by it.
  m_LastShotCooldown =
      first ? RandomRange(first->m_MinMaxWaitTime.first, first->m_MinMaxWaitTime.second) * 0.5f
            : 0.0f;
  m_NextShotTime = m_NextMoveTime = Now() + m_LastShotCooldown;
  m_ShootRoutines = {};
  m_ShootGiantsRoutines = {};
  m_Running.reserve(kRoutinesAhead);
  m_RoutinePool.reserve(kRoutinesAhead);
  while (m_RoutinePool.size() < kRoutinesAhead) m_RoutinePool.push_back(std::make_shared<Routine>());
}

NormalOpponentBrain::RoutinePtr NormalOpponentBrain::NewRoutine(const Routine& routine) {
  for (const RoutinePtr& kept : m_RoutinePool) {
    // A count of 1 means that only the pool holds the routine. The assignment overwrites every
    // field, Stopped included, so nothing of the earlier shot remains. When all are in use the
    // pool grows and keeps the new one.
    if (kept.use_count() == 1) {
      *kept = routine;
      return kept;
    }
  }
  return m_RoutinePool.emplace_back(std::make_shared<Routine>(routine));
}

// A size draw of 1.2, a unit multiplier of 2, an average of 1.5 and a shoot multiplier of 1 give
// 3.6. The caller must have checked m_Controller.
float NormalOpponentBrain::ShotMultiplier(const UnitWaveData& wave, float* unitMultiplier) const {
  const float s =
      RandomRange(wave.m_MinMaxWaveSizeMultiplier.first, wave.m_MinMaxWaveSizeMultiplier.second);
  const float u = GetUnitMultiplier();
  if (unitMultiplier) *unitMultiplier = u;
  const OpponentServices& services = m_Controller->Services();
  const float shoot = services.ShootMultiplier ? services.ShootMultiplier() : 1.0f;
  return s * (u * m_CurrentAverageMultiplier) * shoot;
}

void NormalOpponentBrain::AdvanceSlot() {
  m_ShootRoutineID = (m_ShootRoutineID + 1) % kRoutineSlots;
}

// m_Active is not tested here: ticked after Stop, the brain would go on booking units that Salvo
// then refuses to fire.
void NormalOpponentBrain::Tick() {
  if ((m_Opponents.empty() && m_AIPlayers.empty()) || !m_Controller) return;
  const UnitWaveData* current = CurrentWaveData();
  if (!current) return;
  const UnitWaveData wave = *current;
  float u = 1.0f;
  const float multiplier = ShotMultiplier(wave, &u);
  const float now = Now();
  if (m_NextShotTime < now && !m_Opponents.empty()) {
    // StartShot files its giants under the same slot index, so the slot may advance only
    // afterwards. Replacing the slot's old routine does not stop it: it stays in m_Running and
    // fires its remaining units.
    m_ShootRoutines[static_cast<std::size_t>(m_ShootRoutineID)] =
        StartShot(wave, multiplier, false);
    m_CurrentWave = (m_CurrentWave + 1) % static_cast<int>(m_WaveCollection.m_Waves.size());
    AdvanceSlot();
  }
  if (m_NextMoveTime < now) {
    for (AIPlayer* ai : m_AIPlayers) {
      const engine::Vector3 local = ai->GetTransform().LocalPosition();
      ai->SetMovement({RandomRange(-5.0f, 5.0f), local.y, local.z});
      ai->FireAllUnits();
      // The charge takes the unit multiplier alone, without the wave's size draw, the average or
      // the shoot multiplier.
      ai->SetChargeSpeedMultiplier(u);
    }
    // Drawn from the wave that was current on entry, even if the shot above has just moved on to
    // the next one.
    m_NextMoveTime =
        now + RandomRange(wave.m_MinMaxWaitTime.first, wave.m_MinMaxWaitTime.second) * 0.5f;
  }
}

NormalOpponentBrain::RoutinePtr NormalOpponentBrain::StartShot(const UnitWaveData& wave,
                                                               float multiplier, bool forced) {
  const float now = Now();
  // Uses the wait drawn for the previous shot, so this must come before m_LastShotCooldown is
  // redrawn. A charge speed of 5, a wait of 2 s and a multiplier of 1.5 give 15 units.
  float units =
      std::floor(m_Controller->HumanPlayerChargeSpeed() * m_LastShotCooldown * multiplier);
  // Converting NaN, infinity or a value too large for int is undefined, so both this check and the
  // cap come before the cast.
  if (!std::isfinite(units) || units < 0.0f) units = 0.0f;
  int n = static_cast<int>(std::min(units, kMaxUnitsPerShot));
  m_LastShotCooldown = RandomRange(wave.m_MinMaxWaitTime.first, wave.m_MinMaxWaitTime.second);
  // Leaves time for one unit per salvo before the new wait starts: 15 units 0.1 s apart and a wait
  // of 2 s put the next shot 3.5 s from now.
  m_NextShotTime = now + wave.m_ShotSpeed * static_cast<float>(n) + m_LastShotCooldown;

  // A total weight of 0 (every opponent at NONE) assigns nothing.
  if (m_WeightedOpponents.Sum() > 0 && m_Controller->Services().Random) {
    // Each unit is booked on an opponent by weight. Bookings add to those left from earlier shots,
    // and whichever routine fires next draws on them.
    for (int i = 0; i < n; ++i) {
      if (std::optional<Opponent*> o =
              m_WeightedOpponents.TakeOne(*m_Controller->Services().Random)) {
        ++m_UnitsToSpawnPerSpawnpoint[*o];
      }
    }
  }

  if (m_Controller->Services().UseGiantEnemies && m_Data) {
    int g = 0;
    if (foundation::IRandomSource* random = m_Controller->Services().Random) {
      g = random->Range(wave.m_MinMaxGiants.first, wave.m_MinMaxGiants.second);
    }
    // The average is refused at load when not above 0; a hand-built tuning gives no giants.
    const float average = m_Data->m_AverageMultiplier;
    // Scales the drawn giants by the multiplier over the tuning's average, even when the chunk
    // overrides that average: 3 / 1.5 with a draw of 2 gives 4. Rounding up lets 0.3 still send
    // one giant, while 0.2 or less sends none.
    const float c = average > 0.0f ? multiplier / average * static_cast<float>(g) : 0.0f;
    const int giants = c > kGiantThreshold && std::isfinite(c)
                           ? static_cast<int>(std::min(std::ceil(c), kMaxUnitsPerShot))
                           : 0;
    // Giants replace normal units instead of adding to them: 15 units with 4 giants leave 11
    // normal ones.
    n = std::max(0, n - giants);
    if (giants > 0) {
      auto& slot = m_ShootGiantsRoutines[static_cast<std::size_t>(m_ShootRoutineID)];
      // Only a forced shot cuts off the volley already in this slot; a timed one lets it run out.
      if (forced && slot) slot->Stopped = true;
      RoutinePtr routine = NewRoutine(Routine{wave, giants, forced, true, false, now});
      slot = routine;
      // Giants fire ahead of the normal units of the same shot, so they take the first bookings.
      Salvo(*routine);
      routine->WakeTime = now + wave.m_ShotSpeed;
      m_Running.push_back(routine);
    }
  }

  // Made even with no units left, so that the caller's slot gets a routine; UpdateRoutines then
  // sweeps an empty one out of m_Running.
  RoutinePtr routine = NewRoutine(Routine{wave, n, forced, false, false, now});
  if (routine->Remaining > 0) Salvo(*routine);
  routine->WakeTime = now + wave.m_ShotSpeed;
  m_Running.push_back(routine);
  return routine;
}

// Opponents fire only what is booked on them. With 5, 1 and 0 units booked, the first salvo fires
// two units and the next four fire one each, so six units take five salvos.
void NormalOpponentBrain::Salvo(Routine& routine) {
  const OpponentServices& services = m_Controller->Services();
  for (Opponent* o : m_Opponents) {
    if (routine.Remaining <= 0) return;
    // A skipped opponent keeps its bookings for a later salvo. Forced routines pass although the
    // brain is inactive, but the opponent itself must still be active.
    if (!o || !o->IsActive() || !(m_Active || routine.Forced)) continue;
    int& assigned = m_UnitsToSpawnPerSpawnpoint[o];
    if (assigned <= 0) continue;
    const int unit = routine.Giants ? o->FireSpecialUnit() : o->FireDefaultUnit();
    // Both counts fall even when the opponent returns 0, so a shot without a crowd still runs out.
    --assigned;
    --routine.Remaining;
    if (!routine.Giants && unit != 0 && services.ZombifyByChance) services.ZombifyByChance(unit);
  }
}

void NormalOpponentBrain::UpdateRoutines() {
  if (!m_Controller) return;
  const float now = Now();
  // Index walk: a salvo may not start routines, but keep it safe all the same.
  for (std::size_t i = 0; i < m_Running.size(); ++i) {
    RoutinePtr routine = m_Running[i];
    if (routine->Stopped || routine->Remaining <= 0 || now < routine->WakeTime) continue;
    Salvo(*routine);
    // Counted from now and not from the previous wake time: after a frame of 0.5 s, salvos 0.1 s
    // apart fire once, not five times.
    routine->WakeTime = now + routine->Wave.m_ShotSpeed;
  }
  std::erase_if(m_Running, [](const RoutinePtr& r) { return r->Stopped || r->Remaining <= 0; });
}

// StartShot also redraws the cooldown and the next shot time, so a forced shot postpones the
// brain's own next one. The wave index does not move.
void NormalOpponentBrain::ForceShoot(const UnitWaveData& wave) {
  if (!m_Controller) return;
  const float multiplier = ShotMultiplier(wave);
  auto& slot = m_ShootRoutines[static_cast<std::size_t>(m_ShootRoutineID)];
  if (slot) slot->Stopped = true;
  slot = StartShot(wave, multiplier, true);
  AdvanceSlot();
}

// Reaches the routines the slots still hold. They leave m_Running at the next UpdateRoutines, and
// the units booked on opponents stay booked.
void NormalOpponentBrain::Clear() {
  for (RoutinePtr& r : m_ShootGiantsRoutines) {
    if (r) r->Stopped = true;
  }
  for (RoutinePtr& r : m_ShootRoutines) {
    if (r) r->Stopped = true;
  }
}

// Also halts the AI players, which Stop leaves alone.
void NormalOpponentBrain::OnRoundComplete() {
  m_Active = false;
  for (AIPlayer* ai : m_AIPlayers) ai->Stop();
  Clear();
}

void NormalOpponentBrain::Stop() {
  m_Active = false;
  Clear();
}

float NormalOpponentBrain::GetFatigueMultiplierPercent() const {
  if (!m_Data) return 1.0f;
  const float elapsed = Now() - m_StartTime;
  if (elapsed < m_Data->m_StartFatigueTime) return 1.0f;
  const float span = m_Data->m_EndFatigueTime - m_Data->m_StartFatigueTime;
  // An empty span is refused at load; a hand-built one reads as fully tired.
  const float t = span > 0.0f || span < 0.0f
                      ? std::clamp((elapsed - m_Data->m_StartFatigueTime) / span, 0.0f, 1.0f)
                      : 1.0f;
  // With fatigue running from 30 to 90 s, 60 s elapsed gives t = 0.5. If the curve returns 0.5
  // there, effects of 1 and 0.4 blend to 0.7.
  return Lerp(m_Data->m_MinMaxFatigueEffect.first, m_Data->m_MinMaxFatigueEffect.second,
              m_Data->m_FatigueEffectOverTime.Evaluate(t));
}

float NormalOpponentBrain::GetUnitMultiplier() const {
  const float fatigue = GetFatigueMultiplierPercent();
  if (!m_Controller || !m_Data) return 1.0f;
  const OpponentServices& services = m_Controller->Services();
  const int enemies = services.UnitCount ? services.UnitCount(m_Controller->TeamId()) : 0;
  const int humans = services.UnitCount ? services.UnitCount(0) : 0;
  // Raising both counts to at least 1 avoids a division by zero and a ratio of 0: 30 enemies
  // against no humans read as 30.
  const float ratio =
      static_cast<float>(std::max(1, enemies)) / static_cast<float>(std::max(1, humans));
  const MinMaxValueBasedOnRequirement& mechanic =
      ratio >= 1.0f ? m_Data->m_OverwhelmMechanic : m_Data->m_UnderwhelmMechanic;
  float force = 1.0f;
  const float requirement = mechanic.m_MinMaxRequirement.first;
  // The force waits for the opening period to pass and for the ratio to reach the requirement. An
  // overwhelm requirement of 2 ignores a ratio of 1.5 and acts on 3; equal crowds get no force.
  if (Now() - m_StartTime > m_Data->m_TimeBeforeDynamicMechanic &&
      ((ratio > 1.0f && ratio >= requirement) || (ratio < 1.0f && ratio <= requirement))) {
    force = mechanic.GetForce(ratio);
  }
  const int level = services.Progression ? services.Progression->Level() : 0;
  const float perLevel = m_Data->m_MinMaxSpawnModifierPerLevel.GetForce(static_cast<float>(level));
  // The flow and cannon factors are added, so at 1 each they double the result.
  return fatigue * force *
         (m_Controller->FlowDifficultyMultiplier + m_Controller->PlayerCannonFactor) * perLevel *
         m_Controller->MobSpawnMultiplier;
}

// Drops the pointer from the list, the bookings and the weighted pick. Units still booked on the
// opponent are lost with its entry, and the pick is rebuilt with the current priorities of the
// others.
void NormalOpponentBrain::Forget(const Opponent& opponent) {
  std::erase(m_Opponents, &opponent);
  m_UnitsToSpawnPerSpawnpoint.erase(&opponent);
  m_WeightedOpponents = foundation::WeightedRandomizer<Opponent*>();
  if (!m_Data) return;
  for (Opponent* o : m_Opponents) {
    try {
      m_WeightedOpponents.AddElement(
          o, std::max(0, m_Data->m_SpawnsWeights.GetWeight(o->SpawnPriority())));
    } catch (const std::invalid_argument&) {
    }
  }
}

int NormalOpponentBrain::AssignedUnits(const Opponent& opponent) const {
  auto it = m_UnitsToSpawnPerSpawnpoint.find(&opponent);
  return it == m_UnitsToSpawnPerSpawnpoint.end() ? 0 : it->second;
}

// Stopped or empty routines can wait in m_Running until the next sweep, so the list's size would
// count too many.
int NormalOpponentBrain::RunningRoutines() const {
  return static_cast<int>(
      std::count_if(m_Running.begin(), m_Running.end(),
                    [](const RoutinePtr& r) { return !r->Stopped && r->Remaining > 0; }));
}

}  // namespace battle
