/*
 * Plays a champion state as a clock with named markers and one track per view direction. Play
 * starts the clock, Update moves it on and fires the markers it passes, and the end either wraps
 * around or calls the finish callback once. Changing the direction switches the active track
 * without touching the time, so a champion can turn in mid-animation. Callbacks may stop the
 * timeline, so the playing flag is checked again after markers have fired.
 */
#include "battle/champions/champion_timeline.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace battle {

namespace {

struct NamedDirection {
  const char* name;
  AnimationDirection direction;
};

constexpr NamedDirection kDirections[] = {
    {"Top", AnimationDirection::TOP},           {"TopRight", AnimationDirection::TOP_RIGHT},
    {"Right", AnimationDirection::RIGHT},       {"DownRight", AnimationDirection::DOWN_RIGHT},
    {"Down", AnimationDirection::DOWN},         {"DownLeft", AnimationDirection::DOWN_LEFT},
    {"Left", AnimationDirection::LEFT},         {"TopLeft", AnimationDirection::TOP_LEFT}};

}  // namespace

AnimationDirection DirectionFromAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  const int sector = static_cast<int>(std::floor((a + 22.5f) / 45.0f)) % 8;
  return static_cast<AnimationDirection>(sector);
}

ChampionStatePlayableDirector::ChampionStatePlayableDirector(std::string name, float length,
                                                             bool loop,
                                                             std::vector<std::string> tracks,
                                                             std::vector<TimelineMarker> markers)
    : m_Name(std::move(name)),
      m_Length(length > 0.0f ? length : 0.0f),
      m_Loop(loop),
      m_Markers(std::move(markers)) {
  for (std::string& track : tracks) {
    // These two tracks belong to no direction; IsTrackPlaying reports them as playing whenever the
    // timeline is.
    if (track == "Markers" || track == "Shared") continue;
    bool known = false;
    for (const NamedDirection& d : kDirections) {
      if (track == d.name) {
        m_TrackNames.push_back(track);
        m_TrackDirections.push_back(d.direction);
        known = true;
      }
    }
    if (!known) {
      throw std::domain_error("Timeline " + m_Name + " contains a track that is not a direction: " +
                              track +
                              "\nSupported values: Top, TopLeft, TopRight, Left, Right, DownLeft, "
                              "DownRight, Down");
    }
  }
}

// Restarts from 0 and replaces an earlier finish callback without calling it.
void ChampionStatePlayableDirector::Play(AnimationDirection direction,
                                         std::function<void()> onTimelineFinishedPlaying) {
  m_OnTimelineFinishedPlaying = std::move(onTimelineFinishedPlaying);
  SetAnimationDirection(direction);
  m_Time = 0.0f;
  m_Playing = true;
  // The range starts below 0 so that a marker at time 0 fires at once. The playing flag must be
  // set before this, or FireMarkers returns without firing.
  FireMarkers(-1.0f, 0.0f);
}

// Drops the finish callback uncalled, so a stopped timeline does not count as finished.
void ChampionStatePlayableDirector::Stop() {
  m_OnTimelineFinishedPlaying = nullptr;
  m_Playing = false;
}

void ChampionStatePlayableDirector::SetAnimationDirection(AnimationDirection direction) {
  m_AnimationDirection = direction;
}

bool ChampionStatePlayableDirector::IsTrackPlaying(const std::string& track) const {
  if (track == "Markers" || track == "Shared") return m_Playing;
  for (std::size_t i = 0; i < m_TrackNames.size(); ++i) {
    if (m_TrackNames[i] == track) return m_Playing && m_TrackDirections[i] == m_AnimationDirection;
  }
  return false;
}

// The range excludes from and includes to, so a marker on the border of two steps fires once: with
// steps 0 to 0.2 and 0.2 to 0.4, a marker at 0.2 fires in the first. Markers passed in one step
// fire in list order, not by time.
void ChampionStatePlayableDirector::FireMarkers(float from, float to) {
  for (const TimelineMarker& marker : m_Markers) {
    if (!m_Playing) return;  // a marker's callback stopped the timeline
    if (marker.m_Time > from && marker.m_Time <= to && m_OnMarker) m_OnMarker(marker.m_Name);
  }
}

void ChampionStatePlayableDirector::Update(float deltaTime) {
  if (!m_Playing) return;
  const float from = m_Time;
  m_Time += deltaTime;
  if (m_Time < m_Length) {
    FireMarkers(from, m_Time);
    return;
  }
  // Stops at the length, so a marker placed beyond the end does not fire.
  FireMarkers(from, m_Length);
  if (!m_Playing) return;
  if (m_Loop && m_Length > 0.0f) {
    // With a length of 1, a step of 0.3 from 0.9 reaches 1.2: markers up to 1 have fired above,
    // the time wraps to 0.2, and those from 0 to 0.2 fire now.
    m_Time = std::fmod(m_Time, m_Length);
    FireMarkers(-1.0f, m_Time);
    return;
  }
  m_Time = m_Length;
  m_Playing = false;
  // The callback is moved out and the state settled before the call, because it may call Play
  // again; clearing afterwards would wipe the new callback.
  std::function<void()> callback = std::move(m_OnTimelineFinishedPlaying);
  m_OnTimelineFinishedPlaying = nullptr;
  if (callback) callback();
}

}  // namespace battle
