/*
 * Forwards game events to the analytics recorder and adverts to the channel glue, and supplies the
 * identifiers that go with them. The collaborators are optional pointers set after construction:
 * without a recorder events are dropped, and without glue no advert is shown. Finished games are
 * counted here because the interstitial pacing takes that count into account.
 */
#include "platform/quorin_zemba.h"

#include <random>

#include <fmt/format.h>

#include "engine/prefs/player_prefs.h"
#include "platform/ad_display_conditions.h"
#include "platform/channel/traz_sdk.h"

namespace platform {

namespace {

// Looked up anew for each request, so a glue instance that appears or goes away later is noticed.
// Null covers both a missing holder and an empty one, and callers must test for it.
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
  // Padding to 16 hex digits keeps the id's length fixed: a hash of 0xff would give
  // "local-00000000000000ff".
  return fmt::format("local-{:016x}", hash);
}

// Tries the cached id, then the preference store, and only then makes a new one. Without a store
// the id lasts as long as this object, and a store attached after that does not receive it,
// because the cached id returns early.
std::string QuorinZemba::GetUserId() {
  if (!m_UserId.empty()) return m_UserId;
  if (m_Prefs) m_UserId = m_Prefs->GetString(kUserIdKey);
  if (m_UserId.empty()) {
    std::random_device device;
    // random_device yields 32 bits per draw on common platforms, so two draws fill the 64-bit
    // seed. Two generated values of 16 hex digits each make an id of 32 characters.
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
  // Counted even without a recorder, since ShowInterstitial passes the number to the display
  // conditions.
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

void QuorinZemba::ShowInterstitial(const std::function<void()>& onComplete, bool ignoreConditions,
                                   const std::string& interstitialType) {
  std::optional<std::string> held;
  // A missing conditions object or ignoreConditions leaves held empty, which means the advert may
  // go ahead.
  if (m_Conditions && !ignoreConditions) held = m_Conditions->InterstitialHoldReason(m_GamesPlayed);
  if (held) {
    engine::log::Info("Interstitial '{}' held back: {}", interstitialType, *held);
  } else if (TrazSDK* glue = Glue(m_Glue)) {
    // Only an advert the channel had ready starts the interval again.
    const bool ready = glue->HasInters();
    // The channel is asked for readiness before this call, because showing an advert may use up
    // the one it had. An advert shown with ignoreConditions restarts the interval too.
    glue->ShowInters("");
    if (ready && m_Conditions) m_Conditions->InterstitialDisplayed();
    engine::log::Info("Interstitial '{}' {}", interstitialType,
                      ready ? "shown" : "asked for: the channel has none ready");
  }
  // The caller's completion runs whatever happened: a held-back advert is not a lost callback.
  if (onComplete) onComplete();
}

// Unlike interstitials, rewarded videos are not checked against the display conditions here.
void QuorinZemba::ShowRewardedVideo(std::function<void(bool)> onComplete,
                                    const std::string& rewardedType) {
  TrazSDK* glue = Glue(m_Glue);
  if (!glue) {
    engine::log::Warning("Rewarded video '{}' asked for with no channel glue: not watched",
                         rewardedType);
    if (onComplete) onComplete(false);
    return;
  }
  // The callback is moved into the glue, which from here on is responsible for calling it;
  // onComplete must not be used after this line.
  glue->ShowRewardedVideo(std::move(onComplete), rewardedType);
}

}  // namespace platform
