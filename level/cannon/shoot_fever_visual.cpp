/*
 * Shows the state of a parent fever through particle effects, a glow value and a hint. Both
 * components look the fever up in Awake, subscribe in OnEnable and unsubscribe in OnDisable, so
 * the lookup must come first. Start sets the first picture, and from then on the fever's events
 * drive it.
 */
#include "level/cannon/shoot_fever_visual.h"

#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "level/cannon/shoot_fever.h"

namespace level {

void PlayWithChildren(engine::ParticleSystem& system) {
  for (auto* s : system.GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    s->Play();
  }
}

void StopWithChildren(engine::ParticleSystem& system) {
  for (auto* s : system.GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    s->Pause();
  }
}

void ShootFeverVisual::Awake() {
  m_ShootFever = GetComponentInParent<ShootFever>();
}

void ShootFeverVisual::OnEnable() {
  ShootFever* fever = m_ShootFever.Get();
  // The flag keeps a second enable from adding the handlers twice, which would overwrite the
  // tokens and leave the first set impossible to remove.
  if (!fever || m_Subscribed) return;
  m_Subscribed = true;
  m_ChargeToken = fever->OnUpdateCharge.Add([this](float x) { OnUpdateCharge(x); });
  m_ShotToken = fever->OnTriggerFeverBehaviour.Add([this] {
    if (m_FeverShootFX) PlayWithChildren(*m_FeverShootFX);
  });
  m_ResetToken = fever->OnResetState.Add([this] { OnUpdateCharge(0.0f); });
}

void ShootFeverVisual::OnDisable() {
  Unsubscribe();
}

void ShootFeverVisual::Unsubscribe() {
  if (!m_Subscribed) return;
  m_Subscribed = false;
  if (ShootFever* fever = m_ShootFever.Get()) {
    fever->OnUpdateCharge.Remove(m_ChargeToken);
    fever->OnTriggerFeverBehaviour.Remove(m_ShotToken);
    fever->OnResetState.Remove(m_ResetToken);
  }
}

void ShootFeverVisual::Start() {
  if (m_FeverShootFX) StopWithChildren(*m_FeverShootFX);
  ShootFever* fever = m_ShootFever.Get();
  // Reads the gauge directly, since charge gained before the subscription was never announced
  // here.
  const float x = fever ? fever->GetChargePercent() : 0.0f;
  for (FXActivation& a : m_FXActivations) {
    // Halted first, so that Check decides from the fraction alone which effects run at the start.
    if (a.m_ParticleSystem) StopWithChildren(*a.m_ParticleSystem);
    a.IsEnabled = false;
    Check(a, x);
  }
  m_FresnelValue = x;
}

void ShootFeverVisual::OnUpdateCharge(float fraction) {
  for (FXActivation& a : m_FXActivations) Check(a, fraction);
  ShootFever* fever = m_ShootFever.Get();
  // The glow takes the fever's own value and falls back to the passed fraction only when the fever
  // is gone.
  m_FresnelValue = fever ? fever->GetChargePercent() : fraction;
}

void ShootFeverVisual::Check(FXActivation& a, float x) {
  if (!a.m_ParticleSystem) return;
  const bool inside = a.m_MinActivationPercent <= x && x <= a.m_MaxActivationPercent;
  // Asks the particle system rather than IsEnabled, so an effect that ended by itself is started
  // again at the next update inside its range. With a range of 0.5 to 1, a fraction of 0.4 leaves
  // it off, 0.5 starts it, and 0.75 lets it run on without a restart.
  const bool playing = a.m_ParticleSystem->IsPlaying();
  if (inside && !playing) {
    PlayWithChildren(*a.m_ParticleSystem);
    a.IsEnabled = true;
  } else if (!inside && playing) {
    StopWithChildren(*a.m_ParticleSystem);
    a.IsEnabled = false;
  }
}

void ShootFeverHint::Awake() {
  m_ShootFever = GetComponentInParent<ShootFever>();
}

void ShootFeverHint::OnEnable() {
  ShootFever* fever = m_ShootFever.Get();
  if (!fever || m_Subscribed) return;
  m_Subscribed = true;
  // Only a full gauge shows the hint; the fever shot and the reset both hide it.
  m_FullToken = fever->OnFeverFull.Add([this] { Show(true); });
  m_ShotToken = fever->OnTriggerFeverBehaviour.Add([this] { Show(false); });
  m_ResetToken = fever->OnResetState.Add([this] { Show(false); });
}

void ShootFeverHint::OnDisable() {
  Unsubscribe();
}

void ShootFeverHint::Unsubscribe() {
  if (!m_Subscribed) return;
  m_Subscribed = false;
  if (ShootFever* fever = m_ShootFever.Get()) {
    fever->OnFeverFull.Remove(m_FullToken);
    fever->OnTriggerFeverBehaviour.Remove(m_ShotToken);
    fever->OnResetState.Remove(m_ResetToken);
  }
}

void ShootFeverHint::Start() {
  Show(false);
}

void ShootFeverHint::Show(bool show) {
  if (!m_HintTextGO) return;
  m_HintTextGO->SetActive(show);
  m_BlinkingActive = show ? 1.0f : 0.0f;
}

}  // namespace level
