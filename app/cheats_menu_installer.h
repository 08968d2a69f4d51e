#pragma once
// The cheats menu of developer builds, bound in the game scene: its panels reach the scene's
// camera, environment, levels, coins, sound and interface. Nothing is bound in other builds.

namespace engine::di {
class Container;
}

namespace app {

void InstallCheatsMenu(engine::di::Container& c);

}  // namespace app
