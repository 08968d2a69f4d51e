#pragma once
// The trigger shape components and the gate bridge by the type names templates give them, for the level's
// template registry (the composition root lists this registrar beside the other subsystems').

namespace engine {
class ComponentRegistry;
}

namespace battle {

void RegisterTriggerComponents(engine::ComponentRegistry& registry);

}  // namespace battle
