#include "battle/opponents/opponent_components.h"

#include "battle/opponents/ai_player.h"
#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_controller.h"
#include "battle/opponents/opponent_weight_changer.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/scene/component_registry.h"

namespace battle {

namespace {

// Side of the square trigger an authored base gets when its template gives it none.
constexpr float kDefaultTriggerSize = 2.0f;

}  // namespace

void RegisterOpponentComponents(engine::ComponentRegistry& registry) {
  RegisterOpponentComponentsWith(registry, {});
}

void RegisterOpponentComponentsWith(engine::ComponentRegistry& registry,
                                    std::function<void(engine::GameObject&, Opponent&)> onBase) {
  // An enemy base is its life, its bridge to the simulation and the trigger the player's units
  // hit: a template that names only "Opponent" gets the other two, a trigger listed before it
  // is kept.
  registry.Register("Opponent", [onBase](engine::GameObject& go) -> engine::Component& {
    if (!go.GetComponent<OpponentBridge>()) go.AddComponent<OpponentBridge>();
    if (!go.GetComponent<IGeoLineTrigger>() && !go.GetComponent<IGeoRectangleTrigger>()) {
      auto& trigger = go.AddComponent<GeoRectangleTrigger>();
      trigger.Width = trigger.Height = kDefaultTriggerSize;
      trigger.SetInteraction(true, false);
    }
    Opponent& opponent = go.AddComponent<Opponent>();
    if (onBase) onBase(go, opponent);
    return opponent;
  });
  registry.Register<OpponentController>("OpponentController");
  registry.Register<AIPlayer>("AIPlayer");
  registry.Register<OpponentWeightChanger>("OpponentWeightChanger");
}

}  // namespace battle
