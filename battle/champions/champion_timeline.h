#pragma once
// One timeline of one champion state: a clip of a set length, optionally looping, with
// markers that call back at their times (the attack's hit, the moment the champion is gone
// from view) and one track per view direction of which only the current one plays.

#include <functional>
#include <string>
#include <vector>

namespace battle {

// Eight view sectors, clockwise from the camera's forward.
enum class AnimationDirection : int {
  TOP = 0,
  TOP_RIGHT = 1,
  RIGHT = 2,
  DOWN_RIGHT = 3,
  DOWN = 4,
  DOWN_LEFT = 5,
  LEFT = 6,
  TOP_LEFT = 7
};

// The sector of an angle in degrees (0 to 360) from the camera's forward.
AnimationDirection DirectionFromAngle(float degrees);

struct TimelineMarker {
  float m_Time = 0.0f;
  std::string m_Name;
};

class ChampionStatePlayableDirector {
 public:
  static constexpr const char* kExecuteAttackMarker = "ExecuteAttack";
  static constexpr const char* kDisappearMarker = "Disappear";

  // Tracks are named after the eight directions ("Top", "TopRight", ... "TopLeft"); "Markers"
  // and "Shared" always play. Any other name throws std::domain_error (not supported).
  ChampionStatePlayableDirector(std::string name, float length, bool loop,
                                std::vector<std::string> tracks = {},
                                std::vector<TimelineMarker> markers = {});

  // Called at each marker's time with its name.
  std::function<void(const std::string&)> m_OnMarker;

  void Play(AnimationDirection direction, std::function<void()> onTimelineFinishedPlaying);
  // A stopped timeline calls no callback.
  void Stop();
  // Mutes every direction track but that one, keeping the playback time.
  void SetAnimationDirection(AnimationDirection direction);
  // Advances the playback; a timeline that reaches its end stops by itself (or wraps when it
  // loops) and its callback runs once.
  void Update(float deltaTime);

  const std::string& Name() const { return m_Name; }
  bool IsPlaying() const { return m_Playing; }
  float Time() const { return m_Time; }
  float Length() const { return m_Length; }
  AnimationDirection Direction() const { return m_AnimationDirection; }
  // The direction tracks that play now (the current direction's, when the timeline has it).
  bool IsTrackPlaying(const std::string& track) const;

 private:
  void FireMarkers(float from, float to);

  std::string m_Name;
  float m_Length;
  bool m_Loop;
  std::vector<std::string> m_TrackNames;
  std::vector<AnimationDirection> m_TrackDirections;
  std::vector<TimelineMarker> m_Markers;
  AnimationDirection m_AnimationDirection = AnimationDirection::TOP;
  std::function<void()> m_OnTimelineFinishedPlaying;
  float m_Time = 0.0f;
  bool m_Playing = false;
};

}  // namespace battle
