#pragma once
// Spawns a fixed group of units directly (a scene event can call Spawn), each at the
// component's position moved by a random x and z offset within the spawn offset.

#include "battle/core/battle_math.h"
#include "battle/core/unit_types.h"
#include "engine/scene/component.h"
#include "foundation/utils/random_source.h"

namespace battle {

class GameController;

class MobSpawner : public engine::Component {
 public:
  MobSpawner(GameController& controller, foundation::IRandomSource& random)
      : m_Controller(&controller), m_Random(&random) {}

  int m_Amount = 0;
  UnitType m_Type = UnitType::NORMAL;
  int m_TeamId = 0;
  Vector3 m_Direction{0.0f, 0.0f, 1.0f};
  float m_SpawnOffset = 0.0f;

  void Spawn();

 private:
  GameController* m_Controller;
  foundation::IRandomSource* m_Random;
};

}  // namespace battle
