#pragma once
// A moving front that kills every enemy unit behind it (and up to m_ClearDistance ahead),
// used when the player is revived. The front starts at its recorded local position after
// m_InitialDelay, with a revive effect on the player's cannon, and speeds up as it goes; the
// speed it reached is where the next wave starts.
//
//   wave.TriggerPlayerClearWave([&] { revived = true; });

#include <functional>

#include "battle/defence/i_player_defence.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace battle {

class GameController;

class PlayerClearWave : public engine::Component, public IPlayerClearWave {
 public:
  explicit PlayerClearWave(GameController& controller);

  // Designer data, set before the component wakes.
  engine::Handle<engine::Transform> m_MovingTransform;
  float m_MoveSpeed = 40.0f;
  float m_MoveAcceleration = 1.0f;
  float m_ClearDistance = 4.0f;
  float m_MaxReach = 60.0f;
  float m_InitialDelay = 0.8f;
  engine::Handle<engine::GameObject> m_ReviveCannonFX;
  // The human player's physics body, where the revive effect shows.
  engine::Handle<engine::Transform> m_Player;

  void Awake() override;

  // IPlayerClearWave. A wave already running is replaced; its callback is not run.
  void TriggerPlayerClearWave(std::function<void()> onWaveFinished) override;

  bool IsRunning() const { return m_Wave.IsRunning(); }

 private:
  engine::Routine WaveSequence(std::function<void()> onWaveFinished);

  GameController& m_Controller;
  engine::Vector3 m_InitialLocalPosition;
  engine::RoutineHandle m_Wave;
};

}  // namespace battle
