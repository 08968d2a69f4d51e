#pragma once
// The scene's defence line and alarm, handed to the engine bridge at every chunk start.

#include "battle/defence/i_player_defence.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace battle {

class PlayerLine;
class PlayerAlarm;

class PlayerContainer : public engine::Component, public IPlayerContainer {
 public:
  engine::Handle<PlayerLine> m_PlayerLine;
  engine::Handle<battle::PlayerAlarm> m_PlayerAlarm;

  PlayerLine* GetPlayerLine() const { return m_PlayerLine.Get(); }
  // IPlayerContainer
  const engine::Transform* PlayerLineTransform() const override;
  IPlayerAlarm* GetPlayerAlarm() const override;
};

}  // namespace battle
