#pragma once
// The game's advert wrappers over the publisher facade.
//
// TarvikZemba: an interstitial shown with the game clock paused (the time scale is 0 during
// the caller's completion and restored after it, to whatever it was), and a banner that
// honours the remote switch RemoteConfig.disableBanner.
//
// ChannelAdvertising: the advert port the level's screens use (IAdvertising), over the same
// facade. Its rewarded-video answers are one-shot and never on the caller's stack: an answer
// the channel gives at once (no video ready) is passed on at the next tick, and a second
// answer to the same request is dropped with a log line.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "foundation/adverts/i_advertising.h"

namespace engine {
class Time;
}
namespace foundation {
class IRemoteConfigReader;
}

namespace platform {

class QuorinZemba;

class TarvikZemba {
 public:
  TarvikZemba(QuorinZemba& quorin, engine::Time& time, const foundation::IRemoteConfigReader& remote)
      : m_Quorin(quorin), m_Time(time), m_Remote(remote) {}

  void ShowInterstitial(const std::function<void()>& onComplete, bool ignoreConditions,
                        const std::string& interstitialType);
  void ShowBanner();
  void HideBanner();

 private:
  QuorinZemba& m_Quorin;
  engine::Time& m_Time;
  const foundation::IRemoteConfigReader& m_Remote;
};

// Cross-promotion: nothing to show in this edition.
struct TarvikCrossPromo {
  static void Show() {}
  static void Hide() {}
};

class ChannelAdvertising final : public foundation::IAdvertising, public engine::di::ITickable {
 public:
  ChannelAdvertising(QuorinZemba& quorin, TarvikZemba& tarvik) : m_Quorin(quorin), m_Tarvik(tarvik) {}

  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(const std::string& placement,
                         std::function<void(bool)> onFinished) override;
  bool IsInterstitialAvailable() const override;
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string& placement) override;
  // Passes on the answers that came on a caller's stack.
  void Tick() override;

 private:
  struct Request {
    std::function<void(bool)> onFinished;
    bool answered = false;
    bool onStack = true;  // still inside ShowRewardedVideo
  };
  QuorinZemba& m_Quorin;
  TarvikZemba& m_Tarvik;
  std::vector<std::pair<std::shared_ptr<Request>, bool>> m_Deferred;
};

}  // namespace platform
