#include "app/base_resource_pickup.h"

#include "battle/opponents/opponent.h"
#include "engine/scene/game_object.h"
#include "home/diorama_manager.h"

namespace app {

void AddBaseResourcePickup(engine::GameObject& base, battle::Opponent& opponent) {
  auto& collector = base.AddComponent<home::ResourceCollector>();
  // The pickup may go before the base when their object is torn down.
  engine::Handle<home::ResourceCollector> pickup(collector);
  opponent.OnLifeTaken.Add([pickup](std::int32_t damage) {
    if (home::ResourceCollector* c = pickup.Get()) c->OnTakenDamage(damage);
  });
}

}  // namespace app
