#pragma once
// Reloads the boot scene (build index 0) as the only scene. Registers the R shortcut (key code
// 114) for a safe reload with the cheats manager, which acts on it in debug builds only.

#include "devtools/i_cheats_manager.h"
#include "engine/di/container.h"
#include "foundation/flow/i_game_reload_manager.h"

namespace engine {
class SceneManager;
}

namespace devtools {

class GameReloadManager : public foundation::IGameReloadManager,
                          public engine::di::IDisposable {
 public:
  static constexpr int kBootSceneIndex = 0;
  static constexpr int kReloadKeyCode = 114;  // R

  GameReloadManager(engine::SceneManager& scenes, ICheatsManager& cheatsManager);

  bool IsSafeToReload() const override { return m_IsSafeToReload; }
  void SetIsSafeToReload(bool value) override { m_IsSafeToReload = value; }
  void TrySafeReload() override;
  void Reload() override;
  void Dispose() override;

  int ReloadCount() const { return m_ReloadCount; }

 private:
  engine::SceneManager& m_Scenes;
  ICheatsManager& m_CheatsManager;
  ICheatsManager::ShortcutId m_Shortcut = 0;
  bool m_IsSafeToReload = false;
  int m_ReloadCount = 0;
};

}  // namespace devtools
