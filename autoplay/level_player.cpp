#include "autoplay/level_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autoplay/hand.h"
#include "battle/champions/champion_ultimate_bar.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_generator.h"
#include "level/lane/gate.h"
#include "online/match_widgets.h"

namespace autoplay {

namespace {
// A look at the ultimate's widgets every quarter of a second.
constexpr int kUltimateLookFrames = 15;
}  // namespace

using level::Effector;
using level::Gate;
using level::LevelChunk;
using level::LevelDesignChunk;
using level::LevelGenerator;
using level::Opponent;

void LevelPlayer::SetDependencies(Hand* hand, level::GameInput* input, level::HumanPlayer* player,
                                  TargetFinder finder) {
  m_Hand = hand;
  m_Input = input;
  m_Player = player;
  m_Finder = std::move(finder);
}

void LevelPlayer::Lift() {
  if (m_Holding && m_Hand) m_Hand->Up();
  m_Holding = false;
}

void LevelPlayer::Touch() {
  const engine::Vector2 screen = m_Hand->ScreenSize();
  m_Hand->Down({screen.x * m_RestPoint.x, screen.y * m_RestPoint.y});
  m_Holding = true;
  ++m_Touches;
}

bool LevelPlayer::UseUltimate() {
  if (m_Mode != Mode::Win || m_UltimateLookIn-- > 0) return false;
  m_UltimateLookIn = kUltimateLookFrames;
  for (const char* widget : {battle::UltimateHud::kAreaName, battle::UltimateHud::kButtonName}) {
    if (!m_Hand->CanTap(widget)) continue;
    Lift();
    m_Hand->Tap(widget);
    m_TappedSinceEnabled = false;
    return true;
  }
  return false;
}

void LevelPlayer::Update() {
  if (!m_Hand) return;
  if (UseUltimate()) return;
  level::GameInput* input = m_Input.Get();
  level::HumanPlayer* player = m_Player.Get();
  if (!input || !player || input->IsDisabled) {
    Lift();
    m_TappedSinceEnabled = false;
    return;
  }
  if (m_Holding && !m_Hand->IsDown()) m_Holding = false;  // the hand tapped elsewhere meanwhile
  if (m_Mode == Mode::Lose) {
    // One tap wakes the chunk's enemies; then the finger stays off and the cannon is silent.
    if (!m_TappedSinceEnabled && !m_Holding) {
      Touch();
      m_TappedSinceEnabled = true;
    } else {
      Lift();
    }
    return;
  }
  if (!m_Holding) {
    Touch();
    return;
  }
  const level::ShootFever* fever = player->GetShootFever();
  m_FeverFullFrames = fever && fever->IsFeverFull() ? m_FeverFullFrames + 1 : 0;
  const engine::Transform& physic = player->PhysicTransform();
  std::optional<engine::Vector3> target =
      m_Finder ? m_Finder(physic.Position()) : std::optional<engine::Vector3>{};
  // Where the target is along the carrier's sideways axis, and how far a pixel of finger
  // movement takes the carrier (the ground under the finger, across the lane, per pixel).
  const engine::Transform* parent = physic.Parent();
  const float targetX = !target ? 0.0f : parent ? parent->InverseTransformPoint(*target).x : target->x;
  // The movement already queued counts as made, or the drag would overshoot.
  const float dx = targetX - (physic.LocalPosition().x + player->BufferedMovement().x);
  // The fever shot (a giant, a champion) leaves on the release: first in line with the target,
  // as a person brings it in front of what it must stop, but not held back for long.
  if (m_FeverFullFrames > 0 &&
      (!target || std::fabs(dx) < m_FeverAimTolerance || m_FeverFullFrames > m_FeverAimFrames)) {
    Lift();
    m_FeverFullFrames = 0;
    return;
  }
  if (!target || std::fabs(dx) < m_Tolerance) return;
  const engine::Vector2 at = m_Hand->Position();
  const float perPixel =
      player->DragSideways({at.x, at.y, 0.0f}, {at.x + 1.0f, at.y, 0.0f}) * player->m_InputSensitivity;
  if (!(std::fabs(perPixel) > 1e-6f) || !std::isfinite(perPixel)) return;
  const float width = m_Hand->ScreenSize().x;
  const float most = m_MaxShareOfWidthPerFrame * width;
  const float pixels = std::clamp(dx / perPixel, -most, most);
  const float x = at.x + pixels;
  if (x < 0.0f || x > width) {
    Lift();  // out of room: touch again at the rest point
    return;
  }
  m_Hand->Move({x, at.y});
}

namespace {

// Which rival's flag the chunk's enemy bases fly, as the player sees it beside them: one line.
void ReportFlag(const LevelDesignChunk& ld) {
  for (const Opponent* o : ld.Opponents) {
    const auto* flag =
        o ? o->GetGameObject().GetComponent<online::OpponentFlagController>() : nullptr;
    const engine::ui::Image* image = flag ? flag->m_PlayerProfileFlag.Get() : nullptr;
    if (!image || !image->GetGameObject().ActiveSelf()) continue;
    const engine::ui::Text* name = flag->m_PlayerName.Get();
    engine::log::Info("Autoplay: the enemy base {} flies {}'s flag", o->GetGameObject().Name(),
                      name ? name->GetText() : "?");
    return;
  }
}

}  // namespace

LevelPlayer::TargetFinder NearestTargetFinder(const LevelGenerator* generator) {
  engine::Handle<const LevelGenerator> handle(generator);
  engine::Handle<const LevelDesignChunk> reported;
  return [handle, reported](engine::Vector3 from) mutable -> std::optional<engine::Vector3> {
    const LevelGenerator* g = handle.Get();
    LevelChunk* chunk = g ? g->CurrentChunk() : nullptr;
    LevelDesignChunk* ld = chunk ? chunk->LDChunk() : nullptr;
    if (!ld) return std::nullopt;
    if (reported.Get() != ld) {
      reported = ld;
      ReportFlag(*ld);
    }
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

}  // namespace autoplay
