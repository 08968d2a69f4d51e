#pragma once
// Adverts as the game asks for them: rewarded videos that answer whether the player watched to
// the end, and interstitials shown between screens. The answer of a rewarded video always
// arrives later, on the main thread, never on the caller's stack.

#include <functional>
#include <string>

namespace foundation {

class IAdvertising {
 public:
  virtual ~IAdvertising() = default;
  virtual bool IsRewardedVideoAvailable() const = 0;
  // `onFinished(true)` when the video was watched to the end, false when it failed or was
  // skipped. A request while no video is available answers false.
  virtual void ShowRewardedVideo(const std::string& placement,
                                 std::function<void(bool)> onFinished) = 0;
  virtual bool IsInterstitialAvailable() const = 0;
  // A loaded interstitial would pay more than a rewarded video.
  virtual bool IsInterstitialCpmHigher() const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
};

}  // namespace foundation
