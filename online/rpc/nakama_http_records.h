/*
 * Carries the game server's protocol data in plain structs, which ToJson and FromJson turn into
 * wire text and back by walking a record's kMembers table. Nested records go through the same
 * templates, so one call covers a whole tree. Inner records are declared before their holders,
 * because they are held by value. A field absent from its table never reaches the wire, so a new
 * field needs both a declaration and an entry. AuthenticateRequest is the exception without a
 * table.
 */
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
  // The underscore keeps the member from clashing with the type alias Vars inside the struct. It
  // is a map and no optional, so "vars":{} is sent even when there is nothing to say.
  Vars Vars_;
  std::string Id;
  static constexpr auto kMembers = Members(
      Member{"vars", &AccountDevice::Vars_},
      Member{"id", &AccountDevice::Id});
};

struct AccountEmail {
  Vars Vars_;
  std::string Email;
  std::string Password;
  // nlohmann::json keeps an object's keys sorted, so the text has "email", "password", "vars"
  // whatever the order of the entries here.
  static constexpr auto kMembers = Members(
      Member{"vars", &AccountEmail::Vars_},
      Member{"email", &AccountEmail::Email},
      Member{"password", &AccountEmail::Password});
};

// The identity token of an outside sign-in service (Google, Apple, Facebook).
struct AccountToken {
  Vars Vars_;
  std::string Token;
  static constexpr auto kMembers = Members(
      Member{"vars", &AccountToken::Vars_},
      Member{"token", &AccountToken::Token});
};
using AccountGoogle = AccountToken;
using AccountApple = AccountToken;
using AccountFacebook = AccountToken;

// Sign-in requests: only Account travels as the body; the rest is the query.
template <class TAccount>
struct AuthenticateRequest {
  // Without kMembers the request is no TableRecord and cannot go to ToJson whole; Account is what
  // gets encoded. The Google, Apple and Facebook requests are one and the same type, so
  // overloading cannot tell the services apart.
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

// The sign-in answer that ClientSession::FromAnswer consumes. If "token" is missing, Token stays
// empty, Restore finds no dot in it and FromAnswer returns nullopt, so such an answer gives no
// session.
struct Session {
  bool Created = false;
  std::string Token;
  std::string RefreshToken;
  static constexpr auto kMembers = Members(
      Member{"created", &Session::Created},
      Member{"token", &Session::Token},
      Member{"refresh_token", &Session::RefreshToken});
};

// Members() yields an empty tuple, which still satisfies TableRecord. to_json makes j an object
// before it walks the table, so the text is "{}" and not "null"; from_json ignores whatever keys
// arrive.
struct Empty {
  static constexpr auto kMembers = Members();
};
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
  static constexpr auto kMembers = Members(
      Member{"id", &User::Id},
      Member{"username", &User::Username},
      Member{"display_name", &User::DisplayName},
      Member{"device_ids", &User::DeviceIds},
      Member{"google_id", &User::GoogleId},
      Member{"facebook_id", &User::FacebookId},
      Member{"gamecenter_id", &User::GamecenterId});
};

// The server's account; the game does not read it.
struct Account {
  // A missing or null "user" leaves this unset, but "user":{} sets it to a User with empty texts,
  // so a set optional does not prove that Id has content.
  std::optional<User> User_;
  std::vector<AccountDevice> Devices;
  std::optional<std::string> Email;
  static constexpr auto kMembers = Members(
      Member{"user", &Account::User_},
      Member{"devices", &Account::Devices},
      Member{"email", &Account::Email});
};

struct MergeAccountRequest {
  std::string FromAccountSessionToken;
  std::optional<std::string> ConfigId;
  static constexpr auto kMembers = Members(
      Member{"from_account_session_token", &MergeAccountRequest::FromAccountSessionToken},
      Member{"config_id", &MergeAccountRequest::ConfigId});
};

struct MergeAccountResponse {
  std::optional<Account> Account_;
  static constexpr auto kMembers = Members(Member{"account", &MergeAccountResponse::Account_});
};

// Wraps the id in an object, so a list of them reads [{"id":"a"},{"id":"b"}]. A bare ["a"] is
// refused with WrongFieldType, because GetValue expects an object for a record.
struct QuorinId {
  std::string Id;
  static constexpr auto kMembers = Members(Member{"id", &QuorinId::Id});
};

struct QuorinAccount {
  std::optional<Account> Account_;
  std::vector<QuorinId> QuorinIds;
  static constexpr auto kMembers = Members(
      Member{"account", &QuorinAccount::Account_},
      Member{"quorin_ids", &QuorinAccount::QuorinIds});
};

// ---- storage ----

struct ReadStorageObjectId {
  std::string Collection;
  std::string Key;
  std::string UserId;
  static constexpr auto kMembers = Members(
      Member{"collection", &ReadStorageObjectId::Collection},
      Member{"key", &ReadStorageObjectId::Key},
      Member{"user_id", &ReadStorageObjectId::UserId});
};

