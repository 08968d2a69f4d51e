/*
 * Resolves avatar and flag sprite names, and keeps the local player's profile in step with
 * preferences and the server. Initialize fills the profile from the cache or from defaults and
 * then starts a fetch; Tick repeats that fetch after a failure until one answer sets m_Synced.
 * Edits go to the server first, and the local copy takes the values the server returns, not the
 * ones requested. Server callbacks hold a weak reference to m_Alive, so an answer that arrives
 * after the manager is destroyed is dropped.
 */
#include "online/player_profile_manager.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/localization/i_localization.h"

namespace online {

namespace {

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The exception is rethrown because its message can only be read inside a handler. A null pointer,
// or an exception not derived from std::exception, gives "unknown error".
std::string ErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

// Turns each "name;code" line into a code-to-name entry: "France;FR" is stored as "FR" ->
// "France". If a code appears twice, the later line wins.
AvatarSpriteService::AvatarSpriteService(const std::string& countryTable) {
  std::size_t start = 0;
  while (start < countryTable.size()) {
    std::size_t end = countryTable.find('\n', start);
    if (end == std::string::npos) end = countryTable.size();
    std::string line = countryTable.substr(start, end - start);
    // Files with CRLF endings would otherwise leave '\r' at the end of the code, and lookups by
    // code would miss.
    std::erase(line, '\r');
    // Moves on before any continue below, so skipped lines cannot stall the loop. After a last
    // line without '\n', start is size + 1 and the loop ends.
    start = end + 1;
    if (line.empty()) continue;
    const std::size_t sep = line.find(';');
    // Exactly one separator is accepted: "A" and "A;B;C" are both logged and skipped, and parsing
    // goes on with the next line.
    if (sep == std::string::npos || line.find(';', sep + 1) != std::string::npos) {
      engine::log::Error("Couldn't parse Country Name and Country Code: {}", line);
      continue;
    }
    m_CountryCodesToNames[line.substr(sep + 1)] = line.substr(0, sep);
  }
}

// Only the sheet prefix is checked, so an id such as "AvatarsMale_7" is returned unchanged whether
// or not that sprite exists.
std::string AvatarSpriteService::GetAvatarSprite(const std::string& avatarId) const {
  for (const char* sheet : {"AvatarsGenericMale", "AvatarsGenericFemale", "AvatarsMale", "AvatarsFemale"}) {
    if (StartsWith(avatarId, sheet)) return avatarId;
  }
  return "AvatarsGenericMale_0";
}

std::string AvatarSpriteService::GetFlagSprite(const std::string& countryCode) const {
  // An empty code skips the lookup, because a table line such as "Name;" would have stored an
  // entry under the empty key.
  const auto it = countryCode.empty() ? m_CountryCodesToNames.end() : m_CountryCodesToNames.find(countryCode);
  return it == m_CountryCodesToNames.end() ? std::string("International") : it->second;
}

PlayerProfileManager::PlayerProfileManager(IProfileServerApi* server, engine::prefs::IPlayerPrefs& prefs,
                                           foundation::ILocalization* localization,
                                           const AvatarSpriteService& avatars, std::string analyticsUserId,
                                           std::function<double()> seconds)
    : m_Server(server),
      m_Prefs(prefs),
      m_Localization(localization),
      m_Avatars(avatars),
      m_AnalyticsUserId(std::move(analyticsUserId)),
      m_Seconds(std::move(seconds)) {}

PlayerProfileManager::~PlayerProfileManager() { *m_Alive = false; }

std::string PlayerProfileManager::GetDefaultName() const {
  // The sheet may lack the key (it is designer data): the default name is then the plain word.
  const std::string name =
      m_Localization ? m_Localization->GetTranslation(DefaultNameLocalizationKey, std::nullopt, false) : std::string();
  return name.empty() ? std::string("Player") : name;
}

void PlayerProfileManager::Initialize() {
  bool cached = false;
  const std::string text = m_Prefs.GetString(CachedUserProfileKey);
  if (!text.empty()) {
    try {
      // Parsing throws on malformed text, and value() throws when a field has the wrong type or
      // the root is not an object. A missing field merely becomes an empty string, and the cache
      // still counts as read.
      const nlohmann::json j = nlohmann::json::parse(text);
      m_PlayerProfile.UserId = j.value("UserId", std::string());
      m_PlayerProfile.Name = j.value("Name", std::string());
      m_PlayerProfile.AvatarId = j.value("AvatarId", std::string());
      m_PlayerProfile.CountryCode = j.value("CountryCode", std::string());
      cached = true;
    } catch (const std::exception& e) {
      engine::log::Error("Profile: the cached profile cannot be read: {}", e.what());
    }
  }
  if (!cached) {
    // Clears fields that a failed read may have filled before it threw, so cached and default
    // values are never mixed.
    m_PlayerProfile = {};
    m_PlayerProfile.UserId = m_AnalyticsUserId;
    m_PlayerProfile.Name = GetDefaultName();
    m_PlayerProfile.AvatarId = GetDefaultAvatar();
    m_PlayerProfile.CountryCode = GetDefaultCountryCode();
  }
  m_PlayerProfile.IsPlayer = true;
  m_PlayerProfile.Avatar = m_Avatars.GetAvatarSprite(m_PlayerProfile.AvatarId);
  m_PlayerProfile.Flag = m_Avatars.GetFlagSprite(m_PlayerProfile.CountryCode);
  Fetch();
}

void PlayerProfileManager::Tick() {
  // A negative m_NextFetch means that no retry is scheduled.
  if (m_Synced || m_Fetching || m_NextFetch < 0.0) return;
  if ((m_Seconds ? m_Seconds() : 0.0) >= m_NextFetch) Fetch();
}

// Starts one request. Being offline or having no server counts as a failure and schedules a retry:
// at 10.0 s, m_NextFetch becomes 13.0 and the first Tick at or after that time fetches again.
void PlayerProfileManager::Fetch() {
  m_NextFetch = -1.0;
  auto retry = [this] { m_NextFetch = (m_Seconds ? m_Seconds() : 0.0) + kFetchRetrySeconds; };
  if (!m_Server || !m_Server->IsInternetReachable()) {
    retry();
    return;
  }
  // Set before the call, so that a callback run during the call itself can clear it.
  m_Fetching = true;
  std::weak_ptr<bool> alive = m_Alive;
  m_Server->GetPlayerProfile(
      [this, alive](const rpc::GetPlayerProfileResp& response) {
        if (alive.expired()) return;
        m_Fetching = false;
        if (response.PlayerProfile_ && !response.PlayerProfile_->DisplayName.empty()) {
          m_PlayerProfile.Name = response.PlayerProfile_->DisplayName;
          m_PlayerProfile.AvatarId = response.PlayerProfile_->AvatarId;
          m_PlayerProfile.CountryCode = response.PlayerProfile_->CountryCode;
        }
        // Runs for an answer without a usable profile too: the local values are cached as they
        // stand, and m_Synced ends the retries.
        WriteCache();
        m_Synced = true;
      },
      [this, alive, retry](std::exception_ptr error) {
        if (alive.expired()) return;
        m_Fetching = false;
        engine::log::Error("Profile: the profile fetch failed: {}", ErrorText(error));
        retry();
      });
}

void PlayerProfileManager::WriteCache() {
  const nlohmann::json j = {{"UserId", m_PlayerProfile.UserId},
                            {"Name", m_PlayerProfile.Name},
                            {"AvatarId", m_PlayerProfile.AvatarId},
                            {"CountryCode", m_PlayerProfile.CountryCode},
                            {"IsPlayer", m_PlayerProfile.IsPlayer}};
  m_Prefs.SetString(CachedUserProfileKey, j.dump());
  if (!m_Prefs.Save()) engine::log::Error("Profile: the cached profile was not saved");
}

// Sends an edit and reports the outcome through done, which may be empty. Offline, done(false) is
// called before this method returns. On failure the profile and its cache stay untouched, and
// nothing is retried.
void PlayerProfileManager::UpdateUserProfile(const std::string& name, const std::string& avatarId,
                                             const std::string& countryCode, std::function<void(bool)> done) {
  auto finish = [done](bool ok) {
    if (done) done(ok);
  };
  if (!m_Server || !m_Server->IsInternetReachable()) {
    finish(false);
    return;
  }
  rpc::UpdatePlayerProfileReq request;
  request.DisplayName = name;
  request.AvatarId = avatarId;
  request.CountryCode = countryCode;
  std::weak_ptr<bool> alive = m_Alive;
  m_Server->UpdatePlayerProfile(
      request,
      [this, alive, finish](const rpc::UpdatePlayerProfileResp& response) {
        if (alive.expired()) return;
        if (response.Result != rpc::UpdatePlayerProfileResult::SUCCESS || !response.PlayerProfile_) {
          engine::log::Error("Profile update error: {}", rpc::EnumName(response.Result));
          finish(false);
          return;
        }
        m_PlayerProfile.Name = response.PlayerProfile_->DisplayName;
        m_PlayerProfile.AvatarId = response.PlayerProfile_->AvatarId;
        m_PlayerProfile.CountryCode = response.PlayerProfile_->CountryCode;
        // The cache is written before the event and done, so listeners run when the new values are
        // already in both the profile and the preferences.
        WriteCache();
        OnPlayerProfileDataUpdated();
        finish(true);
      },
      [alive, finish](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Error("Profile: the profile update failed: {}", ErrorText(error));
        finish(false);
      });
}

}  // namespace online
