#pragma once
// Enemy bases give the player bricks: every base gets the base building's resource pickup,
// fed with the life each hit takes (one brick per shown life point, the rest carried over).

namespace battle {
class Opponent;
}
namespace engine {
class GameObject;
}

namespace app {

void AddBaseResourcePickup(engine::GameObject& base, battle::Opponent& opponent);

}  // namespace app
