/*
 * Reloads the game by loading the boot scene, on request or by shortcut. The shortcut goes through
 * TrySafeReload, which does nothing until SetIsSafeToReload(true); Reload itself skips that check.
 */
#include "devtools/game_reload_manager.h"

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

namespace devtools {

GameReloadManager::GameReloadManager(engine::SceneManager& scenes,
                                     ICheatsManager& cheatsManager)
    : m_Scenes(scenes), m_CheatsManager(cheatsManager) {
  m_Shortcut = m_CheatsManager.AddShortcut(kReloadKeyCode, [this] { TrySafeReload(); });
}

void GameReloadManager::TrySafeReload() {
  if (m_IsSafeToReload) Reload();
}

void GameReloadManager::Reload() {
  ++m_ReloadCount;
  engine::log::Info("Reloading the game from the boot scene");
  m_Scenes.LoadScene(kBootSceneIndex);
}

void GameReloadManager::Dispose() {
  // The shortcut's callback captures this, so it must be removed before the object is destroyed.
  m_CheatsManager.RemoveShortcut(kReloadKeyCode, m_Shortcut);
  m_Shortcut = 0;
}

}  // namespace devtools
