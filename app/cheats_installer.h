#pragma once
// The project's developer cheats: the quality cheat and the gameplay options of the debug
// console, bound once the services they reach are. They register unconditionally; the cheats
// manager acts on them only in developer builds.

#include <functional>

namespace engine::di {
class Container;
}

namespace app {

// resetSave: wipes the records and quits (the program does the wiping once it has shut down).
void InstallCheats(engine::di::Container& c, std::function<void()> resetSave);

// The game scene's cheats (the daily video limit's counter), once its services are bound.
void InstallSceneCheats(engine::di::Container& c);

// The debug console's season pass options, once the season pass is installed (none while it is
// off).
void InstallSeasonCheats(engine::di::Container& c);

}  // namespace app
