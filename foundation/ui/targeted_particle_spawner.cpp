/*
 * Emits bursts of particles and bends their flight towards a target. An emission stores the
 * unconverted start and target in each particle's custom data, and LateUpdate works out the
 * position afresh from these and the particle's age. Callbacks do not watch the particles: each
 * waits out its particle's start lifetime in a list of delayed callbacks that Update advances.
 * Once that list is empty, the completion callback runs.
 */
#include "foundation/ui/targeted_particle_spawner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace foundation {

namespace {

float Length(engine::Vector3 v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

engine::Vector3 Normalised(engine::Vector3 v) {
  const float l = Length(v);
  // A vector too short to have a usable direction becomes zero, which avoids dividing by a length
  // near 0.
  return l < 1e-5f ? engine::Vector3() : v / l;
}

engine::Vector3 FromCustom(const engine::ParticleCustomData& d) {
  return {d.x, d.y, d.z};
}
engine::ParticleCustomData ToCustom(engine::Vector3 v) {
  return {v.x, v.y, v.z, 0.0f};
}

}  // namespace

void TargetedParticleSpawner::Awake() {
  // Room for the bursts in flight from the start: a burst in play allocates nothing.
  m_Bursts.reserve(kInitialBursts);
  m_DelayedCallbacks.reserve(kInitialPending);
  // The copy of the system's particles, as large as a system's first room.
  m_Buffer.reserve(static_cast<std::size_t>(engine::ParticleSystem::kInitialCapacity));
  if (UIParticle* renderer = m_UIParticle.Get()) renderer->Play();
  // The stand-in system emits only on request: its own emission is off by construction.
}

// Scales the offset from the particle system by the renderer's local scale over its own scale
// factor; the system's position is the fixed point. With the system at x = 100, q.x = 300, local
// scale 1 and factor 2, the result is 100 + 200 × 1 / 2 = 200. A factor of 0 counts as 1, and
// without a renderer q comes back unchanged, up to rounding.
engine::Vector3 TargetedParticleSpawner::TransformPosition(engine::Vector3 q) const {
  engine::ParticleSystem* system = m_ParticleSystem.Get();
  const engine::Vector3 p = system ? system->GetTransform().Position() : engine::Vector3();
  engine::Vector3 l(1.0f, 1.0f, 1.0f);
  float s = 1.0f;
  if (UIParticle* renderer = m_UIParticle.Get()) {
    l = renderer->GetTransform().LocalScale();
    s = renderer->scale != 0.0f ? renderer->scale : 1.0f;
  }
  return {p.x + (q.x - p.x) * l.x / s, p.y + (q.y - p.y) * l.y / s, p.z + (q.z - p.z) * l.z / s};
}

engine::Vector3 TargetedParticleSpawner::TargetPosition() const {
  engine::Transform* target = m_Target.Get();
  if (!target) return {};
  // A target with a rectangle is read through its world position on the canvas, with z set to 0;
  // other targets give their transform's position.
  if (auto* rect = target->GetGameObject().GetComponent<engine::ui::RectTransform>()) {
    const engine::Vector2 w = rect->WorldPosition();
    return {w.x, w.y, 0.0f};
  }
  return target->Position();
}

engine::Vector3 TargetedParticleSpawner::RandomSpawnDirection() {
  const float r = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Random);
  // Shifting r by 0.5 centres the fan on the shape direction: an angle of 90 with direction 0
  // gives -45 to 45 degrees.
  const float degrees = (r - 0.5f) * m_ShapeAngle + m_ShapeDirection;
  const float theta = degrees * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(theta), std::sin(theta), 0.0f};
}

void TargetedParticleSpawner::EmitParticleAtPosition(engine::Vector3 pixelPosition, int amount,
                                                     Callback onParticleDead,
                                                     Callback onAllParticlesDead) {
  EmitParticleAtPositionToTarget(pixelPosition, TargetPosition(), amount, std::move(onParticleDead),
                                 std::move(onAllParticlesDead));
}

void TargetedParticleSpawner::EmitParticleAtPositionToTarget(engine::Vector3 a, engine::Vector3 b,
                                                             int amount, Callback onParticleDead,
                                                             Callback onAllParticlesDead) {
  engine::ParticleSystem* system = m_ParticleSystem.Get();
  // With nothing to emit, the per-particle callback is dropped, but the completion callback is
  // still kept for Update to run, so it does not fire inside this call.
  if (!system || amount <= 0) {
    m_OnAllDelayedCallbacksDone = std::move(onAllParticlesDead);
    return;
  }
  const int before = system->ParticleCount();
  const engine::Vector3 start = TransformPosition(a);
  for (int i = 0; i < amount; ++i) {
    engine::ParticleSystem::EmitParams params;
    params.position = start;
    params.velocity = RandomSpawnDirection();
    system->Emit(params, 1);
  }
  system->GetParticles(m_Buffer);
  // Counts the particles really added, which the loop below takes from the end of the buffer.
  const int emitted = static_cast<int>(m_Buffer.size()) - before;
  const float distance = Length(TransformPosition(b) - start);
  const bool perParticle = onParticleDead && emitted > 0;
  // The burst is known by its index, not by a pointer, because m_Bursts may grow and move its
  // elements while callbacks are waiting.
  std::size_t burst = 0;
  if (perParticle) {
    while (burst < m_Bursts.size() && m_Bursts[burst].pending > 0) ++burst;
    if (burst == m_Bursts.size()) m_Bursts.emplace_back();
    m_Bursts[burst].onParticleDead = std::move(onParticleDead);
  }
  for (int i = static_cast<int>(m_Buffer.size()) - emitted; i < static_cast<int>(m_Buffer.size());
       ++i) {
    engine::Particle& p = m_Buffer[static_cast<std::size_t>(i)];
    p.custom1 = ToCustom(a);
    p.custom2 = ToCustom(b);
    if (m_LifetimeDependingOnDistance) {
      // Both lifetimes take the same factor, so the particle's relative age is unchanged: 0.5 s
      // over a distance of 4 becomes 2 s. The callback below uses the scaled value.
      p.remainingLifetime *= distance;
      p.startLifetime *= distance;
    }
    if (perParticle) {
      ++m_Bursts[burst].pending;
      m_DelayedCallbacks.emplace_back(p.startLifetime, [this, burst] { ParticleDead(burst); });
    }
  }
  system->SetParticles(m_Buffer, static_cast<int>(m_Buffer.size()));
  m_OnAllDelayedCallbacksDone = std::move(onAllParticlesDead);
}

