#pragma once
// The match of the level being played, as the match maker builds it: its game mode and its
// rivals, rival number 1 first (empty when the level has no rival).

#include <memory>
#include <string>
#include <vector>

#include "collection/i_card_data.h"
#include "level/game_mode.h"

namespace online {

struct GameplayArmoryData {
  // The rival's mob card (reference id and level), used for the enemy units of the match.
  std::shared_ptr<const collection::ICardData> MobCardData;
};

struct UserProfile {
  std::string Name;
  std::string Avatar;
};

struct StarRankDioramaProgressPlayerProfile {
  online::GameplayArmoryData GameplayArmoryData;
  online::UserProfile UserProfile;
};

struct Match {
  level::GameMode GameMode = level::GameMode::Normal;
  std::vector<StarRankDioramaProgressPlayerProfile> Rivals;
};

}  // namespace online
