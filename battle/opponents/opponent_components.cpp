#include "battle/opponents/opponent_components.h"

#include "battle/opponents/ai_player.h"
#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_controller.h"
#include "engine/scene/component_registry.h"

namespace battle {

void RegisterOpponentComponents(engine::ComponentRegistry& registry) {
  registry.Register<Opponent>("Opponent");
  registry.Register<OpponentBridge>("OpponentBridge");
  registry.Register<OpponentController>("OpponentController");
  registry.Register<AIPlayer>("AIPlayer");
}

}  // namespace battle
