#pragma once
// Hands the game-wide crossing of the player's line to the level states' own event (the
// chunk's parties' OnLineCrossed), for as long as the relay lives.
//
//   LineCrossingRelay relay(playerLineEvents, participants.OnLineCrossed);

#include "battle/defence/i_player_defence.h"
#include "engine/event.h"

namespace battle {

class LineCrossingRelay {
 public:
  LineCrossingRelay(PlayerLineEvents& events, engine::Event<void()>& target)
      : m_Events(events), m_Token(events.onCrossed.Add([&target] { target.Invoke(); })) {}
  ~LineCrossingRelay() { m_Events.onCrossed.Remove(m_Token); }
  LineCrossingRelay(const LineCrossingRelay&) = delete;
  LineCrossingRelay& operator=(const LineCrossingRelay&) = delete;

 private:
  PlayerLineEvents& m_Events;
  engine::EventToken m_Token;
};

}  // namespace battle
