#pragma once
// The success screen's rewarded-video minigame: an arrow swings over a dial of segments, each
// with a multiplier; the press stops it, the segment under the arrow decides the multiplier,
// and after the video the multiplier is raised through m_OnWatched.
//
// The arrow is a rectangle (m_RotationArrow) whose rotation about the screen axis is the
// arrow's angle, so the window draws it where the press will read it.
//
// The segment under the arrow: the angle is read in −180..180 degrees; of the segments whose
// range holds it (both ends included) the one with the highest multiplier wins, the first of
// equals. An angle that no segment holds takes the nearest segment (logged), so a watched
// video always pays; with no segments at all it pays ×1.

#include <optional>
#include <vector>

#include "engine/scene/object.h"
#include "level/results/rewarded_video_button.h"

namespace engine::ui {
class RectTransform;
}

namespace level {

struct MinigameResultSegment {
  float m_MinRotation = 0.0f;
  float m_MaxRotation = 0.0f;
  float m_Multiplier = 1.0f;
};

// The segment for an arrow angle in degrees (any range), as above; none only without segments.
std::optional<MinigameResultSegment> SegmentUnderArrow(
    const std::vector<MinigameResultSegment>& segments, float angleDegrees);

class RewardedEndMinigameController : public RewardedVideoButton {
 public:
  static constexpr float kPressDelay = 0.6f;

  std::vector<MinigameResultSegment> m_MinigameResultSegments;
  // The arrow's rectangle; its local rotation is the arrow's angle (none: the angle is kept
  // here alone).
  engine::Handle<engine::ui::RectTransform> m_RotationArrow;
  // The arrow swings between −m_SwingAmplitude and +m_SwingAmplitude degrees.
  float m_SwingAmplitude = 80.0f;
  float m_SwingSpeed = 2.5f;  // radians of the swing's phase per second
  engine::Event<void(float)> m_OnWatched;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Show();
  void Hide();
  void OnButtonPressed() override;
  void OnWatchedVideo(bool success) override;

  float ArrowAngle() const;
  void SetArrowAngle(float degrees);
  bool IsArrowActive() const { return m_ArrowActive; }
  bool IsButtonPressed() const { return m_IsButtonPressed; }
  bool IsPressPending() const { return m_PressPending.IsRunning(); }
  std::optional<MinigameResultSegment> Result() const { return m_Result; }

 private:
  engine::Routine DelayedPress();

  std::optional<MinigameResultSegment> m_Result;
  engine::RoutineHandle m_PressPending;
  engine::EventToken m_ShopDismissedToken = 0;
  float m_ArrowAngle = 0.0f;
  float m_SwingPhase = 0.0f;
  bool m_ArrowActive = false;
  bool m_IsButtonPressed = false;
};

}  // namespace level
