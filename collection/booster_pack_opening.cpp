/*
 * Shows opened booster packs one after another, full screen. PresentBoosterPacks opens the waiting
 * packs, gives each to the screen and waits for it to finish and close. The screen runs one
 * coroutine per pack: a tap opens it, the cards fly from the front card to their grid slots while
 * their counts rise, and a tap closes it. The waits for a tap share one flag, which has to be
 * raised before each wait. The receiver and the video button at the end lead from a granted reward
 * to this presentation.
 */
#include "collection/booster_pack_opening.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "collection/armory_data.h"
#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/card_detail_popup.h"
#include "collection/i_armory_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/animator_trigger.h"
#include "game/economy/i_card_data.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_manager.h"
#include "foundation/adverts/i_advertising.h"

namespace collection {

// Slots count left to right, three to a row. Counts of 4, 5 and 7 leave out slot 2, the end of the
// first row, which evens the rows: 4 gives 0, 1, 3, 4 (two and two), 5 adds slot 5 (two and
// three), and 7 gives 0, 1, 3 to 7 (two, three, two). Zero or a negative count gives an empty
// list.
std::vector<int> BoosterPackSlots(int distinctCards) {
  const int n = std::clamp(distinctCards, 0, BoosterPackOpeningSequence::kSlots);
  std::vector<int> slots;
  const bool skipSlotTwo = n == 4 || n == 5 || n == 7;
  for (int slot = 0; static_cast<int>(slots.size()) < n; ++slot) {
    if (slot == 2 && skipSlotTwo) continue;
    slots.push_back(slot);
  }
  return slots;
}

// ---- BoosterPackCardController ----

float BoosterPackCardController::TotalDuration() const {
  return m_Delay + m_MovementDuration + m_CounterAndProgressAppearDuration + m_ProgressUpdateDuration;
}

// `currentAmountOfCards` already includes the collected ones, so the count starts at the
// difference: 12 held with 5 collected runs from 7 to 12. Controllers are reused from pack to
// pack, so the counts, positions and clock are set again here.
void BoosterPackCardController::Setup(const game::ICardData& card, int currentAmountOfCards,
                                      int cardsCollected, engine::Vector2 fromPosition,
                                      engine::ui::RectTransform& toTransform, float initialDelay) {
  if (CardController* face = m_Card.Get()) face->InitDeck(card, false, false, false, false);
  m_PrevAmountOfCards = currentAmountOfCards - cardsCollected;
  m_FinalProgress = currentAmountOfCards;
  m_RequiredCards = card.RequiredCardsToLevelUp();
  m_CardsCollected = cardsCollected;
  m_CurrentAmount = 0;
  if (AmountOfCardsProgressController* p = m_Progress.Get()) {
    p->SetProgress(m_PrevAmountOfCards, m_RequiredCards);
  }
  if (engine::ui::Text* t = m_AddedCards.Get()) {
    t->SetText(foundation::FormatIntPattern(m_AddedCardsFormat, {0}));
  }
  auto* rect = GetComponent<engine::ui::RectTransform>();
  engine::Transform* parent = rect ? rect->GetTransform().Parent() : nullptr;
  auto* parentRect = parent ? parent->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  // The card itself moves to its slot at once; the flight is played by the face inside it. This
  // has to come before the face's world position is read below, as the face moves with its parent.
  if (rect && parentRect) rect->SetAnchoredPosition(parentRect->WorldToLocal(toTransform.WorldPosition()));
  if (CardController* face = m_Card.Get()) {
    if (auto* faceRect = face->GetComponent<engine::ui::RectTransform>()) {
      // The face's current local position is taken as its resting place, so it must be at rest
      // when Setup runs. With rest (0, 40), the face at world (100, 300) and a start at (0, 100),
      // m_From becomes (-100, -160).
      m_Rest = faceRect->AnchoredPosition();
      const engine::Vector2 here = faceRect->WorldPosition();
      m_From = m_Rest + (fromPosition - here);
    }
  }
  m_Delay = std::max(0.0f, initialDelay);
  m_Elapsed = 0.0f;
  m_Running = true;
  Apply();
}

void BoosterPackCardController::Update() { Step(GetTime().DeltaTime()); }

void BoosterPackCardController::Step(float dt) {
  if (!m_Running) return;
  m_Elapsed += dt;
  Apply();
  if (IsComplete()) m_Running = false;
}

// Derives the look from m_Elapsed, as three phases that follow the delay. With a delay of 0.2 and
// durations of 0.5, 0.3 and 1.0, the flight runs from 0.2 to 0.7, the counter grows in until 1.0,
// and the cards are counted until 2.0. A duration of zero or less turns its phase into a step at
// its start time.
void BoosterPackCardController::Apply() {
  auto phase = [this](float start, float duration) {
    if (duration <= 0.0f) return m_Elapsed >= start ? 1.0f : 0.0f;
    return std::clamp((m_Elapsed - start) / duration, 0.0f, 1.0f);
  };
  const float flight = m_MovementCurve.Evaluate(phase(m_Delay, m_MovementDuration));
  const float appearStart = m_Delay + m_MovementDuration;
  const float appear =
      m_CounterAndProgressAppearCurve.Evaluate(phase(appearStart, m_CounterAndProgressAppearDuration));
  const float countStart = appearStart + m_CounterAndProgressAppearDuration;
  if (CardController* face = m_Card.Get()) {
    if (auto* rect = face->GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchoredPosition(m_From + (m_Rest - m_From) * flight);
    }
  }
  if (AmountOfCardsProgressController* p = m_Progress.Get()) {
    p->GetTransform().SetLocalScale({appear, appear, 1.0f});
  }
  if (engine::ui::Text* t = m_AddedCards.Get()) t->GetTransform().SetLocalScale({appear, appear, 1.0f});
  if (m_Elapsed < countStart) return;
  const float t = m_ProgressUpdateCurve.Evaluate(phase(countStart, m_ProgressUpdateDuration));
  // From 7 to 12 cards with 20 required, t = 0.25 gives x = 8.25: the label shows 8, the bar takes
  // the unrounded 0.4125 so that it glides, and the added count is 1. With no required amount the
  // bar is full.
  const float x = static_cast<float>(m_PrevAmountOfCards) +
                  static_cast<float>(m_FinalProgress - m_PrevAmountOfCards) * t;
  if (AmountOfCardsProgressController* p = m_Progress.Get()) {
    if (!p->ParticlesEnabled()) p->EnableParticles();
    p->SetProgress(RoundToInt(x), m_RequiredCards,
                   m_RequiredCards > 0 ? x / static_cast<float>(m_RequiredCards) : 1.0f);
  }
  const int n = RoundToInt(x - static_cast<float>(m_PrevAmountOfCards));
  // The text and sound follow the whole number, not the frame. A long frame may jump several cards
  // and then posts a single sound.
  if (n != m_CurrentAmount) {
    m_CurrentAmount = n;
    if (engine::ui::Text* text = m_AddedCards.Get()) {
      text->SetText(foundation::FormatIntPattern(m_AddedCardsFormat, {n}));
    }
    if (m_Audio && !m_CardAmountIncreaseSound.empty()) {
      m_Audio->PostEvent(m_CardAmountIncreaseSound, GetGameObject().Name());
    }
  }
}

// Puts the card in its final state when a tap skips the animation. Values are written directly
// rather than through the curves, and clearing m_Running keeps Update from drawing over them.
void BoosterPackCardController::SetupLastFrame() {
  m_Running = false;
  m_Elapsed = TotalDuration();
  if (AmountOfCardsProgressController* p = m_Progress.Get()) {
    p->GetTransform().SetLocalScale({1, 1, 1});
    p->SetProgress(m_FinalProgress, m_RequiredCards);
  }
  if (engine::ui::Text* t = m_AddedCards.Get()) {
    t->GetTransform().SetLocalScale({1, 1, 1});
    t->SetText(foundation::FormatIntPattern(m_AddedCardsFormat, {m_CardsCollected}));
  }
  if (CardController* face = m_Card.Get()) {
    if (auto* rect = face->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(m_Rest);
  }
}

// ---- BoosterPackOpeningSequence ----

const int BoosterPackOpeningSequence::StartFullscreenAnimation =
    engine::anim::StringToHash("StartFullscreenAnimation");
const int BoosterPackOpeningSequence::OpenBoosterPackStackableCardSystem =
    engine::anim::StringToHash("OpenBoosterPack_StackableCardSystem");
const int BoosterPackOpeningSequence::CloseSequenceStackableCardSystem =
    engine::anim::StringToHash("CloseSequence");

void BoosterPackOpeningSequence::Inject(engine::di::Container& c) {
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
  if (!m_Audio) m_Audio = c.TryResolve<engine::audio::AudioMiddleware>();
}

// Rows lie at heights 480, 0 and -480, columns at -340, 0 and 340. Pivots are appended row by row,
// so an index in m_CardPivots equals the slot number from BoosterPackSlots.
void BoosterPackOpeningSequence::BuildWidgets() {
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  CollectionPanel(root, "Background", {1080, 1920}, {0, 0}, 0.08f, 0.06f, 0.16f, 0.95f);
  CollectionLabel(root, "Title", "Booster pack", {0, 870}, 64);
  m_FrontCard = &BuildCardFace(root, "FrontCard", kCardCellSize, {0, 100}, m_Localization);
  engine::GameObject& grid = engine::ui::build::Rect(root, "Grid", {1080, 1500}, {0, 20});
  m_HorizontalCardLayouts.clear();
  m_CardPivots.clear();
  for (int row = 0; row < 3; ++row) {
    engine::GameObject& line =
        engine::ui::build::Rect(grid, "Row" + std::to_string(row), {1080, 460}, {0, 480.0f - 480.0f * row});
    m_HorizontalCardLayouts.emplace_back(&line);
    for (int column = 0; column < 3; ++column) {
      engine::GameObject& slot = engine::ui::build::Rect(
          line, "Slot" + std::to_string(row * 3 + column), {320, 460}, {-340.0f + 340.0f * column, 0});
      m_CardPivots.emplace_back(slot.GetComponent<engine::ui::RectTransform>());
    }
  }
  m_BoosterPackCardControllerRoot = &engine::ui::build::Rect(root, "Cards", {1080, 1920}, {0, 0});
  m_HintLabel = &CollectionLabel(root, "Hint", "Tap to open", {0, -820}, 52);
  // The tap area covers the screen, above the cards.
  engine::ui::Image& tap = CollectionPanel(root, "TapArea", {1080, 1920}, {0, 0}, 0, 0, 0, 0.0f);
  m_OpenPackButton = &tap.GetGameObject().AddComponent<engine::ui::Button>();
  m_AnimatorTrigger = &root.AddComponent<foundation::AnimatorTrigger>();
}

void BoosterPackOpeningSequence::OnCreated() {
  if (m_BuildWidgets && !m_FrontCard) BuildWidgets();
  if (engine::ui::Button* tap = m_OpenPackButton.Get()) {
    m_TapToken = tap->onClick.Add([this] { OnOpenPackButtonPressed(); });
  }
  GetGameObject().SetActive(false);
}

engine::Routine BoosterPackOpeningSequence::PlayAnimation(int id) {
  foundation::AnimatorTrigger* trigger = m_AnimatorTrigger.Get();
  // Without an animator there is no clip to wait for.
  if (trigger && trigger->GetComponent<engine::anim::Animator>()) {
    co_await trigger->TriggerAnimation(id);
  } else {
    co_await engine::NextFrame{};
  }
}

void BoosterPackOpeningSequence::InitializeFrontCard(const game::ICardData& card) {
  if (CardController* front = m_FrontCard.Get()) {
    front->GetGameObject().SetActive(true);
    front->InitDeck(card, false, false, false, false);
  }
}

void BoosterPackOpeningSequence::Present(OpenedBoosterPack pack) {
  // Cleared before the coroutine starts, so a screen reused for the next pack does not still
  // report the previous one as done to PresentBoosterPacks. The pack is moved into the coroutine,
  // which keeps its cards alive across the waits.
  m_PresentationDone = false;
  StartCoroutine(AnimateFullscreen(std::move(pack)));
}

engine::Routine BoosterPackOpeningSequence::AnimateFullscreen(OpenedBoosterPack pack) {
  m_PresentationDone = false;
  GetGameObject().SetActive(true);
  if (!pack.Cards.empty() && pack.Cards.front().first) InitializeFrontCard(*pack.Cards.front().first);
  if (engine::ui::Text* hint = m_HintLabel.Get()) hint->SetText("Tap to open");
  if (foundation::AnimatorTrigger* t = m_AnimatorTrigger.Get()) t->SetTrigger(StartFullscreenAnimation);
  m_WaitingForClick = true;
  while (m_WaitingForClick) co_await engine::NextFrame{};
  co_await PlayAnimation(OpenBoosterPackStackableCardSystem);
  co_await TriggerGridCardAnimation(pack.Cards);
  if (engine::ui::Text* hint = m_HintLabel.Get()) hint->SetText("Tap to close");
  // Raised again because a tap that skipped the grid animation has lowered it; otherwise that same
  // tap would also close the screen.
  m_WaitingForClick = true;
  while (m_WaitingForClick) co_await engine::NextFrame{};
  co_await PlayAnimation(CloseSequenceStackableCardSystem);
  for (BoosterPackCardController* card : m_CachedBoosterPackCardControllers) {
    card->GetGameObject().SetActive(false);
  }
  // Set before closing: PresentBoosterPacks needs both this flag and the Closed state to go on.
  m_PresentationDone = true;
  UI_Close();
}

// Reuses the pooled controllers and makes the missing ones: after a pack of 3, a pack of 5
// reactivates 3 and builds 2. Those beyond `cardsAmount` are left alone, already inactive since
// the end of the pack that used them.
void BoosterPackOpeningSequence::RefreshCachedBoosterPackCards(int cardsAmount) {
  engine::GameObject* root = m_BoosterPackCardControllerRoot.Get();
  if (!root) root = &GetGameObject();
  for (int i = 0; i < cardsAmount; ++i) {
    if (static_cast<std::size_t>(i) < m_CachedBoosterPackCardControllers.size()) {
      m_CachedBoosterPackCardControllers[static_cast<std::size_t>(i)]->GetGameObject().SetActive(true);
      continue;
    }
    engine::GameObject& go =
        engine::ui::build::Rect(*root, "BoosterPackCard" + std::to_string(i), {320, 460}, {0, 0});
    auto& controller = go.AddComponent<BoosterPackCardController>();
    controller.m_Audio = m_Audio;
    controller.m_Card = &BuildCardFace(go, "Card", kCardCellSize, {0, 40}, m_Localization);
    engine::GameObject& counter = engine::ui::build::Rect(go, "Counter", {280, 60}, {0, -200});
    CollectionPanel(counter, "Track", {280, 40}, {0, 0}, 0.1f, 0.1f, 0.12f);
    engine::ui::Image& bar = CollectionPanel(counter, "Bar", {280, 40}, {0, 0}, 0.3f, 0.6f, 1.0f);
    bar.SetType(engine::ui::Image::Type::Filled);
    bar.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    auto& progress = counter.AddComponent<AmountOfCardsProgressController>();
    progress.m_ProgressBar = &bar;
    progress.m_CardProgressLabel = &CollectionLabel(counter, "Count", "", {0, 0}, 34, {280, 60});
    controller.m_Progress = &progress;
    controller.m_AddedCards = &CollectionLabel(go, "Added", "", {100, 210}, 48, {160, 70});
    m_CachedBoosterPackCardControllers.push_back(&controller);
  }
}

// Returns when the used cards have finished or a tap lowers the flag raised here, in which case
// the cards jump to their last frame. The list comes by value because it may be cut to kSlots and
// must last across the waits.
engine::Routine BoosterPackOpeningSequence::TriggerGridCardAnimation(CardAmounts cards) {
  m_WaitingForClick = true;
  if (static_cast<int>(cards.size()) > kSlots) {
    engine::log::Warning("A booster pack of {} kinds of cards shows the first {} of them",
                         cards.size(), kSlots);
    cards.resize(kSlots);
  }
  const int n = static_cast<int>(cards.size());
  for (std::size_t row = 0; row < m_HorizontalCardLayouts.size(); ++row) {
    if (engine::GameObject* line = m_HorizontalCardLayouts[row].Get()) {
      line->SetActive(n > static_cast<int>(row) * 3);
    }
  }
  for (const auto& pivot : m_CardPivots) {
    if (pivot) pivot->GetGameObject().SetActive(false);
  }
  const std::vector<int> slots = BoosterPackSlots(std::min(n, static_cast<int>(m_CardPivots.size())));
  for (int slot : slots) m_CardPivots[static_cast<std::size_t>(slot)]->GetGameObject().SetActive(true);
  // A frame passes so that the layout can place the slots just switched on; Setup reads their
  // world positions.
  co_await engine::NextFrame{};
  RefreshCachedBoosterPackCards(static_cast<int>(slots.size()));
  engine::Vector2 from{};
  if (CardController* front = m_FrontCard.Get()) {
    if (auto* rect = front->GetComponent<engine::ui::RectTransform>()) from = rect->WorldPosition();
  }
  const std::size_t used = slots.size();
  for (std::size_t k = 0; k < used; ++k) {
    const game::ICardData* card = cards[k].first;
    if (!card) continue;
    const ArmoryDeck* deck = m_ArmoryManager ? m_ArmoryManager->GetDeck(card->Type()) : nullptr;
    // The deck's number already includes the pack's cards. Without a deck the pack's own amount
    // stands in, so the count runs from zero.
    const int held = deck ? std::max(0, deck->GetNumberOfCards(*card)) : cards[k].second;
    // Controllers are taken from the end, since later siblings lie above earlier ones: with 4
    // cards the first to leave uses controller 3 and lies on top of those still waiting, and the
    // fourth uses controller 0 and leaves after three delays.
    BoosterPackCardController* grid = m_CachedBoosterPackCardControllers[used - 1 - k];
    grid->Setup(*card, held, cards[k].second, from,
                *m_CardPivots[static_cast<std::size_t>(slots[k])], static_cast<float>(k) * m_DelayBetweenCards);
  }
  // Hidden once the copies stand in its place; its position had to be read before.
  if (CardController* front = m_FrontCard.Get()) front->GetGameObject().SetActive(false);
  auto completed = [this, used] {
    for (std::size_t i = 0; i < used; ++i) {
      if (!m_CachedBoosterPackCardControllers[i]->IsComplete()) return false;
    }
    return true;
  };
  while (m_WaitingForClick && !completed()) co_await engine::NextFrame{};
  if (!completed()) {
    for (BoosterPackCardController* card : m_CachedBoosterPackCardControllers) {
      if (card->GetGameObject().ActiveSelf()) card->SetupLastFrame();
    }
  }
}

// ---- presenting ----

engine::Routine PresentBoosterPacks(IArmoryBoosterPackController& packs, foundation::UIFrame& frame) {
  // The cards join the collection in this call, before anything is shown, so the early exit below
  // loses the show but no cards.
  std::vector<OpenedBoosterPack> opened = packs.OpenBoosterPacks();
  engine::log::Info("Booster packs: {} opened", opened.size());
  for (OpenedBoosterPack& pack : opened) {
    auto* screen = frame.Open<BoosterPackOpeningSequence>();
    if (!screen) {
      engine::log::Error("The booster-pack screen cannot open: the packs' cards are in the collection");
      co_return;
    }
    screen->Present(std::move(pack));
    // The predicate captures plain pointers only: the frame is asked whether the screen is
    // still there rather than holding a handle to it.
    foundation::UIFrame* ui = &frame;
    // The identity test comes first: if the frame no longer returns this screen, the wait ends and
    // the old pointer is not read. Otherwise the next pack waits until the presentation is done
    // and the screen has closed.
    co_await engine::WaitUntil{[ui, screen] {
      auto* s = ui->GetScreen<BoosterPackOpeningSequence>();
      return s != screen || (s->IsPresentationDone() && s->GetState() == foundation::ScreenState::Closed);
    }};
  }
}

// ---- CardsPackReceiver ----

void CardsPackReceiver::Inject(engine::di::Container& c) {
  if (!m_UiSystem) m_UiSystem = engine::Handle<foundation::UIFrame>(c.TryResolve<foundation::UIFrame>());
  if (!m_ArmoryBoosterPackController) {
    m_ArmoryBoosterPackController = c.TryResolve<IArmoryBoosterPackController>();
  }
  if (!m_RewardsEmitter) m_RewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
}

void CardsPackReceiver::OnEnable() {
  // m_Registered keeps the listener from being added twice and lets OnDisable remove just what was
  // added.
  if (m_RewardsEmitter && !m_Registered) {
    m_RewardsEmitter->AddListener(game::ERewardConfigType::CardsPack, *this);
    m_Registered = true;
  }
}

void CardsPackReceiver::OnDisable() {
  if (m_RewardsEmitter && m_Registered) {
    m_RewardsEmitter->RemoveListener(game::ERewardConfigType::CardsPack, *this);
  }
  m_Registered = false;
}

// The position, the count and the first callback are ignored: the pack screen takes the place of
// flying particles, and the final callback runs after it.
void CardsPackReceiver::ReceiveParticles(engine::Vector3, int, Callback, Callback onAllParticlesDone) {
  StartCoroutine(ShowRvSequence(std::move(onAllParticlesDone)));
}

engine::Routine CardsPackReceiver::ShowRvSequence(Callback onAllParticlesDone) {
  if (m_ArmoryBoosterPackController && m_UiSystem) {
    co_await PresentBoosterPacks(*m_ArmoryBoosterPackController, *m_UiSystem.Get());
  }
  // Called also when there was nothing to present with, so the side that emitted the reward is not
  // left waiting.
  if (onAllParticlesDone) onAllParticlesDone();
}

// ---- ArmoryBoosterPackRv ----

void ArmoryBoosterPackRv::Inject(engine::di::Container& c) {
  // The rewards manager is required in the scene and the other two are optional: no emitter means
  // no particles are emitted, no advertising means a warning on tap.
  if (!m_RewardsManager) m_RewardsManager = &c.Resolve<game::IRewardsManager>();
  if (!m_rewardsEmitter) m_rewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
  if (!m_Advertising) m_Advertising = c.TryResolve<foundation::IAdvertising>();
}

void ArmoryBoosterPackRv::Awake() {
  if (!m_Button) m_Button = engine::Handle<engine::ui::Button>(GetComponent<engine::ui::Button>());
  engine::ui::Button* button = m_Button.Get();
  if (!button) return;
  m_ClickToken = button->onClick.Add([this] {
    if (!m_Advertising) {
      engine::log::Warning("No advertising service: no booster pack by video");
      return;
    }
    // The video can outlast this component, so the callback holds a handle and checks it; a result
    // of false grants nothing.
    engine::Handle<ArmoryBoosterPackRv> self(this);
    m_Advertising->ShowRewardedVideo(kPlacement, [self](bool watched) {
      if (ArmoryBoosterPackRv* b = self.Get(); b && watched) b->OnWatchedVideo();
    });
  });
}

void ArmoryBoosterPackRv::OnDestroy() {
  if (engine::ui::Button* b = m_Button.Get()) b->onClick.Remove(m_ClickToken);
}

game::EGameLocation ArmoryBoosterPackRv::GetGameLocation(BoosterPackSource source) {
  switch (source) {
    case BoosterPackSource::ArmoryScreenRv: return game::EGameLocation::Armory;
    case BoosterPackSource::EndLevelSequence: return game::EGameLocation::EndLevelSequence;
    case BoosterPackSource::Season: return game::EGameLocation::Seasons;
  }
  return game::EGameLocation::Cheat;
}

void ArmoryBoosterPackRv::OnWatchedVideo() {
  game::CardsPackRewardConfig config(1);
  // The pack is granted before the particles are emitted, so CardsPackReceiver, which opens the
  // waiting packs when it is told, finds it there.
  if (m_RewardsManager) m_RewardsManager->GiveReward(config, GetGameLocation(m_BoosterPackSource));
  if (m_rewardsEmitter) m_rewardsEmitter->EmitParticles(config, {0, 0, 0}, nullptr, nullptr);
}

}  // namespace collection
