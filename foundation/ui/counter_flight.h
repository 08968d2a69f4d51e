#pragma once
// Reward flights: an amount carried from where it was earned to the counter that shows it by a
// few particles from a bounded pool, taking off one after another. The counter rolls by each
// particle's share as it lands and stands at the exact amount when the last one has. Nothing is
// lost on the way: a flight cut short (the object disabled or destroyed, LandAll) and a particle
// the full pool cannot take land at once.
//
//   auto& coins = panel.AddComponent<foundation::CounterFlight>();
//   coins.m_Sprite = "coin";
//   coins.m_Target = &counter.GetTransform();
//   coins.Fly({540, 900, 0}, 120, [&](int landed) { label.SetText(std::to_string(landed)); });

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/color.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace foundation {

class TargetedParticleSpawner;

class CounterFlight : public engine::Component {
 public:
  using Landed = std::function<void(int landedSoFar)>;
  using Done = std::function<void()>;

  // Particles a flight is carried by at most (an amount under it flies one particle per unit).
  static constexpr int kMaxParticlesPerFlight = 16;
  // The pool every flight of this object draws from.
  static constexpr int kPoolSize = kMaxParticlesPerFlight * 4;

  std::string m_Sprite = "coin";
  float m_Size = 48.0f;
  engine::Color m_Color = engine::Color::White();
  // Seconds a particle flies, and between two take-offs.
  float m_FlightSeconds = 0.6f;
  float m_TakeOffInterval = 0.05f;
  // The counter the particles fly to (a RectTransform's position, screen pixels).
  engine::Handle<engine::Transform> m_Target;

  // The pull towards the target (rising slowly, then all the way by the end of the flight) and
  // the fan's spread that a flight to a counter uses; for spawners made elsewhere too.
  static void ShapeForCounter(TargetedParticleSpawner& spawner);

  // Sends `amount` from `from` (screen pixels) to the target. `onLanded` hears the running
  // total after each landing (the last time with `amount`), `onDone` once after it. An amount
  // of 0 or less lands at once. `maxParticles` caps the particles below kMaxParticlesPerFlight.
  void Fly(engine::Vector3 from, int amount, Landed onLanded, Done onDone = {},
           int maxParticles = kMaxParticlesPerFlight);
  // The particles a flight of `amount` is carried by.
  static int ParticlesFor(int amount, int maxParticles = kMaxParticlesPerFlight) {
    return std::clamp(amount, 1, std::clamp(maxParticles, 1, kMaxParticlesPerFlight));
  }
  // Every flight of this object lands now.
  void LandAll();
  bool IsFlying() const { return !m_Flights.empty(); }

  engine::ParticleSystem* Particles() const { return m_Particles.Get(); }
  TargetedParticleSpawner* Spawner() const { return m_Spawner.Get(); }

  void Awake() override;
  void Update() override;
  void OnDisable() override { LandAll(); }
  void OnDestroy() override { LandAll(); }

 private:
  struct Flight {
    engine::Vector3 from;
    int amount = 0;
    int particles = 0;
    int launched = 0;
    int landed = 0;
    float untilNext = 0.0f;
    Landed onLanded;
    Done onDone;
  };

  void EnsureParts();
  void Launch(const std::shared_ptr<Flight>& flight);
  void LandOne(const std::shared_ptr<Flight>& flight);
  void Finish(const std::shared_ptr<Flight>& flight);

  engine::Handle<engine::ParticleSystem> m_Particles;
  engine::Handle<TargetedParticleSpawner> m_Spawner;
  std::vector<std::shared_ptr<Flight>> m_Flights;
};

}  // namespace foundation
