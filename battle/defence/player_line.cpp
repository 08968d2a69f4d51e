/*
 * Carries a crossing of the player's line from the simulation to the game and plays the death
 * effect. The bridge registers with the controller once the line's Awake has called Init, and
 * passes touches to the line, which raises the shared event and may shake the camera.
 * ShowDeathEffect runs a camera focus followed by an explosion, as configured, and HideDeathEffect
 * puts the scene back at the next phase change.
 */
#include "battle/defence/player_line.h"

#include "battle/core/game_controller.h"
#include "battle/defence/player_death_configuration.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace battle {

// ---------------------------------------------------------------- line

PlayerLine::PlayerLine(PlayerLineEvents& events, game::IGameEventsDispatcher* gameEventsDispatcher)
    : m_Events(events), m_GameEventsDispatcher(gameEventsDispatcher) {}

void PlayerLine::Awake() {
  if (PlayerLineBridge* bridge = GetComponent<PlayerLineBridge>()) {
    bridge->Init(*this);
  } else {
    engine::log::Error("Failed to find a PlayerLineBridge Component on {}", Name());
  }
  if (m_GameEventsDispatcher) {
    // Re-arms the shake, which the first touch after a chunk start uses up.
    m_StartChunkToken = m_GameEventsDispatcher->OnStartChunk.Add(
        [this](game::PlayedChunk*) { m_CanTriggerCameraShake = true; });
  }
}

void PlayerLine::OnDestroy() {
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnStartChunk.Remove(m_StartChunkToken);
}

void PlayerLine::OnUnitTouch() {
  // Raised on each touch, unlike the shake: three touches after one chunk start give three events
  // and one shake. The flag is spent even when no shake callback is set.
  m_Events.onCrossed();
  if (m_CanTriggerCameraShake) {
    if (m_CameraShake) m_CameraShake();
    m_CanTriggerCameraShake = false;
  }
}

void PlayerLine::DEBUG_TestCameraShake() {
  if (m_CameraShake) m_CameraShake();
}

// ---------------------------------------------------------------- bridge

PlayerLineBridge::PlayerLineBridge(GameController& controller,
                                   game::IGameEventsDispatcher* gameEventsDispatcher,
                                   const foundation::IRemoteConfigReader* remoteConfig)
    : m_Controller(controller),
      m_GameEventsDispatcher(gameEventsDispatcher),
      m_RemoteConfig(remoteConfig) {}

void PlayerLineBridge::Awake() {
  if (!RectangleTriggerComponent) {
    engine::log::Error("PlayerLineBridge on {} has no GeoRectangleTrigger: no crossing is seen",
                       Name());
  }
  // Debug mode reads no configuration and follows no phase change; ShowDeathEffect tests the same
  // flag and does nothing.
  if (m_IsDebugMode) {
    HideDeathEffect();
    return;
  }
  if (m_ForceDeathEffects) {
    m_IsExplosionEnabled = m_IsCamFocusEnabled = true;
  } else {
    // Without a remote reader the struct's defaults apply, which leave both effects off.
    const PlayerDeathConfiguration config =
        m_RemoteConfig ? m_RemoteConfig->GetItemOrDefault<PlayerDeathConfiguration>()
                       : PlayerDeathConfiguration{};
    m_IsExplosionEnabled = config.IsExplosionEnabled;
    m_IsCamFocusEnabled = config.IsCameraFocusEnabled;
  }
  if (m_GameEventsDispatcher) {
    // Any phase change resets the effect, FAILURE included, whereas the alarm ignores that one.
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add(
        [this](game::GamePhase) { HideDeathEffect(); });
  }
}

void PlayerLineBridge::OnDestroy() {
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  Unregister();
}

void PlayerLineBridge::Init(PlayerLine& line) {
  m_PlayerLine = &line;
  Register();
}

