#pragma once
// A particle system: bursts of particles that live for their lifetime, optionally flying from
// a start to a target position over that lifetime, with an event per particle when its life
// ends (it has arrived) and one when the last particle of the system is gone. A window's
// renderer draws each particle as the named sprite of its atlas, `size` across, tinted by
// `color` and fading out with its age (inside a canvas in the canvas's pixels, elsewhere in
// the world). Particles can be
// read and written in bulk (with two custom data slots) for code that steers them itself.
//
//   auto& ps = go.AddComponent<engine::ParticleSystem>();
//   ps.OnParticleArrived.Add([&](const engine::Particle&) { ++coins; });
//   ps.OnAllParticlesDone.Add([&] { done = true; });
//   ps.EmitToward({100, 200, 0}, {900, 1800, 0}, 5);   // five particles, 5 arrivals, 1 done

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/color.h"

namespace engine {

struct ParticleCustomData {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  std::uint32_t randomSeed = 0;
  ParticleCustomData custom1;
  ParticleCustomData custom2;
  // Built-in steering: from `start` to `target` over the lifetime, when hasTarget.
  bool hasTarget = false;
  Vector3 start;
  Vector3 target;
  // 0 at birth, 1 at the end of its life.
  float NormalizedAge() const {
    return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
  }
};

class ParticleSystem final : public Component {
 public:
  void Load(const nlohmann::json& data) override;
  struct EmitParams {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = -1.0f;  // < 0: the system's default
    bool hasTarget = false;
    Vector3 target;
  };

  // Settings.
  float startLifetime = 1.0f;
  int maxParticles = 1000;  // emissions beyond it are dropped
  // Room made for the particles when the system wakes (at most maxParticles).
  static constexpr int kInitialCapacity = 128;
  bool useUnscaledTime = false;
  // How it is drawn: a sprite of the atlas (empty: a plain glow), its size (pixels in a
  // canvas, hundredths of a world unit elsewhere) and tint.
  std::string sprite;
  float size = 40.0f;
  Color color = Color::White();
  // Progress along start -> target for a normalised age (linear when empty).
  std::function<float(float)> steering;

  void Emit(const EmitParams& params, int count);
  // `count` particles at the object's position, at rest.
  void Emit(int count);
  // A burst from `from` to `to`; every particle arrives when its life ends.
  void EmitToward(Vector3 from, Vector3 to, int count, float lifetime = -1.0f);

  // Removes every particle without any event.
  void Clear();
  // Stopped systems do not age their particles.
  void Play() { m_Playing = true; }
  void Pause() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }
  bool IsAlive() const { return !m_Particles.empty(); }

  int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
  const std::vector<Particle>& Particles() const { return m_Particles; }
  // Bulk access: copies out, and writes back the first `count` (extra entries are ignored;
  // a particle given remainingLifetime <= 0 ends at the next step).
  int GetParticles(std::vector<Particle>& out) const;
  void SetParticles(const std::vector<Particle>& in, int count);

  void SetRandomSeed(std::uint32_t seed) { m_Random.seed(seed); }
  std::uint64_t EmittedTotal() const { return m_Emitted; }

  // Ages every particle by dt seconds (Update does it with the frame's scaled or unscaled
  // time): moves it, and ends those whose life is over.
  void Simulate(float dt);
  void Awake() override;
  void Update() override;

  // A particle's life ended (it sits on its target, when it had one).
  Event<void(const Particle&)> OnParticleArrived;
  // The last particle ended (not raised by Clear).
  Event<void()> OnAllParticlesDone;

 private:
  void ReserveRoom();

  std::vector<Particle> m_Particles;
  // The particles that ended in the last step, kept for their storage.
  std::vector<Particle> m_Arrived;
  std::mt19937 m_Random{4242u};
  std::uint64_t m_Emitted = 0;
  bool m_Playing = true;
};

}  // namespace engine
