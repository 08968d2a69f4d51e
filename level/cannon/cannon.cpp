/*
 * Builds cannons from configured charge speeds and decides which cannon counts as equipped.
 * FromJson reads the configs, OverrideQT and SetFireRatePercentageIncrementalData adjust them, and
 * GetCannon turns one into a Cannon with its speed worked out for a level. CannonManager also
 * follows the game phases: it fixes the FTUE answer when a level starts and drops it in the main
 * menu, and EquippedCannon uses that answer to pick between the old inventory and its own cannon.
 */
#include "level/cannon/cannon.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/config_field.h"
#include "foundation/incremental/incremental_data.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"

namespace level {

namespace {

template <class T>
void ReadField(const nlohmann::json& entry, const char* key, T& out, std::size_t index) {
  foundation::ReadConfigField(entry, key, out, "CannonConfigs", index);
}

bool PositiveFinite(float v) {
  return std::isfinite(v) && v > 0.0f;
}

}  // namespace

void Cannon::ApplyChargeSpeedMultiplierModifier(float multiplier) {
  // Modifiers multiply up: 2 and then 1.5 make the cannon 3 times as fast. Zero or NaN would spoil
  // the speed for good, as no later factor could restore it.
  if (!PositiveFinite(multiplier)) {
    engine::log::Error("Cannon {}: a charge-speed multiplier of {} is refused", m_Id, multiplier);
    return;
  }
  m_ChargeSpeed *= multiplier;
}

void CannonItem::ApplyChargeSpeedMultiplierModifier(float) {
  engine::log::Error("ApplyChargeSpeedMultiplierModifier is not supported for old cannons");
}

// Level 1 is the base, so the increment counts from level 2. The upgrade is a fraction of the base
// rate, not of the levelled rate: base 2, increment 0.1, level 3 and upgrade 0.5 give 2 + 0.2 + 1
// = 3.2.
float CannonConfig::ChargeSpeed(int level) const {
  const float upgrade = FireRatePercentageIncrementalData
                            ? FireRatePercentageIncrementalData->GetCurrentValue()
                            : 0.0f;
  return BaseFireRate + FireRateIncrementPerLevel * static_cast<float>(level - 1) +
         upgrade * BaseFireRate;
}

std::optional<CannonConfigs> CannonConfigs::FromJson(const nlohmann::json& data) {
  auto configs = foundation::ReadConfigList<CannonConfig>(
      data, "CannonConfigs", [](const nlohmann::json& entry, std::size_t i, CannonConfig& c) {
        ReadField(entry, "Id", c.Id, i);
        ReadField(entry, "CannonTemplate", c.CannonTemplate, i);
        ReadField(entry, "BaseFireRate", c.BaseFireRate, i);
        ReadField(entry, "FireRateIncrementPerLevel", c.FireRateIncrementPerLevel, i);
        ReadField(entry, "MagazineCapacity", c.MagazineCapacity, i);
        ReadField(entry, "UniqueChargeSpeedMult", c.UniqueChargeSpeedMult, i);
        if (!c.CannonTemplate.empty() && PositiveFinite(c.BaseFireRate)) return true;
        engine::log::Error(
            "CannonConfigs: cannon {} needs a template and a base fire rate above 0; left out",
            c.Id);
        return false;
      });
  if (!configs) return std::nullopt;
  CannonConfigs result(std::move(*configs));
  float addition = 0.0f;
  // Read from the top-level object rather than from a list entry, so the index 0 points to no
  // cannon.
  ReadField(data, "m_CannonDifficultyAdditionAtMaxCannonLevel", addition, 0);
  result.m_CannonDifficultyAdditionAtMaxCannonLevel = addition;
  return result;
}

// Takes percentages of the base rate and stores absolute steps: 5 for a cannon with base rate 2
// becomes 0.1 per level. The step is replaced, not added to, so applying the same map twice
// changes nothing more. Cannons absent from the map keep their configured step.
void CannonConfigs::OverrideQT(const std::map<int, float>& fireRateIncreaseById) {
  for (CannonConfig& c : Configs()) {
    auto it = fireRateIncreaseById.find(c.Id);
    if (it == fireRateIncreaseById.end()) continue;
    if (!std::isfinite(it->second)) {
      engine::log::Error("CannonConfigs: the tuned increase of cannon {} is not a number; kept",
                         c.Id);
      continue;
    }
    c.FireRateIncrementPerLevel = it->second / 100.0f * c.BaseFireRate;
  }
}

// Grows in proportion to the level: level 5 of 10 with a full addition of 0.4 gives 0.2. The
// result is not clamped, so a level above maxLevel gives more than the full addition.
float CannonConfigs::CannonDifficultyAddition(int level, int maxLevel) const {
  if (maxLevel <= 0) {
    engine::log::Error("CannonConfigs: a maximum cannon level of {} gives no difficulty addition",
                       maxLevel);
    return 0.0f;
  }
  return static_cast<float>(level) / static_cast<float>(maxLevel) *
         m_CannonDifficultyAdditionAtMaxCannonLevel;
}

// The configs share this pointer and read it at each ChargeSpeed call, so data must outlive that
// use. Null turns the upgrade share off.
void CannonConfigs::SetFireRatePercentageIncrementalData(foundation::IncrementalData* data) {
  for (CannonConfig& c : Configs()) c.FireRatePercentageIncrementalData = data;
}

CannonManager::CannonManager(IOldCannonInventory* oldCannonInventory, CannonConfigs& configs,
                             game::IProgressionManager* progressionManager,
                             game::IGameEventsDispatcher* gameEventsDispatcher)
    : m_OldCannonInventory(oldCannonInventory),
      m_CannonConfigs(configs),
      m_ProgressionManager(progressionManager),
      m_GameEventsDispatcher(gameEventsDispatcher) {
  if (m_GameEventsDispatcher) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add(
        [this](game::GamePhase phase) { OnGamePhaseChanged(phase); });
  }
}

