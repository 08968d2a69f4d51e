#pragma once
// Makes the match of a level: the level's mode and its rivals. In server PvP the first rival is
// the attacked player of a direct attack, revenge or counter-attack (under the server's name),
// else the server's next proposed opponent, else a generated one; further rivals, and every
// rival in local mode, come from the rivals generator. The names of ordinary levels' rivals
// pass through the channel's name mapping. Without a rivals generator, rivals get a name drawn
// from the run's random source (so a seeded run meets the same rivals).

#include <functional>
#include <string>

#include "online/i_match_maker.h"

namespace foundation {
class IRandomSource;
}

namespace online {

class ITruePvpManager;
class RivalsGenerator;

class MatchMaker final : public IMatchMaker {
 public:
  using NameMapping = std::function<std::string(const std::string&)>;

  // Without a random source every rival gets the first name.
  explicit MatchMaker(foundation::IRandomSource* random, RivalsGenerator* rivals = nullptr,
                      ITruePvpManager* truePvpManager = nullptr, NameMapping equipName = {})
      : m_Random(random), m_Rivals(rivals), m_TruePvpManager(truePvpManager), m_EquipName(std::move(equipName)) {}

  // A negative rival count is logged and makes a match without rivals.
  const game::Match& CreateMatch(game::GameMode gameMode, int rivalCount) override;
  const game::Match& CurrentMatch() const override { return m_CurrentMatch; }
  // The game scene's rivals and PvP manager, while that scene lives (none: name-list rivals).
  ITruePvpManager* AttachedTruePvpManager() const { return m_TruePvpManager; }
  void Attach(RivalsGenerator* rivals, ITruePvpManager* truePvpManager) {
    m_Rivals = rivals;
    m_TruePvpManager = truePvpManager;
  }

 private:
  game::StarRankDioramaProgressPlayerProfile GeneratedRival();

  foundation::IRandomSource* m_Random;
  RivalsGenerator* m_Rivals;
  ITruePvpManager* m_TruePvpManager;
  NameMapping m_EquipName;
  game::Match m_CurrentMatch;
};

}  // namespace online
