/*
 * Flies each card from its place on the home screen to a slot in a row, one after another. The
 * container's Setup gives every deck in use its start, slot, turn and a callback, and
 * TriggerAnimation then starts the decks' clocks. Each deck moves itself frame by frame and calls
 * back on landing. The container counts those landings down and runs the continue callback at
 * zero. Setup has to come first, because a deck without a target ignores the trigger.
 */
#include "collection/matchmaking_decks.h"

#include <algorithm>

#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/animator_trigger.h"

namespace collection {

const int MatchmakingAnimatedDeck::m_NormalTransition = engine::anim::StringToHash("NormalTransition");
const int MatchmakingAnimatedDeck::m_RegularCard = engine::anim::StringToHash("RegularCreation");

// The start and the slot are world points, but the anchored position is set in the parent's space,
// hence the conversion. Without a parent rect the card stays where it is.
void MatchmakingAnimatedDeck::PlaceAt(engine::Vector2 world) {
  engine::ui::RectTransform* rect = m_CardTransform.Get();
  if (!rect) return;
  engine::Transform* parent = rect->GetTransform().Parent();
  auto* parentRect = parent ? parent->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  if (parentRect) rect->SetAnchoredPosition(parentRect->WorldToLocal(world));
}

void MatchmakingAnimatedDeck::Setup(const ArmoryDeckFrontCardData& data,
                                    engine::ui::RectTransform& finalPositionTarget, int deckIndex,
                                    float movementDelay, std::function<void()> onAnimationComplete) {
  m_FinalPositionTarget = engine::Handle<engine::ui::RectTransform>(&finalPositionTarget);
  if (CardController* card = m_CardController.Get(); card && data.CardData) {
    card->InitDeck(*data.CardData, false, true, true, false);
  }
  m_Start = {data.CardPosition.x, data.CardPosition.y};
  // Placed at once, so the card already sits at its start while it waits for the trigger and its
  // delay.
  PlaceAt(m_Start);
  m_DeckIndex = deckIndex;
  m_MovementDelay = movementDelay;
  m_OnAnimationComplete = std::move(onAnimationComplete);
  // Stops a flight left from an earlier set-up; the new one waits for its own trigger.
  m_Running = false;
}

void MatchmakingAnimatedDeck::TriggerAnimation() {
  if (!m_FinalPositionTarget) return;
  m_Running = true;
  m_Started = false;
  m_Elapsed = 0.0f;
}

void MatchmakingAnimatedDeck::Update() { Step(GetTime().DeltaTime()); }

void MatchmakingAnimatedDeck::Step(float dt) {
  if (!m_Running) return;
  engine::ui::RectTransform* target = m_FinalPositionTarget.Get();
  if (!target) {
    m_Running = false;
    return;
  }
  m_Elapsed += dt;
  // Decks share one starting moment and differ only by turn: with 0.2 s between cards, index 0
  // leaves at once and index 2 after 0.4 s.
  const float delay = m_MovementDelay * static_cast<float>(m_DeckIndex);
  if (m_Elapsed < delay) return;
  // The animator triggers fire once, as the card sets off, so a card still waiting its turn does
  // not animate early.
  if (!m_Started) {
    m_Started = true;
    if (auto* a = m_MatchmakingTransitionCardAnimator.Get()) a->SetTrigger(m_NormalTransition);
    if (auto* a = m_CardCreationAnimator.Get()) a->SetTrigger(m_RegularCard);
  }
  // With a delay of 0.4 s and a flight of 0.5 s, 0.65 s elapsed gives t = 0.5. A flight time of
  // zero or less lands in this same step instead of dividing by it.
  const float t = m_MovementTime > 0.0f ? std::min(1.0f, (m_Elapsed - delay) / m_MovementTime) : 1.0f;
  // Read anew on every step, so the card follows a slot that moves during the flight.
  const engine::Vector2 end = target->WorldPosition();
  PlaceAt(m_Start + (end - m_Start) * m_MovementCurve.Evaluate(t));
  if (t >= 1.0f) {
    m_Running = false;
    // Exactly one report per set-up: the callback is spent here.
    std::function<void()> done = std::move(m_OnAnimationComplete);
    // A moved-from function has an unspecified state, so it is emptied explicitly. This comes
    // before the call, so that a callback which sets this deck up again keeps its new callback.
    m_OnAnimationComplete = nullptr;
    if (done) done();
  }
}

// Centres the active slots around x = 0 and keeps their height: three stand at -340, 0 and 340,
// two at -170 and 170. Slots must be switched on or off before this runs, since inactive ones are
// passed over.
void MatchmakingAnimatedDecksContainer::LayoutSlots(int shown) {
  const float spacing = 340.0f;
  int k = 0;
  for (const auto& slot : m_FinalPositionTargetList) {
    engine::ui::RectTransform* rect = slot.Get();
    // ActiveSelf looks at the slot's own flag, so the layout also works while the whole row is
    // hidden.
    if (!rect || !rect->GetGameObject().ActiveSelf()) continue;
    rect->SetAnchoredPosition({(static_cast<float>(k) - (static_cast<float>(shown) - 1.0f) * 0.5f) * spacing,
                               rect->AnchoredPosition().y});
    ++k;
  }
}

void MatchmakingAnimatedDecksContainer::Setup(const DeckFrontCards& decks) {
  // A set-up replaces the last one, whose decks will never report (their callbacks are
  // replaced below): counting on from it would hold the screen for landings that never come.
  m_TotalCard = 0;
  const int shown = static_cast<int>(decks.size());
  for (std::size_t i = 0; i < m_FinalPositionTargetList.size(); ++i) {
    if (engine::ui::RectTransform* slot = m_FinalPositionTargetList[i].Get()) {
      slot->GetGameObject().SetActive(static_cast<int>(i) < shown);
    }
  }
  LayoutSlots(shown);
  int skipped = 0;
  for (std::size_t i = 0; i < m_DecksList.size(); ++i) {
    MatchmakingAnimatedDeck* deck = m_DecksList[i].Get();
    if (!deck) continue;
    auto it = decks.find(deck->GetCardType());
    engine::ui::RectTransform* slot =
        i < m_FinalPositionTargetList.size() ? m_FinalPositionTargetList[i].Get() : nullptr;
    if (it == decks.end() || !slot) {
      deck->GetGameObject().SetActive(false);
      ++skipped;
      continue;
    }
    deck->GetGameObject().SetActive(true);
    ++m_TotalCard;
    // Subtracting the skipped decks closes gaps in the timing: with only cannon and champion, the
    // champion is at i = 2 with one skipped, so it waits one delay rather than two.
    deck->Setup(it->second, *slot, static_cast<int>(i) - skipped, m_DelayBetweenCards,
                [this] { OnAnimationComplete(); });
  }
}

void MatchmakingAnimatedDecksContainer::TriggerAnimation() {
  for (const auto& handle : m_DecksList) {
    if (MatchmakingAnimatedDeck* deck = handle.Get()) deck->TriggerAnimation();
  }
}

// The count is settled before the callback runs, so a callback that starts a new set-up does not
// have its fresh count overwritten.
void MatchmakingAnimatedDecksContainer::OnAnimationComplete() {
  --m_TotalCard;
  if (m_TotalCard <= 0) {
    m_TotalCard = 0;
    if (m_ContinueAnimation) m_ContinueAnimation();
  }
}

MatchmakingAnimatedDecksContainer& BuildMatchmakingDecks(engine::GameObject& parent,
                                                         foundation::ILocalization* localization) {
  constexpr engine::Vector2 kSlotSize{240.0f, 336.0f};
  engine::GameObject& row = engine::ui::build::Rect(parent, "MatchmakingDecks", {1080, 400}, {0, -520});
  auto& container = row.AddComponent<MatchmakingAnimatedDecksContainer>();
  const game::CardType types[] = {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion};
  // Slots and decks are built in the same type order because Setup pairs the two lists by index.
  // All slots start at x = 0 and are spread out by LayoutSlots.
  for (game::CardType type : types) {
    engine::GameObject& slot = engine::ui::build::Rect(row, std::string("Slot") + game::CardTypeName(type), kSlotSize, {0, 0});
    container.m_FinalPositionTargetList.emplace_back(slot.GetComponent<engine::ui::RectTransform>());
  }
  for (game::CardType type : types) {
    engine::GameObject& holder = engine::ui::build::Rect(row, std::string("Deck") + game::CardTypeName(type), kSlotSize, {0, 0});
    MatchmakingAnimatedDeck& deck = type == game::CardType::Cannon
                                        ? holder.AddComponent<MatchmakingAnimatedCannonDeck>()
                                        : holder.AddComponent<MatchmakingAnimatedDeck>();
    // Setup looks up the deck's card by this type, and hides the deck when the map has no entry
    // for it.
    deck.m_CardType = type;
    CardController& face = BuildCardFace(holder, "Card", kSlotSize, {0, 0}, localization);
    deck.m_CardController = engine::Handle<CardController>(&face);
    deck.m_CardTransform = face.GetGameObject().GetComponent<engine::ui::RectTransform>();
    container.m_DecksList.emplace_back(&deck);
  }
  // Starts hidden; whoever shows the screen switches the row on through its object.
  row.SetActive(false);
  return container;
}

}  // namespace collection
