/*
 * Builds fixed sample values for the rpc records and hands each to a visitor next to a
 * default-constructed value of the same type, so one generic callable can run the same check over
 * them. The builders in samples compose upwards: Unit feeds Troops, Troops feeds PvpPlayer, Battle
 * and Received, and Player and PvpPlayer feed FullPlayer. ForEachRecordSample wraps these in the
 * larger requests and responses. Nothing is random or read from a clock, so two walks give equal
 * values in the same order. Most braced values are positional, so reordering members in the
 * records header changes where a value lands here.
 */
#pragma once
// One filled and one empty instance of every protocol record, handed to a visitor as
// visit(name, filled, empty). Filled records set every member, optional ones included, with
// text that needs escaping (a quote, a backslash, a control character, non-ASCII letters).

#include <string>

#include "online/rpc/zyr_pvp_records.h"

namespace online::test_support {

namespace samples {

using namespace online::rpc;

// The space after \x1f ends that escape: a hex escape takes as many hex digits as follow it, so a
// d directly behind it would become part of the number. The last two bytes are one letter in
// UTF-8.
inline const std::string kOddText = "a\"b\\c\x1f d\xc3\xa9";

// The text members are derived from id, so players with different ids differ in them too. points /
// 10 is an integer division: 55 gives 5 and 120 gives 12.
inline PlayerData Player(const std::string& id, int points) {
  return PlayerData{id, "Name " + id, "https://a/" + id, "avatar_" + id, points, points / 10, true, "FR"};
}

// Four consecutive numbers, so that two swapped members change the result: Unit(7) holds 7, 8, 9
// and 10.
inline ZyrPvpUnit Unit(int base) { return ZyrPvpUnit{base, base + 1, base + 2, base + 3}; }

// The bases lie far enough apart that no number occurs twice: 1 to 4, 10 to 13 and 20 to 23.
inline ZyrPvpTroopData Troops() { return ZyrPvpTroopData{Unit(1), Unit(10), Unit(20)}; }

inline ZyrPvpPlayerData PvpPlayer() {
  return ZyrPvpPlayerData{ZyrPvpDioramaProgress{3, 2, 150, true}, Troops(), 2, 7};
}

// ForEachRecordSample dereferences ChampionsLeagueData and AchievementsData of the result without
// a check, so both must stay set here. The id goes into the player's own data and the league entry
// alike.
inline ZyrPlayerData FullPlayer(const std::string& id) {
  ZyrPlayerData p;
  p.PlayerData_ = Player(id, 120);
  p.PvpPlayerData = PvpPlayer();
  p.ChampionsLeagueData = ZyrChampionsLeagueData{Player(id, 120), {Player("up", 130)}, {Player("down", 90)}, 4};
  p.AchievementsData = ZyrAchievementsData{{ZyrAchievementSection{{ZyrAchievement{5, 1700000000}}, 2}}};
  p.CooldownData = ZyrPvpCooldownData{true, 3600};
  return p;
}

inline User FullUser() {
  return User{"u1", "user1", kOddText, {"dev1", "dev2"}, std::string("g1"), std::string("f1"), std::string("gc1")};
}

inline Account FullAccount() {
  return Account{FullUser(), {AccountDevice{{{"k", "v"}}, "dev1"}}, std::string("a@b.c")};
}

inline ZyrPvpBattleResult Battle() {
  return ZyrPvpBattleResult{Troops(), std::string("att1"), std::string("opp1"), true, 42,
                            ZyrPvpAttackResult::RETREATED, std::string("assoc1"), 3};
}

// The ids differ from those in Battle (rec1 and assoc2 against att1 and assoc1), so a value that
// ends up in the wrong record can be told apart.
inline ZyrPvpReceivedAttack Received() {
  return ZyrPvpReceivedAttack{FullPlayer("attacker"), Troops(), "rec1", ZyrPvpReceivedAttackStatus::REVENGED, 17,
                              ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, std::string("assoc2"), 4,
                              1700000100, 86400};
}

}  // namespace samples

// Makes one call per record type, each with different argument types, so the visitor must be
// generic. It is called repeatedly as an lvalue and not forwarded. The samples are temporaries or
// locals, so a visitor has to copy what it wants to keep.
template <class Visit>
void ForEachRecordSample(Visit&& visit) {
  using namespace online::rpc;
  using namespace samples;
  visit("AccountDevice", AccountDevice{{{"a", "1"}, {"b", kOddText}}, "device-1"}, AccountDevice{});
  visit("AccountEmail", AccountEmail{{{"x", "y"}}, "a@b.c", kOddText}, AccountEmail{});
  visit("AccountToken", AccountToken{{{"x", "y"}}, "tok"}, AccountToken{});
  visit("Session", Session{true, "token.x", "refresh.y"}, Session{});
  // Without members both arguments are equal, so a visitor cannot count on the filled and the
  // empty value differing.
  visit("Empty", Empty{}, Empty{});
  visit("User", FullUser(), User{});
  visit("Account", FullAccount(), Account{});
  visit("MergeAccountRequest", MergeAccountRequest{"from", std::string("cfg")}, MergeAccountRequest{});
  visit("MergeAccountResponse", MergeAccountResponse{FullAccount()}, MergeAccountResponse{});
  visit("QuorinId", QuorinId{"q1"}, QuorinId{});
  visit("QuorinAccount", QuorinAccount{FullAccount(), {QuorinId{"q1"}, QuorinId{"q2"}}}, QuorinAccount{});
  visit("ReadStorageObjectId", ReadStorageObjectId{"col", "key", "u1"}, ReadStorageObjectId{});
  visit("ReadStorageObjectsRequest", ReadStorageObjectsRequest{{{"col", "k1", "u1"}, {"col", "k2", ""}}},
        ReadStorageObjectsRequest{});
  const StorageObject object{"col", "key", "u1", "{\"a\":1}", "v1", 1, 2, std::string("2026-01-01T00:00:00Z"),
                             std::string("2026-01-02T00:00:00Z")};
  visit("StorageObject", object, StorageObject{});
  // A filled and a default element share one list, so members left unset are also met inside an
  // array.
  visit("StorageObjects", StorageObjects{{object, StorageObject{}}}, StorageObjects{});
  const WriteStorageObject write{"col", "key", "{\"b\":[1,2]}", "v0", 1, 0};
  visit("WriteStorageObject", write, WriteStorageObject{});
  visit("WriteStorageObjectsRequest", WriteStorageObjectsRequest{{write}}, WriteStorageObjectsRequest{});
  visit("StorageObjectAck", StorageObjectAck{"col", "key", "v2", "u1"}, StorageObjectAck{});
  visit("StorageObjectAcks", StorageObjectAcks{{{"col", "key", "v2", "u1"}}}, StorageObjectAcks{});
  const PlayerProfile profile{kOddText, "av1", "https://a/av1", "u1", true, "DE"};
  visit("PlayerProfile", profile, PlayerProfile{});
  visit("GetPlayerProfileResp", GetPlayerProfileResp{profile}, GetPlayerProfileResp{});
  visit("UpdatePlayerProfileReq",
        UpdatePlayerProfileReq{std::string("n"), std::string("a"), std::string("u"), std::string("IT")},
        UpdatePlayerProfileReq{});
  visit("UpdatePlayerProfileResp", UpdatePlayerProfileResp{profile, UpdatePlayerProfileResult::INVALID_COUNTRY_CODE},
        UpdatePlayerProfileResp{});
  visit("PlayerData", Player("p1", 55), PlayerData{});
  visit("ZyrPvpUnit", Unit(7), ZyrPvpUnit{});
  visit("ZyrPvpTroopData", Troops(), ZyrPvpTroopData{});
  visit("ZyrPvpBattleResult", Battle(), ZyrPvpBattleResult{});
  // Larger than 2147483647, so the value does not fit a signed 32-bit integer.
  visit("ServerTime", ServerTime{4102444800LL}, ServerTime{});
  visit("ErrorBody", ErrorBody{13, kOddText}, ErrorBody{});
  visit("ZyrPvpDioramaProgress", ZyrPvpDioramaProgress{3, 2, 150, true}, ZyrPvpDioramaProgress{});
  visit("ZyrPvpPlayerData", PvpPlayer(), ZyrPvpPlayerData{});
  // The optional belongs to a temporary player, which lives until the visit call has returned.
  visit("ZyrChampionsLeagueData", *FullPlayer("c").ChampionsLeagueData, ZyrChampionsLeagueData{});
  visit("ZyrAchievement", ZyrAchievement{5, 1700000000}, ZyrAchievement{});
  visit("ZyrAchievementSection", ZyrAchievementSection{{{5, 1}, {6, 2}}, 3}, ZyrAchievementSection{});
  visit("ZyrAchievementsData", *FullPlayer("c").AchievementsData, ZyrAchievementsData{});
  visit("ZyrPvpCooldownData", ZyrPvpCooldownData{true, 60}, ZyrPvpCooldownData{});
  visit("ZyrPlayerData", FullPlayer("p2"), ZyrPlayerData{});
  visit("ZyrPvpReceivedAttack", Received(), ZyrPvpReceivedAttack{});
  visit("ZyrPvpFutureOpponent", ZyrPvpFutureOpponent{FullPlayer("f1")}, ZyrPvpFutureOpponent{});
  visit("ZyrPvpData", ZyrPvpData{{Received()}, {ZyrPvpFutureOpponent{FullPlayer("f1")}}}, ZyrPvpData{});
  visit("ZyrPvpSyncReq",
        ZyrPvpSyncReq{PvpPlayer(), {Battle()}, {"rec1", "rec2"}, std::string("cfg"), 321, 5, 6}, ZyrPvpSyncReq{});
  visit("ZyrPvpSyncResp", ZyrPvpSyncResp{ZyrPvpData{{Received()}, {}}, {"att1"}, true}, ZyrPvpSyncResp{});
  visit("ZyrGetPlayersDataReq", ZyrGetPlayersDataReq{{"a", "b"}, std::string("cfg"), 2, 3}, ZyrGetPlayersDataReq{});
  // Key b is paired with a default player, which puts an empty record inside a filled response.
  visit("ZyrGetPlayersDataResp", ZyrGetPlayersDataResp{{{"a", FullPlayer("a")}, {"b", ZyrPlayerData{}}}},
        ZyrGetPlayersDataResp{});
  visit("ZyrPvpAddReceivedAttackDebugReq",
        ZyrPvpAddReceivedAttackDebugReq{Troops(), std::string("cfg"), std::string("u1"), std::string("u2"), 9,
                                        ZyrPvpAttackResult::FAILED, std::string("assoc"), 2},
        ZyrPvpAddReceivedAttackDebugReq{});
}

}  // namespace online::test_support
