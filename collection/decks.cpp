/*
 * Connects the deck slots, the play button and the card popup with the armory manager.
 * DecksController hands each slot its ArmoryDeck, and the slot asks that deck for its front card
 * whenever it repaints or play is pressed. In the popup, equipping tells the manager first and
 * then calls back into the slot, so the repaint reads the deck after the change. Inject fills only
 * the dependencies still unset, so one assigned beforehand is kept.
 */
#include "collection/decks.h"

#include <stdexcept>

#include "collection/armory_data.h"
#include "collection/armory_screen.h"
#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/card_upgraders.h"
#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_card_data.h"

namespace collection {

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool visible) {
  if (engine::GameObject* go = object.Get()) go->SetActive(visible);
}

// Distance between the x positions of neighbouring cells; OnOpening uses it both to place the
// cells and to size the scrolled content, so the two stay in step.
constexpr float kSelectorSpacing = 340.0f;
constexpr float kSelectorViewWidth = 1000.0f;

}  // namespace

// ---- DeckController ----

void DeckController::Inject(engine::di::Container& c) {
  if (!m_UIFrame) m_UIFrame = engine::Handle<foundation::UIFrame>(c.TryResolve<foundation::UIFrame>());
  if (!m_RemoteConfig) m_RemoteConfig = c.TryResolve<foundation::IRemoteConfigReader>();
}

void DeckController::Awake() {
  // Without a config reader the switch counts as off and a tap opens the armory. The reader has to
  // be set before Awake, as the result is not computed again.
  m_OpensCardSelector =
      m_RemoteConfig && m_RemoteConfig->GetItemOrDefault<CardSelectorConfig>().IsFeatureEnabled;
  if (engine::ui::Button* button = m_DeckButton.Get()) {
    m_ButtonToken = button->onClick.Add([this] {
      if (m_OpensCardSelector) {
        OpenCardSelector();
      } else {
        OpenArmory();
      }
    });
  }
}

void DeckController::OnDestroy() {
  // The listener holds a bare this, so it must be gone before the slot is, even if the button
  // lives on.
  if (engine::ui::Button* button = m_DeckButton.Get()) button->onClick.Remove(m_ButtonToken);
}

void DeckController::Init(const ArmoryDeck* armoryDeck) {
  // Keeps the pointer, not a copy: the deck has to stay alive as long as this slot may repaint or
  // be asked for its front card.
  m_ArmoryDeck = armoryDeck;
  Init();
}

// Repaints from the stored deck. No deck, an invalid one or one without a front card shows the
// coming-soon object instead; each path sets both objects, so a slot can change either way between
// calls.
void DeckController::Init() {
  const game::ICardData* front = FrontCard();
  if (!m_ArmoryDeck || !m_ArmoryDeck->IsValid() || !front) {
    if (CardController* card = m_FrontCard.Get()) card->GetGameObject().SetActive(false);
    Show(m_ComingSoonObject, true);
    return;
  }
  Show(m_ComingSoonObject, false);
  if (CardController* card = m_FrontCard.Get()) {
    card->GetGameObject().SetActive(true);
    card->InitDeck(*front, false, false, true, false);
  }
}

const game::ICardData* DeckController::FrontCard() const {
  return m_ArmoryDeck ? m_ArmoryDeck->FrontCard() : nullptr;
}

// Takes x and y from the card's world position and sets z to 0. Without a card or its rect the
// result is a default vector.
engine::Vector3 DeckController::FrontCardPosition() const {
  const CardController* card = m_FrontCard.Get();
  const auto* rect = card ? card->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect) return {};
  return {rect->WorldPosition().x, rect->WorldPosition().y, 0.0f};
}

void DeckController::OpenArmory() {
  if (m_OpenArmory) {
    m_OpenArmory(m_CardType);
  } else {
    engine::log::Warning("The {} deck has no armory to open", game::CardTypeName(m_CardType));
  }
}

void DeckController::OpenCardSelector() {
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame) {
    engine::log::Error("No UI frame: the card selector cannot open");
    return;
  }
  // The popup's callback may run after this slot is destroyed, so it holds a handle and looks the
  // slot up again instead of keeping this.
  engine::Handle<DeckController> self(this);
  frame->Open<CardSelectorPopup>(std::make_shared<CardSelectorPopupProperties>(m_CardType, [self] {
    if (DeckController* deck = self.Get()) deck->OnCardSelected();
  }));
}

// ---- DecksController ----

