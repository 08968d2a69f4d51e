#pragma once
// The champion's ultimate as the level's states drive it: the HUD's ultimate bar and aiming
// area, one aiming's ultimate (made under the current chunk's platform), and the scene service
// that makes it. The ultimate's progress and whether it may be used are the champions
// manager's (i_champions_manager.h).

#include <functional>
#include <memory>
#include <string>

#include "engine/math/vector.h"

namespace battle {

class IChampionsManager;

// One aiming of the ultimate. Gone (all calls do nothing) once its ultimate asked to be
// destroyed, or after Cancel.
class IChampionUltimateAim {
 public:
  virtual ~IChampionUltimateAim() = default;
  // A dragged screen position in pixels.
  virtual void UpdateSelectorPosition(engine::Vector2 pixelPosition) = 0;
  // Fires at the aimed place; onFinished runs once when the ultimate's action is over.
  virtual void TriggerUltimate(std::function<void()> onFinished) = 0;
  // Destroys the ultimate before it fired (aiming canceled).
  virtual void Cancel() = 0;
  virtual bool IsAlive() const = 0;
};

// The game screen's ultimate parts.
class IUltimateHud {
 public:
  virtual ~IUltimateHud() = default;
  // Normal play: the ultimate bar shows when unlocked; its button calls onUltimateTriggered
  // once the ultimate is ready.
  virtual void ShowNormalState(bool isUltimateUnlocked, std::function<void()> onUltimateTriggered) = 0;
  // Aiming: drags report screen positions; a release activates, the cancel button cancels.
  virtual void ShowUltimate(std::function<void(engine::Vector2)> onScreenDragged,
                            std::function<void()> onUltimateActivated,
                            std::function<void()> onUltimateCanceled) = 0;
  virtual void HideUltimateSelector() = 0;
};

class IChampionUltimates {
 public:
  virtual ~IChampionUltimates() = default;
  // A new aiming of the named ultimate template for a champion of that level, its selector
  // shown; null (logged) when the template or the current platform is missing.
  virtual std::shared_ptr<IChampionUltimateAim> CreateAim(const std::string& ultimateTemplate,
                                                          int championLevel) = 0;
  // Null when the scene shows no ultimate HUD.
  virtual IUltimateHud* Hud() = 0;
  virtual IChampionsManager* ChampionsManager() = 0;
};

}  // namespace battle
