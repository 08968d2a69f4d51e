#pragma once
// Request and response records of the game server's protocol (sign-in, accounts, storage,
// profile, time). Keys are the snake_case forms of the field names; the JSON rules are in
// nakama_http_json.h. Optional members are the ones a caller may leave unset, which leaves them
// out of the text. Shared by the client and the local server; no logic.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/rpc/nakama_http_json.h"

namespace online::rpc {

using Vars = std::map<std::string, std::string>;

// ---- sign-in and accounts ----

struct AccountDevice {
  Vars Vars_;
  std::string Id;
};
inline void to_json(nlohmann::json& j, const AccountDevice& r) {
  j = nlohmann::json::object();
  Put(j, "vars", r.Vars_);
  Put(j, "id", r.Id);
}
inline void from_json(const nlohmann::json& j, AccountDevice& r) {
  Get(j, "vars", r.Vars_);
  Get(j, "id", r.Id);
}

struct AccountEmail {
  Vars Vars_;
  std::string Email;
  std::string Password;
};
inline void to_json(nlohmann::json& j, const AccountEmail& r) {
  j = nlohmann::json::object();
  Put(j, "vars", r.Vars_);
  Put(j, "email", r.Email);
  Put(j, "password", r.Password);
}
inline void from_json(const nlohmann::json& j, AccountEmail& r) {
  Get(j, "vars", r.Vars_);
  Get(j, "email", r.Email);
  Get(j, "password", r.Password);
}

// The identity token of an outside sign-in service (Google, Apple, Facebook).
struct AccountToken {
  Vars Vars_;
  std::string Token;
};
using AccountGoogle = AccountToken;
using AccountApple = AccountToken;
using AccountFacebook = AccountToken;
inline void to_json(nlohmann::json& j, const AccountToken& r) {
  j = nlohmann::json::object();
  Put(j, "vars", r.Vars_);
  Put(j, "token", r.Token);
}
inline void from_json(const nlohmann::json& j, AccountToken& r) {
  Get(j, "vars", r.Vars_);
  Get(j, "token", r.Token);
}

// Sign-in requests: only Account travels as the body; the rest is the query.
template <class TAccount>
struct AuthenticateRequest {
  TAccount Account;
  std::optional<bool> Create;
  std::optional<std::string> Username;
  std::optional<bool> Sync;  // Facebook only
};
using AuthenticateDeviceRequest = AuthenticateRequest<AccountDevice>;
using AuthenticateEmailRequest = AuthenticateRequest<AccountEmail>;
using AuthenticateGoogleRequest = AuthenticateRequest<AccountGoogle>;
using AuthenticateAppleRequest = AuthenticateRequest<AccountApple>;
using AuthenticateFacebookRequest = AuthenticateRequest<AccountFacebook>;

struct Session {
  bool Created = false;
  std::string Token;
  std::string RefreshToken;
};
inline void to_json(nlohmann::json& j, const Session& r) {
  j = nlohmann::json::object();
  Put(j, "created", r.Created);
  Put(j, "token", r.Token);
  Put(j, "refresh_token", r.RefreshToken);
}
inline void from_json(const nlohmann::json& j, Session& r) {
  Get(j, "created", r.Created);
  Get(j, "token", r.Token);
  Get(j, "refresh_token", r.RefreshToken);
}

struct Empty {};
inline void to_json(nlohmann::json& j, const Empty&) { j = nlohmann::json::object(); }
inline void from_json(const nlohmann::json&, Empty&) {}
using DeleteAccountRequest = Empty;
using DeleteAccountResponse = Empty;
using GetPlayerProfileReq = Empty;

struct User {
  std::string Id;
  std::string Username;
  std::string DisplayName;
  std::vector<std::string> DeviceIds;
  std::optional<std::string> GoogleId;
  std::optional<std::string> FacebookId;
  std::optional<std::string> GamecenterId;
};
inline void to_json(nlohmann::json& j, const User& r) {
  j = nlohmann::json::object();
  Put(j, "id", r.Id);
  Put(j, "username", r.Username);
  Put(j, "display_name", r.DisplayName);
  Put(j, "device_ids", r.DeviceIds);
  Put(j, "google_id", r.GoogleId);
  Put(j, "facebook_id", r.FacebookId);
  Put(j, "gamecenter_id", r.GamecenterId);
}
inline void from_json(const nlohmann::json& j, User& r) {
  Get(j, "id", r.Id);
  Get(j, "username", r.Username);
  Get(j, "display_name", r.DisplayName);
  Get(j, "device_ids", r.DeviceIds);
  Get(j, "google_id", r.GoogleId);
  Get(j, "facebook_id", r.FacebookId);
  Get(j, "gamecenter_id", r.GamecenterId);
}

// The server's account; the game does not read it.
struct Account {
  std::optional<User> User_;
  std::vector<AccountDevice> Devices;
  std::optional<std::string> Email;
};
inline void to_json(nlohmann::json& j, const Account& r) {
  j = nlohmann::json::object();
  Put(j, "user", r.User_);
  Put(j, "devices", r.Devices);
  Put(j, "email", r.Email);
}
inline void from_json(const nlohmann::json& j, Account& r) {
  Get(j, "user", r.User_);
  Get(j, "devices", r.Devices);
  Get(j, "email", r.Email);
}

struct MergeAccountRequest {
  std::string FromAccountSessionToken;
  std::optional<std::string> ConfigId;
};
inline void to_json(nlohmann::json& j, const MergeAccountRequest& r) {
  j = nlohmann::json::object();
  Put(j, "from_account_session_token", r.FromAccountSessionToken);
  Put(j, "config_id", r.ConfigId);
}
inline void from_json(const nlohmann::json& j, MergeAccountRequest& r) {
  Get(j, "from_account_session_token", r.FromAccountSessionToken);
  Get(j, "config_id", r.ConfigId);
}

struct MergeAccountResponse {
  std::optional<Account> Account_;
};
inline void to_json(nlohmann::json& j, const MergeAccountResponse& r) {
  j = nlohmann::json::object();
  Put(j, "account", r.Account_);
}
inline void from_json(const nlohmann::json& j, MergeAccountResponse& r) {
  Get(j, "account", r.Account_);
}

struct QuorinId {
  std::string Id;
};
inline void to_json(nlohmann::json& j, const QuorinId& r) {
  j = nlohmann::json::object();
  Put(j, "id", r.Id);
}
inline void from_json(const nlohmann::json& j, QuorinId& r) { Get(j, "id", r.Id); }

struct QuorinAccount {
  std::optional<Account> Account_;
  std::vector<QuorinId> QuorinIds;
};
inline void to_json(nlohmann::json& j, const QuorinAccount& r) {
  j = nlohmann::json::object();
  Put(j, "account", r.Account_);
  Put(j, "quorin_ids", r.QuorinIds);
}
inline void from_json(const nlohmann::json& j, QuorinAccount& r) {
  Get(j, "account", r.Account_);
  Get(j, "quorin_ids", r.QuorinIds);
}

// ---- storage ----

struct ReadStorageObjectId {
  std::string Collection;
  std::string Key;
  std::string UserId;
};
inline void to_json(nlohmann::json& j, const ReadStorageObjectId& r) {
  j = nlohmann::json::object();
  Put(j, "collection", r.Collection);
  Put(j, "key", r.Key);
  Put(j, "user_id", r.UserId);
}
inline void from_json(const nlohmann::json& j, ReadStorageObjectId& r) {
  Get(j, "collection", r.Collection);
  Get(j, "key", r.Key);
  Get(j, "user_id", r.UserId);
}

struct ReadStorageObjectsRequest {
  std::vector<ReadStorageObjectId> ObjectIds;
};
inline void to_json(nlohmann::json& j, const ReadStorageObjectsRequest& r) {
  j = nlohmann::json::object();
  Put(j, "object_ids", r.ObjectIds);
}
inline void from_json(const nlohmann::json& j, ReadStorageObjectsRequest& r) {
  Get(j, "object_ids", r.ObjectIds);
}

struct StorageObject {
  std::string Collection;
  std::string Key;
  std::string UserId;
  std::string Value;
  std::string Version;
  std::int32_t PermissionRead = 0;
  std::int32_t PermissionWrite = 0;
  std::optional<std::string> CreateTime;
  std::optional<std::string> UpdateTime;
};
inline void to_json(nlohmann::json& j, const StorageObject& r) {
  j = nlohmann::json::object();
  Put(j, "collection", r.Collection);
  Put(j, "key", r.Key);
  Put(j, "user_id", r.UserId);
  Put(j, "value", r.Value);
  Put(j, "version", r.Version);
  Put(j, "permission_read", r.PermissionRead);
  Put(j, "permission_write", r.PermissionWrite);
  Put(j, "create_time", r.CreateTime);
  Put(j, "update_time", r.UpdateTime);
}
inline void from_json(const nlohmann::json& j, StorageObject& r) {
  Get(j, "collection", r.Collection);
  Get(j, "key", r.Key);
  Get(j, "user_id", r.UserId);
  Get(j, "value", r.Value);
  Get(j, "version", r.Version);
  Get(j, "permission_read", r.PermissionRead);
  Get(j, "permission_write", r.PermissionWrite);
  Get(j, "create_time", r.CreateTime);
  Get(j, "update_time", r.UpdateTime);
}

struct StorageObjects {
  std::vector<StorageObject> Objects;
};
inline void to_json(nlohmann::json& j, const StorageObjects& r) {
  j = nlohmann::json::object();
  Put(j, "objects", r.Objects);
}
inline void from_json(const nlohmann::json& j, StorageObjects& r) { Get(j, "objects", r.Objects); }

struct WriteStorageObject {
  std::string Collection;
  std::string Key;
  std::string Value;
  std::string Version;
  std::optional<std::int32_t> PermissionRead;
  std::optional<std::int32_t> PermissionWrite;
};
inline void to_json(nlohmann::json& j, const WriteStorageObject& r) {
  j = nlohmann::json::object();
  Put(j, "collection", r.Collection);
  Put(j, "key", r.Key);
  Put(j, "value", r.Value);
  Put(j, "version", r.Version);
  Put(j, "permission_read", r.PermissionRead);
  Put(j, "permission_write", r.PermissionWrite);
}
inline void from_json(const nlohmann::json& j, WriteStorageObject& r) {
  Get(j, "collection", r.Collection);
  Get(j, "key", r.Key);
  Get(j, "value", r.Value);
  Get(j, "version", r.Version);
  Get(j, "permission_read", r.PermissionRead);
  Get(j, "permission_write", r.PermissionWrite);
}

struct WriteStorageObjectsRequest {
  std::vector<WriteStorageObject> Objects;
};
inline void to_json(nlohmann::json& j, const WriteStorageObjectsRequest& r) {
  j = nlohmann::json::object();
  Put(j, "objects", r.Objects);
}
inline void from_json(const nlohmann::json& j, WriteStorageObjectsRequest& r) {
  Get(j, "objects", r.Objects);
}

struct StorageObjectAck {
  std::string Collection;
  std::string Key;
  std::string Version;
  std::string UserId;
};
inline void to_json(nlohmann::json& j, const StorageObjectAck& r) {
  j = nlohmann::json::object();
  Put(j, "collection", r.Collection);
  Put(j, "key", r.Key);
  Put(j, "version", r.Version);
  Put(j, "user_id", r.UserId);
}
inline void from_json(const nlohmann::json& j, StorageObjectAck& r) {
  Get(j, "collection", r.Collection);
  Get(j, "key", r.Key);
  Get(j, "version", r.Version);
  Get(j, "user_id", r.UserId);
}

struct StorageObjectAcks {
  std::vector<StorageObjectAck> Acks;
};
inline void to_json(nlohmann::json& j, const StorageObjectAcks& r) {
  j = nlohmann::json::object();
  Put(j, "acks", r.Acks);
}
inline void from_json(const nlohmann::json& j, StorageObjectAcks& r) { Get(j, "acks", r.Acks); }

// ---- player profile ----

struct PlayerProfile {
  std::string DisplayName;
  std::string AvatarId;
  std::string AvatarUrl;
  std::string UserId;
  bool IsBot = false;
  std::string CountryCode;
};
inline void to_json(nlohmann::json& j, const PlayerProfile& r) {
  j = nlohmann::json::object();
  Put(j, "display_name", r.DisplayName);
  Put(j, "avatar_id", r.AvatarId);
  Put(j, "avatar_url", r.AvatarUrl);
  Put(j, "user_id", r.UserId);
  Put(j, "is_bot", r.IsBot);
  Put(j, "country_code", r.CountryCode);
}
inline void from_json(const nlohmann::json& j, PlayerProfile& r) {
  Get(j, "display_name", r.DisplayName);
  Get(j, "avatar_id", r.AvatarId);
  Get(j, "avatar_url", r.AvatarUrl);
  Get(j, "user_id", r.UserId);
  Get(j, "is_bot", r.IsBot);
  Get(j, "country_code", r.CountryCode);
}

struct GetPlayerProfileResp {
  std::optional<PlayerProfile> PlayerProfile_;  // absent for a new account
};
inline void to_json(nlohmann::json& j, const GetPlayerProfileResp& r) {
  j = nlohmann::json::object();
  Put(j, "player_profile", r.PlayerProfile_);
}
inline void from_json(const nlohmann::json& j, GetPlayerProfileResp& r) {
  Get(j, "player_profile", r.PlayerProfile_);
}

struct UpdatePlayerProfileReq {
  std::optional<std::string> DisplayName;
  std::optional<std::string> AvatarId;
  std::optional<std::string> AvatarUrl;
  std::optional<std::string> CountryCode;
};
inline void to_json(nlohmann::json& j, const UpdatePlayerProfileReq& r) {
  j = nlohmann::json::object();
  Put(j, "display_name", r.DisplayName);
  Put(j, "avatar_id", r.AvatarId);
  Put(j, "avatar_url", r.AvatarUrl);
  Put(j, "country_code", r.CountryCode);
}
inline void from_json(const nlohmann::json& j, UpdatePlayerProfileReq& r) {
  Get(j, "display_name", r.DisplayName);
  Get(j, "avatar_id", r.AvatarId);
  Get(j, "avatar_url", r.AvatarUrl);
  Get(j, "country_code", r.CountryCode);
}

enum class UpdatePlayerProfileResult : std::int32_t {
  SUCCESS = 0,
  INVALID_DISPLAY_NAME = 1,
  INVALID_COUNTRY_CODE = 2,
};
template <>
struct EnumNames<UpdatePlayerProfileResult> {
  static constexpr std::array<std::string_view, 3> kNames{"SUCCESS", "INVALID_DISPLAY_NAME",
                                                          "INVALID_COUNTRY_CODE"};
};

struct UpdatePlayerProfileResp {
  std::optional<PlayerProfile> PlayerProfile_;
  UpdatePlayerProfileResult Result = UpdatePlayerProfileResult::SUCCESS;
};
inline void to_json(nlohmann::json& j, const UpdatePlayerProfileResp& r) {
  j = nlohmann::json::object();
  Put(j, "player_profile", r.PlayerProfile_);
  Put(j, "result", r.Result);
}
inline void from_json(const nlohmann::json& j, UpdatePlayerProfileResp& r) {
  Get(j, "player_profile", r.PlayerProfile_);
  Get(j, "result", r.Result);
}

// ---- other players (PvP, leagues) ----

// A ranked or opposing player as the server shows it.
struct PlayerData {
  std::string UserId;
  std::string DisplayName;
  std::string AvatarUrl;
  std::string AvatarId;
  std::int32_t Points = 0;
  std::int32_t PositionInRanking = 0;
  bool IsBot = false;
  std::string CountryCode;
};
inline void to_json(nlohmann::json& j, const PlayerData& r) {
  j = nlohmann::json::object();
  Put(j, "user_id", r.UserId);
  Put(j, "display_name", r.DisplayName);
  Put(j, "avatar_url", r.AvatarUrl);
  Put(j, "avatar_id", r.AvatarId);
  Put(j, "points", r.Points);
  Put(j, "position_in_ranking", r.PositionInRanking);
  Put(j, "is_bot", r.IsBot);
  Put(j, "country_code", r.CountryCode);
}
inline void from_json(const nlohmann::json& j, PlayerData& r) {
  Get(j, "user_id", r.UserId);
  Get(j, "display_name", r.DisplayName);
  Get(j, "avatar_url", r.AvatarUrl);
  Get(j, "avatar_id", r.AvatarId);
  Get(j, "points", r.Points);
  Get(j, "position_in_ranking", r.PositionInRanking);
  Get(j, "is_bot", r.IsBot);
  Get(j, "country_code", r.CountryCode);
}

// ---- PvP troops and results (the PvP sync, zyr_pvp_records.h, builds on them) ----

// One unit type of the player's troops: the card in use and the best of the unlocked cards.
struct ZyrPvpUnit {
  std::int32_t Id = 0;
  std::int32_t Level = 0;
  std::int32_t OverallMaxUnlockedId = 0;
  std::int32_t OverallMaxAvailableLevel = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpUnit& r) {
  j = nlohmann::json::object();
  Put(j, "id", r.Id);
  Put(j, "level", r.Level);
  Put(j, "overall_max_unlocked_id", r.OverallMaxUnlockedId);
  Put(j, "overall_max_available_level", r.OverallMaxAvailableLevel);
}
inline void from_json(const nlohmann::json& j, ZyrPvpUnit& r) {
  Get(j, "id", r.Id);
  Get(j, "level", r.Level);
  Get(j, "overall_max_unlocked_id", r.OverallMaxUnlockedId);
  Get(j, "overall_max_available_level", r.OverallMaxAvailableLevel);
}

struct ZyrPvpTroopData {
  ZyrPvpUnit Cannon;
  ZyrPvpUnit Mob;
  ZyrPvpUnit Champion;
};
inline void to_json(nlohmann::json& j, const ZyrPvpTroopData& r) {
  j = nlohmann::json::object();
  Put(j, "cannon", r.Cannon);
  Put(j, "mob", r.Mob);
  Put(j, "champion", r.Champion);
}
inline void from_json(const nlohmann::json& j, ZyrPvpTroopData& r) {
  Get(j, "cannon", r.Cannon);
  Get(j, "mob", r.Mob);
  Get(j, "champion", r.Champion);
}

enum class ZyrPvpAttackResult : std::int32_t {
  SUCCESSFUL = 0,
  DEFENDED_WITH_SHIELD = 1,
  FAILED = 2,
  RETREATED = 3,
};
template <>
struct EnumNames<ZyrPvpAttackResult> {
  static constexpr std::array<std::string_view, 4> kNames{"SUCCESSFUL", "DEFENDED_WITH_SHIELD",
                                                          "FAILED", "RETREATED"};
};

struct ZyrPvpBattleResult {
  std::optional<ZyrPvpTroopData> Troops;
  std::optional<std::string> AttackId;
  std::optional<std::string> OpponentId;
  bool FallbackFlow = false;
  std::int32_t StolenBricks = 0;
  ZyrPvpAttackResult Result = ZyrPvpAttackResult::SUCCESSFUL;
  std::optional<std::string> AssociatedAttackId;
  std::int32_t Emoji = -1;
};
inline void to_json(nlohmann::json& j, const ZyrPvpBattleResult& r) {
  j = nlohmann::json::object();
  Put(j, "troops", r.Troops);
  Put(j, "attack_id", r.AttackId);
  Put(j, "opponent_id", r.OpponentId);
  Put(j, "fallback_flow", r.FallbackFlow);
  Put(j, "stolen_bricks", r.StolenBricks);
  Put(j, "result", r.Result);
  Put(j, "associated_attack_id", r.AssociatedAttackId);
  Put(j, "emoji", r.Emoji);
}
inline void from_json(const nlohmann::json& j, ZyrPvpBattleResult& r) {
  Get(j, "troops", r.Troops);
  Get(j, "attack_id", r.AttackId);
  Get(j, "opponent_id", r.OpponentId);
  Get(j, "fallback_flow", r.FallbackFlow);
  Get(j, "stolen_bricks", r.StolenBricks);
  Get(j, "result", r.Result);
  Get(j, "associated_attack_id", r.AssociatedAttackId);
  Get(j, "emoji", r.Emoji);
}

// ---- time ----

struct ServerTime {
  std::int64_t EpochSeconds = 0;
};
inline void to_json(nlohmann::json& j, const ServerTime& r) {
  j = nlohmann::json::object();
  Put(j, "epoch_seconds", r.EpochSeconds);
}
inline void from_json(const nlohmann::json& j, ServerTime& r) {
  Get(j, "epoch_seconds", r.EpochSeconds);
}

// The body of every error answer.
struct ErrorBody {
  std::int32_t Code = 0;
  std::string Message;
};
inline void to_json(nlohmann::json& j, const ErrorBody& r) {
  j = nlohmann::json::object();
  Put(j, "code", r.Code);
  Put(j, "message", r.Message);
}
inline void from_json(const nlohmann::json& j, ErrorBody& r) {
  Get(j, "code", r.Code);
  Get(j, "message", r.Message);
}

}  // namespace online::rpc
