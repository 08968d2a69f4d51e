/*
 * Raises a task counter by one for each collected shield, through a subscription the counter holds
 * as a member; the factory builds such counters on request.
 */
#include "online/tasks/shield_counter.h"

#include "foundation/tasks/counter_factory.h"
#include "online/i_player_shield_manager.h"

namespace online {

CounterCollectShields::CounterCollectShields(IPlayerShieldManager& shields)
    : m_Subscription(
          foundation::Subscribe(shields.OnShieldCollected, [this] { IncrementCount(1); })) {}

void RegisterShieldCounter(foundation::CounterFactory& factory, IPlayerShieldManager* shields) {
  // The lambda keeps the raw pointer, so the manager must outlive its use.
  factory.Register(foundation::CounterType::CollectShields,
                   [shields](const foundation::CounterParameters&) {
                     return foundation::MakeCounter<CounterCollectShields>(
                         shields, "IPlayerShieldManager");
                   });
}

}  // namespace online
