#pragma once
// Restarts the game from the boot scene: at once (log-out, account merge) or only while the
// main menu is showing.

namespace foundation {

class IGameReloadManager {
 public:
  virtual ~IGameReloadManager() = default;
  virtual bool IsSafeToReload() const = 0;
  virtual void SetIsSafeToReload(bool value) = 0;
  // Reloads only while IsSafeToReload; otherwise does nothing.
  virtual void TrySafeReload() = 0;
  // Loads the boot scene as the only scene; the start-up road runs again.
  virtual void Reload() = 0;
};

}  // namespace foundation
