/*
 * Forwards the level states' requests to the player's carrier, its current shot and the level
 * input, and passes presses on, skipping whichever target its handle no longer yields.
 */
#include "level/cannon/player_carrier_controls.h"

#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot.h"

namespace level {

PlayerCarrierControls::PlayerCarrierControls(HumanPlayer* player, GameInput* input)
    : m_Player(player), m_Input(input) {
  if (input) m_DownToken = input->OnInputDown.Add([this](engine::Vector3) { OnInputDown.Invoke(); });
}

PlayerCarrierControls::~PlayerCarrierControls() {
  // The callback captures this object, so it must be removed before the object goes away.
  if (GameInput* input = m_Input.Get()) input->OnInputDown.Remove(m_DownToken);
}

void PlayerCarrierControls::SetCarrierCenter(bool center) {
  if (HumanPlayer* player = m_Player.Get()) player->Center = center;
}

void PlayerCarrierControls::ReInitializeCarrier() {
  if (HumanPlayer* player = m_Player.Get()) player->ReInitialize();
}

void PlayerCarrierControls::SetPlayerInput(bool enabled) {
  if (HumanPlayer* player = m_Player.Get()) player->SetIgnoreInput(!enabled);
  if (GameInput* input = m_Input.Get()) {
    if (enabled) {
      input->Enable();
    } else {
      input->Disable();
    }
  }
}

void PlayerCarrierControls::SetFreezeShot(bool freeze) {
  HumanPlayer* player = m_Player.Get();
  // The flag goes to the shot selected at this moment; with no player or no current shot the call
  // does nothing.
  if (Shoot* shot = player ? player->GetShoot() : nullptr) shot->FreezeShot = freeze;
}

}  // namespace level
