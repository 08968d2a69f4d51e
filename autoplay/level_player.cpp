#include "level/cannon/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/pointer_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_generator.h"
#include "level/lane/gate.h"

namespace level {

void ScriptedPlayer::SetDependencies(engine::PointerSource* pointer, GameInput* input,
                                     HumanPlayer* player, TargetFinder finder) {
  m_Pointer = pointer;
  m_Input = input;
  m_Player = player;
  m_Finder = std::move(finder);
}

void ScriptedPlayer::Lift() {
  if (m_Pointer && m_Pointer->IsDown()) m_Pointer->Release();
}

void ScriptedPlayer::Update() {
  if (!m_Pointer) return;
  GameInput* input = m_Input.Get();
  HumanPlayer* player = m_Player.Get();
  if (!input || !player || input->IsDisabled) {
    Lift();
    m_TappedSinceEnabled = false;
    return;
  }
  if (m_Mode == Mode::Lose) {
    // One tap wakes the chunk's enemies; then the finger stays off and the cannon is silent.
    if (!m_TappedSinceEnabled && !m_Pointer->IsDown()) {
      m_Pointer->Press(m_RestPoint);
      ++m_Touches;
      m_TappedSinceEnabled = true;
    } else {
      Lift();
    }
    return;
  }
  if (!m_Pointer->IsDown()) {
    m_Pointer->Press(m_RestPoint);
    ++m_Touches;
    return;
  }
  if (ShootFever* fever = player->GetShootFever(); fever && fever->IsFeverFull()) {
    Lift();  // the fever shot leaves on the release
    return;
  }
  const engine::Transform& physic = player->PhysicTransform();
  std::optional<engine::Vector3> target =
      m_Finder ? m_Finder(physic.Position()) : std::optional<engine::Vector3>{};
  if (!target) return;
  // Where the target is along the carrier's sideways axis, and how far a pixel of finger
  // movement takes the carrier (the input plane's world x per pixel).
  const engine::Transform* parent = physic.Parent();
  const float targetX = parent ? parent->InverseTransformPoint(*target).x : target->x;
  // The movement already queued counts as made, or the drag would overshoot.
  const float dx = targetX - (physic.LocalPosition().x + player->BufferedMovement().x);
  if (std::fabs(dx) < m_Tolerance) return;
  const engine::Vector2 at = m_Pointer->Position();
  const float perPixel = (player->PlanePoint({at.x + 1.0f, at.y, 0.0f}).x -
                          player->PlanePoint({at.x, at.y, 0.0f}).x) *
                         player->m_InputSensitivity;
  if (!(std::fabs(perPixel) > 1e-6f) || !std::isfinite(perPixel)) return;
  const float pixels = std::clamp(dx / perPixel, -m_MaxPixelsPerFrame, m_MaxPixelsPerFrame);
  const float x = at.x + pixels;
  if (x < 0.0f || x > m_ScreenWidth) {
    Lift();  // out of room: touch again at the rest point
    return;
  }
  m_Pointer->MoveTo({x, at.y});
}

ScriptedPlayer::TargetFinder NearestTargetFinder(const LevelGenerator* generator) {
  engine::Handle<const LevelGenerator> handle(generator);
  return [handle](engine::Vector3 from) -> std::optional<engine::Vector3> {
    const LevelGenerator* g = handle.Get();
    LevelChunk* chunk = g ? g->CurrentChunk() : nullptr;
    LevelDesignChunk* ld = chunk ? chunk->LDChunk() : nullptr;
    if (!ld) return std::nullopt;
    std::optional<engine::Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](const engine::Component* c) {
      if (!c || !c->IsActiveAndEnabled()) return;
      const engine::Vector3 p = c->GetTransform().Position();
      const float d = engine::Vector3::Distance(p, from);
      if (d < bestDistance) {
        bestDistance = d;
        best = p;
      }
    };
    // The gate that multiplies most comes first (the nearer of equals): shots through it make
    // the biggest crowd. Without gates, the nearest base or lane element.
    const Gate* bestGate = nullptr;
    for (const Effector* e : ld->m_Effectors) {
      const auto* gate = dynamic_cast<const Gate*>(e);
      if (!gate || !gate->IsActiveAndEnabled() || !gate->IsActive()) continue;
      if (!bestGate || gate->CurrentMultiplier() > bestGate->CurrentMultiplier() ||
          (gate->CurrentMultiplier() == bestGate->CurrentMultiplier() &&
           engine::Vector3::Distance(gate->GetTransform().Position(), from) <
               engine::Vector3::Distance(bestGate->GetTransform().Position(), from))) {
        bestGate = gate;
      }
    }
    if (bestGate) return bestGate->GetTransform().Position();
    for (const Opponent* o : ld->Opponents) consider(o);
    for (const Effector* e : ld->m_Effectors) consider(e);
    return best;
  };
}

}  // namespace level
