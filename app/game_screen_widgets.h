#pragma once
// The level screen's widgets that other features own: the bricks picked up in the level, the
// kind of PvP battle being played and the match's rivals; and the opponent's card on the result
// screens. The season screen's star counter.

namespace engine::di {
class Container;
}

namespace app {

// Binds the makers the level's game screen calls when it is created; the widgets take their
// services from `c` then.
void BindGameScreenWidgets(engine::di::Container& c);
// Binds the season screen's star counter, into which the star machine's stars fly.
void BindSeasonScreenWidgets(engine::di::Container& c);

}  // namespace app
