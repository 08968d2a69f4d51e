#pragma once
// Two helpers designers put beside gates: one shuffles the multipliers of a group of gates
// when it starts (special gates keep theirs), the other drops a gate to the ground.
//
// Authored fields: GateMultiplierShuffle "m_Gates" (paths of gate objects below it) and
// "m_ShuffleOnEnable" (true); GateMover "m_Gate" (path of the object to drop, its own object
// when unset) and "m_AnimationMultiplier" (1).

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace foundation {
class IRandomSource;
}

namespace level {

class Gate;

class GateMultiplierShuffle : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Start() override;

  void SetGates(std::vector<Gate*> gates) { m_Gates = std::move(gates); }
  // The multipliers of the listed gates that are not special, shuffled among those gates.
  void ShuffleMultipliers();
  bool m_ShuffleOnEnable = true;

 private:
  std::vector<Gate*> m_Gates;
  std::vector<std::string> m_GatePaths;
  foundation::IRandomSource* m_Random = nullptr;
};

class GateMover : public engine::Component {
 public:
  // The physics settings' gravity along y.
  static constexpr float kGravityY = -9.81f;

  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void Update() override;

  // The gate falls: its speed grows by the acceleration times the frame time every frame and is
  // added to its height once per frame, until it reaches the ground (height 0, exactly).
  void MoveToGround();
  bool IsFalling() const { return m_Falling; }
  float m_AnimationMultiplier = 1.0f;

 private:
  std::string m_GatePath;
  engine::Transform* m_Gate = nullptr;
  float m_Speed = 0.0f;
  bool m_Falling = false;
};

}  // namespace level
