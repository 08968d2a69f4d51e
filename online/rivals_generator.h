#pragma once
// Opponents that no server supplied: a generated rival has a pool identity (name, avatar,
// country), a league near the player's, a base at a plausible stage of building (shielded bases
// are never damaged), possibly a shield once the player has held the full three, and a mob and
// a cannon card within two levels of the player's own.
//
//   RivalsGenerator rivals(pool, deps, random, prefs);
//   StarRankDioramaProgressPlayerProfile rival = rivals.GetRandomDioramaProgressRival();

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/card_type.h"
#include "game/progress/match.h"

namespace collection {
class IArmoryManager;
}
namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}
namespace home {
class IDioramaProgress;
}

namespace online {

class IPlayerShieldManager;
class IPvpUpdateManager;

class RivalsGenerator {
 public:
  struct RivalsPoolData {
    bool m_IsMale = true;
    std::string m_Name;
    // "AvatarsMale", "AvatarsFemale", "AvatarsGenericMale" or "AvatarsGenericFemale".
    std::string m_AvatarSheet;
    int m_AvatarId = 0;
    std::string m_CountryCode;
  };

  struct Dependencies {
    const home::IDioramaProgress* DioramaProgress = nullptr;
    const IPvpUpdateManager* PvpUpdateManager = nullptr;
    const IPlayerShieldManager* Shields = nullptr;
    const collection::IArmoryManager* Armory = nullptr;
    // The player's league id when the league data is ready, else none.
    std::function<std::optional<int>()> LeagueId;
    // How many league rank configurations there are (at least 1).
    int LeagueRankCount = 1;
  };

  static constexpr const char* CanRivalsHaveShieldsKey = "CanRivalsHaveShields";

  // The pool must not be empty (designer data; an empty pool gets one placeholder, logged).
  RivalsGenerator(std::vector<RivalsPoolData> pool, Dependencies dependencies,
                  foundation::IRandomSource& random, engine::prefs::IPlayerPrefs& prefs);

  // The pool of the asset "RivalsGenerator" ({"m_RivalsPool": [...]}); a missing or unreadable
  // asset is logged and gives an empty pool.
  static std::vector<RivalsPoolData> ReadPool(const nlohmann::json& asset);

  int PoolSize() const { return static_cast<int>(m_RivalsPool.size()); }
  int GetRandomRivalId();
  // Pool entry poolId modulo the pool size, with a new user id at every call.
  game::UserProfile GetRival(int poolId);
  game::UserProfile GetRandomRival() { return GetRival(GetRandomRivalId()); }
  game::StarRankDioramaProgressPlayerProfile GetRandomDioramaProgressRival();

 private:
  bool DrawShield();
  std::shared_ptr<game::DioramaProgressRivalData> DrawProgress(bool hasShield);
  int DrawLeague();
  std::shared_ptr<const game::ICardData> DrawCard(game::CardType type, int segmentPosition);

  std::vector<RivalsPoolData> m_RivalsPool;
  Dependencies m_Deps;
  foundation::IRandomSource& m_Random;
  engine::prefs::IPlayerPrefs& m_Prefs;
};

// A new random GUID in its 36-character lower-case hyphenated form (from the system's entropy,
// so that two devices started with one seed never share ids).
std::string NewGuid();

}  // namespace online
