#pragma once
// A group of rival widgets and the first rival's cards, as the matchmaking screens show a side
// of a match: widget k shows rival k while both lists last; with ranks, the mob and cannon card
// views show rival 0's cards (the rival's picture of the card, the player's own picture when
// rival 0 is the player), each only when its card type plays in this run.

#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/economy/card_type.h"
#include "game/progress/match.h"
#include "online/rival_ui.h"

namespace game {
class ICardData;
}  // namespace game

namespace collection {
class IArmoryManager;
}  // namespace collection

namespace online {

// A card as a rival's side shows it: its picture and its level.
struct RivalCardView {
  engine::Handle<engine::GameObject> m_Root;
  engine::Handle<engine::ui::Image> m_Image;
  engine::Handle<engine::ui::Text> m_Level;
};

class RivalUISetup : public engine::Component {
 public:
  std::vector<engine::Handle<RivalUI>> m_RivalUIList;
  // Optional: a side may show no cards.
  RivalCardView m_MobCard;
  RivalCardView m_CannonCard;
  engine::Handle<engine::ui::Text> m_FakeCannonLevelLabel;
  collection::IArmoryManager* m_ArmoryManager = nullptr;

  void Inject(engine::di::Container& container) override;

  void RefreshRivalUI(const std::vector<game::StarRankDioramaProgressPlayerProfile>& rivals);
  void RefreshRivalWithRankUI(const std::vector<game::StarRankDioramaProgressPlayerProfile>& rivals);

 private:
  void ShowCard(RivalCardView& view, game::CardType type,
                const std::shared_ptr<const game::ICardData>& card, bool hasRival, bool isPlayer);
};

}  // namespace online
