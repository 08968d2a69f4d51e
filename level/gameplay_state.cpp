#include "level/gameplay_state.h"

#include "engine/log/log.h"

namespace level {

void GameplayState::OnEnter() {
  engine::log::Info("GameplayState: no level to play yet");
}

}  // namespace level
