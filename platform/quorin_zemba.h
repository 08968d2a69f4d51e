#pragma once
// The game's facade of the publisher SDK: its remote-tuning items (read by the rules of
// foundation::IRemoteConfigReader), its privacy settings and its banner advert, each the port
// the foundation owns for it.

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/i_privacy_settings.h"
#include "foundation/ui/i_banner_advert.h"
#include "platform/remote_config_store.h"

namespace platform {

class QuorinZemba final : public foundation::IRemoteConfigReader,
                          public foundation::IPrivacySettings,
                          public foundation::IBannerAdvert {
 public:
  explicit QuorinZemba(const RemoteConfigStore& remoteConfig) : m_RemoteConfig(remoteConfig) {}

  const nlohmann::json* FindItem(std::string_view itemName) const override {
    return m_RemoteConfig.Find(itemName);
  }

  // The stand-in has no privacy settings to show, so they close at once.
  void ShowGDPRSettings(const std::function<void()>& onSettingsClosed) override {
    engine::log::Info("Privacy settings requested");
    if (onSettingsClosed) onSettingsClosed();
  }

  // The stand-in shows no banner; it counts the requests.
  void HideBanner() override { ++m_BannerHideRequests; }
  int BannerHideRequests() const { return m_BannerHideRequests; }

 private:
  const RemoteConfigStore& m_RemoteConfig;
  int m_BannerHideRequests = 0;
};

}  // namespace platform
