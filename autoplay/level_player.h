#pragma once
// The scripted player in a level: frame by frame it touches the screen, drags the carrier
// sideways toward the nearest target of the current chunk (a live opponent or a lane element)
// and holds to fire; once the fever is full it lifts the finger as soon as the carrier is in
// line with the target (or after a second at most) so that the fever shot leaves there, and
// whenever the drag would leave the screen (touching again at the rest point next frame).
// It only plays while the level input is enabled, and only with its hand: the touches take the
// device input's road as a person's do. In the losing mode it taps once each time the input is
// given back (the first touch of a chunk wakes its enemies) and then keeps its finger off, so
// the cannon stops firing and the enemies walk to the defence line.
//
// To win it also uses the champion's ultimate as a person does: a few times a second it looks
// at the game screen, taps the ultimate's button once it acts, and taps the aiming area that
// then covers the screen (the ultimate lands at the middle of the view).
//
//   LevelPlayer& bot = go.AddComponent<LevelPlayer>();
//   bot.SetDependencies(&hand, &input, &humanPlayer, NearestTargetFinder(generator));

#include <functional>
#include <optional>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace level {
class GameInput;
class HumanPlayer;
class LevelGenerator;
}  // namespace level

namespace autoplay {

class Hand;

class LevelPlayer : public engine::Component {
 public:
  enum class Mode { Win, Lose };
  // The world position to aim at, seen from a point, or none.
  using TargetFinder = std::function<std::optional<engine::Vector3>(engine::Vector3 from)>;

  // Where a touch begins, as a share of the screen's width and height (from the bottom left).
  engine::Vector2 m_RestPoint{0.5f, 0.25f};
  // The farthest the finger moves in one frame, as a share of the screen's width.
  float m_MaxShareOfWidthPerFrame = 40.0f / 1080.0f;
  // Closer than this (world units) the carrier is on target.
  float m_Tolerance = 0.05f;
  // With the fever full, the shot leaves once the carrier is this close to the target's line
  // (world units across the lane), or after this many frames.
  float m_FeverAimTolerance = 0.5f;
  int m_FeverAimFrames = 60;

  void SetDependencies(Hand* hand, level::GameInput* input, level::HumanPlayer* player,
                       TargetFinder finder);
  void SetTargetFinder(TargetFinder finder) { m_Finder = std::move(finder); }
  void SetMode(Mode mode) { m_Mode = mode; }
  Mode GetMode() const { return m_Mode; }

  void Update() override;

  int Touches() const { return m_Touches; }

 private:
  void Lift();
  void Touch();
  // True when the hand went to the ultimate's button or aiming area this frame.
  bool UseUltimate();

  Hand* m_Hand = nullptr;
  engine::Handle<level::GameInput> m_Input;
  engine::Handle<level::HumanPlayer> m_Player;
  TargetFinder m_Finder;
  Mode m_Mode = Mode::Win;
  int m_Touches = 0;
  bool m_TappedSinceEnabled = false;
  // Frames to the next look at the ultimate's widgets (a look reads the screen).
  int m_UltimateLookIn = 0;
  // The finger is this player's (not a tap the flow made between levels).
  bool m_Holding = false;
  // Frames the fever has been full while the carrier was brought in line.
  int m_FeverFullFrames = 0;
};

// The current chunk's gate that multiplies most (the nearest of equals), else its nearest live
// opponent or lane element.
LevelPlayer::TargetFinder NearestTargetFinder(const level::LevelGenerator* generator);

}  // namespace autoplay