void DecksController::Inject(engine::di::Container& c) {
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
  // A m_SetupDeck assigned earlier wins over the container's receiver. The lambda keeps a raw
  // pointer, so the receiver must live as long as this function can be called.
  if (!m_SetupDeck) {
    if (auto* receiver = c.TryResolve<IMatchmakingDeckReceiver>()) {
      m_SetupDeck = [receiver](const DeckFrontCards& decks) { receiver->SetupDeck(decks); };
    }
  }
}

void DecksController::SetDependencies(std::function<void()> onPlayButtonPressed) {
  m_OnPlayButtonPressed = std::move(onPlayButtonPressed);
}

// Built from m_Decks on the first call and kept. Slots added to the list, or given another type,
// after that are not picked up, so the list must be complete before the first Init or play. The
// entries are plain pointers to the slots.
const std::map<game::CardType, DeckController*>& DecksController::DecksDictionary() {
  if (!m_DictionaryBuilt) {
    m_DictionaryBuilt = true;
    for (const auto& handle : m_Decks) {
      DeckController* deck = handle.Get();
      if (!deck) continue;
      // emplace leaves an existing entry alone, so of two slots with one type the earlier in
      // m_Decks stays.
      if (!m_DecksDictionary.emplace(deck->GetCardType(), deck).second) {
        engine::log::Error("Two deck slots of the type {}: the second is ignored",
                           game::CardTypeName(deck->GetCardType()));
      }
    }
  }
  return m_DecksDictionary;
}

void DecksController::Init() {
  if (!m_ArmoryManager) return;
  for (auto& [type, deck] : DecksDictionary()) deck->Init(m_ArmoryManager->GetDeck(type));
}

// Collects one entry per available type that has a slot; a type without a slot is left out, while
// a slot without a front card still gets an entry with a null card. The decks are handed over
// before the play callback, so that the receiver has them when play starts.
void DecksController::OnPlayButtonPressed() {
  DeckFrontCards decks;
  if (m_ArmoryManager) {
    for (game::CardType type : m_ArmoryManager->AvailableCardTypes()) {
      auto it = DecksDictionary().find(type);
      if (it == DecksDictionary().end()) continue;
      decks[type] = ArmoryDeckFrontCardData{it->second->FrontCard(), it->second->FrontCardPosition()};
    }
  }
  if (m_SetupDeck) m_SetupDeck(decks);
  if (m_OnPlayButtonPressed) m_OnPlayButtonPressed();
}

// ---- DeckHolderSelector ----

void DeckHolderSelector::Inject(engine::di::Container& c) {
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
}

// The number of available types picks the strip: with two types only m_MobsUpdateDeckHolder is
// active. With no manager the count is 0 and all three are hidden.
void DeckHolderSelector::OnEnable() {
  const std::size_t n = m_ArmoryManager ? m_ArmoryManager->AvailableCardTypes().size() : 0;
  auto show = [](const engine::Handle<DecksController>& strip, bool visible) {
    if (DecksController* s = strip.Get()) s->GetGameObject().SetActive(visible);
  };
  show(m_CannonUpdateDeckHolder, n == 1);
  show(m_MobsUpdateDeckHolder, n == 2);
  show(m_ChampionsUpdateDeckHolder, n == 3);
}

// Goes by the same count as OnEnable; a count other than 1 or 2 gives the champions strip. The
// result is null if the chosen handle is empty.
DecksController* DeckHolderSelector::CurrentDeckController() const {
  const std::size_t n = m_ArmoryManager ? m_ArmoryManager->AvailableCardTypes().size() : 0;
  if (n == 1) return m_CannonUpdateDeckHolder.Get();
  if (n == 2) return m_MobsUpdateDeckHolder.Get();
  return m_ChampionsUpdateDeckHolder.Get();
}

// ---- CardSelectorPopup ----

void CardSelectorPopup::Inject(engine::di::Container& c) {
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_Haptics) m_Haptics = c.TryResolve<engine::haptics::Haptics>();
}

