#pragma once
// What the level states do with the player's carrier, in one place for whoever presents the
// chunk's parties to them: centring during transits, the cannon reset, handing the controls
// over and back, freezing the shot, and the first press on the screen.
//
// Handing the controls back first makes the carrier ignore input and only then disables the
// level input: the release that disabling raises stops a held cannon, while the fever, already
// ignoring input, keeps a full gauge for the next chunk.

#include "engine/event.h"
#include "engine/scene/object.h"

namespace level {

class GameInput;
class HumanPlayer;

class PlayerCarrierControls {
 public:
  PlayerCarrierControls(HumanPlayer* player, GameInput* input);
  ~PlayerCarrierControls();
  PlayerCarrierControls(const PlayerCarrierControls&) = delete;
  PlayerCarrierControls& operator=(const PlayerCarrierControls&) = delete;

  void SetCarrierCenter(bool center);
  void ReInitializeCarrier();
  void SetPlayerInput(bool enabled);
  void SetFreezeShot(bool freeze);

  // Every press on the screen while the level input is on.
  engine::Event<void()> OnInputDown;

 private:
  engine::Handle<HumanPlayer> m_Player;
  engine::Handle<GameInput> m_Input;
  engine::EventToken m_DownToken = 0;
};

}  // namespace level