void PlayerLineBridge::OnEnable() {
  // An enable that comes before Init finds no line and leaves the registering to Init; later ones
  // restore what OnDisable undid.
  if (m_PlayerLine.IsAlive()) Register();
}

void PlayerLineBridge::OnDisable() {
  Unregister();
}

void PlayerLineBridge::Register() {
  // Init and OnEnable can both lead here, and this keeps them to one registration.
  if (m_IsRegistered) return;
  m_EntityId = m_Controller.RegisterPlayerLine(m_EntityId, *this);
  m_IsRegistered = true;
}

void PlayerLineBridge::Unregister() {
  if (!m_IsRegistered) return;
  m_Controller.UnregisterPlayerLine(m_EntityId);
  m_IsRegistered = false;
}

void PlayerLineBridge::Update() {
  // Returning before the flag is read means a shape change made while unregistered stays pending
  // until the first update after registering.
  if (!m_IsRegistered || !RectangleTriggerComponent) return;
  if (RectangleTriggerComponent->HasBeenUpdated) {
    RectangleTriggerComponent->HasBeenUpdated = false;
    m_Controller.UpdateTrigger(m_EntityId, true, &RectangleTriggerComponent->Data());
  }
}

const IGeoRectangleTrigger* PlayerLineBridge::RectangleTrigger() const {
  return RectangleTriggerComponent;
}

void PlayerLineBridge::OnUnitTouch() {
  if (PlayerLine* line = m_PlayerLine.Get()) line->OnUnitTouch();
}

void PlayerLineBridge::ShowDeathEffect(const Vector3& deathPosition) {
  // One effect per phase: the flag stays set after the sequence ends, until HideDeathEffect clears
  // it. A death camera that is already active also blocks a new effect.
  if (m_IsDebugMode || m_DeathEffectShown) return;
  if (engine::GameObject* camera = m_DeathCamera.Get(); camera && camera->ActiveSelf()) return;
  m_DeathEffectShown = true;
  m_DeathSequence = StartCoroutine(DeathSequence(deathPosition));
}

// The position is taken by value because a routine's body can run after its caller has returned,
// when a reference might no longer be valid.
engine::Routine PlayerLineBridge::DeathSequence(Vector3 deathPosition) {
  if (m_IsCamFocusEnabled) {
    if (engine::Transform* focus = m_DeathPositionTransform.Get())
      focus->SetPosition(deathPosition);
    if (engine::GameObject* camera = m_DeathCamera.Get()) camera->SetActive(true);
    // The delay belongs to the camera focus; with the focus off, the explosion plays without
    // waiting.
    co_await engine::WaitForSeconds{m_ExplosionDelay};
  }
  if (m_IsExplosionEnabled) {
    engine::ParticleSystem* particles = m_CannonExplosionParticles.Get();
    engine::Transform* character = m_CharacterTransfom.Get();
    if (particles && character) particles->GetTransform().SetPosition(character->Position());
    // Hidden after its position has been read for the particles, and even when there are none;
    // HideDeathEffect brings it back.
    if (character) character->GetGameObject().SetActive(false);
    if (particles) {
      particles->GetGameObject().SetActive(true);
      particles->Play();
    }
  }
}

void PlayerLineBridge::HideDeathEffect() {
  if (engine::ParticleSystem* particles = m_CannonExplosionParticles.Get()) {
    particles->Pause();
    particles->Clear();
    particles->GetGameObject().SetActive(false);
  }
  if (engine::GameObject* camera = m_DeathCamera.Get()) camera->SetActive(false);
  if (engine::Transform* character = m_CharacterTransfom.Get()) {
    character->GetGameObject().SetActive(true);
  }
  // A sequence still waiting out its delay would otherwise hide the character again after this
  // reset.
  if (m_DeathSequence.IsRunning()) StopCoroutine(m_DeathSequence);
  m_DeathSequence = {};
  m_DeathEffectShown = false;
}

}  // namespace battle