void CardSelectorPopup::BuildWidgets() {
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  CollectionPanel(root, "Blocker", {1080, 1920}, {0, 0}, 0, 0, 0, 0.6f);
  engine::GameObject& panel =
      CollectionPanel(root, "Panel", {1040, 1100}, {0, 0}, 0.16f, 0.18f, 0.26f).GetGameObject();
  m_CardTypeLabel = &CollectionLabel(panel, "Header", "", {0, 470}, 60);
  m_CloseButton = &CollectionButton(panel, "CloseButton", "X", {450, 480}, {100, 100}, 56);
  engine::GameObject& view = engine::ui::build::Rect(panel, "Carousel", {kSelectorViewWidth, 600}, {0, 60});
  auto& scroll = view.AddComponent<engine::ui::ScrollRect>();
  scroll.vertical = false;
  engine::GameObject& content = view.CreateChild("Content");
  auto& contentRect = content.AddComponent<engine::ui::RectTransform>();
  // Anchored and pivoted at the left edge, so when OnOpening widens the content it grows to the
  // right and the left edge stays put.
  contentRect.SetAnchors({0, 0.5f}, {0, 0.5f});
  contentRect.SetPivot({0, 0.5f});
  contentRect.SetSizeDelta({kSelectorViewWidth, 600});
  scroll.SetContent(&contentRect);
  scroll.SetViewport(view.GetComponent<engine::ui::RectTransform>());
  m_CardsRoot = &content;
  m_ScrollRectSnap = &view.AddComponent<ScrollRectSnap>();
  m_ScrollRectSnap->scroll = &scroll;

  // The equip button, the locked panel and the special offer share the position (0, -400);
  // RefreshButton shows one of them at a time.
  m_EquipButtonSelector = &engine::ui::build::Rect(panel, "Equip", {480, 130}, {0, -400});
  m_EquipButton = &CollectionButton(*m_EquipButtonSelector, "EquipButton", "EQUIP", {0, 0}, {480, 130});
  m_LockedPanelSelector =
      &CollectionPanel(panel, "Locked", {800, 130}, {0, -400}, 0.3f, 0.3f, 0.32f).GetGameObject();
  m_LockedPanelLabel = &CollectionLabel(*m_LockedPanelSelector, "Label", "", {0, 0}, 40, {800, 130});
  m_SpecialOfferSelector = &engine::ui::build::Rect(panel, "SpecialOffer", {480, 130}, {0, -400});
  m_SpecialOfferButton =
      &CollectionButton(*m_SpecialOfferSelector, "OfferButton", "SPECIAL OFFER", {0, 0}, {480, 130});
}

void CardSelectorPopup::OnCreated() {
  // Has to come before the listeners are added, since it creates the buttons they attach to. A
  // snap component that is already set means the widgets exist, and nothing is built.
  if (m_BuildWidgets && !m_ScrollRectSnap) BuildWidgets();
  if (engine::ui::Button* b = m_EquipButton.Get()) b->onClick.Add([this] { OnEquipButtonPressed(); });
  if (engine::ui::Button* b = m_SpecialOfferButton.Get()) {
    b->onClick.Add([this] { OnSpecialOfferButtonPressed(); });
  }
  if (engine::ui::Button* b = m_CloseButton.Get()) b->onClick.Add([this] { OnCloseButtonPressed(); });
}

// An unknown type throws before the label is looked up, so it throws even when there is no label.
void CardSelectorPopup::SetHeader(game::CardType type) {
  const char* key = nullptr;
  switch (type) {
    case game::CardType::Cannon: key = CannonKey; break;
    case game::CardType::Mob: key = MobKey; break;
    case game::CardType::Champion: key = ChampionKey; break;
    default: throw std::out_of_range("cardType");
  }
  if (engine::ui::Text* t = m_CardTypeLabel.Get()) {
    t->SetText(m_Localization ? m_Localization->GetTranslation(key) : key);
  }
}

