#pragma once
// The game's facade of the publisher SDK: its remote-tuning items (read by the rules of
// foundation::IRemoteConfigReader), its analytics, its privacy settings, the identifiers it
// keeps, and its adverts, which it forwards to the distribution channel's glue (TrazSDK):
//
//   game code -> QuorinZemba -> TrazSDK -> YavixSdk -> channel adapter -> native bridge
//
// Interstitials and rewarded videos are always reported available. An interstitial is shown
// only when the advert pacing's display conditions allow it (AdDisplayConditions: a grace at
// the session's start, intervals after the last interstitial and the last rewarded video),
// unless the caller ignores them; held back, it shows nothing. Shown or not, it completes at
// once. A rewarded video completes with whether the channel reported it watched (false at once
// when the channel has none ready).
//
// Purchases are the store's (platform/store); the facade keeps no purchase state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/i_privacy_settings.h"
#include "foundation/ui/i_banner_advert.h"
#include "platform/analytics/analytics_records.h"
#include "platform/remote_config_store.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace platform {

class AdDisplayConditions;
struct TrazSDKInstance;

class QuorinZemba final : public foundation::IRemoteConfigReader,
                          public foundation::IPrivacySettings,
                          public foundation::IBannerAdvert {
 public:
  // The preference key of the analytics user id, made once per installation.
  static constexpr const char* kUserIdKey = "QuorinAnalyticsUserId";

  explicit QuorinZemba(const RemoteConfigStore& remoteConfig) : m_RemoteConfig(remoteConfig) {}

  // Where analytics go, where the channel glue is found and where the user id is kept.
  void SetAnalytics(AnalyticsRecorder* recorder) { m_Analytics = recorder; }
  void SetChannelGlue(const TrazSDKInstance* glue) { m_Glue = glue; }
  void SetPreferences(engine::prefs::IPlayerPrefs* prefs) { m_Prefs = prefs; }
  // The pacing that interstitials ask first (none: every interstitial is shown).
  void SetDisplayConditions(AdDisplayConditions* conditions) { m_Conditions = conditions; }

  const nlohmann::json* FindItem(std::string_view itemName) const override {
    return m_RemoteConfig.Find(itemName);
  }

  // The remote-tuning configuration in force: "default" without remote items, else a digest of
  // the items, so the same items give the same id on every run and device.
  std::string GetConfigurationId() const;
  // The analytics user id: made on first use, kept in the preference store, the same on every
  // later run of this installation.
  std::string GetUserId();
  std::string GetPlayerCohort() const { return "default"; }
  void ShowCohortDebugMenu() const { engine::log::Info("Cohort debug menu: cohort default"); }

  // The stand-in has no privacy settings to show, so they close at once.
  void ShowGDPRSettings(const std::function<void()>& onSettingsClosed) override {
    engine::log::Info("Privacy settings requested");
    if (onSettingsClosed) onSettingsClosed();
  }

  // Analytics.
  void OnGameStarted(const GameStartedParameters& parameters);
  // Also counts one played game.
  void OnGameFinished(const GameFinishedParameters& parameters);
  void OnItemTransaction(const ItemTransactionParameters& parameters);
  void TrackCustomEvent(const std::string& eventName, const ContextProperties& eventProperties,
                        const std::optional<std::string>& type,
                        const std::vector<AnalyticsProvider>& providers,
                        const ContextProperties& eventContextProperties);
  int GamesPlayed() const { return m_GamesPlayed; }

  // Adverts, forwarded to the channel glue.
  void ShowBanner(const std::function<void(float)>& onBannerDisplayed = {});
  void HideBanner() override;
  int BannerHideRequests() const { return m_BannerHideRequests; }
  // Completes at once, whether it was shown, held back by the display conditions or not ready
  // in the channel. `ignoreConditions` shows it whatever the pacing says; `interstitialType`
  // names the placement in the log.
  void ShowInterstitial(const std::function<void()>& onComplete, bool ignoreConditions,
                        const std::string& interstitialType);
  bool IsInterstitialAvailable() const { return true; }
  bool IsRewardedVideoAvailable() const { return true; }
  void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& rewardedType);

 private:
  const RemoteConfigStore& m_RemoteConfig;
  AnalyticsRecorder* m_Analytics = nullptr;
  const TrazSDKInstance* m_Glue = nullptr;
  engine::prefs::IPlayerPrefs* m_Prefs = nullptr;
  AdDisplayConditions* m_Conditions = nullptr;
  std::string m_UserId;
  int m_BannerHideRequests = 0;
  int m_GamesPlayed = 0;
};

}  // namespace platform
