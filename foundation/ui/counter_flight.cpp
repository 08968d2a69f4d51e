/*
 * Splits an amount into shares and turns each landing into a running total. Fly launches the first
 * share and Update the others as intervals run out; a share that arrives, or that got no particle,
 * goes through LandOne, which calls Finish after the last. Unfinished flights stay in m_Flights,
 * and Update and LandAll loop over a copy because callbacks may start or end flights.
 */
#include "foundation/ui/counter_flight.h"

#include <algorithm>
#include <cstdint>

#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "foundation/ui/targeted_particle_spawner.h"

namespace foundation {

void CounterFlight::ShapeForCounter(TargetedParticleSpawner& spawner) {
  // The pull grows as the square of the age: the particle first drifts out along its fan
  // direction, then is drawn in, and sits on the target for the last fifth of its life (where
  // it fades out).
  spawner.m_AttractionCurve.mode = engine::anim::MinMaxCurve::Mode::Curve;
  // The end slope 2.5 is that of (age / 0.8) squared at 0.8, so the curve follows that square: at
  // age 0.4 the pull is 0.25.
  spawner.m_AttractionCurve.curveMax = engine::anim::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.8f, 1.0f, 2.5f, 0.0f}});
  // Each particle drifts out at its own speed (a quarter to a half of the way per lifetime).
  spawner.m_SpeedFactor.mode = engine::anim::MinMaxCurve::Mode::TwoConstants;
  spawner.m_SpeedFactor.constantMin = 0.25f;
  spawner.m_SpeedFactor.constantMax = 0.5f;
}

void CounterFlight::Awake() {
  EnsureParts();
}

void CounterFlight::EnsureParts() {
  if (m_Particles.Get() && m_Spawner.Get()) return;
  engine::GameObject& go = GetGameObject();
  auto& particles = go.AddComponent<engine::ParticleSystem>();
  particles.maxParticles = kPoolSize;
  auto& spawner = go.AddComponent<TargetedParticleSpawner>();
  spawner.m_ParticleSystem = engine::Handle<engine::ParticleSystem>(&particles);
  ShapeForCounter(spawner);
  m_Particles = engine::Handle<engine::ParticleSystem>(&particles);
  m_Spawner = engine::Handle<TargetedParticleSpawner>(&spawner);
}

void CounterFlight::Fly(engine::Vector3 from, int amount, Landed onLanded, Done onDone, int maxParticles) {
  auto flight = std::make_shared<Flight>();
  flight->from = from;
  flight->amount = std::max(0, amount);
  flight->particles = ParticlesFor(flight->amount, maxParticles);
  flight->onLanded = std::move(onLanded);
  flight->onDone = std::move(onDone);
  m_Flights.push_back(flight);
  if (flight->amount == 0) {
    // ParticlesFor gives 1 even for an amount of 0, so landed stays 0 here and LandOne reports 0,
    // then finishes.
    flight->landed = flight->particles - 1;
    LandOne(flight);
    return;
  }
  EnsureParts();
  Launch(flight);
  flight->untilNext = m_TakeOffInterval;
}

void CounterFlight::Launch(const std::shared_ptr<Flight>& flight) {
  ++flight->launched;
  engine::ParticleSystem* particles = m_Particles.Get();
  TargetedParticleSpawner* spawner = m_Spawner.Get();
  // Not shown, or the pool is full: this share lands without a particle.
  if (!particles || !spawner || !IsActiveAndEnabled() || particles->ParticleCount() >= particles->maxParticles) {
    LandOne(flight);
    return;
  }
  particles->sprite = m_Sprite;
  particles->size = m_Size;
  particles->color = m_Color;
  particles->startLifetime = m_FlightSeconds;
  spawner->SetTarget(m_Target.Get());
  engine::Handle<CounterFlight> self(this);
  // Weak, so a particle still in the air does not keep a finished flight alive.
  std::weak_ptr<Flight> weak = flight;
  spawner->EmitParticleAtPositionToTarget(flight->from, spawner->TargetPosition(), 1, [self, weak] {
    CounterFlight* me = self.Get();
    std::shared_ptr<Flight> f = weak.lock();
    if (me && f) me->LandOne(f);
  }, nullptr);
}

void CounterFlight::LandOne(const std::shared_ptr<Flight>& flight) {
  if (flight->landed >= flight->particles) return;
  ++flight->landed;
  // Taken from the whole amount each time, so rounding does not add up: 100 over 16 particles
  // reports 6, 12, 18 and ends at exactly 100. The product is 64-bit because it can exceed an int.
  const auto total = static_cast<std::int64_t>(flight->amount) * flight->landed / flight->particles;
  if (flight->onLanded) flight->onLanded(static_cast<int>(total));
  if (flight->landed == flight->particles) Finish(flight);
}

void CounterFlight::Finish(const std::shared_ptr<Flight>& flight) {
  // Off the list before the callback runs, so onDone no longer finds this flight in IsFlying and
  // can start another.
  m_Flights.erase(std::remove(m_Flights.begin(), m_Flights.end(), flight), m_Flights.end());
  if (Done done = std::move(flight->onDone)) done();
}

void CounterFlight::Update() {
  const float dt = GetTime().DeltaTime();
  const std::vector<std::shared_ptr<Flight>> flights = m_Flights;
  for (const std::shared_ptr<Flight>& flight : flights) {
    flight->untilNext -= dt;
    // A long frame catches up: at an interval of 0.05, a first frame of 0.12 takes untilNext to
    // -0.07, two particles take off and 0.03 remains.
    while (flight->untilNext <= 0.0f && flight->launched < flight->particles) {
      Launch(flight);
      flight->untilNext += m_TakeOffInterval;
    }
  }
}

void CounterFlight::LandAll() {
  const std::vector<std::shared_ptr<Flight>> flights = m_Flights;
  if (TargetedParticleSpawner* spawner = m_Spawner.Get()) spawner->Clear();
  for (const std::shared_ptr<Flight>& flight : flights) {
    if (flight->landed >= flight->particles) continue;
    flight->launched = flight->particles;
    // Jumps to the last share, so onLanded is called once with the full amount instead of once per
    // outstanding particle.
    flight->landed = flight->particles - 1;
    LandOne(flight);
  }
}

}  // namespace foundation