struct ReadStorageObjectsRequest {
  std::vector<ReadStorageObjectId> ObjectIds;
  static constexpr auto kMembers = Members(Member{"object_ids", &ReadStorageObjectsRequest::ObjectIds});
};

struct StorageObject {
  std::string Collection;
  std::string Key;
  std::string UserId;
  // Text, even when it holds JSON: {"a":1} travels escaped as "{\"a\":1}". A JSON object sent here
  // directly is a wrong type and throws.
  std::string Value;
  std::string Version;
  std::int32_t PermissionRead = 0;
  std::int32_t PermissionWrite = 0;
  std::optional<std::string> CreateTime;
  std::optional<std::string> UpdateTime;
  static constexpr auto kMembers = Members(
      Member{"collection", &StorageObject::Collection},
      Member{"key", &StorageObject::Key},
      Member{"user_id", &StorageObject::UserId},
      Member{"value", &StorageObject::Value},
      Member{"version", &StorageObject::Version},
      Member{"permission_read", &StorageObject::PermissionRead},
      Member{"permission_write", &StorageObject::PermissionWrite},
      Member{"create_time", &StorageObject::CreateTime},
      Member{"update_time", &StorageObject::UpdateTime});
};

struct StorageObjects {
  // One bad element fails the whole read. A number in the second object's "value" throws with the
  // message: field "value": number where text is expected. It names the innermost key, not
  // "objects" or the element's index.
  std::vector<StorageObject> Objects;
  static constexpr auto kMembers = Members(Member{"objects", &StorageObjects::Objects});
};

struct WriteStorageObject {
  std::string Collection;
  std::string Key;
  std::string Value;
  std::string Version;
  // Unset leaves "permission_read" out of the text, whereas 0 is written. StorageObject has plain
  // numbers instead, so there a missing key and a sent 0 read the same.
  std::optional<std::int32_t> PermissionRead;
  std::optional<std::int32_t> PermissionWrite;
  static constexpr auto kMembers = Members(
      Member{"collection", &WriteStorageObject::Collection},
      Member{"key", &WriteStorageObject::Key},
      Member{"value", &WriteStorageObject::Value},
      Member{"version", &WriteStorageObject::Version},
      Member{"permission_read", &WriteStorageObject::PermissionRead},
      Member{"permission_write", &WriteStorageObject::PermissionWrite});
};

struct WriteStorageObjectsRequest {
  std::vector<WriteStorageObject> Objects;
  static constexpr auto kMembers = Members(Member{"objects", &WriteStorageObjectsRequest::Objects});
};

struct StorageObjectAck {
  std::string Collection;
  std::string Key;
  std::string Version;
  std::string UserId;
  static constexpr auto kMembers = Members(
      Member{"collection", &StorageObjectAck::Collection},
      Member{"key", &StorageObjectAck::Key},
      Member{"version", &StorageObjectAck::Version},
      Member{"user_id", &StorageObjectAck::UserId});
};

struct StorageObjectAcks {
  std::vector<StorageObjectAck> Acks;
  static constexpr auto kMembers = Members(Member{"acks", &StorageObjectAcks::Acks});
};

// ---- player profile ----

struct PlayerProfile {
  std::string DisplayName;
  std::string AvatarId;
  std::string AvatarUrl;
  std::string UserId;
  bool IsBot = false;
  std::string CountryCode;
  static constexpr auto kMembers = Members(
      Member{"display_name", &PlayerProfile::DisplayName},
      Member{"avatar_id", &PlayerProfile::AvatarId},
      Member{"avatar_url", &PlayerProfile::AvatarUrl},
      Member{"user_id", &PlayerProfile::UserId},
      Member{"is_bot", &PlayerProfile::IsBot},
      Member{"country_code", &PlayerProfile::CountryCode});
};

struct GetPlayerProfileResp {
  std::optional<PlayerProfile> PlayerProfile_;  // absent for a new account
  static constexpr auto kMembers = Members(Member{"player_profile", &GetPlayerProfileResp::PlayerProfile_});
};

// Keeps "not mentioned" apart from "empty": with only DisplayName set to "Ann" the text is
// {"display_name":"Ann"}, while an AvatarUrl set to "" is written as "avatar_url":"".
struct UpdatePlayerProfileReq {
  std::optional<std::string> DisplayName;
  std::optional<std::string> AvatarId;
  std::optional<std::string> AvatarUrl;
  std::optional<std::string> CountryCode;
  static constexpr auto kMembers = Members(
      Member{"display_name", &UpdatePlayerProfileReq::DisplayName},
      Member{"avatar_id", &UpdatePlayerProfileReq::AvatarId},
      Member{"avatar_url", &UpdatePlayerProfileReq::AvatarUrl},
      Member{"country_code", &UpdatePlayerProfileReq::CountryCode});
};

