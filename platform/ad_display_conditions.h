#pragma once
// The advert pacing of the publisher's stand-in: it keeps what it was told of rewarded videos
// (how many, the last one's moment on the unscaled clock). The publisher facade shows every
// interstitial it is asked for (it takes no display conditions), so nothing in this edition
// holds an advert back on this record; a pacing rule would read it here.
//
//   AdDisplayConditions pacing(time);
//   pacing.RewardedVideoDisplayed(true);
//   pacing.RewardedVideosDisplayed();          // 1
//   pacing.SecondsSinceLastRewardedVideo();    // 0, growing with the unscaled clock

#include <optional>

#include "platform/i_ad_display_conditions.h"

namespace engine {
class Time;
}

namespace platform {

class AdDisplayConditions final : public IAdDisplayConditions {
 public:
  explicit AdDisplayConditions(const engine::Time* time) : m_Time(time) {}

  void RewardedVideoDisplayed(bool completed) override;

  int RewardedVideosDisplayed() const { return m_Displayed; }
  int RewardedVideosCompleted() const { return m_Completed; }
  // None before the first rewarded video.
  std::optional<double> SecondsSinceLastRewardedVideo() const;

 private:
  double Now() const;

  const engine::Time* m_Time;
  int m_Displayed = 0;
  int m_Completed = 0;
  std::optional<double> m_LastAt;
};

}  // namespace platform
