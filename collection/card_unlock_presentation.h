#pragma once
// Presenting cards unlocked by the player's progress on the base (or a developer option): the
// sequence collects them as they unlock and, at the next entry into the main menu, opens a
// full-screen screen that shows them one after another, the player tapping through. Cards
// bought in the shop or moved over from old saved data are never presented here.
//
// Screen: card 0 with the opening sound; each tap plays "ShowNext" and shows the next card with
// the card sound (taps during that animation are dropped); the tap after the last card closes
// the screen with the closing sound.

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"
#include "game/economy/card_type.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class AnimatorTrigger;
class ILocalization;
class UIFrame;
}  // namespace foundation

namespace game {
class ICardData;
}  // namespace game

namespace collection {

class CardController;
class IArmoryManager;

struct CardUnlockedSequenceScreenProperties final : foundation::IScreenProperties {
  CardUnlockedSequenceScreenProperties(std::vector<const game::ICardData*> cards,
                                       std::function<void()> onClosed)
      : UnlockedCards(std::move(cards)), OnClosedCallback(std::move(onClosed)) {}
  std::vector<const game::ICardData*> UnlockedCards;
  std::function<void()> OnClosedCallback;
};

class CardUnlockedSequenceScreen
    : public foundation::UIScreen<CardUnlockedSequenceScreenProperties> {
 public:
  static const int ShowNext;

  engine::Handle<foundation::AnimatorTrigger> m_AnimatorTrigger;
  engine::Handle<engine::ui::Text> m_CardNameLabel;
  engine::Handle<CardController> m_CardController;
  engine::Handle<engine::ui::Button> m_TapArea;
  std::string m_OpeningSound = "Play_Card_Unlock_Open";
  std::string m_ClosingSound = "Play_Card_Unlock_Close";
  std::string m_CardSound = "Play_Card_Unlock_Next";
  foundation::ILocalization* m_Localization = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;
  void OnScreenTouched() { m_ShouldClose = true; }
  void SetupCard(const game::ICardData& card);
  const game::ICardData* ShownCard() const { return m_ShownCard; }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnClosed() override;

 private:
  void BuildWidgets();
  void Post(const std::string& sound);
  engine::Routine UnlockedCardsCoroutine(std::vector<const game::ICardData*> cards);

  bool m_ShouldClose = false;
  const game::ICardData* m_ShownCard = nullptr;
  engine::EventToken m_TapToken = 0;
};

class UnlockedCardPresentationSequence final : public game::IPreMainMenuSequenceTrigger {
 public:
  UnlockedCardPresentationSequence(IArmoryManager& armoryManager, foundation::UIFrame& uiFrame);
  ~UnlockedCardPresentationSequence() override;
  UnlockedCardPresentationSequence(const UnlockedCardPresentationSequence&) = delete;
  UnlockedCardPresentationSequence& operator=(const UnlockedCardPresentationSequence&) = delete;

  void OnNewCardUnlocked(const game::ICardData& unlockedCard,
                         game::ECardUnlockReason cardUnlockReason);
  bool ShouldTriggerSequence() const override { return !m_CardsToPresent.empty(); }
  bool ShouldShowHomeScreen() const override { return false; }
  engine::Routine TriggerSequence() override;
  const std::vector<const game::ICardData*>& CardsToPresent() const { return m_CardsToPresent; }

 private:
  IArmoryManager& m_ArmoryManager;
  foundation::UIFrame& m_UIFrame;
  std::vector<const game::ICardData*> m_CardsToPresent;
  engine::EventToken m_UnlockToken = 0;
  bool m_Closed = false;
};

}  // namespace collection
