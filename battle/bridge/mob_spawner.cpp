/*
 * Draws an x and a z offset for each unit and hands the shifted position to the game controller.
 */
#include "battle/bridge/mob_spawner.h"

#include "battle/core/game_controller.h"
#include "engine/scene/game_object.h"

namespace battle {

void MobSpawner::Spawn() {
  const Vector3 origin = GetTransform().Position();
  auto offset = [this] {
    // A draw of 0.75 with a spawn offset of 2 gives 1.
    return static_cast<float>((m_Random->NextDouble() * 2.0 - 1.0) * m_SpawnOffset);
  };
  for (int i = 0; i < m_Amount; ++i) {
    const float dx = offset();
    const float dz = offset();
    m_Controller->SpawnUnit(m_Type, m_TeamId, origin + Vector3{dx, 0.0f, dz}, m_Direction);
  }
}

}  // namespace battle
