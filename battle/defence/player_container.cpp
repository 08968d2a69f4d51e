/*
 * Looks up its handles afresh on each call, so a caller must expect null for a line or alarm that
 * is unset or gone.
 */
#include "battle/defence/player_container.h"

#include "battle/defence/player_alarm.h"
#include "battle/defence/player_line.h"
#include "engine/scene/transform.h"

namespace battle {

const engine::Transform* PlayerContainer::PlayerLineTransform() const {
  const PlayerLine* line = m_PlayerLine.Get();
  return line ? &line->GetTransform() : nullptr;
}

IPlayerAlarm* PlayerContainer::GetPlayerAlarm() const {
  return m_PlayerAlarm.Get();
}

}  // namespace battle
