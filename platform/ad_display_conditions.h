#pragma once
// The advert pacing of the publisher's stand-in: it keeps what it was told of rewarded videos
// (how many, the last one's moment on the unscaled clock) and of the interstitials shown, and
// decides whether an interstitial may be shown now. The publisher facade asks it before each
// interstitial that does not ignore the conditions; one held back shows nothing, and its
// completion still runs.
//
// The conditions, from the remote item InterstitialConditions (the defaults shown):
//
//   {"InterstitialConditions": {"GamesBeforeFirstInterstitial": 1,
//                               "SecondsBetweenInterstitials": 30,
//                               "SecondsAfterRewardedVideo": 30}}
//
// - a grace at the start of each session: no interstitial before the player has finished
//   GamesBeforeFirstInterstitial games since the game started;
// - at least SecondsBetweenInterstitials since the last interstitial shown;
// - at least SecondsAfterRewardedVideo since the last rewarded video (a spent skip ticket
//   counts as one).
// Times are on the unscaled clock, so the paused game of an interstitial does not stop them.
// A negative setting reads as 0 (that condition never holds an advert back).
//
//   AdDisplayConditions pacing(&time, remote.GetItemOrDefault<InterstitialConditionsConfig>());
//   if (!pacing.InterstitialHoldReason(gamesPlayed)) { show(); pacing.InterstitialDisplayed(); }

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/i_ad_display_conditions.h"

namespace engine {
class Time;
}

namespace platform {

struct InterstitialConditionsConfig {
  static constexpr const char* kItemName = "InterstitialConditions";
  int GamesBeforeFirstInterstitial = 1;
  float SecondsBetweenInterstitials = 30.0f;
  float SecondsAfterRewardedVideo = 30.0f;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(InterstitialConditionsConfig,
                                              GamesBeforeFirstInterstitial,
                                              SecondsBetweenInterstitials,
                                              SecondsAfterRewardedVideo)
};

class AdDisplayConditions final : public IAdDisplayConditions {
 public:
  explicit AdDisplayConditions(const engine::Time* time,
                               InterstitialConditionsConfig conditions = {});

  void RewardedVideoDisplayed(bool completed) override;

  int RewardedVideosDisplayed() const { return m_Displayed; }
  int RewardedVideosCompleted() const { return m_Completed; }
  // None before the first rewarded video.
  std::optional<double> SecondsSinceLastRewardedVideo() const;

  // Why an interstitial may not be shown now, after `gamesPlayed` finished games this session;
  // none when it may.
  std::optional<std::string> InterstitialHoldReason(int gamesPlayed) const;
  // An interstitial was shown: the interval starts again.
  void InterstitialDisplayed();
  int InterstitialsDisplayed() const { return m_Interstitials; }
  const InterstitialConditionsConfig& Conditions() const { return m_Conditions; }

 private:
  double Now() const;

  const engine::Time* m_Time;
  InterstitialConditionsConfig m_Conditions;
  int m_Displayed = 0;
  int m_Completed = 0;
  std::optional<double> m_LastAt;
  int m_Interstitials = 0;
  std::optional<double> m_LastInterstitialAt;
};

}  // namespace platform
