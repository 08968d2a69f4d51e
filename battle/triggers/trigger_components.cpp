/*
 * Ties the battle's level component types to the string names under which the registry knows them,
 * covering trigger shapes, bridges, pushables, guides and hazards.
 */
#include "battle/triggers/trigger_components.h"

#include "battle/defence/player_nickname.h"
#include "battle/hazards/moving_hazards.h"
#include "battle/pushables/pushable.h"
#include "battle/pushables/pushable_bridge.h"
#include "battle/structures/obstacle_bridge.h"
#include "battle/triggers/gate_bridge.h"
#include "battle/triggers/geo_triggers.h"
#include "battle/triggers/touch_listener_bridge.h"
#include "battle/triggers/unit_guide.h"
#include "engine/scene/component_registry.h"

namespace battle {

// The names are separate strings, not derived from the classes: renaming a class leaves its key as
// it was, while editing a string changes the key.
void RegisterTriggerComponents(engine::ComponentRegistry& registry) {
  registry.Register<GeoLineTrigger>("GeoLineTrigger");
  registry.Register<GeoRectangleTrigger>("GeoRectangleTrigger");
  registry.Register<GeoCircleTrigger>("GeoCircleTrigger");
  // A name tag placed over a carrier of a chunk (the AI chunks' rival carriers).
  registry.Register<PlayerNickname>("PlayerNickname");
  // GateBridge and TouchListenerBridge look for their shape on their own object in Awake, so that
  // object needs a shape component too: a line or rectangle for a gate, a rectangle or circle for
  // a touch listener.
  registry.Register<GateBridge>("GateBridge");
  registry.Register<TouchListenerBridge>("TouchListenerBridge");
  registry.Register<ObstacleBridge>("ObstacleBridge");
  registry.Register<PushableBridge>("PushableBridge");
  registry.Register<PushableBlock>("PushableBlock");
  registry.Register<UnitGuideBridge>("UnitGuideBridge");
  registry.Register<EnemyUnitGuide>("EnemyUnitGuide");
  registry.Register<Sweeper>("Sweeper");
  registry.Register<MultiOpenDoors>("MultiOpenDoors");
  registry.Register<DrawBridge>("DrawBridge");
  registry.Register<ChainVisual>("ChainVisual");
}

}  // namespace battle
