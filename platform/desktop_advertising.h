#pragma once
// The advert network's stand-in on a desktop: no video is shown, a rewarded video answers a few
// frames after the request. The remote item DesktopAdvertising chooses the answer, so a run can
// try the failure paths without a rebuild:
//
//   {"DesktopAdvertising": {"RewardedVideo": "fail", "AnswerFrames": 30}}
//
// RewardedVideo: "watch" (default) answers watched, "fail" answers not watched, "unavailable"
// reports no video at all. InterstitialReady (default false) gives the desktop channel an
// interstitial ready at every request (nothing is drawn for it; the publisher facade's display
// conditions decide whether it is shown). This port loads none; a request is counted and
// logged.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "foundation/adverts/i_advertising.h"

namespace foundation {
class IRemoteConfigReader;
}

namespace platform {

struct DesktopAdvertisingConfig {
  static constexpr const char* kItemName = "DesktopAdvertising";
  std::string RewardedVideo = "watch";
  int AnswerFrames = 30;
  bool InterstitialReady = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DesktopAdvertisingConfig, RewardedVideo,
                                              AnswerFrames, InterstitialReady)
};

class DesktopAdvertising final : public foundation::IAdvertising, public engine::di::ITickable {
 public:
  enum class Answer { Watch, Fail, Unavailable };

  DesktopAdvertising(Answer answer, int answerFrames);
  // From the remote item; an unknown answer is logged and reads as "watch".
  static DesktopAdvertising FromConfig(const foundation::IRemoteConfigReader& remote);

  bool IsRewardedVideoAvailable() const override { return m_Answer != Answer::Unavailable; }
  void ShowRewardedVideo(const std::string& placement,
                         std::function<void(bool)> onFinished) override;
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string& placement) override;
  // Counts down the pending answers, once a frame.
  void Tick() override;

  int InterstitialRequests() const { return m_InterstitialRequests; }
  int RewardedVideoRequests() const { return m_RewardedVideoRequests; }
  bool HasPendingAnswer() const { return !m_Pending.empty(); }

 private:
  struct Pending {
    int framesLeft;
    bool watched;
    std::function<void(bool)> onFinished;
  };

  Answer m_Answer;
  int m_AnswerFrames;
  std::vector<Pending> m_Pending;
  int m_InterstitialRequests = 0;
  int m_RewardedVideoRequests = 0;
};

}  // namespace platform
