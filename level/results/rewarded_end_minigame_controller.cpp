/*
 * Swings an arrow over a dial, turns its angle at the moment of the press into a reward
 * multiplier, and passes the press on to the base button after a short delay. Show starts the
 * swing and Update keeps it moving; OnButtonPressed stops it and stores the segment in m_Result.
 * The answer comes back through OnWatchedVideo, which only reads m_Result, so the multiplier has
 * to be settled before the video is asked for.
 */
#include "level/results/rewarded_end_minigame_controller.h"

#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace level {

namespace {

// Brings any angle above −180 and up to 180, because fmod keeps the sign of its input: 270 becomes
// −90, −190 becomes 170, and −180 itself becomes 180.
float NormalisedAngle(float degrees) {
  float angle = std::fmod(degrees, 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  return angle > 180.0f ? angle - 360.0f : angle;
}

}  // namespace

std::optional<MinigameResultSegment> SegmentUnderArrow(
    const std::vector<MinigameResultSegment>& segments, float angleDegrees) {
  const float angle = NormalisedAngle(angleDegrees);
  const MinigameResultSegment* best = nullptr;
  for (const MinigameResultSegment& segment : segments) {
    if (angle < segment.m_MinRotation || angle > segment.m_MaxRotation) continue;
    // With −20..20 paying x3 and 20..50 paying x2, an angle of exactly 20 lies in both and gets
    // x3.
    if (!best || segment.m_Multiplier > best->m_Multiplier) best = &segment;
  }
  if (best) return *best;
  if (segments.empty()) return std::nullopt;
  // A gap between the designer's segments: the closest edge decides.
  float nearestDistance = std::numeric_limits<float>::max();
  // With segments −80..−10 and 10..80 and the arrow at 4, the nearest edges are 14 and 6 degrees
  // away, so the second wins. Equal distances keep the earlier segment.
  for (const MinigameResultSegment& segment : segments) {
    const float distance = std::min(std::fabs(angle - segment.m_MinRotation),
                                    std::fabs(angle - segment.m_MaxRotation));
    if (distance < nearestDistance) {
      nearestDistance = distance;
      best = &segment;
    }
  }
  engine::log::Error("Minigame: no segment holds the arrow's angle {}; the nearest one counts",
                     angle);
  return *best;
}

void RewardedEndMinigameController::OnEnable() {
  RewardedVideoButton::OnEnable();
  // The minigame starts over when the skip-ticket shop shown at the limit is dismissed.
  m_ShopDismissedToken = DailyLimit().OnShopPopupDismissed.Add([this] { Show(); });
}

void RewardedEndMinigameController::OnDisable() {
  // Pairs with the Add in OnEnable; without it each new enable would stack one more handler that
  // calls Show.
  DailyLimit().OnShopPopupDismissed.Remove(m_ShopDismissedToken);
  m_ShopDismissedToken = 0;
}

void RewardedEndMinigameController::Update() {
  RewardedVideoButton::Update();
  if (!m_ArrowActive) return;
  // Unscaled time keeps the swing at full speed while the game runs in slow motion. At 2.5 radians
  // per second a full swing there and back takes about 2.5 seconds. Show does not reset the phase,
  // so the arrow goes on from where it stopped.
  m_SwingPhase += GetTime().UnscaledDeltaTime() * m_SwingSpeed;
  SetArrowAngle(m_SwingAmplitude * std::sin(m_SwingPhase));
}

float RewardedEndMinigameController::ArrowAngle() const {
  if (const engine::ui::RectTransform* arrow = m_RotationArrow.Get()) return arrow->LocalAngle();
  return m_ArrowAngle;
}

void RewardedEndMinigameController::SetArrowAngle(float degrees) {
  m_ArrowAngle = degrees;
  if (engine::ui::RectTransform* arrow = m_RotationArrow.Get()) arrow->SetLocalAngle(degrees);
}

void RewardedEndMinigameController::Show() {
  m_ArrowActive = true;
  if (engine::ui::RectTransform* arrow = m_RotationArrow.Get()) {
    arrow->GetGameObject().SetActive(true);
  }
  if (engine::ui::Button* button = m_Button.Get()) button->GetGameObject().SetActive(true);
  GetGameObject().SetActive(true);
  // Clearing the flag allows a new press, and stopping the routine keeps a press from before the
  // restart from firing into the new round.
  m_IsButtonPressed = false;
  StopCoroutine(m_PressPending);
}

void RewardedEndMinigameController::Hide() { GetGameObject().SetActive(false); }

void RewardedEndMinigameController::OnButtonPressed() {
  // A repeated press is ignored, except at the daily limit, where it must be able to reach the
  // shop again.
  if (m_IsButtonPressed && !IsLimitReached()) return;
  m_Result = SegmentUnderArrow(m_MinigameResultSegments, ArrowAngle());
  m_ArrowActive = false;
  // A press that is already waiting is not restarted, so quick presses at the limit end in one
  // call to the base button.
  if (!m_PressPending.IsRunning()) m_PressPending = StartCoroutine(DelayedPress());
  m_IsButtonPressed = true;
}

engine::Routine RewardedEndMinigameController::DelayedPress() {
  co_await engine::WaitForSeconds{kPressDelay};
  // The call names the base class on purpose: a virtual call would land in the override above and
  // start another delay.
  RewardedVideoButton::OnButtonPressed();
}

void RewardedEndMinigameController::OnWatchedVideo(bool success) {
  // A spent ticket arrives here too, since the base calls this virtual method with true for it.
  // The base part raises its own events and settles the daily count before the multiplier is paid.
  RewardedVideoButton::OnWatchedVideo(success);
  if (!success) return;
  if (engine::ui::Button* button = m_Button.Get()) button->GetGameObject().SetActive(false);
  if (!m_Result) engine::log::Error("Minigame: a watched video without segments pays x1");
  m_OnWatched.Invoke(m_Result ? m_Result->m_Multiplier : 1.0f);
}

}  // namespace level
