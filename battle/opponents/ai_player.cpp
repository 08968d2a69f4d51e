/*
 * Turns the brain's orders into calls on the carrier's shot, with a short delay between a launch
 * and the press. Launch only arms a countdown, which Update feeds through Advance; when it runs
 * out, the shot is pressed and then charged. The shot is optional, so each call to it is guarded.
 */
#include "battle/opponents/ai_player.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace battle {

void AIPlayer::Load(const nlohmann::json& data) {
  if (!data.is_object()) return;
  // A missing or null field keeps its default silently, while a wrong type is reported. The value
  // is converted to the target's own type.
  auto number = [&](const char* key, auto& out) {
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return;
    if (!it->is_number()) {
      engine::log::Error("AIPlayer on '{}': field '{}' is not a number; default kept", Name(), key);
      return;
    }
    out = it->get<std::remove_reference_t<decltype(out)>>();
  };
  number("m_Team", m_Team);
  number("m_ShotsPerSecond", m_ShotsPerSecond);
  number("m_Accuracy", m_Accuracy);
  if (auto it = data.find("m_CannonId"); it != data.end() && it->is_string()) {
    m_CannonId = it->get<std::string>();
  }
}

void AIPlayer::Inject(engine::di::Container& container) {
  m_Time = &container.Resolve<engine::Time>();
}

void AIPlayer::Update() {
  if (m_Time) Advance(m_Time->DeltaTime());
}

void AIPlayer::Advance(float dt) {
  if (!m_LaunchPending) return;
  m_LaunchRemaining -= dt;
  if (m_LaunchRemaining > 0.0f) return;
  // Cleared before the shot is called, so a launch requested during those calls stays pending.
  // With frames of 0.2 seconds, the 0.5 second delay runs out on the third.
  m_LaunchPending = false;
  if (m_Shot) m_Shot->ForceInputDown();
  StartCharge();
}

void AIPlayer::SetCrowd(IOpponentCrowd* crowd) {
  m_Crowd = crowd;
  if (m_Shot) m_Shot->SetCrowdController(crowd);
}

void AIPlayer::Launch() {
  // Handed over again because the shot may have been set after the crowd was.
  if (m_Shot) m_Shot->SetCrowdController(m_Crowd);
  m_LaunchPending = true;
  m_LaunchRemaining = kLaunchDelay;
}

void AIPlayer::Stop() {
  m_LaunchPending = false;
  if (m_Shot) m_Shot->ForceInputUp();
}

void AIPlayer::StartCharge() {
  if (m_Shot) m_Shot->StartCharge();
}

void AIPlayer::FireAllUnits() {
  if (m_Shot) m_Shot->FireAllUnits();
}

void AIPlayer::SetChargeSpeedMultiplier(float multiplier) {
  if (m_Shot) m_Shot->SetCurrentChargeSpeedMultiplier(multiplier);
}

}  // namespace battle
