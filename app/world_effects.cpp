/*
 * Compares successive world snapshots and successive cameras, and turns the differences into
 * effects, sounds and eased cuts. Update ages the pool, matches units by id against the previous
 * call's map, starts puffs and flashes in a ring of slots, then appends what is live to
 * world.effects. Follow works on its own: it measures the target camera's jump since its previous
 * call and blends from the view last drawn. Both keep state between calls, so they are meant to
 * run once per drawn frame.
 */
#include "app/world_effects.h"

#include <algorithm>
#include <cmath>

#include "app/game_sounds.h"
#include "engine/audio/audio_middleware.h"

namespace app {

namespace {

bool NearGate(const WorldSnapshot& world, engine::Vector3 p, const WorldSnapshot::Element** gate) {
  for (const WorldSnapshot::Element& e : world.elements) {
    const bool isGate = e.kind == WorldSnapshot::Element::Kind::Gate ||
                        e.kind == WorldSnapshot::Element::Kind::SuperGate ||
                        e.kind == WorldSnapshot::Element::Kind::PowerUpGate;
    if (!isGate) continue;
    // The reach is half the width plus 0.5 sideways and 2.5 along z, so a gate 4 wide takes units
    // up to 2.5 from its centre. The first match wins, and the pointer refers into world.elements.
    if (std::fabs(p.x - e.position.x) <= e.width * 0.5f + 0.5f && std::fabs(p.z - e.position.z) <= 2.5f) {
      *gate = &e;
      return true;
    }
  }
  return false;
}

engine::Color GateColor(WorldSnapshot::Element::Kind kind) {
  switch (kind) {
    case WorldSnapshot::Element::Kind::SuperGate:
      return {1.0f, 0.85f, 0.3f};
    case WorldSnapshot::Element::Kind::PowerUpGate:
      return {0.8f, 0.55f, 1.0f};
    default:
      return {0.5f, 0.95f, 1.0f};
  }
}

}  // namespace

void WorldEffects::Start(WorldSnapshot::Effect effect, float lifetime, float rise) {
  Slot& slot = m_Pool[m_Next];
  m_Next = (m_Next + 1) % kCapacity;
  slot = Slot{effect, lifetime, rise, true};
}

void WorldEffects::Update(WorldSnapshot& world, float dt) {
  // Age what lives.
  for (Slot& s : m_Pool) {
    if (!s.live) continue;
    s.effect.age += dt / s.lifetime;
    s.effect.position.y += s.rise * dt;
    if (s.effect.age >= 1.0f) s.live = false;
  }
  int deaths = 0;
  int copies = 0;
  m_Now.clear();
  // After a frame with no units there is nothing to compare with, so the units are just recorded;
  // otherwise a starting crowd would flash as copies.
  const bool first = m_Last.empty();
  for (const WorldSnapshot::Unit& u : world.units) {
    if (u.id == 0) continue;
    m_Now[u.id] = u.dead;
    if (first) continue;
    const auto before = m_Last.find(u.id);
    if (u.dead && before != m_Last.end() && !before->second) {
      // The count goes on past the cap, so m_Deaths includes deaths that got no puff.
      if (deaths++ < kMaxNewPerFrame) {
        const engine::Color team = engine::render::Lighter(UnitColor(u.team, u.type), 0.6f);
        Start({WorldSnapshot::Effect::Kind::Puff, u.position + engine::Vector3{0.0f, u.radius, 0.0f},
               u.radius * 4.0f, 0.0f, team},
              kPuffSeconds, 1.2f);
      }
    } else if (!u.dead && (before == m_Last.end() || before->second)) {
      const WorldSnapshot::Element* gate = nullptr;
      // The gate test comes first, so units appearing elsewhere are not counted as copies.
      if (NearGate(world, u.position, &gate) && copies++ < kMaxNewPerFrame) {
        Start({WorldSnapshot::Effect::Kind::Spark, u.position + engine::Vector3{0.0f, u.radius, 0.0f},
               u.radius * 5.0f, 0.0f, GateColor(gate->kind)},
              kFlashSeconds, 0.6f);
      }
    }
  }
  std::swap(m_Last, m_Now);
  m_Deaths += deaths;
  m_Copies += copies;
  if (m_Sounds) {
    if (deaths > 0) m_Sounds->Play(kUnitDeathEvent);
    if (copies > 0) m_Sounds->Play(kGateCopyEvent);
  }
  for (const Slot& s : m_Pool) {
    if (s.live) world.effects.push_back(s.effect);
  }
}

std::size_t WorldEffects::Live() const {
  return static_cast<std::size_t>(std::count_if(m_Pool.begin(), m_Pool.end(), [](const Slot& s) { return s.live; }));
}

game::RenderCamera CameraBlend::Follow(const game::RenderCamera& target, float dt) {
  // m_Last and m_LastTarget are set together at the end, so m_Last holds a value in here.
  if (m_LastTarget) {
    // A cut is the game's camera jumping, not the drawn one catching up.
    const engine::Vector3 d = target.Position - m_LastTarget->Position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float turned = engine::Quaternion::Angle(target.Rotation, m_LastTarget->Rotation);
    if (distance >= kMaxBlendDistance) {
      m_From.reset();
    } else if (distance >= kCutDistance || turned >= kCutDegrees) {
      // From what was drawn last, even in the middle of another blend.
      m_From = *m_Last;
      m_Elapsed = 0.0f;
    }
  }
  game::RenderCamera drawn = target;
  if (m_From && m_Elapsed < kBlendSeconds) {
    m_Elapsed += dt;
    const float t = std::clamp(m_Elapsed / kBlendSeconds, 0.0f, 1.0f);
    // Smoothstep: 0.15 s into the blend t is 0.25 and eased is about 0.156, so the glide starts
    // and ends gently.
    const float eased = t * t * (3.0f - 2.0f * t);
    drawn.Position = engine::Vector3::LerpUnclamped(m_From->Position, target.Position, eased);
    drawn.Rotation = engine::Quaternion::Slerp(m_From->Rotation, target.Rotation, eased);
    drawn.FieldOfView = m_From->FieldOfView + (target.FieldOfView - m_From->FieldOfView) * eased;
  }
  m_Last = drawn;
  m_LastTarget = target;
  return drawn;
}

}  // namespace app
