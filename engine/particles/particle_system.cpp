#include "engine/particles/particle_system.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace engine {

void ParticleSystem::ReserveRoom() {
  // Room for a few bursts from the start, so that a system in play does not grow burst by burst.
  if (m_Particles.capacity() > 0) return;
  const auto room = static_cast<std::size_t>(std::clamp(maxParticles, 0, kInitialCapacity));
  m_Particles.reserve(room);
  m_Arrived.reserve(room);  // what lands in one step
}

void ParticleSystem::Awake() {
  ReserveRoom();
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  if (count > 0) ReserveRoom();
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(m_Particles.size()) >= maxParticles) return;
    Particle p;
    p.position = params.position;
    p.velocity = params.velocity;
    p.startLifetime = params.startLifetime >= 0.0f ? params.startLifetime : startLifetime;
    p.remainingLifetime = p.startLifetime;
    p.randomSeed = static_cast<std::uint32_t>(m_Random());
    p.hasTarget = params.hasTarget;
    p.start = params.position;
    p.target = params.target;
    m_Particles.push_back(p);
    ++m_Emitted;
  }
}

void ParticleSystem::Emit(int count) {
  EmitParams p;
  p.position = GetTransform().Position();
  Emit(p, count);
}

void ParticleSystem::EmitToward(Vector3 from, Vector3 to, int count, float lifetime) {
  EmitParams p;
  p.position = from;
  p.hasTarget = true;
  p.target = to;
  p.startLifetime = lifetime;
  Emit(p, count);
}

void ParticleSystem::Clear() {
  m_Particles.clear();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // The copy keeps the system's room, so that a buffer read every frame grows when it grows.
  if (out.capacity() < m_Particles.capacity()) out.reserve(m_Particles.capacity());
  out = m_Particles;
  return ParticleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
  const int n = std::min({count, static_cast<int>(in.size()), ParticleCount()});
  for (int i = 0; i < n; ++i) m_Particles[i] = in[i];
}

void ParticleSystem::Simulate(float dt) {
  if (!m_Playing || m_Particles.empty()) return;
  // The kept list is taken for the step (a handler that steps this system again gets its own)
  // and given back after it.
  std::vector<Particle> arrived = std::move(m_Arrived);
  arrived.clear();
  for (Particle& p : m_Particles) {
    p.remainingLifetime -= dt;
    if (p.hasTarget) {
      float t = p.NormalizedAge();
      t = std::clamp(t, 0.0f, 1.0f);
      if (steering) t = steering(t);
      p.position = Vector3::LerpUnclamped(p.start, p.target, t);
    } else {
      p.position += p.velocity * dt;
    }
    if (p.remainingLifetime <= 0.0f) {
      if (p.hasTarget) p.position = p.target;
      arrived.push_back(p);
    }
  }
  if (arrived.empty()) {
    m_Arrived = std::move(arrived);
    return;
  }
  std::erase_if(m_Particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
  // Handlers may emit again; the system is done only if nothing is left afterwards.
  for (const Particle& p : arrived) OnParticleArrived.Invoke(p);
  m_Arrived = std::move(arrived);
  if (m_Particles.empty()) OnAllParticlesDone.Invoke();
}

void ParticleSystem::Update() {
  const Time& t = GetTime();
  Simulate(useUnscaledTime ? t.UnscaledDeltaTime() : t.DeltaTime());
}

}  // namespace engine