void TargetedParticleSpawner::ParticleDead(std::size_t burst) {
  // Moved out while it runs: a callback that emits again may take other slots (and grow the
  // list); its own slot stays taken until its last particle.
  Callback callback = std::move(m_Bursts[burst].onParticleDead);
  m_Bursts[burst].onParticleDead = nullptr;
  const bool last = --m_Bursts[burst].pending == 0;
  if (callback) callback();
  // Looked up by index again, since the callback may have made the list grow. After the last
  // particle nothing is put back, and the slot is free for reuse.
  if (!last) m_Bursts[burst].onParticleDead = std::move(callback);
}

void TargetedParticleSpawner::SpawnParticles() {
  engine::ParticleSystem* system = m_ParticleSystem.Get();
  if (!system) return;
  EmitParticleAtPosition(system->GetTransform().Position(), 10, nullptr, nullptr);
}

void TargetedParticleSpawner::Update() {
  const float dt = GetTime().DeltaTime();
  // Walks backwards so that erasing an entry does not shift those still to be visited.
  for (int i = static_cast<int>(m_DelayedCallbacks.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(m_DelayedCallbacks.size())) continue;
    if (m_DelayedCallbacks[static_cast<std::size_t>(i)].TryToCall(dt)) {
      m_DelayedCallbacks.erase(m_DelayedCallbacks.begin() + i);
    }
  }
  if (m_DelayedCallbacks.empty() && m_OnAllDelayedCallbacksDone) {
    // Moved out and cleared before the call, so that a callback which emits again can store a new
    // completion callback without losing it here.
    Callback done = std::move(m_OnAllDelayedCallbacksDone);
    m_OnAllDelayedCallbacksDone = nullptr;
    done();
  }
}

void TargetedParticleSpawner::LateUpdate() {
  Steer();
}

void TargetedParticleSpawner::Steer() {
  engine::ParticleSystem* system = m_ParticleSystem.Get();
  if (!system || system->ParticleCount() == 0) return;
  system->GetParticles(m_Buffer);
  const engine::Vector3 origin = system->GetTransform().Position();
  const int count = std::min(static_cast<int>(m_Buffer.size()), ParticleBufferSize);
  for (int i = 0; i < count; ++i) {
    engine::Particle& p = m_Buffer[static_cast<std::size_t>(i)];
    const engine::Vector3 s0 = TransformPosition(FromCustom(p.custom1));
    const engine::Vector3 target = TransformPosition(FromCustom(p.custom2));
    if (Length(p.position - target) < 0.01f) continue;
    if (p.startLifetime <= 0.0f) continue;
    const float t = 1.0f - p.remainingLifetime / p.startLifetime;
    // Derives a fraction from 0 to 0.99 from the particle's seed, so both curves are read at the
    // same point between their bounds: seed 1234 gives 34 / 100 = 0.34.
    const float k = static_cast<float>(p.randomSeed % 100u) / 100.0f;
    const float speed = m_SpeedFactor.Evaluate(t, k);
    const float pull = std::clamp(m_AttractionCurve.Evaluate(t, k), 0.0f, 1.0f);
    // The path without attraction: the system's distance to the target over the lifetime gives the
    // base speed. At distance 400, lifetime 2 s and factor 1 that is 200 units a second, so 100
    // units from the start after 0.5 s.
    const engine::Vector3 free = s0 + Normalised(p.velocity) *
                                          (Length(target - origin) / p.startLifetime * speed) *
                                          (p.startLifetime - p.remainingLifetime);
    // Blends from the free path to the target: 0 leaves the particle free, 1 puts it on the
    // target. With free at 100, target at 400 and pull 0.25 it lands at 175.
    p.position = free + (target - free) * pull;
  }
  system->SetParticles(m_Buffer, count);
}

void TargetedParticleSpawner::Clear() {
  if (engine::ParticleSystem* system = m_ParticleSystem.Get()) system->Clear();
  // Taken out of the member first, so callbacks queued by the ones run here go into a fresh list
  // and do not disturb this loop.
  std::vector<DelayedCallback> pending = std::move(m_DelayedCallbacks);
  m_DelayedCallbacks.clear();
  for (DelayedCallback& c : pending) c.ForceCall();
  if (m_OnAllDelayedCallbacksDone) {
    Callback done = std::move(m_OnAllDelayedCallbacksDone);
    m_OnAllDelayedCallbacksDone = nullptr;
    done();
  }
}

}  // namespace foundation