CannonManager::~CannonManager() {
  // The handler captures this, so it must be gone from the dispatcher before the manager is; the
  // dispatcher therefore has to outlive the manager.
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
}

void CannonManager::OnGamePhaseChanged(game::GamePhase phase) {
  const game::GamePhase previous = m_LastPhase;
  m_LastPhase = phase;
  if (phase == game::GamePhase::MAIN_MENU) {
    m_LevelIsFTUE.reset();
    return;
  }
  // A level starts with matchmaking, or with the game phase straight from outside a level;
  // the game phase after matchmaking or after a revive is the same level.
  const bool inLevel = previous == game::GamePhase::MATCHMAKING || previous == game::GamePhase::GAME ||
                       previous == game::GamePhase::PRE_FAILURE;
  // MATCHMAKING followed by GAME starts one level, at MATCHMAKING. GAME after PRE_FAILURE keeps
  // the level's answer, while GAME straight after MAIN_MENU starts a new level.
  if (phase == game::GamePhase::MATCHMAKING || (phase == game::GamePhase::GAME && !inLevel)) OnLevelStarted();
}

void CannonManager::OnLevelStarted() {
  // Kept for the whole level, so progress made during play cannot swap the equipped cannon midway.
  m_LevelIsFTUE = m_ProgressionManager && m_ProgressionManager->IsFTUE();
}

bool CannonManager::IsFTUE() const {
  // Tests whether an answer is stored, not what it is: a stored false is returned too. Outside a
  // level the progression manager is asked afresh.
  if (m_LevelIsFTUE) return *m_LevelIsFTUE;
  return m_ProgressionManager && m_ProgressionManager->IsFTUE();
}

std::shared_ptr<ICannon> CannonManager::EquippedCannon() const {
  if (IsFTUE()) {
    return m_OldCannonInventory ? m_OldCannonInventory->CurrentlyEquippedCannon() : nullptr;
  }
  return m_EquippedCannon;
}

std::shared_ptr<ICannon> CannonManager::GetCannon(int id, int level) {
  const CannonConfig* config = m_CannonConfigs.GetConfig(id);
  if (!config) return nullptr;
  // Every call makes a new cannon with the speed computed now, so a later config or upgrade change
  // does not reach cannons already handed out.
  return std::make_shared<Cannon>(config->Id, config->CannonTemplate, config->ChargeSpeed(level));
}

}  // namespace level