void CardSelectorPopup::OnOpening() {
  if (!Properties || !m_ArmoryManager) {
    engine::log::Error("The card selector was opened without a card type or a collection");
    return;
  }
  const game::CardType type = Properties->Type;
  SetHeader(type);
  m_CardsTransforms.clear();
  m_Cards.clear();
  // Cells are reused from one opening to the next. All are hidden first because this type may have
  // fewer cards: after five cards, an opening with three leaves the cells 3 and 4 hidden.
  for (CardController* cell : m_CachedCardsTransforms) cell->GetGameObject().SetActive(false);
  const std::vector<const game::ICardData*> cards = m_ArmoryManager->GetCards(type);
  m_SelectedCard = m_ArmoryManager->GetSelectedCard(type);
  engine::GameObject* root = m_CardsRoot.Get();
  if (!root) root = &GetGameObject();
  // The carousel starts on the selected card, or on the first when none is selected or its id is
  // not in the list.
  int selectedIndex = 0;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    CardController* cell = nullptr;
    if (i < m_CachedCardsTransforms.size()) {
      cell = m_CachedCardsTransforms[i];
      cell->GetGameObject().SetActive(true);
    } else {
      // Cell i gets x = 500 + 340 * i, half a view width before the first: 500, 840, 1180.
      cell = &BuildCardFace(*root, "Card" + std::to_string(i), kCardCellSize,
                            {kSelectorViewWidth * 0.5f + kSelectorSpacing * static_cast<float>(i), 0},
                            m_Localization);
      m_CachedCardsTransforms.push_back(cell);
    }
    // The transforms and the cells are filled in the same order, so an index reported by the snap
    // component also finds the card in m_Cards.
    m_CardsTransforms.emplace_back(cell->GetComponent<engine::ui::RectTransform>());
    m_Cards.push_back(cell);
    const game::ICardData& card = *cards[i];
    cell->InitDeck(card, !card.IsUnlocked(), false, true, false);
    // Replaces the tap of an earlier opening: one glide per tap.
    const int index = static_cast<int>(i);
    cell->OnCardClicked = [this, index] {
      if (ScrollRectSnap* snap = m_ScrollRectSnap.Get()) snap->SnapToIndex(index);
    };
    if (m_SelectedCard && card.Id() == m_SelectedCard->Id()) selectedIndex = index;
  }
  if (ScrollRectSnap* snap = m_ScrollRectSnap.Get()) {
    if (engine::ui::ScrollRect* scroll = snap->scroll.Get()) {
      if (engine::ui::RectTransform* content = scroll->Content()) {
        // One view width plus one spacing for each card after the first. Four cards give 1000 + 3
        // * 340 = 2020; the last cell's x is 1520, which leaves 500 to the right, the same margin
        // as before the first.
        content->SetSizeDelta({kSelectorViewWidth + kSelectorSpacing *
                                                        static_cast<float>(cards.empty() ? 0 : cards.size() - 1),
                               content->SizeDelta().y});
      }
    }
    snap->Initialize(m_CardsTransforms, selectedIndex, [this](int i) { OnSelectedElementChanged(i); });
  }
  // Picks the button for the starting card directly, without the haptic that
  // OnSelectedElementChanged plays.
  if (!m_Cards.empty()) RefreshButton(selectedIndex);
}

// Unlocked is tested first, so a card that is already unlocked gets the equip button even if its
// id is that of the special offer. An index outside the cells, or a cell without card data, leaves
// the panels as they are.
void CardSelectorPopup::RefreshButton(int selectedCardIndex) {
  if (selectedCardIndex < 0 || selectedCardIndex >= static_cast<int>(m_Cards.size())) return;
  const game::ICardData* card = m_Cards[static_cast<std::size_t>(selectedCardIndex)]->CardData();
  if (!card) return;
  if (card->IsUnlocked()) {
    Show(m_EquipButtonSelector, true);
    Show(m_LockedPanelSelector, false);
    Show(m_SpecialOfferSelector, false);
  } else if (card->Id() == m_SpecialOfferCard) {
    Show(m_EquipButtonSelector, false);
    Show(m_LockedPanelSelector, false);
    Show(m_SpecialOfferSelector, true);
  } else {
    Show(m_EquipButtonSelector, false);
    Show(m_SpecialOfferSelector, false);
    Show(m_LockedPanelSelector, true);
    if (engine::ui::Text* t = m_LockedPanelLabel.Get()) {
      // A condition without a text is logged and leaves the label empty, so the locked panel still
      // shows and the exception does not reach the caller.
      try {
        t->SetText(CardUpgradeButton::GetUnlockConditionText(card->GetUnlockCondition(), m_Localization));
      } catch (const std::out_of_range&) {
        engine::log::Error("Card {} has an unlock condition without a text", card->Id());
        t->SetText("");
      }
    }
  }
}

// Runs when the carousel reports another card. m_SelectedCard follows the carousel, so the equip
// button acts on the card last reported, not on the one the manager holds.
void CardSelectorPopup::OnSelectedElementChanged(int selectedCardIndex) {
  if (m_Haptics) m_Haptics->PlayPattern("MediumImpact");
  RefreshButton(selectedCardIndex);
  if (selectedCardIndex >= 0 && selectedCardIndex < static_cast<int>(m_Cards.size())) {
    m_SelectedCard = m_Cards[static_cast<std::size_t>(selectedCardIndex)]->CardData();
  }
}

// The manager is told first, because the slot's callback repaints from the deck. The lock state is
// not checked here: RefreshButton hides this button for a locked card.
void CardSelectorPopup::OnEquipButtonPressed() {
  if (m_ArmoryManager && m_SelectedCard) m_ArmoryManager->SelectCard(*m_SelectedCard);
  if (Properties && Properties->OnCardSelected) Properties->OnCardSelected();
  UI_Close();
}

void CardSelectorPopup::OnSpecialOfferButtonPressed() {
  if (m_ShowArmorySpecialOffer) {
    m_ShowArmorySpecialOffer();
  } else {
    engine::log::Warning("No special offer to show from the card selector");
  }
  UI_Close();
}

}  // namespace collection
