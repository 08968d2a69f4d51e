/*
 * Starts the services on entry, then hands control to one of two callbacks, which SetTransitions
 * has to store before OnEnter runs; an empty callback is skipped and no transition follows.
 */
#include "app/initial_state.h"

#include "devtools/i_cheats_manager.h"
#include "engine/di/container.h"
#include "foundation/settings/player_settings_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_progression_manager.h"
#include "season/i_mission_manager.h"

namespace app {

// The container is kept by reference for OnEnter, so it must outlive this state.
InitialState::InitialState(engine::di::Container& container)
    : m_Instantiator(container),
      m_MissionManager(container.Resolve<season::IMissionManager>()),
      m_CheatsManager(container.Resolve<devtools::ICheatsManager>()),
      m_UIFrame(&container.Resolve<foundation::UIFrame>()),
      m_ProgressionManager(container.Resolve<game::IProgressionManager>()),
      m_PlayerSettingsManager(&container.Resolve<foundation::IPlayerSettingsManager>()) {}

void InitialState::OnEnter() {
  m_CheatsManager.Init(m_Instantiator);
  // Completes on its own over the next frames; the flow does not wait.
  if (m_PlayerSettingsManager) m_PlayerSettingsManager->Init();
  m_MissionManager.InitMissions();
  foundation::UIFrame* frame = m_UIFrame.Get();
  // A frame that is already initialised is left as it is, and a null one is passed over.
  if (frame && !frame->IsInitialized()) frame->Initialize();
  if (m_ProgressionManager.IsFTUE()) {
    if (m_InitFtue) m_InitFtue();
  } else if (m_InitNormal) {
    m_InitNormal();
  }
}

}  // namespace app
