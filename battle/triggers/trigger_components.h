#pragma once
// The battle's level components (trigger shapes, the gate, obstacle, pushable and touch-listener
// bridges, pushables, unit guides, moving hazards) by the type names templates give them, for
// the level's template registry (the composition root lists this registrar beside the other
// subsystems').

namespace engine {
class ComponentRegistry;
}

namespace battle {

void RegisterTriggerComponents(engine::ComponentRegistry& registry);

}  // namespace battle
