#pragma once
// The game's facade of the publisher SDK. Remote-configuration items: GetItemOrDefault<T>
// returns the item of class T from the remote-tuning service, or a T with the class's coded
// defaults when there is none or it does not parse (logged once per class).
//
// An item class T is a plain struct whose default member initialisers are the coded defaults,
// names itself with `static constexpr const char* kItemName`, and has a from_json that fills
// only the fields present (NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT does that).

#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "platform/remote_config_store.h"

namespace platform {

class QuorinZemba {
 public:
  explicit QuorinZemba(const RemoteConfigStore& remoteConfig) : m_RemoteConfig(remoteConfig) {}

  template <class T>
  T GetItemOrDefault() const {
    std::optional<T> item = GetItem<T>();
    return item ? std::move(*item) : T{};
  }

  // Opens the publisher SDK's privacy settings; the stand-in has none to show, so they close
  // at once.
  void ShowGDPRSettings(const std::function<void()>& onSettingsClosed) const {
    engine::log::Info("Privacy settings requested");
    if (onSettingsClosed) onSettingsClosed();
  }

  // Hides the banner advert if one is shown (the stand-in shows none; it counts the requests).
  void HideBanner() const { ++m_BannerHideRequests; }
  int BannerHideRequests() const { return m_BannerHideRequests; }

  // The remote item of class T, or none when there is no readable one.
  template <class T>
  std::optional<T> GetItem() const {
    const nlohmann::json* json = m_RemoteConfig.Find(T::kItemName);
    if (!json) return std::nullopt;
    try {
      T item{};
      from_json(*json, item);
      return item;
    } catch (const std::exception& e) {
      if (m_Reported.insert(T::kItemName).second) {
        engine::log::Error(
            "Remote configuration item {} does not parse, coded defaults are used: {}",
            T::kItemName, e.what());
      }
      return std::nullopt;
    }
  }

 private:
  const RemoteConfigStore& m_RemoteConfig;
  mutable std::set<std::string> m_Reported;
  mutable int m_BannerHideRequests = 0;
};

}  // namespace platform
