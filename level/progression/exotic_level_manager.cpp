/*
 * Decides which levels are exotic and which chunk they play. Inject fetches the settings and the
 * progression manager, then Awake lends this component to the owner, and OnDestroy takes it back.
 * Both the rule and the chunk rotation depend on the number of exotic levels already played, so
 * they move on when ProgressionManager raises that counter.
 */
#include "level/progression/exotic_level_manager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "foundation/config/asset_loader.h"
#include "engine/log/log.h"
#include "level/progression/progression_manager.h"

namespace level {

// Links set beforehand keep the asset from being read, and a progression manager set beforehand
// keeps both it and the owner as they are.
void ExoticLevelManager::Inject(engine::di::Container& container) {
  if (m_ExoticLevelChunkLinks.empty()) {
    if (auto* assets = container.TryResolve<foundation::AssetLoader>()) {
      if (auto json = assets->Load(kSettingsAsset)) LoadSettings(*json);
    }
  }
  if (m_ProgressionManager) return;
  m_ProgressionManager = &container.Resolve<game::IProgressionManager>();
  m_Owner = container.TryResolve<ProgressionManager>();
}

void ExoticLevelManager::LoadSettings(const nlohmann::json& data) {
  if (!data.is_object()) {
    engine::log::Error("ExoticLevelManager: the settings are not an object; nothing is read");
    return;
  }
  if (auto it = data.find("m_LevelsRequiredBeforeUnlock"); it != data.end()) {
    if (it->is_number_integer()) {
      m_LevelsRequiredBeforeUnlock = it->get<int>();
    } else {
      engine::log::Error("ExoticLevelManager: m_LevelsRequiredBeforeUnlock = {} is not an "
                         "integer; {} kept", it->dump(), m_LevelsRequiredBeforeUnlock);
    }
  }
  if (auto it = data.find("m_IsForced"); it != data.end()) {
    if (it->is_boolean()) {
      m_IsForced = it->get<bool>();
    } else {
      engine::log::Error("ExoticLevelManager: m_IsForced = {} is not a bool; {} kept", it->dump(),
                         m_IsForced);
    }
  }
  if (auto it = data.find("m_ExoticLevelChunkLinks"); it != data.end()) {
    if (!it->is_array()) {
      engine::log::Error("ExoticLevelManager: m_ExoticLevelChunkLinks is not a list; no links");
      return;
    }
    // Cleared so that loading again replaces the links instead of appending to them.
    m_ExoticLevelChunkLinks.clear();
    for (const nlohmann::json& link : *it) {
      if (link.is_string() && !link.get<std::string>().empty()) {
        m_ExoticLevelChunkLinks.push_back(ChunkLink{link.get<std::string>()});
      } else {
        engine::log::Error("ExoticLevelManager: the chunk link {} is not a chunk name; left out",
                           link.dump());
      }
    }
  }
}

void ExoticLevelManager::Awake() {
  // The record-backed manager counts exotic levels through this scene's rules.
  if (m_Owner && !m_Owner->GetExoticLevelManager()) {
    // The first component to register wins; m_Registered remembers that this one did, for
    // OnDestroy.
    m_Owner->SetExoticLevelManager(this);
    m_Registered = m_Owner;
  }
}

void ExoticLevelManager::OnDestroy() {
  // Withdraws just its own registration; another component's rules stay in place.
  if (m_Registered && m_Registered->GetExoticLevelManager() == this) {
    m_Registered->SetExoticLevelManager(nullptr);
  }
  m_Registered = nullptr;
}

bool ExoticLevelManager::IsExoticLevel() const {
  if (!m_ProgressionManager) return m_IsForced;
  return IsExoticLevel(m_ProgressionManager->Level());
}

bool ExoticLevelManager::IsExoticLevel(int level) const {
  // Without a chunk to play, an exotic level would be a level without chunks: the level is a
  // normal one instead.
  if (m_ExoticLevelChunkLinks.empty()) {
    // The rule is asked often, so the warning is given once per component; the flag is mutable
    // because the query is const.
    if (!m_NoLinksLogged) {
      engine::log::Warning("ExoticLevelManager has no exotic chunk links: no level is exotic");
      m_NoLinksLogged = true;
    }
    return false;
  }
  if (m_IsForced) return true;
  const int n = m_LevelsRequiredBeforeUnlock;
  // Also keeps the modulo below from dividing by zero.
  if (n <= 0) return false;
  const int played = m_ProgressionManager ? m_ProgressionManager->ExoticLevel() : 0;
  const long long oneBased = static_cast<long long>(level) + 1;
  // The level at which the next exotic one falls due, widened against overflow. With n = 3 and
  // none played, due is 3, so stored level 2 is exotic; with one played, due is 6.
  const long long due = (static_cast<long long>(played) + 1) * n;
  if (oneBased == due) return true;
  // An exotic level that was passed without being counted is caught up at the next multiple: with
  // n = 3 and none played, level 4 is normal and level 6 is exotic.
  return oneBased > due && oneBased % n == 0;
}

std::vector<ChunkLink> ExoticLevelManager::GetExoticLevelDesignChunks() const {
  if (m_ExoticLevelChunkLinks.empty()) {
    engine::log::Error("ExoticLevelManager has no exotic chunk links");
    return {};
  }
  const int played = m_ProgressionManager ? m_ProgressionManager->ExoticLevel() : 0;
  const float count = static_cast<float>(m_ExoticLevelChunkLinks.size());
  // A floating-point repeat, truncated.
  float repeated =
      static_cast<float>(played) - std::floor(static_cast<float>(played) / count) * count;
  // With 3 links and 7 played, 7 - 2 * 3 gives index 1. The check that follows catches a float
  // rounding that lands outside the list.
  int index = static_cast<int>(repeated);
  if (index < 0 || index >= static_cast<int>(m_ExoticLevelChunkLinks.size())) index = 0;
  return {m_ExoticLevelChunkLinks[static_cast<std::size_t>(index)]};
}

}  // namespace level
