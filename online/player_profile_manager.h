#pragma once
// The local player's profile: the cached copy (preference "CachedUserProfile": the JSON of
// UserId, Name, AvatarId, CountryCode and IsPlayer) or defaults at start, the server's profile
// fetched every 3 s until one answer arrives, and edits sent to the server. A server profile
// with an empty display name leaves the local one as it is.
//
// Avatar ids name their sheet ("AvatarsGenericMale_0"); an unknown one shows the first generic
// avatar, and a country the flag table lacks shows "International".

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/di/container.h"
#include "online/i_player_profile_manager.h"
#include "online/rpc/nakama_http_records.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class ILocalization;
}

namespace online {

// The profile calls of the game server.
class IProfileServerApi {
 public:
  using OnFail = std::function<void(std::exception_ptr)>;
  virtual ~IProfileServerApi() = default;
  virtual bool IsInternetReachable() const = 0;
  virtual void GetPlayerProfile(std::function<void(const rpc::GetPlayerProfileResp&)> onSuccess, OnFail onFail) = 0;
  virtual void UpdatePlayerProfile(const rpc::UpdatePlayerProfileReq& request,
                                   std::function<void(const rpc::UpdatePlayerProfileResp&)> onSuccess,
                                   OnFail onFail) = 0;
};

// Avatar and flag pictures by id: the generic sheets first, then the named ones.
class AvatarSpriteService {
 public:
  // countryTable: the text resource "CountryNamesToCodes", one "name;code" per line.
  explicit AvatarSpriteService(const std::string& countryTable = {});
  std::string GetAvatarSprite(const std::string& avatarId) const;
  std::string GetFlagSprite(const std::string& countryCode) const;

 private:
  std::map<std::string, std::string> m_CountryCodesToNames;
};

class PlayerProfileManager final : public IPlayerProfileManager,
                                   public engine::di::IInitializable,
                                   public engine::di::ITickable {
 public:
  static constexpr const char* DefaultNameLocalizationKey = "MatchMaker_Title2";
  static constexpr const char* CachedUserProfileKey = "CachedUserProfile";
  static constexpr double kFetchRetrySeconds = 3.0;

  PlayerProfileManager(IProfileServerApi* server, engine::prefs::IPlayerPrefs& prefs,
                       foundation::ILocalization* localization, const AvatarSpriteService& avatars,
                       std::string analyticsUserId, std::function<double()> seconds);
  ~PlayerProfileManager() override;

  void Initialize() override;
  // Runs the fetch again 3 s after a failed one, until one is answered.
  void Tick() override;

  const game::UserProfile& PlayerProfile() const override { return m_PlayerProfile; }
  void UpdateUserProfile(const std::string& name, const std::string& avatarId, const std::string& countryCode,
                         std::function<void(bool)> done) override;
  std::string GetDefaultName() const override;
  bool IsSynced() const { return m_Synced; }

 private:
  void Fetch();
  void WriteCache();

  IProfileServerApi* m_Server;
  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::ILocalization* m_Localization;
  const AvatarSpriteService& m_Avatars;
  std::string m_AnalyticsUserId;
  std::function<double()> m_Seconds;
  game::UserProfile m_PlayerProfile;
  bool m_Synced = false;
  bool m_Fetching = false;
  double m_NextFetch = -1.0;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
