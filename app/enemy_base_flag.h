#pragma once
// Enemy bases carry the flag of the rival they stand for: each base of the battle gets the
// match's flag controller for its team, its flag hidden until a normal or multi-faction match
// has at least that many rivals.

namespace battle {
class Opponent;
}
namespace engine {
class GameObject;
}

namespace app {

// Called as the level makes each enemy base.
void AddOpponentFlagTo(engine::GameObject& go, battle::Opponent& base);

}  // namespace app
