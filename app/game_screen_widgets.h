#pragma once
// The level screen's widgets that the base building owns: the bricks picked up in the level and
// the kind of PvP battle being played.

namespace engine::di {
class Container;
}

namespace app {

// Binds the makers the level's game screen calls when it is created; the widgets take their
// services from `c` then.
void BindGameScreenWidgets(engine::di::Container& c);

}  // namespace app
