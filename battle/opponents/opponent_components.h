#pragma once
// The opponents' component types as level templates name them.

#include <functional>

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace battle {

class Opponent;

// "Opponent" (with its bridge and, unless it has one, a trigger), "OpponentController",
// "AIPlayer", "OpponentWeightChanger".
void RegisterOpponentComponents(engine::ComponentRegistry& registry);
// The same; onBase runs for every enemy base made, once its components are added (the program
// gives bases what other subsystems add to them).
void RegisterOpponentComponentsWith(engine::ComponentRegistry& registry,
                                    std::function<void(engine::GameObject&, Opponent&)> onBase);

}  // namespace battle
