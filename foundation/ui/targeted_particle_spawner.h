#pragma once
// Reward particles: a burst emitted at a screen position, every particle steered towards a
// target over its lifetime, one callback per particle when its (designer) lifetime has passed
// and one when the whole burst is over. Counters tick up as particles "arrive".
//
//   spawner.EmitParticleAtPosition({100, 200, 0}, 5, [&] { display.IncrementValue(); },
//                                  [&] { /* all five landed */ });

#include <functional>
#include <random>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "foundation/ui/delayed_callback.h"

namespace foundation {

// Draws a particle system inside a canvas with its own scale factor (screen positions are
// converted into its space).
class UIParticle : public engine::Component {
 public:
  float scale = 1.0f;
  void Play() { m_Playing = true; }
  void Stop() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }

 private:
  bool m_Playing = false;
};

class TargetedParticleSpawner : public engine::Component {
 public:
  static constexpr int ParticleBufferSize = 1000;
  static constexpr std::size_t kInitialPending = 64;
  static constexpr std::size_t kInitialBursts = 16;
  using Callback = std::function<void()>;

  engine::Handle<engine::ParticleSystem> m_ParticleSystem;
  engine::Handle<engine::Transform> m_Target;
  engine::Handle<UIParticle> m_UIParticle;
  engine::anim::MinMaxCurve m_AttractionCurve;
  engine::anim::MinMaxCurve m_SpeedFactor;
  float m_ShapeAngle = 360.0f;
  float m_ShapeDirection = 0.0f;
  bool m_LifetimeDependingOnDistance = false;

  engine::Transform* Target() const { return m_Target.Get(); }
  void SetTarget(engine::Transform* target) {
    m_Target = engine::Handle<engine::Transform>(target);
  }
  float ShapeAngle() const { return m_ShapeAngle; }
  void SetShapeAngle(float v) { m_ShapeAngle = v; }
  float ShapeDirection() const { return m_ShapeDirection; }
  void SetShapeDirection(float v) { m_ShapeDirection = v; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // A burst from a screen position to the current target's position.
  void EmitParticleAtPosition(engine::Vector3 pixelPosition, int amount, Callback onParticleDead,
                              Callback onAllParticlesDead);
  void EmitParticleAtPositionToTarget(engine::Vector3 pixelPosition,
                                      engine::Vector3 targetPixelPosition, int amount,
                                      Callback onParticleDead, Callback onAllParticlesDead);
  // Removes every particle and runs every pending callback at once.
  void Clear();
  // A test burst of 10 from the system's own position to the target, no callbacks.
  void SpawnParticles();

  // One random initial direction of the fan.
  engine::Vector3 RandomSpawnDirection();
  // A screen position in the particle renderer's space.
  engine::Vector3 TransformPosition(engine::Vector3 q) const;
  engine::Vector3 TargetPosition() const;

  std::size_t PendingCallbacks() const { return m_DelayedCallbacks.size(); }
  void SetRandomSeed(std::uint32_t seed) { m_Random.seed(seed); }

 private:
  void Steer();
  // Runs the burst's per-particle callback for one of its particles.
  void ParticleDead(std::size_t burst);

  // A burst's per-particle callback, kept once for all its particles (each particle's delayed
  // callback only names its burst, so that a burst copies no callback); a slot with nothing
  // pending is free for the next burst.
  struct Burst {
    Callback onParticleDead;
    int pending = 0;
  };
  std::vector<Burst> m_Bursts;
  std::vector<DelayedCallback> m_DelayedCallbacks;
  Callback m_OnAllDelayedCallbacksDone;
  std::vector<engine::Particle> m_Buffer;
  std::mt19937 m_Random{1234u};
};

}  // namespace foundation
