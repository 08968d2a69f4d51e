/*
 * Turns the volleys of one shot into gauge charge, and a full gauge plus a finger release into one
 * free unit. The three setters for shot, input and dispatcher each subscribe a handler, and these
 * handlers drive the same two values, the charge and the full flag. Listeners such as the gauge's
 * visuals are told of each change through the events, after the state has been updated.
 */
#include "level/cannon/shoot_fever.h"

#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot.h"
#include "level/generation/authored_fields.h"

namespace level {

using detail::ReadAuthored;

// Repeats the work of OnDestroy for an object deleted without it. Running both is harmless,
// because each helper clears its pointer and then finds nothing to remove. The dispatcher is a raw
// pointer, so it must still exist when its subscription is removed.
ShootFever::~ShootFever() {
  UnsubscribeShoot();
  UnsubscribeInput();
  UnsubscribeDispatcher();
}

void ShootFever::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_RequiredCharge", m_RequiredCharge, *this, "ShootFever");
  ReadAuthored(data, "m_UseHaptics", m_UseHaptics, *this, "ShootFever");
  ReadAuthored(data, "m_OnFeverFullEvent", m_OnFeverFullEvent, *this, "ShootFever");
  if (m_RequiredCharge < 1) {
    engine::log::Error("ShootFever on '{}': m_RequiredCharge {} is below 1; 1 is used", Name(),
                       m_RequiredCharge);
    m_RequiredCharge = 1;
  }
}

void ShootFever::Inject(engine::di::Container& container) {
  if (auto* input = container.TryResolve<GameInput>()) SetGameInput(input);
  if (auto* bus = container.TryResolve<game::IGameEventsDispatcher>()) SetGameEventsDispatcher(bus);
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
  m_Haptics = container.TryResolve<engine::haptics::Haptics>();
}

void ShootFever::Awake() {
  FeverUnitType = battle::UnitType::GIANT;
  // Keeps the amount in force at creation for ResetRequiredCharge, so Load has to run before this.
  m_OriginalRequiredCharge = m_RequiredCharge;
}

void ShootFever::OnDestroy() {
  UnsubscribeShoot();
  UnsubscribeInput();
  UnsubscribeDispatcher();
}

void ShootFever::SetGameInput(GameInput* input) {
  UnsubscribeInput();
  m_GameInput = input;
  if (m_GameInput) m_InputToken = m_GameInput->OnInputUp.Add([this](engine::Vector3) { OnInputUp(); });
}

void ShootFever::SetGameEventsDispatcher(game::IGameEventsDispatcher* dispatcher) {
  UnsubscribeDispatcher();
  m_GameEventsDispatcher = dispatcher;
  if (m_GameEventsDispatcher) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add(
        [this](game::GamePhase phase) { OnGamePhaseChanged(phase); });
  }
}

void ShootFever::UnsubscribeInput() {
  if (GameInput* input = m_GameInput.Get()) input->OnInputUp.Remove(m_InputToken);
  m_GameInput = nullptr;
}

void ShootFever::UnsubscribeDispatcher() {
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  m_GameEventsDispatcher = nullptr;
}

void ShootFever::UnsubscribeShoot() {
  if (Shoot* shot = m_Shoot.Get()) shot->OnFireUnits.Remove(m_ShootToken);
  m_Shoot = nullptr;
}

void ShootFever::SetShoot(Shoot* shoot) {
  UnsubscribeShoot();
  m_Shoot = shoot;
  if (shoot) m_ShootToken = shoot->OnFireUnits.Add([this] { OnChargeFever(); });
}

void ShootFever::SetRequiredCharge(int forGiants, int forChampions) {
  // Only the amount for the present FeverUnitType is looked at, so the type must be set before
  // this call. A lowered requirement does not fill the gauge by itself: with 3 charged and the
  // requirement cut from 5 to 2, it becomes full at CheckFullFever or at the next volley.
  const int required = FeverUnitType == battle::UnitType::CHAMPION ? forChampions : forGiants;
  if (required < 1) {
    engine::log::Error("ShootFever on '{}': a required charge of {} is refused; {} kept", Name(),
                       required, m_RequiredCharge);
    return;
  }
  m_RequiredCharge = required;
}

void ShootFever::OnChargeFever() {
  Shoot* shot = m_Shoot.Get();
  if (m_IsFeverFull || IsDisabled || !shot) return;
  // At a speed of 0.5 charges per second a volley adds 2, so a requirement of 6 takes three
  // volleys; at speed 2 it adds 0.5 and takes twelve.
  m_CurrentFeverCharge += 1.0f / shot->CurrentChargeSpeed();
  // Filling comes before the update event, because MakeFull cuts any excess and listeners then
  // receive exactly 1.
  if (m_CurrentFeverCharge >= static_cast<float>(m_RequiredCharge)) MakeFull();
  OnUpdateCharge.Invoke(GetChargePercent());
}

void ShootFever::CheckFullFever() {
  if (!m_IsFeverFull && m_CurrentFeverCharge >= static_cast<float>(m_RequiredCharge)) MakeFull();
}

void ShootFever::MakeFull() {
  m_IsFeverFull = true;
  m_CurrentFeverCharge = static_cast<float>(m_RequiredCharge);
  OnFeverFull.Invoke();
  if (m_Haptics) m_Haptics->PlayPattern(kFullHaptic);
  if (m_Audio && !m_OnFeverFullEvent.empty()) {
    m_Audio->PostEvent(m_OnFeverFullEvent, GetGameObject().Name());
  }
}

void ShootFever::OnInputUp() {
  if (IgnoreInput || !m_IsFeverFull) return;
  // Emptied before the shot and the events, so a listener that asks for the percent during them
  // reads 0. The gauge is spent even when there is no shot to fire from.
  m_IsFeverFull = false;
  m_CurrentFeverCharge = 0.0f;
  if (m_UseHaptics && m_Haptics) m_Haptics->PlayPattern(kFeverShotHaptic);
  if (Shoot* shot = m_Shoot.Get()) {
    // Written whole (no formatted copy), so that a fever shot in play allocates nothing.
    engine::log::Write(engine::log::Level::Info, FeverUnitType == battle::UnitType::CHAMPION
                                                     ? "Fever shot: the champion"
                                                     : "Fever shot: a giant");
    shot->FireUnit(FeverUnitType, nullptr, false);
  } else {
    engine::log::Error("ShootFever on '{}' is full but has no shot to fire from", Name());
  }
  OnTriggerFeverBehaviour.Invoke();
  OnUpdateCharge.Invoke(0.0f);
}

// Phases other than these two change nothing, and entering the game keeps whatever charge is
// there.
void ShootFever::OnGamePhaseChanged(game::GamePhase phase) {
  if (phase == game::GamePhase::GAME) {
    IsDisabled = false;
  } else if (phase == game::GamePhase::MAIN_MENU) {
    m_CurrentFeverCharge = 0.0f;
    m_IsFeverFull = false;
    IsDisabled = true;
    OnUpdateCharge.Invoke(0.0f);
    OnResetState.Invoke();
  }
}

}  // namespace level
