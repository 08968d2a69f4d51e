#pragma once
// An enemy cannon carrier of an AI chunk: the brain moves it sideways at random and makes it
// fire its whole charge. Its shot is the cannon's own (given by whoever builds the carrier);
// without one it only keeps its pending movement.
//
// Authored fields, kept for the chunk's designers: "m_Team", "m_CannonId", "m_ShotsPerSecond",
// "m_Accuracy".

#include <string>

#include <nlohmann/json.hpp>

#include "battle/core/battle_math.h"
#include "battle/opponents/i_opponent.h"
#include "engine/event.h"

namespace engine {
class Time;
}

namespace battle {

class IOpponentCrowd;

// The carrier's shot as the brain drives it.
class IAIPlayerShot {
 public:
  virtual ~IAIPlayerShot() = default;
  virtual void SetCrowdController(IOpponentCrowd* crowd) = 0;
  virtual void ForceInputDown() = 0;
  virtual void ForceInputUp() = 0;
  virtual void StartCharge() = 0;
  virtual void FireAllUnits() = 0;
  virtual void SetCurrentChargeSpeedMultiplier(float multiplier) = 0;
};

class AIPlayer : public IAIPlayer {
 public:
  static constexpr float kLaunchDelay = 0.5f;

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Update() override;
  void OnDestroy() override { OnGone(*this); }

  void SetShot(IAIPlayerShot* shot) { m_Shot = shot; }
  void SetCrowd(IOpponentCrowd* crowd);
  // Presses and charges its shot half a second later (a launch still pending is replaced).
  void Launch() override;
  // Drops a pending launch and releases the shot.
  void Stop() override;
  void StartCharge();
  void FireAllUnits();
  void SetChargeSpeedMultiplier(float multiplier);

  // The sideways step the carrier moves by, in its local frame.
  void SetMovement(const Vector3& movement) { m_Movement = movement; }
  const Vector3& PendingMovement() const { return m_Movement; }
  bool IsLaunchPending() const { return m_LaunchPending; }
  int TeamId() const { return m_Team; }

  // Ticks the launch delay by dt seconds (the scene calls it with the frame's scaled delta).
  void Advance(float dt);

  // As its object is destroyed: whoever holds it lets go.
  engine::Event<void(AIPlayer&)> OnGone;

 private:
  const engine::Time* m_Time = nullptr;
  IAIPlayerShot* m_Shot = nullptr;
  IOpponentCrowd* m_Crowd = nullptr;
  Vector3 m_Movement{};
  bool m_LaunchPending = false;
  float m_LaunchRemaining = 0.0f;
  int m_Team = 1;
  std::string m_CannonId;
  float m_ShotsPerSecond = 0.0f;
  float m_Accuracy = 0.0f;
};

}  // namespace battle
