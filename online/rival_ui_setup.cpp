/*
 * Pushes a list of rival profiles into optional UI widgets, whose handles are resolved and tested
 * just before use. The rank refresh runs the plain refresh first, then hands the first profile's
 * mob and cannon cards to ShowCard, which shows or hides a whole card view. Both the cards and the
 * cannon label read the armory manager, so it has to be set, by hand or through Inject, before the
 * rank refresh; otherwise the cards stay hidden and the label is blank.
 */
#include "online/rival_ui_setup.h"

#include <string>

#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/economy/i_card_data.h"

namespace online {

void RivalUISetup::Inject(engine::di::Container& c) {
  // A manager assigned beforehand wins over the container's.
  if (!m_ArmoryManager) m_ArmoryManager = &c.Resolve<collection::IArmoryManager>();
}

void RivalUISetup::RefreshRivalUI(const std::vector<game::StarRankDioramaProgressPlayerProfile>& rivals) {
  for (std::size_t k = 0; k < m_RivalUIList.size() && k < rivals.size(); ++k) {
    if (RivalUI* widget = m_RivalUIList[k].Get()) widget->RefreshUI(rivals[k]);
  }
}

void RivalUISetup::ShowCard(RivalCardView& view, game::CardType type,
                            const std::shared_ptr<const game::ICardData>& card, bool hasRival,
                            bool isPlayer) {
  engine::GameObject* root = view.m_Root.Get();
  if (!root) return;
  const bool available = m_ArmoryManager && m_ArmoryManager->IsCardTypeAvailable(type);
  // The null test on the card belongs here because the picture and level below dereference it.
  const bool shown = available && hasRival && card;
  root->SetActive(shown);
  // A hidden view keeps its old picture and level; they are rewritten before it is next seen.
  if (!shown) return;
  if (engine::ui::Image* image = view.m_Image.Get()) image->SetSprite(isPlayer ? card->MainImage() : card->MainImageRival());
  if (engine::ui::Text* level = view.m_Level.Get()) level->SetText(std::to_string(card->Level()));
}

void RivalUISetup::RefreshRivalWithRankUI(const std::vector<game::StarRankDioramaProgressPlayerProfile>& rivals) {
  RefreshRivalUI(rivals);
  const bool hasRival = !rivals.empty();
  const game::StarRankDioramaProgressPlayerProfile* first = hasRival ? &rivals.front() : nullptr;
  const bool isPlayer = first && first->UserProfile.IsPlayer;
  ShowCard(m_MobCard, game::CardType::Mob, first ? first->GameplayArmoryData.MobCardData : nullptr, hasRival,
           isPlayer);
  ShowCard(m_CannonCard, game::CardType::Cannon, first ? first->GameplayArmoryData.CannonCardData : nullptr,
           hasRival, isPlayer);
  // This label shows the level of the player's own selected cannon, not the rival's, and is filled
  // even when the rival list is empty.
  if (engine::ui::Text* label = m_FakeCannonLevelLabel.Get()) {
    const game::ICardData* own =
        m_ArmoryManager ? m_ArmoryManager->GetSelectedCard(game::CardType::Cannon) : nullptr;
    label->SetText(own ? std::to_string(own->Level()) : std::string());
  }
}

}  // namespace online
