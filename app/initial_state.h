#pragma once
// The first state of the game flow: brings up the cheats, the player settings, the missions and
// the UI frame, then goes on into gameplay for a first-time player and into the main menu
// otherwise. It runs once per game-scene load.

#include <functional>

#include "engine/scene/object.h"
#include "foundation/flow/i_state.h"
#include "foundation/ui/ui_frame.h"

namespace devtools {
class ICheatsManager;
}
namespace engine::di {
class Container;
}
namespace foundation {
class IPlayerSettingsManager;
}  // namespace foundation
namespace game {
class IProgressionManager;
}  // namespace game

namespace season {
class IMissionManager;
}

namespace app {

class InitialState final : public foundation::IState {
 public:
  explicit InitialState(engine::di::Container& container);

  void SetTransitions(std::function<void()> initFTUE, std::function<void()> initNormal) {
    m_InitFtue = std::move(initFTUE);
    m_InitNormal = std::move(initNormal);
  }
  void OnEnter() override;
  void OnExit() override {}

 private:
  engine::di::Container& m_Instantiator;
  season::IMissionManager& m_MissionManager;
  devtools::ICheatsManager& m_CheatsManager;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  game::IProgressionManager& m_ProgressionManager;
  foundation::IPlayerSettingsManager* m_PlayerSettingsManager;
  std::function<void()> m_InitFtue;
  std::function<void()> m_InitNormal;
};

}  // namespace app
