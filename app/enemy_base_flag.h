#pragma once
// Enemy bases carry the flag of the rival they stand for: the level's "EnemyBase" elements are
// kept as authored and each gets the match's flag controller for its team, its flag hidden
// until a normal or multi-faction match has at least that many rivals.

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers "EnemyBase" (the level keeps its plain authored element for it otherwise).
void RegisterFlaggedEnemyBases(engine::ComponentRegistry& registry);

}  // namespace app
