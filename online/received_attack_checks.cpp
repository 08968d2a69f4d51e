/*
 * Mends the records in place, so later readers of the same list see the corrected values. The list
 * pass runs the single check first and compares ids afterwards, so an attack with an empty id is
 * gone before it can count as a duplicate.
 */
#include "online/received_attack_checks.h"

#include <algorithm>
#include <set>

#include "engine/log/log.h"

namespace online {

namespace {

void AtLeastZero(std::int32_t& value, const std::string& attackId, const char* what) {
  // Logged before the write, so the message carries the received value: -3 is reported as -3, then
  // stored as 0.
  if (value >= 0) return;
  engine::log::Error("Received attack {}: {} of {} counts as 0", attackId, what, value);
  value = 0;
}

}  // namespace

bool IsPlainAvatarId(const std::string& avatarId) {
  if (avatarId.empty() || avatarId.size() > 64) return false;
  return std::all_of(avatarId.begin(), avatarId.end(), [](char ch) {
    // Plain ASCII ranges, independent of the locale: "Fox_2.b" passes, while "a/b", a space or an
    // accented letter fails.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-' || ch == '.';
  });
}

bool CheckReceivedAttack(rpc::ZyrPvpReceivedAttack& attack) {
  if (attack.Id.empty()) {
    engine::log::Error("A received attack without an id is dropped");
    return false;
  }
  AtLeastZero(attack.StolenBricks, attack.Id, "stolen bricks");
  if (attack.Emoji < 0) {
    engine::log::Error("Received attack {}: emoji id {} is unknown; a random emoji is shown", attack.Id, attack.Emoji);
    attack.Emoji = 0;
  }
  // The attacker's data and both of its parts are optional; an absent one skips its checks and the
  // attack is still kept.
  if (!attack.AttackerPlayerData) return true;
  rpc::ZyrPlayerData& attacker = *attack.AttackerPlayerData;
  if (attacker.PlayerData_ && !IsPlainAvatarId(attacker.PlayerData_->AvatarId)) {
    // A player who never chose an avatar has none: the default is theirs, with nothing to report.
    if (!attacker.PlayerData_->AvatarId.empty()) {
      engine::log::Error("Received attack {} names an unusable avatar; the default avatar is shown", attack.Id);
    }
    attacker.PlayerData_->AvatarId = kDefaultAvatarId;
  }
  if (attacker.PvpPlayerData) {
    rpc::ZyrPvpDioramaProgress& base = attacker.PvpPlayerData->DioramaProgress;
    AtLeastZero(base.Index, attack.Id, "the attacker's base index");
    AtLeastZero(base.SegmentIndex, attack.Id, "the attacker's base segment");
    AtLeastZero(base.SegmentSpentResources, attack.Id, "the attacker's spent resources");
  }
  return true;
}

int CheckReceivedAttacks(std::vector<rpc::ZyrPvpReceivedAttack>& attacks) {
  std::set<std::string> seen;
  const std::size_t before = attacks.size();
  std::erase_if(attacks, [&seen](rpc::ZyrPvpReceivedAttack& attack) {
    if (!CheckReceivedAttack(attack)) return true;
    // The first copy wins and the order stays: ids A, B, A leave A, B and a result of 1.
    if (!seen.insert(attack.Id).second) {
      engine::log::Error("Received attack {} is listed twice; the second copy is dropped", attack.Id);
      return true;
    }
    return false;
  });
  return static_cast<int>(before - attacks.size());
}

}  // namespace online