// The values double as indexes into the names below, so they have to run from 0 without gaps and
// in the same order: INVALID_COUNTRY_CODE is 2 and is written as kNames[2].
enum class UpdatePlayerProfileResult : std::int32_t {
  SUCCESS = 0,
  INVALID_DISPLAY_NAME = 1,
  INVALID_COUNTRY_CODE = 2,
};
// Makes the enumeration a NamedEnum; without this specialisation PutValue would take its next
// branch and write the bare number.
template <>
struct EnumNames<UpdatePlayerProfileResult> {
  // The size has to grow with the enumeration. A value without an entry makes EnumName throw
  // std::out_of_range, and a size raised without a new text leaves an empty name at the end.
  static constexpr std::array<std::string_view, 3> kNames{"SUCCESS", "INVALID_DISPLAY_NAME",
                                                          "INVALID_COUNTRY_CODE"};
};

struct UpdatePlayerProfileResp {
  std::optional<PlayerProfile> PlayerProfile_;
  // Stays SUCCESS when "result" is missing or holds an unknown name or number, so SUCCESS alone
  // does not show that the server sent it.
  UpdatePlayerProfileResult Result = UpdatePlayerProfileResult::SUCCESS;
  static constexpr auto kMembers = Members(
      Member{"player_profile", &UpdatePlayerProfileResp::PlayerProfile_},
      Member{"result", &UpdatePlayerProfileResp::Result});
};

// ---- other players (PvP, leagues) ----

// A ranked or opposing player as the server shows it.
struct PlayerData {
  std::string UserId;
  std::string DisplayName;
  std::string AvatarUrl;
  std::string AvatarId;
  // Values outside 32 bits are refused, not cut: 3000000000 exceeds 2147483647 and throws under
  // the key "points". The text "1200" is read as 1200.
  std::int32_t Points = 0;
  std::int32_t PositionInRanking = 0;
  bool IsBot = false;
  std::string CountryCode;
  static constexpr auto kMembers = Members(
      Member{"user_id", &PlayerData::UserId},
      Member{"display_name", &PlayerData::DisplayName},
      Member{"avatar_url", &PlayerData::AvatarUrl},
      Member{"avatar_id", &PlayerData::AvatarId},
      Member{"points", &PlayerData::Points},
      Member{"position_in_ranking", &PlayerData::PositionInRanking},
      Member{"is_bot", &PlayerData::IsBot},
      Member{"country_code", &PlayerData::CountryCode});
};

// ---- PvP troops and results (the PvP sync, zyr_pvp_records.h, builds on them) ----

// One unit type of the player's troops: the card in use and the best of the unlocked cards.
struct ZyrPvpUnit {
  std::int32_t Id = 0;
  std::int32_t Level = 0;
  std::int32_t OverallMaxUnlockedId = 0;
  std::int32_t OverallMaxAvailableLevel = 0;
  static constexpr auto kMembers = Members(
      Member{"id", &ZyrPvpUnit::Id},
      Member{"level", &ZyrPvpUnit::Level},
      Member{"overall_max_unlocked_id", &ZyrPvpUnit::OverallMaxUnlockedId},
      Member{"overall_max_available_level", &ZyrPvpUnit::OverallMaxAvailableLevel});
};

struct ZyrPvpTroopData {
  ZyrPvpUnit Cannon;
  ZyrPvpUnit Mob;
  ZyrPvpUnit Champion;
  static constexpr auto kMembers = Members(
      Member{"cannon", &ZyrPvpTroopData::Cannon},
      Member{"mob", &ZyrPvpTroopData::Mob},
      Member{"champion", &ZyrPvpTroopData::Champion});
};

// Read from either form: "RETREATED" and 3 both give RETREATED. An unknown name or the number 4
// keeps the field's default, while a JSON flag throws.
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
  // Written as -1 when left alone, since it is no optional. ZyrPvpReceivedAttack::Emoji starts at
  // 0, so a missing "emoji" reads as -1 here and as 0 there.
  std::int32_t Emoji = -1;
  static constexpr auto kMembers = Members(
      Member{"troops", &ZyrPvpBattleResult::Troops},
      Member{"attack_id", &ZyrPvpBattleResult::AttackId},
      Member{"opponent_id", &ZyrPvpBattleResult::OpponentId},
      Member{"fallback_flow", &ZyrPvpBattleResult::FallbackFlow},
      Member{"stolen_bricks", &ZyrPvpBattleResult::StolenBricks},
      Member{"result", &ZyrPvpBattleResult::Result},
      Member{"associated_attack_id", &ZyrPvpBattleResult::AssociatedAttackId},
      Member{"emoji", &ZyrPvpBattleResult::Emoji});
};

// ---- time ----

struct ServerTime {
  // 64 bits wide, so times past 2147483647 (January 2038) fit. A fractional number throws.
  std::int64_t EpochSeconds = 0;
  static constexpr auto kMembers = Members(Member{"epoch_seconds", &ServerTime::EpochSeconds});
};

// The body of every error answer.
struct ErrorBody {
  // FromJson leaves Code at 0 and Message empty for a body that is JSON but no object, such as [];
  // a body that is not JSON throws, so a reader of error answers has to catch that.
  std::int32_t Code = 0;
  std::string Message;
  static constexpr auto kMembers = Members(
      Member{"code", &ErrorBody::Code},
      Member{"message", &ErrorBody::Message});
};

}  // namespace online::rpc
