/*
 * Decides whether an interstitial may be shown from a game count and the moments of the last
 * interstitial and the last rewarded video. The two Displayed methods stamp those moments through
 * Now(), and InterstitialHoldReason compares them with the limits the constructor has cleaned.
 * Asking changes nothing, so the interval starts only when the caller reports the interstitial as
 * shown.
 */
#include "platform/ad_display_conditions.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace platform {

AdDisplayConditions::AdDisplayConditions(const engine::Time* time,
                                         InterstitialConditionsConfig conditions)
    : m_Time(time), m_Conditions(conditions) {
  m_Conditions.GamesBeforeFirstInterstitial = std::max(0, m_Conditions.GamesBeforeFirstInterstitial);
  // Also a NaN reads as 0.
  m_Conditions.SecondsBetweenInterstitials =
      m_Conditions.SecondsBetweenInterstitials > 0.0f ? m_Conditions.SecondsBetweenInterstitials : 0.0f;
  m_Conditions.SecondsAfterRewardedVideo =
      m_Conditions.SecondsAfterRewardedVideo > 0.0f ? m_Conditions.SecondsAfterRewardedVideo : 0.0f;
}

// Without a clock every moment is 0, so after a first report the elapsed time stays 0 and any
// positive interval keeps holding interstitials back.
double AdDisplayConditions::Now() const { return m_Time ? m_Time->UnscaledTime() : 0.0; }

void AdDisplayConditions::RewardedVideoDisplayed(bool completed) {
  ++m_Displayed;
  if (completed) ++m_Completed;
  // An abandoned video restarts the wait too; only the completed count tells the two apart.
  m_LastAt = Now();
  engine::log::Info("Advert pacing: a rewarded video counts as shown ({}), {} so far", completed ? "completed" : "not completed",
                    m_Displayed);
}

std::optional<double> AdDisplayConditions::SecondsSinceLastRewardedVideo() const {
  if (!m_LastAt) return std::nullopt;
  return Now() - *m_LastAt;
}

std::optional<std::string> AdDisplayConditions::InterstitialHoldReason(int gamesPlayed) const {
  if (gamesPlayed < m_Conditions.GamesBeforeFirstInterstitial) {
    return fmt::format("{} of the session's first {} games finished", gamesPlayed,
                       m_Conditions.GamesBeforeFirstInterstitial);
  }
  const double now = Now();
  // With the last one at 100 s and 30 s needed, 112.5 s is held back and exactly 130 s passes.
  // Before the first interstitial there is no moment, and the check is skipped.
  if (m_LastInterstitialAt && now - *m_LastInterstitialAt < m_Conditions.SecondsBetweenInterstitials) {
    return fmt::format("{:.1f} s since the last interstitial, {} s needed", now - *m_LastInterstitialAt,
                       m_Conditions.SecondsBetweenInterstitials);
  }
  if (m_LastAt && now - *m_LastAt < m_Conditions.SecondsAfterRewardedVideo) {
    return fmt::format("{:.1f} s since the last rewarded video, {} s needed", now - *m_LastAt,
                       m_Conditions.SecondsAfterRewardedVideo);
  }
  return std::nullopt;
}

void AdDisplayConditions::InterstitialDisplayed() {
  ++m_Interstitials;
  m_LastInterstitialAt = Now();
}

}  // namespace platform
