/*
 * Runs a champion as a state machine in which each state plays one timeline. UpdateBehaviour
 * counts the cooldown down, asks the detector for targets, picks the state, then updates the
 * passives and the current timeline. Timelines call back into the machine: the attack marker
 * triggers the hit, and the end of the attack restarts the cooldown. The two bars only keep fill
 * and colour values for display. Init must run first, and Deinit turns updates off again.
 */
#include "battle/champions/champion_behaviour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/core/movement_opti.h"
#include "battle/core/opti_records.h"

namespace battle {

namespace {

engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

constexpr float kBackgroundSmoothTime = 0.2f;

// A critically damped spring toward the target, as smooth-damp functions do.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x). With smooth time 0.2 and dt 0.02, x is 0.2 and e about 0.82; from 1
  // toward 0.5 at rest the result is about 0.991.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // A step past the target is pulled back onto it and the velocity dropped, so the bar never
  // swings round its goal.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------- bars

void ChampionCooldownBar::SetFactor(float factor) {
  m_Fill = std::clamp(factor, 0.0f, 1.0f);
  m_Color = factor >= 1.0f ? m_FilledColor : m_FillingColor;
}

void ChampionHealthBar::Init(float factor) {
  SetFactor(factor);
  m_BackgroundTargetFactor = m_BackgroundCurrentFactor = m_Fill;
  // SetFactor has just started the delay; a fresh bar has nothing to trail, so it is cancelled.
  m_BackgroundShrinkingElapsedDelay = 0.0f;
  m_BackgroundFactorVelocity = 0.0f;
}

void ChampionHealthBar::SetFactor(float factor) {
  m_Fill = std::clamp(factor, 0.0f, 1.0f);
  // Two halves meet at the middle colour: 0.25 is halfway from low to middle, 0.75 halfway from
  // middle to full.
  m_Color = m_Fill < 0.5f ? Lerp(m_LowHealthColor, m_MiddleHealthColor, 2.0f * m_Fill)
                          : Lerp(m_MiddleHealthColor, m_FullHealthColor, 2.0f * (m_Fill - 0.5f));
  m_BackgroundTargetFactor = m_Fill;
  // A running delay is not extended: with 0.5 s, hits at 0 and 0.3 s let the background move at
  // 0.5 s.
  if (m_BackgroundShrinkingElapsedDelay <= 0.0f) {
    m_BackgroundShrinkingElapsedDelay = m_BackgroundBarShrinkingDelay;
  }
}

void ChampionHealthBar::Update(float deltaTime) {
  m_BackgroundShrinkingElapsedDelay -= deltaTime;
  if (m_BackgroundShrinkingElapsedDelay > 0.0f) return;
  m_BackgroundCurrentFactor =
      SmoothDamp(m_BackgroundCurrentFactor, m_BackgroundTargetFactor, m_BackgroundFactorVelocity,
                 kBackgroundSmoothTime, deltaTime);
}

// ---------------------------------------------------------------- behaviour

ChampionBehaviourSimple::ChampionBehaviourSimple(ChampionStatePlayableDirector idle,
                                                 ChampionStatePlayableDirector walk,
                                                 ChampionStatePlayableDirector attack,
                                                 ChampionStatePlayableDirector death)
    : m_IdleTimeline(std::move(idle)),
      m_WalkTimeline(std::move(walk)),
      m_AttackTimeline(std::move(attack)),
      m_DeathTimeline(std::move(death)) {
  for (ChampionStatePlayableDirector* t :
       {&m_IdleTimeline, &m_WalkTimeline, &m_AttackTimeline, &m_DeathTimeline}) {
    // The callbacks hold this object's address, so it must not be moved or copied afterwards.
    t->m_OnMarker = [this](const std::string& name) { OnMarker(name); };
  }
}

void ChampionBehaviourSimple::OnMarker(const std::string& name) {
  if (name == ChampionStatePlayableDirector::kExecuteAttackMarker) {
    ExecuteAttack();
  } else if (m_OnMarker) {
    m_OnMarker(name);
  }
}

void ChampionBehaviourSimple::Init(int championLevel, const ChampionContext& context,
                                   std::shared_ptr<UnitOpti> unit,
                                   std::shared_ptr<MovementOpti> movement,
                                   AnimationDirection animationDirection,
                                   ChampionCooldownBar* cooldownBar) {
  m_Enabled = true;
  m_Context = context;
  m_CooldownBar = cooldownBar;
  m_Unit = std::move(unit);
  m_Movement = std::move(movement);
  m_Direction = animationDirection;
  if (m_ChampionAttackController) m_ChampionAttackController->Init(championLevel, context, m_Unit);
  for (auto& passive : m_ChampionPassiveControllers) {
    if (passive) passive->Init(championLevel, context, m_Unit);
  }
  // No wait at the start: the first update may already attack.
  m_ElapsedAttackCooldown = 0.0f;
  if (m_CooldownBar) m_CooldownBar->SetFactor(1.0f);
  m_CurrentStateDirector = nullptr;
  EnterState(State::Walking);
}

void ChampionBehaviourSimple::Deinit() {
  m_Enabled = false;
  m_Movement.reset();
  m_Unit.reset();
  if (m_CurrentStateDirector) m_CurrentStateDirector->Stop();
  m_CurrentStateDirector = nullptr;
  for (auto& passive : m_ChampionPassiveControllers) {
    if (passive) passive->Deinit();
  }
}

float ChampionBehaviourSimple::AttackCooldownFactor() const {
  if (m_AttackCooldown <= 0.0f) return 1.0f;
  // With a cooldown of 1 s and 0.25 s left this is 0.75. It can pass 1, as the remaining time goes
  // negative; the bar clamps it.
  return 1.0f - m_ElapsedAttackCooldown / m_AttackCooldown;
}

void ChampionBehaviourSimple::UpdateBehaviour(float deltaTime) {
  if (!m_Enabled) return;
  // While attacking or dying the cooldown stands still and no new state is chosen here.
  if (m_State == State::Idling || m_State == State::Walking) {
    m_ElapsedAttackCooldown -= deltaTime;
    if (m_CooldownBar) m_CooldownBar->SetFactor(AttackCooldownFactor());
    const ChampionTargetDetector::Detection d = m_ChampionTargetDetector.Detect(m_Context);
    const bool stop = (m_StopWalkingWhenUnitsDetected && d.Unit) ||
                      (m_StopWalkingWhenStructureDetected && d.Structure);
    // Attacking comes before stopping, and needs only a detection: the stop flags do not matter to
    // it.
    if (m_ElapsedAttackCooldown <= 0.0f && (d.Unit || d.Structure)) {
      EnterState(State::Attacking);
    } else if (stop && m_State == State::Walking) {
      EnterState(State::Idling);
    } else if (!stop && m_State == State::Idling) {
      EnterState(State::Walking);
    }
  }
  for (auto& passive : m_ChampionPassiveControllers) {
    if (passive) passive->UpdatePassive();
  }
  // After the choice above, so a timeline just entered advances in this frame; it may itself
  // change the state through its callbacks.
  if (m_CurrentStateDirector) m_CurrentStateDirector->Update(deltaTime);
}

void ChampionBehaviourSimple::PlayTimeline(ChampionStatePlayableDirector& timeline,
                                           std::function<void()> onFinished) {
  if (m_CurrentStateDirector) m_CurrentStateDirector->Stop();
  m_CurrentStateDirector = &timeline;
  timeline.Play(m_Direction, std::move(onFinished));
}

void ChampionBehaviourSimple::EnterState(State state) {
  m_State = state;
  switch (state) {
    case State::Walking:
      if (m_Movement) m_Movement->IsUsingBaseSpeed = true;
      PlayTimeline(m_WalkTimeline, nullptr);
      break;
    case State::Idling:
      if (m_Movement) m_Movement->IsUsingBaseSpeed = false;
      PlayTimeline(m_IdleTimeline, nullptr);
      break;
    case State::Attacking:
      if (m_Movement) m_Movement->IsUsingBaseSpeed = false;
      PlayTimeline(m_AttackTimeline, [this] {
        // Counted from the end of the timeline, not from the hit: 0.8 s of attack and 1 s of
        // cooldown put hits at least 1.8 s apart.
        m_ElapsedAttackCooldown = m_AttackCooldown;
        EnterState(State::Idling);
      });
      break;
    // Die starts this timeline itself, as it has a finish callback to pass.
    case State::Dying:
      break;
  }
}

void ChampionBehaviourSimple::Die(std::function<void()> onDeathFinished) {
  m_State = State::Dying;
  if (m_Movement) m_Movement->IsUsingBaseSpeed = false;
  PlayTimeline(m_DeathTimeline, std::move(onDeathFinished));
}

void ChampionBehaviourSimple::SetAnimationDirection(AnimationDirection direction) {
  if (direction == m_Direction) return;
  m_Direction = direction;
  // Only the running timeline needs telling; the others receive the direction from Play.
  if (m_CurrentStateDirector) m_CurrentStateDirector->SetAnimationDirection(direction);
}

void ChampionBehaviourSimple::ExecuteAttack() {
  if (m_ChampionAttackController) m_ChampionAttackController->ExecuteAttack();
}

}  // namespace battle
