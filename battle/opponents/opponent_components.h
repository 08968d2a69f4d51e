#pragma once
// The opponents' component types as level templates name them.

namespace engine {
class ComponentRegistry;
}

namespace battle {

// "Opponent" (with its bridge and, unless it has one, a trigger), "OpponentController",
// "AIPlayer", "OpponentWeightChanger".
void RegisterOpponentComponents(engine::ComponentRegistry& registry);

}  // namespace battle
