#pragma once
// The built-in player of a headless run: frame by frame it touches the screen, drags the
// carrier sideways toward the nearest target of the current chunk (a live opponent or a lane
// element) and holds to fire; it lifts the finger when the fever is full so that the fever shot
// leaves, and whenever the drag would leave the screen (touching again at the rest point next
// frame). It only plays while the level input is enabled. In the losing mode it taps once
// each time the input is given back (the first touch of a chunk wakes its enemies) and then
// keeps its finger off, so the cannon stops firing and the enemies walk to the defence line.
//
//   ScriptedPlayer& bot = go.AddComponent<ScriptedPlayer>();
//   bot.SetDependencies(&pointer, &input, &humanPlayer, NearestTargetFinder(generator));

#include <functional>
#include <optional>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class PointerSource;
}

namespace level {

class GameInput;
class HumanPlayer;
class LevelGenerator;

class ScriptedPlayer : public engine::Component {
 public:
  enum class Mode { Win, Lose };
  // The world position to aim at, seen from a point, or none.
  using TargetFinder = std::function<std::optional<engine::Vector3>(engine::Vector3 from)>;

  // Where a touch begins, in screen pixels.
  engine::Vector2 m_RestPoint{540.0f, 480.0f};
  float m_ScreenWidth = 1080.0f;
  // The farthest the finger moves in one frame.
  float m_MaxPixelsPerFrame = 40.0f;
  // Closer than this (world units) the carrier is on target.
  float m_Tolerance = 0.05f;

  void SetDependencies(engine::PointerSource* pointer, GameInput* input, HumanPlayer* player,
                       TargetFinder finder);
  void SetTargetFinder(TargetFinder finder) { m_Finder = std::move(finder); }
  void SetMode(Mode mode) { m_Mode = mode; }
  Mode GetMode() const { return m_Mode; }

  void Update() override;

  int Touches() const { return m_Touches; }

 private:
  void Lift();

  engine::PointerSource* m_Pointer = nullptr;
  engine::Handle<GameInput> m_Input;
  engine::Handle<HumanPlayer> m_Player;
  TargetFinder m_Finder;
  Mode m_Mode = Mode::Win;
  int m_Touches = 0;
  bool m_TappedSinceEnabled = false;
};

// The nearest active opponent or lane element of the generator's current chunk.
// The current chunk's gate that multiplies most (the nearest of equals), else its nearest live
// opponent or lane element.
ScriptedPlayer::TargetFinder NearestTargetFinder(const LevelGenerator* generator);

}  // namespace level
