#pragma once
// The opponents' component types as level templates name them.

namespace engine {
class ComponentRegistry;
}

namespace battle {

// "Opponent", "OpponentBridge", "OpponentController", "AIPlayer".
void RegisterOpponentComponents(engine::ComponentRegistry& registry);

}  // namespace battle
