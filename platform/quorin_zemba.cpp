#include "platform/quorin_zemba.h"

#include <random>

#include <fmt/format.h>

#include "engine/prefs/player_prefs.h"
#include "platform/channel/traz_sdk.h"

namespace platform {

namespace {

TrazSDK* Glue(const TrazSDKInstance* glue) { return glue ? glue->instance.Get() : nullptr; }

}  // namespace

std::string QuorinZemba::GetConfigurationId() const {
  if (m_RemoteConfig.Count() == 0) return "default";
  // FNV-1a over the items' canonical text (keys sorted): stable across runs and builds.
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : m_RemoteConfig.CanonicalText()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return fmt::format("local-{:016x}", hash);
}

std::string QuorinZemba::GetUserId() {
  if (!m_UserId.empty()) return m_UserId;
  if (m_Prefs) m_UserId = m_Prefs->GetString(kUserIdKey);
  if (m_UserId.empty()) {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    m_UserId = fmt::format("{:016x}{:016x}", random(), random());
    if (m_Prefs) {
      m_Prefs->SetString(kUserIdKey, m_UserId);
      m_Prefs->Save();
    }
  }
  return m_UserId;
}

void QuorinZemba::OnGameStarted(const GameStartedParameters& parameters) {
  if (m_Analytics) m_Analytics->GameStarted(parameters);
}

void QuorinZemba::OnGameFinished(const GameFinishedParameters& parameters) {
  ++m_GamesPlayed;
  if (m_Analytics) m_Analytics->GameFinished(parameters);
}

void QuorinZemba::OnItemTransaction(const ItemTransactionParameters& parameters) {
  if (m_Analytics) m_Analytics->ItemTransaction(parameters);
}

void QuorinZemba::TrackCustomEvent(const std::string& eventName,
                                   const ContextProperties& eventProperties,
                                   const std::optional<std::string>&,
                                   const std::vector<AnalyticsProvider>& providers,
                                   const ContextProperties& eventContextProperties) {
  if (m_Analytics) {
    m_Analytics->CustomEvent(eventName, providers, eventProperties, eventContextProperties);
  }
}

void QuorinZemba::ShowBanner(const std::function<void(float)>&) {
  if (TrazSDK* glue = Glue(m_Glue)) glue->ShowBanner();
}

void QuorinZemba::HideBanner() {
  ++m_BannerHideRequests;
  if (TrazSDK* glue = Glue(m_Glue)) glue->HideBanner();
}

void QuorinZemba::ShowInterstitial(const std::function<void()>& onComplete, bool,
                                   const std::string&) {
  if (TrazSDK* glue = Glue(m_Glue)) glue->ShowInters("");
  if (onComplete) onComplete();
}

void QuorinZemba::ShowRewardedVideo(std::function<void(bool)> onComplete,
                                    const std::string& rewardedType) {
  TrazSDK* glue = Glue(m_Glue);
  if (!glue) {
    engine::log::Warning("Rewarded video '{}' asked for with no channel glue: not watched",
                         rewardedType);
    if (onComplete) onComplete(false);
    return;
  }
  glue->ShowRewardedVideo(std::move(onComplete), rewardedType);
}

}  // namespace platform
