/*
 * Collects cards as the armory manager reports them unlocked, then shows them on a screen that the
 * player taps through. TriggerSequence opens the screen with the collected cards and a callback,
 * and waits for the flag that the callback sets. On the screen a tap only sets m_ShouldClose; the
 * coroutine polls it each frame to move to the next card or close.
 */
#include "collection/card_unlock_presentation.h"

#include <memory>

#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/i_armory_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/animator_trigger.h"
#include "game/economy/i_card_data.h"

namespace collection {

const int CardUnlockedSequenceScreen::ShowNext = engine::anim::StringToHash("ShowNext");

void CardUnlockedSequenceScreen::Inject(engine::di::Container& c) {
  // Pointers set beforehand are kept, and a service that does not resolve stays null, which
  // SetupCard and Post both check for.
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_Audio) m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

void CardUnlockedSequenceScreen::BuildWidgets() {
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  CollectionPanel(root, "Background", {1080, 1920}, {0, 0}, 0.05f, 0.08f, 0.15f, 0.95f);
  CollectionLabel(root, "Title", "New card!", {0, 700}, 80);
  m_CardController = &BuildCardFace(root, "Card", {450, 630}, {0, 80}, m_Localization);
  m_CardNameLabel = &CollectionLabel(root, "CardName", "", {0, -340}, 64);
  CollectionLabel(root, "Hint", "Tap to continue", {0, -760}, 44);
  // A fully transparent panel of the full screen size, so that a tap need not hit the card itself.
  engine::ui::Image& tap = CollectionPanel(root, "TapArea", {1080, 1920}, {0, 0}, 0, 0, 0, 0.0f);
  m_TapArea = &tap.GetGameObject().AddComponent<engine::ui::Button>();
  m_AnimatorTrigger = &root.AddComponent<foundation::AnimatorTrigger>();
}

void CardUnlockedSequenceScreen::OnCreated() {
  // A card controller that is already wired marks the widget tree as present, so nothing is built
  // twice.
  if (m_BuildWidgets && !m_CardController) BuildWidgets();
  if (engine::ui::Button* tap = m_TapArea.Get()) {
    m_TapToken = tap->onClick.Add([this] { OnScreenTouched(); });
  }
}

void CardUnlockedSequenceScreen::Post(const std::string& sound) {
  if (m_Audio && !sound.empty()) m_Audio->PostEvent(sound, GetGameObject().Name());
}

void CardUnlockedSequenceScreen::OnOpening() {
  std::vector<const game::ICardData*> cards;
  if (Properties) {
    for (const game::ICardData* card : Properties->UnlockedCards) {
      // Null entries are dropped here because the coroutine dereferences every card without
      // checking.
      if (card) cards.push_back(card);
    }
  }
  if (cards.empty()) {
    engine::log::Error("Trying to show a number of cards that is not supported: {}", 0);
    // Returning before the coroutine starts matters, since it reads cards[0] unconditionally.
    UI_Close();
    return;
  }
  Post(m_OpeningSound);
  StartCoroutine(UnlockedCardsCoroutine(std::move(cards)));
}

void CardUnlockedSequenceScreen::OnClosing() { Post(m_ClosingSound); }

void CardUnlockedSequenceScreen::OnClosed() {
  // One call per opening: a later closing of this screen never calls an older callback again.
  if (!Properties) return;
  // The callback is moved to a local before it runs, so it can safely change Properties itself.
  // The explicit null is needed because a moved-from std::function is left in an unspecified
  // state.
  std::function<void()> callback = std::move(Properties->OnClosedCallback);
  Properties->OnClosedCallback = nullptr;
  if (callback) callback();
}

void CardUnlockedSequenceScreen::SetupCard(const game::ICardData& card) {
  m_ShownCard = &card;
  if (engine::ui::Text* name = m_CardNameLabel.Get()) {
    // Without a localization the raw name key is shown.
    name->SetText(m_Localization ? m_Localization->GetTranslation(card.CardNameKey()) : card.CardNameKey());
  }
  if (CardController* face = m_CardController.Get()) face->InitDeck(card, false, false, false, false);
}

engine::Routine CardUnlockedSequenceScreen::UnlockedCardsCoroutine(
    std::vector<const game::ICardData*> cards) {
  // Clears a tap left over from an earlier opening, which would otherwise skip the first card.
  m_ShouldClose = false;
  SetupCard(*cards[0]);
  // With three cards, the loop uses the first two taps to bring up cards 1 and 2, and the wait
  // after it takes the third tap to close.
  for (std::size_t i = 1; i < cards.size(); ++i) {
    while (!m_ShouldClose) co_await engine::NextFrame{};
    foundation::AnimatorTrigger* trigger = m_AnimatorTrigger.Get();
    // The animation is awaited only when an Animator sits beside the trigger; otherwise the next
    // card follows after one frame.
    if (trigger && trigger->GetComponent<engine::anim::Animator>()) {
      co_await trigger->TriggerAnimation(ShowNext);
    } else {
      co_await engine::NextFrame{};
    }
    // Reset after the animation, not before it, or a tap made during the animation would skip the
    // card about to appear.
    m_ShouldClose = false;
    SetupCard(*cards[i]);
    Post(m_CardSound);
  }
  while (!m_ShouldClose) co_await engine::NextFrame{};
  UI_Close();
}

// ---- UnlockedCardPresentationSequence ----

UnlockedCardPresentationSequence::UnlockedCardPresentationSequence(IArmoryManager& armoryManager,
                                                                   foundation::UIFrame& uiFrame)
    : m_ArmoryManager(armoryManager), m_UIFrame(uiFrame) {
  m_UnlockToken = m_ArmoryManager.OnNewCardUnlocked.Add(
      [this](const game::ICardData& card, game::ECardUnlockReason reason) {
        OnNewCardUnlocked(card, reason);
      });
}

UnlockedCardPresentationSequence::~UnlockedCardPresentationSequence() {
  // The handler captures this, so it must be removed before the sequence is gone.
  m_ArmoryManager.OnNewCardUnlocked.Remove(m_UnlockToken);
  m_CardsToPresent.clear();
}

void UnlockedCardPresentationSequence::OnNewCardUnlocked(const game::ICardData& unlockedCard,
                                                         game::ECardUnlockReason reason) {
  if (reason == game::ECardUnlockReason::UnlockByDiorama || reason == game::ECardUnlockReason::Cheat) {
    // Only the pointer is kept, so the card data must stay alive until it has been presented.
    m_CardsToPresent.push_back(&unlockedCard);
  }
}

engine::Routine UnlockedCardPresentationSequence::TriggerSequence() {
  // Must come before Open: if the screen closed while opening, a later reset would erase the flag
  // and the wait below would never end.
  m_Closed = false;
  // The callback captures this, so the sequence has to outlive the open screen.
  auto properties = std::make_shared<CardUnlockedSequenceScreenProperties>(
      m_CardsToPresent, [this] { m_Closed = true; });
  if (!m_UIFrame.Open<CardUnlockedSequenceScreen>(properties)) {
    engine::log::Error("The card unlock screen cannot open: {} cards are not presented",
                       m_CardsToPresent.size());
    // Emptying the list makes ShouldTriggerSequence false, so a failed opening is not tried again
    // for the same cards.
    m_CardsToPresent.clear();
    co_return;
  }
  co_await engine::WaitUntil{[this] { return m_Closed; }};
  m_CardsToPresent.clear();
}

}  // namespace collection
