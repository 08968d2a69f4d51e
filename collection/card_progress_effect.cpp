/*
 * Shows a progress value as a fill amount, moves the edge marker and the particle emitter to
 * match, and times how long the particles play. UpdateProgress restarts the countdown and Tick
 * runs it down each frame; a negative countdown means that none is running.
 */
#include "collection/card_progress_effect.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/ui/targeted_particle_spawner.h"

namespace collection {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void CardProgressEffect::OnEnable() { StopParticles(); }

void CardProgressEffect::Update() { Tick(GetTime().DeltaTime()); }

void CardProgressEffect::Tick(float deltaTime) {
  if (m_ElapsedUpdateProgressParticlesDuration < 0.0f) return;
  m_ElapsedUpdateProgressParticlesDuration -= deltaTime;
  // Crossing below zero stops the particles once, because the early return above then skips later
  // frames.
  if (m_ElapsedUpdateProgressParticlesDuration < 0.0f) StopParticles();
}

void CardProgressEffect::UpdateProgress(float progress, bool emitParticles) {
  if (auto* root = m_ProgressRoot.Get()) root->SetActive(true);
  if (auto* fill = m_FillProgressImage.Get()) fill->SetFillAmount(progress);
  // Lerp limits progress to 0..1, so the marker stays between its end positions; with ends 0 and
  // 200, 0.25 gives 50.
  const float y = Lerp(m_PosMinY, m_PosMaxY, progress);
  if (auto* edge = m_EdgeFollowProgressTransform.Get()) {
    edge->SetAnchoredPosition({edge->AnchoredPosition().x, y});
  }
  if (auto* emitter = m_ParticleFollowProgressTransform.Get()) {
    // std::clamp needs its lower bound first, so the two limits are sorted and may be configured
    // either way round.
    const float lo = std::min(m_ClampMinY, m_ClampMaxY);
    const float hi = std::max(m_ClampMinY, m_ClampMaxY);
    emitter->SetAnchoredPosition({emitter->AnchoredPosition().x, std::clamp(y, lo, hi)});
  }
  for (auto& handle : m_UIParticles) {
    foundation::UIParticle* particle = handle.Get();
    if (!particle) continue;
    particle->GetGameObject().SetActive(emitParticles);
    if (emitParticles) particle->Play();
  }
  // Each emitting step restarts the full duration, so steps closer together than that never let
  // the particles stop.
  if (emitParticles) m_ElapsedUpdateProgressParticlesDuration = m_UpdateProgressParticlesDuration;
}

void CardProgressEffect::Hide() {
  if (auto* root = m_ProgressRoot.Get()) root->SetActive(false);
}

void CardProgressEffect::StopParticles() {
  for (auto& handle : m_UIParticles) {
    if (foundation::UIParticle* particle = handle.Get()) particle->Stop();
  }
}

}  // namespace collection
