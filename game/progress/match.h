#pragma once
// The match of the level being played, as the match maker builds it: its game mode and its
// rivals, rival number 1 first (empty when the level has no rival). Also the records of one
// player as the online screens show it.

#include <memory>
#include <string>
#include <vector>

#include "game/progress/game_mode.h"
#include "game/progress/i_diorama_progress_data.h"

namespace game {

// A match only hands its cards on (include game/economy/i_card_data.h to read them).
class ICardData;

struct GameplayArmoryData {
  // The rival's mob card (reference id and level), used for the enemy units of the match.
  std::shared_ptr<const ICardData> MobCardData;
  std::shared_ptr<const ICardData> CannonCardData;
};

// One player as the online screens show it (the local player, rivals, attackers). Avatar and
// Flag name the pictures; names are shown as plain text, never as markup.
struct UserProfile {
  std::string UserId;
  std::string Name;
  std::string AvatarId;
  std::string CountryCode;
  bool IsPlayer = false;
  std::string Avatar;
  std::string Flag;
};

// A rival as matchmaking and PvP need it. An empty profile (no user id, no base) stands for
// "no opponent".
struct StarRankDioramaProgressPlayerProfile {
  game::GameplayArmoryData GameplayArmoryData;
  game::UserProfile UserProfile;
  int LeagueId = 0;
  // The rival's base; none for an empty profile.
  std::shared_ptr<const game::DioramaProgressRivalData> ProgressData;
  bool HasShield = false;
};

struct Match {
  game::GameMode GameMode = game::GameMode::Normal;
  std::vector<StarRankDioramaProgressPlayerProfile> Rivals;
};

}  // namespace game
