#include "battle/defence/player_clear_wave.h"

#include "battle/core/game_controller.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace battle {

PlayerClearWave::PlayerClearWave(GameController& controller) : m_Controller(controller) {}

void PlayerClearWave::Awake() {
  if (engine::Transform* wave = m_MovingTransform.Get()) {
    m_InitialLocalPosition = wave->LocalPosition();
    // Hiding the wave must not stop the routine that moves it.
    if (&wave->GetGameObject() == &GetGameObject()) {
      engine::log::Error("PlayerClearWave on {}: the wave object must be another object", Name());
    }
  } else {
    engine::log::Error("PlayerClearWave on {} has no wave object: a wave clears nothing", Name());
  }
}

void PlayerClearWave::TriggerPlayerClearWave(std::function<void()> onWaveFinished) {
  if (m_Wave.IsRunning()) StopCoroutine(m_Wave);
  m_Wave = StartCoroutine(WaveSequence(std::move(onWaveFinished)));
  // Started on an inactive object: nothing will ever run the wave, so the caller hears of it
  // at once rather than waiting forever.
  if (!m_Wave.IsRunning()) {
    engine::log::Error("PlayerClearWave on {} cannot run a wave while inactive", Name());
  }
}

engine::Routine PlayerClearWave::WaveSequence(std::function<void()> onWaveFinished) {
  if (engine::Transform* wave = m_MovingTransform.Get()) wave->GetGameObject().SetActive(false);
  co_await engine::WaitForSeconds{m_InitialDelay};
  if (engine::Transform* wave = m_MovingTransform.Get()) {
    wave->GetGameObject().SetActive(true);
  }
  if (engine::GameObject* fx = m_ReviveCannonFX.Get()) {
    if (engine::Transform* player = m_Player.Get())
      fx->GetTransform().SetPosition(player->Position());
    fx->SetActive(true);
  }
  if (engine::Transform* wave = m_MovingTransform.Get())
    wave->SetLocalPosition(m_InitialLocalPosition);

  while (true) {
    co_await engine::WaitForEndOfFrame{};
    engine::Transform* wave = m_MovingTransform.Get();
    if (!wave || wave->LocalPosition().z > m_MaxReach) {
      if (wave) wave->GetGameObject().SetActive(false);
      if (engine::GameObject* fx = m_ReviveCannonFX.Get()) fx->SetActive(false);
      // The wave is over before its caller hears of it, so the caller may start the next one.
      m_Wave = {};
      if (onWaveFinished) onWaveFinished();
      co_return;
    }
    const float dt = GetTime().DeltaTime();
    m_Controller.KillAllEnemyUnitsAround(wave->Position(), wave->Forward(), m_ClearDistance);
    wave->Translate(wave->LocalRotation() * engine::Vector3::Forward() * (dt * m_MoveSpeed));
    m_MoveSpeed += dt * m_MoveAcceleration;
  }
}

}  // namespace battle
