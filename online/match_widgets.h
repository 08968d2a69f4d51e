#pragma once
// The match as the level shows it once matchmaking is over:
//   - RivalConfigurator: the rival widgets of the level's mode (one rival, two, the bonus or the
//     boss element), set up from the current match as soon as it exists and again at each match;
//   - OpponentCardWidget: the opponent's mob card on the result and power-up screens, while an
//     attack of server PvP is played;
//   - OpponentFlagController: the avatar (and name) of the rival whose base it stands on (team t
//     shows rival t - 1), in normal and multi-faction levels; AddOpponentFlag puts one, hidden,
//     on an enemy base of the level.

#include <functional>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/match.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace online {

class IMatchMaker;
class ITruePvpManager;
class RivalUISetup;

class RivalConfigurator : public engine::Component {
 public:
  // Optional: shown in server mode instead of m_RivalVsOne when set.
  engine::Handle<RivalUISetup> m_RivalVsOneTrueAttackDefence;
  engine::Handle<RivalUISetup> m_RivalVsOne;
  engine::Handle<RivalUISetup> m_RivalVsTwo;
  engine::Handle<engine::GameObject> m_RivalBonus;
  engine::Handle<engine::GameObject> m_RivalBoss;
  IMatchMaker* m_MatchMaker = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;
  void Setup(const game::Match& match);

 private:
  engine::EventToken m_Token = 0;
  bool m_Subscribed = false;
};

class OpponentCardWidget : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> m_CardImage;
  engine::Handle<engine::ui::Text> m_LevelText;
  ITruePvpManager* m_TruePvpManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
};

class OpponentFlagController : public engine::Component {
 public:
  // The team id of the enemy base it stands on (enemy teams are numbered from 1). When set,
  // m_TeamOf answers it instead, asked at each match: a base's authored team is read after its
  // flag is added.
  int m_OpponentTeamId = 1;
  std::function<int()> m_TeamOf;
  engine::Handle<engine::ui::Image> m_PlayerProfileFlag;
  // Optional: the rival's name under the flag.
  engine::Handle<engine::ui::Text> m_PlayerName;
  IMatchMaker* m_MatchMaker = nullptr;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;
  // The rival whose flag the base now flies; null when the match names none for its team (the
  // flag is hidden then).
  const game::UserProfile* OnMatch(const game::Match& match);
  int Team() const { return m_TeamOf ? m_TeamOf() : m_OpponentTeamId; }

 private:
  engine::EventToken m_Token = 0;
  bool m_Subscribed = false;
};

// The widgets as the game composes them in code: the rivals of the level's mode (one rival's
// avatar and name, or two side by side; the boss element), and the opponent's card.
RivalConfigurator& BuildLevelRivals(engine::GameObject& parent, engine::Vector2 position);
OpponentCardWidget& BuildOpponentCardWidget(engine::GameObject& parent, engine::Vector2 position);
// The flag an enemy base of the level carries: the controller on the base, the flag (the
// avatar's image with the name beside it) a hidden child "OpponentFlag" that the world draws
// once a match has shown it.
OpponentFlagController& AddOpponentFlag(engine::GameObject& base);

}  // namespace online
