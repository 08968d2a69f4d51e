#pragma once
// The player's decks on the home screen: one slot per card type showing the deck's front card
// (the card taken into a level), above the play button. A tap on a slot opens the armory
// centred on that type or, with the remote switch CardSelectorConfig on, the card selector: a
// carousel of the type's cards where the player equips another unlocked card or is sent to the
// special offer for the card the shop sells. Play hands the front card of every available type,
// with its position on screen, to the matchmaking screen, then plays.
//
// The choice between the armory and the selector is made once, when a slot is created.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "collection/i_matchmaking_decks.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"
#include "game/economy/card_type.h"

namespace engine {
class GameObject;
}
namespace engine::haptics {
class Haptics;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class IRemoteConfigReader;
class UIFrame;
}  // namespace foundation

namespace game {
class ICardData;
}  // namespace game

namespace collection {

class ArmoryDeck;
class CardController;
class IArmoryManager;
class ScrollRectSnap;

struct CardSelectorConfig {
  static constexpr const char* kItemName = "CardSelectorConfig";
  bool IsFeatureEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(CardSelectorConfig, IsFeatureEnabled)
};

class DeckController : public engine::Component {
 public:
  game::CardType m_CardType = game::CardType::Cannon;
  engine::Handle<CardController> m_FrontCard;
  engine::Handle<engine::GameObject> m_ComingSoonObject;
  engine::Handle<engine::ui::Button> m_DeckButton;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  foundation::IRemoteConfigReader* m_RemoteConfig = nullptr;
  // Closes the popups and shows the armory centred on a type (the navigation bar's).
  std::function<void(game::CardType)> m_OpenArmory;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  game::CardType GetCardType() const { return m_CardType; }
  void Init(const ArmoryDeck* armoryDeck);
  void Init();
  void OpenArmory();
  void OpenCardSelector();
  void OnCardSelected() { Init(); }
  const game::ICardData* FrontCard() const;
  engine::Vector3 FrontCardPosition() const;
  bool OpensCardSelector() const { return m_OpensCardSelector; }

 private:
  const ArmoryDeck* m_ArmoryDeck = nullptr;
  bool m_OpensCardSelector = false;
  engine::EventToken m_ButtonToken = 0;
};

class CannonDeckController final : public DeckController {};

class DecksController : public engine::Component {
 public:
  std::vector<engine::Handle<DeckController>> m_Decks;
  IArmoryManager* m_ArmoryManager = nullptr;
  // The matchmaking screen's SetupDeck; when none is set, the receiver bound in the container
  // (the matchmaking screen of the game scene) takes the decks.
  std::function<void(const DeckFrontCards&)> m_SetupDeck;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override { Init(); }

  void SetDependencies(std::function<void()> onPlayButtonPressed);
  void Init();
  void OnPlayButtonPressed();
  const std::map<game::CardType, DeckController*>& DecksDictionary();

 private:
  std::map<game::CardType, DeckController*> m_DecksDictionary;
  bool m_DictionaryBuilt = false;
  std::function<void()> m_OnPlayButtonPressed;
};

class DeckHolderSelector : public engine::Component {
 public:
  engine::Handle<DecksController> m_CannonUpdateDeckHolder;
  engine::Handle<DecksController> m_MobsUpdateDeckHolder;
  engine::Handle<DecksController> m_ChampionsUpdateDeckHolder;
  IArmoryManager* m_ArmoryManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  DecksController* CurrentDeckController() const;
  DecksController* GetCurrentDeckController() const { return CurrentDeckController(); }
};

struct CardSelectorPopupProperties final : foundation::IScreenProperties {
  CardSelectorPopupProperties(game::CardType type, std::function<void()> onCardSelected)
      : Type(type), OnCardSelected(std::move(onCardSelected)) {}
  game::CardType Type;
  std::function<void()> OnCardSelected;
};

class CardSelectorPopup : public foundation::UIScreen<CardSelectorPopupProperties> {
 public:
  static constexpr const char* CannonKey = "CardSelectorType1";
  static constexpr const char* MobKey = "CardSelectorType2";
  static constexpr const char* ChampionKey = "CardSelectorType3";

  engine::Handle<engine::ui::Text> m_CardTypeLabel;
  engine::Handle<engine::GameObject> m_EquipButtonSelector;
  engine::Handle<engine::ui::Button> m_EquipButton;
  engine::Handle<engine::GameObject> m_LockedPanelSelector;
  engine::Handle<engine::ui::Text> m_LockedPanelLabel;
  engine::Handle<engine::GameObject> m_SpecialOfferSelector;
  engine::Handle<engine::ui::Button> m_SpecialOfferButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<ScrollRectSnap> m_ScrollRectSnap;
  engine::Handle<engine::GameObject> m_CardsRoot;
  // The card the armory's special offer sells (by id; none: -1).
  int m_SpecialOfferCard = -1;
  IArmoryManager* m_ArmoryManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  engine::haptics::Haptics* m_Haptics = nullptr;
  // Shows the armory's special offer (the main menu's).
  std::function<void()> m_ShowArmorySpecialOffer;
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;

  // A type other than the three throws std::out_of_range.
  void SetHeader(game::CardType type);
  void RefreshButton(int selectedCardIndex);
  void OnSelectedElementChanged(int selectedCardIndex);
  void OnEquipButtonPressed();
  void OnSpecialOfferButtonPressed();
  void OnCloseButtonPressed() { UI_Close(); }
  const game::ICardData* SelectedCard() const { return m_SelectedCard; }
  const std::vector<CardController*>& Cells() const { return m_Cards; }

 protected:
  void OnCreated() override;
  void OnOpening() override;

 private:
  void BuildWidgets();

  std::vector<CardController*> m_CachedCardsTransforms;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_CardsTransforms;
  std::vector<CardController*> m_Cards;
  const game::ICardData* m_SelectedCard = nullptr;
  std::vector<engine::EventToken> m_Tokens;
};

}  // namespace collection
