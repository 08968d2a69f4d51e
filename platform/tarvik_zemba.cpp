/*
 * Wraps the publisher facade in two layers. TarvikZemba stops game time around interstitials and
 * obeys the banner switch, and ChannelAdvertising shows its interstitials through it. Rewarded
 * videos go straight to the facade: an answer that arrives inside the call is parked in m_Deferred
 * for Tick, and a later one goes directly to the caller.
 */
#include "platform/tarvik_zemba.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/config/remote_config_items.h"
#include "platform/quorin_zemba.h"

namespace platform {

void TarvikZemba::ShowInterstitial(const std::function<void()>& onComplete, bool ignoreConditions,
                                   const std::string& interstitialType) {
  // Read before the pause, so a game running at 0.5 returns to 0.5 and not to 1.
  const float timeScale = m_Time.TimeScale();
  m_Time.SetTimeScale(0.0f);
  engine::Time* time = &m_Time;
  m_Quorin.ShowInterstitial(
      [onComplete, time, timeScale] {
        if (onComplete) onComplete();
        time->SetTimeScale(timeScale);
      },
      ignoreConditions, interstitialType);
}

void TarvikZemba::ShowBanner() {
  if (m_Remote.GetItemOrDefault<foundation::RemoteConfig>().disableBanner) {
    m_Quorin.HideBanner();
  } else {
    m_Quorin.ShowBanner();
  }
}

void TarvikZemba::HideBanner() { m_Quorin.HideBanner(); }

bool ChannelAdvertising::IsRewardedVideoAvailable() const {
  return m_Quorin.IsRewardedVideoAvailable();
}

bool ChannelAdvertising::IsInterstitialAvailable() const {
  return m_Quorin.IsInterstitialAvailable();
}

void ChannelAdvertising::ShowRewardedVideo(const std::string& placement,
                                           std::function<void(bool)> onFinished) {
  // Shared with the callback, which can outlive this call, so both sides see the same flags.
  auto request = std::make_shared<Request>();
  request->onFinished = std::move(onFinished);
  auto* deferred = &m_Deferred;
  m_Quorin.ShowRewardedVideo(
      [request, deferred, placement](bool watched) {
        if (request->answered) {
          engine::log::Warning("Rewarded video '{}' answered twice: the second answer is dropped",
                               placement);
          return;
        }
        request->answered = true;
        if (request->onStack) {
          deferred->emplace_back(request, watched);
          return;
        }
        // Moved out first, so the request no longer holds the caller's captures once it is
        // answered.
        std::function<void(bool)> finished = std::move(request->onFinished);
        request->onFinished = nullptr;
        if (finished) finished(watched);
      },
      placement);
  request->onStack = false;
}

void ChannelAdvertising::ShowInterstitial(const std::string& placement) {
  m_Tarvik.ShowInterstitial({}, false, placement);
}

void ChannelAdvertising::Tick() {
  // Takes the list before the loop, since a callback may request another video and add to
  // m_Deferred; that answer waits for the next tick.
  auto due = std::move(m_Deferred);
  m_Deferred.clear();
  for (auto& [request, watched] : due) {
    std::function<void(bool)> finished = std::move(request->onFinished);
    request->onFinished = nullptr;
    if (finished) finished(watched);
  }
}

}  // namespace platform
