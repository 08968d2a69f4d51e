#pragma once
// The rival base in the last arena of a level, as the level's end sequence sees it. The base
// (home::DioramaObstacle) learns its shield from the match; the end sequence reads it to choose
// the reward mode and to show the base as protected, then turns the base into the attack
// target.

namespace home {

class IDioramaObstacle {
 public:
  virtual ~IDioramaObstacle() = default;
  // False until the match has named a shielded rival.
  virtual bool IsShielded() const = 0;
  // The attack on the base begins: the base registers with the simulation as a target.
  virtual void OnEndLevelSequenceStarted() = 0;
};

}  // namespace home
