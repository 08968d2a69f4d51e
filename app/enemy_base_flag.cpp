/*
 * Puts an opponent flag on an enemy base and tells it which team to follow.
 */
#include "app/enemy_base_flag.h"

#include "battle/opponents/opponent.h"
#include "engine/scene/game_object.h"
#include "online/match_widgets.h"

namespace app {

void AddOpponentFlagTo(engine::GameObject& go, battle::Opponent& base) {
  online::OpponentFlagController& flag = online::AddOpponentFlag(go);
  engine::Handle<battle::Opponent> opponent(base);
  // The team is read anew at each call, and is 0 without a living base.
  flag.m_TeamOf = [opponent] {
    const battle::Opponent* o = opponent.Get();
    return o ? o->TeamId() : 0;
  };
}

}  // namespace app
