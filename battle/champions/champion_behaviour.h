#pragma once
// How a champion behaves in battle: it walks, stops in front of what it detects, and attacks
// once its cooldown is over; its health and cooldown bars.
//
//   Walking ⇄ Idling by detection; either → Attacking when the cooldown is over and a target
//   is detected; Attacking → Idling when the attack timeline ends; Dying is final.

#include <functional>
#include <memory>
#include <vector>

#include "battle/champions/champion_attacks.h"
#include "battle/champions/champion_timeline.h"
#include "engine/ui/color.h"

namespace battle {

struct MovementOpti;

// The attack cooldown's fill, full colour once the champion can attack again.
class ChampionCooldownBar {
 public:
  engine::Color m_FillingColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color m_FilledColor{1.0f, 0.8f, 0.0f, 1.0f};

  void SetFactor(float factor);
  float Fill() const { return m_Fill; }
  const engine::Color& Color() const { return m_Color; }

 private:
  float m_Fill = 1.0f;
  engine::Color m_Color = m_FilledColor;
};

// Life shown at once in a colour from red to green; a background fill follows after a delay.
class ChampionHealthBar {
 public:
  float m_BackgroundBarShrinkingDelay = 0.5f;
  engine::Color m_LowHealthColor{1.0f, 0.0f, 0.0f, 1.0f};
  engine::Color m_MiddleHealthColor{1.0f, 1.0f, 0.0f, 1.0f};
  engine::Color m_FullHealthColor{0.0f, 1.0f, 0.0f, 1.0f};

  void Init(float factor);
  void SetFactor(float factor);
  void Update(float deltaTime);
  float Fill() const { return m_Fill; }
  float BackgroundFill() const { return m_BackgroundCurrentFactor; }
  const engine::Color& Color() const { return m_Color; }

 private:
  float m_Fill = 1.0f;
  engine::Color m_Color = m_FullHealthColor;
  float m_BackgroundShrinkingElapsedDelay = 0.0f;
  float m_BackgroundTargetFactor = 1.0f;
  float m_BackgroundCurrentFactor = 1.0f;
  float m_BackgroundFactorVelocity = 0.0f;
};

class ChampionBehaviourBase {
 public:
  virtual ~ChampionBehaviourBase() = default;
  virtual void Init(int championLevel, const ChampionContext& context,
                    std::shared_ptr<UnitOpti> unit, std::shared_ptr<MovementOpti> movement,
                    AnimationDirection animationDirection, ChampionCooldownBar* cooldownBar) = 0;
  virtual void Deinit() = 0;
  virtual void UpdateBehaviour(float deltaTime) = 0;
  virtual void Die(std::function<void()> onDeathFinished) = 0;
  virtual void SetAnimationDirection(AnimationDirection direction) = 0;
};

class ChampionBehaviourSimple final : public ChampionBehaviourBase {
 public:
  enum class State { Idling = 0, Walking = 1, Attacking = 2, Dying = 3 };

  ChampionBehaviourSimple(ChampionStatePlayableDirector idle, ChampionStatePlayableDirector walk,
                          ChampionStatePlayableDirector attack, ChampionStatePlayableDirector death);

  bool m_StopWalkingWhenUnitsDetected = true;
  bool m_StopWalkingWhenStructureDetected = true;
  float m_AttackCooldown = 1.0f;
  ChampionTargetDetector m_ChampionTargetDetector;
  std::unique_ptr<ChampionAttackController> m_ChampionAttackController;
  std::vector<std::unique_ptr<ChampionPassiveController>> m_ChampionPassiveControllers;
  // A timeline marker other than the attack's hit (the champion gone from view).
  std::function<void(const std::string&)> m_OnMarker;

  void Init(int championLevel, const ChampionContext& context, std::shared_ptr<UnitOpti> unit,
            std::shared_ptr<MovementOpti> movement, AnimationDirection animationDirection,
            ChampionCooldownBar* cooldownBar) override;
  void Deinit() override;
  void UpdateBehaviour(float deltaTime) override;
  void Die(std::function<void()> onDeathFinished) override;
  void SetAnimationDirection(AnimationDirection direction) override;
  // The attack's hit (the attack timeline's marker).
  void ExecuteAttack();

  State CurrentState() const { return m_State; }
  float ElapsedAttackCooldown() const { return m_ElapsedAttackCooldown; }
  float AttackCooldownFactor() const;
  const ChampionStatePlayableDirector* CurrentTimeline() const { return m_CurrentStateDirector; }

 private:
  void EnterState(State state);
  void PlayTimeline(ChampionStatePlayableDirector& timeline, std::function<void()> onFinished);
  void OnMarker(const std::string& name);

  ChampionStatePlayableDirector m_IdleTimeline;
  ChampionStatePlayableDirector m_WalkTimeline;
  ChampionStatePlayableDirector m_AttackTimeline;
  ChampionStatePlayableDirector m_DeathTimeline;
  float m_ElapsedAttackCooldown = 0.0f;
  ChampionCooldownBar* m_CooldownBar = nullptr;
  ChampionContext m_Context;
  std::shared_ptr<UnitOpti> m_Unit;
  std::shared_ptr<MovementOpti> m_Movement;
  AnimationDirection m_Direction = AnimationDirection::TOP;
  State m_State = State::Walking;
  ChampionStatePlayableDirector* m_CurrentStateDirector = nullptr;
  bool m_Enabled = false;
};

}  // namespace battle
