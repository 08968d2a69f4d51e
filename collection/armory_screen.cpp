/*
 * Shows the collection as a vertical scroll of sections, one per card type, each with a grid of
 * card cells. BuildArmoryScreen creates the objects and wires their handles; Awake then has every
 * section make its cells and stacks the sections by height. Each opening hides the screen,
 * refreshes the cells, and lets a coroutine choose the scroll position before showing it again.
 * Level-ups go from a cell to its section, while card clicks go up to the screen, which opens the
 * detail popup. The horizontal snapping at the end works on its own: drags and SnapToIndex set a
 * target that Step eases towards.
 */
#include "collection/armory_screen.h"

#include <algorithm>
#include <cmath>

#include "collection/armory_widgets.h"
#include "collection/booster_pack_opening.h"
#include "collection/card_detail_popup.h"
#include "collection/i_armory_booster_pack_controller.h"
#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_scroll_snap.h"
#include "game/economy/i_card_data.h"
#include "game/economy/i_spend_currency_display.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"

namespace collection {

// ---- ArmorySection ----

void ArmorySection::Inject(engine::di::Container& c) {
  // Pointers that are already set are kept, so a caller can supply its own before injection. The
  // emitter comes from TryResolve and may stay null.
  if (!m_RewardsManager) m_RewardsManager = &c.Resolve<game::IRewardsManager>();
  if (!m_RewardsEmitter) m_RewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
}

void ArmorySection::Init(IArmoryManager& armoryManager, ArmoryCoinCounter& spendCurrencyDisplay,
                         engine::Vector3 rvCoinsStartPosition,
                         std::function<void(const game::ICardData&)> onCardClicked) {
  // An unavailable type returns before the members below are set and gets no cells, so its card
  // list stays empty and Refresh has nothing to visit.
  if (!armoryManager.IsCardTypeAvailable(m_CardType)) {
    EnableComingSoon();
    // LayoutSections stacks in sibling order, so this moves the section below the ones that have
    // cards.
    GetTransform().SetAsLastSibling();
    return;
  }
  // These members must be set before GenerateCards, which dereferences the manager and the coin
  // counter for each cell.
  m_ArmoryManager = &armoryManager;
  m_SpendCurrencyDisplay = &spendCurrencyDisplay;
  m_RvCoinsStartPosition = rvCoinsStartPosition;
  GenerateCards(armoryManager.GetCards(m_CardType), onCardClicked);
}

void ArmorySection::EnableComingSoon() {
  m_IsComingSoon = true;
  if (engine::GameObject* o = m_CardsRoot.Get()) o->SetActive(false);
  if (engine::GameObject* o = m_CounterContainer.Get()) o->SetActive(false);
  if (engine::GameObject* o = m_ComingSoonObject.Get()) o->SetActive(true);
  if (engine::GameObject* o = m_ComingSoonLabel.Get()) o->SetActive(true);
}

// Makes one cell per card, filling rows from left to right. The cells are kept as plain pointers
// in m_CardsList, which Height, Refresh and PresentNewCard all work from.
void ArmorySection::GenerateCards(
    const std::vector<const game::ICardData*>& cards,
    const std::function<void(const game::ICardData&)>& onCardClicked) {
  engine::GameObject* root = m_CardsRoot.Get();
  if (!root) root = &GetGameObject();
  const float cellWidth = kCardCellSize.x + 40.0f;
  std::size_t index = 0;
  for (const game::ICardData* card : cards) {
    // A null card is skipped before the index advances, so it leaves no gap in the grid.
    if (!card) continue;
    const std::string name = "Card" + std::to_string(card->Id());
    ArmoryCardUpgrader& cell = m_CardUpgraderPrefab
                                   ? m_CardUpgraderPrefab(*root, name)
                                   : BuildArmoryCardCell(*root, name, {0, 0}, nullptr);
    const int column = static_cast<int>(index % kColumns);
    const int row = static_cast<int>(index / kColumns);
    // Column 1 is centred at x = 0, with column 0 one cell width to its left. Row 0 has its middle
    // half a row below the header, and each further row lies kRowHeight lower.
    if (auto* rect = cell.GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchoredPosition({(static_cast<float>(column) - 1.0f) * cellWidth,
                                 -kHeaderHeight - kRowHeight * 0.5f - kRowHeight * row});
    }
    ++index;
    // The level-up callback outlives this loop, so it captures copies of the pointers and not the
    // loop variables. The section, the card and the cell must therefore live as long as the
    // callback can fire.
    ArmoryCardUpgrader* cellPtr = &cell;
    const game::ICardData* cardPtr = card;
    cell.Init(*card, *m_ArmoryManager, [this, cardPtr, cellPtr] { OnCardLevelUp(*cardPtr, *cellPtr); },
              *m_SpendCurrencyDisplay, m_RvCoinsStartPosition, onCardClicked);
    m_CardsList.emplace_back(card->Id(), &cell);
  }
}

// LayoutSections uses this both to size the section and to place the next one, so it must agree
// with the row spacing in GenerateCards. A section without cells gets a fixed 200 units under its
// header, where the coming-soon panel sits.
float ArmorySection::Height() const {
  if (m_IsComingSoon || m_CardsList.empty()) return kHeaderHeight + 200.0f;
  // Rounds up so that a partly filled last row counts: with three columns, 7 cards give (7 + 2) /
  // 3 = 3 rows.
  const int rows = (static_cast<int>(m_CardsList.size()) + kColumns - 1) / kColumns;
  return kHeaderHeight + kRowHeight * static_cast<float>(rows) + 40.0f;
}

void ArmorySection::Refresh() {
  int unlocked = 0;
  for (auto& [id, cell] : m_CardsList) {
    // The cell is refreshed before it is asked whether it is unlocked, so the counter reflects the
    // state just loaded.
    cell->Refresh();
    if (cell->IsUnlocked()) ++unlocked;
  }
  if (engine::ui::Text* counter = m_UnlockCounter.Get()) {
    counter->SetText(foundation::FormatIntPattern(
        "{0}/{1}", {unlocked, static_cast<std::int64_t>(m_CardsList.size())}));
  }
}

// Finds the cell by card id and starts its presentation. Returns null when the section has no such
// card, so callers must check before scrolling to the result.
ArmoryCardUpgrader* ArmorySection::PresentNewCard(const game::ICardData& cardData) {
  for (auto& [id, cell] : m_CardsList) {
    if (id == cardData.Id()) {
      cell->PresentNewCard();
      return cell;
    }
  }
  engine::log::Error("Trying to present a card with id {} that isn't in this armory section",
                     cardData.Id());
  return nullptr;
}

void ArmorySection::OnCardLevelUp(const game::ICardData& card, ArmoryCardUpgrader& cardUpgrader) {
  GrantCardLevelUpStars(m_RewardsManager, m_RewardsEmitter, card, cardUpgrader.CoinsTarget());
}

// ---- ArmoryScreen ----

void ArmoryScreen::Inject(engine::di::Container& c) {
  // Everything here is optional. Without a manager Awake builds no cards, and without a UI frame
  // only opening the detail popup fails, with a logged error.
  if (!m_ArmoryManager) m_ArmoryManager = c.TryResolve<IArmoryManager>();
  if (!m_ArmoryBoosterPackController) {
    m_ArmoryBoosterPackController = c.TryResolve<IArmoryBoosterPackController>();
  }
  if (!m_UIFrame) m_UIFrame = engine::Handle<foundation::UIFrame>(c.TryResolve<foundation::UIFrame>());
}

void ArmoryScreen::Awake() {
  // A second pass would have every section generate its cells again, so the build runs once per
  // screen.
  if (m_Built) return;
  m_Built = true;
  // Sections and cells receive m_Counter by reference, so it gets its display before any of them
  // is initialised.
  m_Counter.SetDisplay(m_SpendCurrencyDisplay);
  if (!m_ArmoryManager) {
    engine::log::Error("The armory screen has no collection service: it shows no cards");
    return;
  }
  engine::Vector3 rvStart{};
  // The start point of the coins is read once here and passed by value, so moving the object later
  // does not affect the cells.
  if (engine::ui::RectTransform* rv = m_RvCoinsStartPosition.Get()) {
    rvStart = {rv->WorldPosition().x, rv->WorldPosition().y, 0.0f};
  }
  for (const engine::Handle<ArmorySection>& handle : m_ArmorySectionReferences) {
    ArmorySection* section = handle.Get();
    if (!section) continue;
    section->Init(*m_ArmoryManager, m_Counter, rvStart,
                  [this](const game::ICardData& card) { OpenCardDetailPopup(card); });
    // emplace keeps the first section of a type. RefreshCards and Section read only this map, so a
    // second section of the same type is not reached through them.
    if (!m_ArmorySections.emplace(section->GetCardType(), section).second) {
      engine::log::Error("Two armory sections of the type {}: the second is ignored",
                         game::CardTypeName(section->GetCardType()));
    }
  }
  // Has to follow the Init calls, since heights depend on the number of cells and the order on
  // which sections moved to the end.
  LayoutSections();
}

// Stacks the sections downwards from the top of the scroll content and sizes the content to their
// total. Heights of 400 and 900 put the sections at y = 0 and y = -400 and make the content 1300
// high. Children that are not sections are passed over, and widths are left as they are.
void ArmoryScreen::LayoutSections() {
  engine::ui::ScrollRect* scroll = m_ScrollRect.Get();
  engine::ui::RectTransform* content = scroll ? scroll->Content() : nullptr;
  if (!content) return;
  float y = 0.0f;
  engine::Transform& parent = content->GetTransform();
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    engine::Transform* child = parent.GetChild(i);
    ArmorySection* section = child ? child->GetGameObject().GetComponent<ArmorySection>() : nullptr;
    auto* rect = child ? child->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!section || !rect) continue;
    rect->SetAnchoredPosition({0.0f, -y});
    rect->SetSizeDelta({rect->SizeDelta().x, section->Height()});
    y += section->Height();
  }
  content->SetSizeDelta({content->SizeDelta().x, y});
}

void ArmoryScreen::OnEnable() {
  m_IsScreenReady = false;
  // Transparent until RefreshScrollPosition has finished, so the jump to the right place is not
  // seen.
  if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(0.0f);
  if (m_SpendCurrencyDisplay) m_SpendCurrencyDisplay->Init();
  RefreshCards();
  StartCoroutine(RefreshScrollPosition());
  if (m_ArmoryBoosterPackController) {
    // The token is kept so that OnDisable can remove exactly this subscription; otherwise each
    // reopening would add another callback that captures this screen.
    m_PacksToken = m_ArmoryBoosterPackController->OnBoosterPacksOpened.Add([this] { RefreshCards(); });
  }
}

void ArmoryScreen::OnDisable() {
  // Reported on closing, not on opening, because the scroll coroutine still reads
  // NotPresentedCards some frames after the screen is enabled.
  if (m_ArmoryManager) m_ArmoryManager->OnNewCardsPresented();
  if (m_ArmoryBoosterPackController) {
    m_ArmoryBoosterPackController->OnBoosterPacksOpened.Remove(m_PacksToken);
  }
  m_PacksToken = 0;
}

void ArmoryScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

void ArmoryScreen::RefreshCards() {
  for (auto& [type, section] : m_ArmorySections) section->Refresh();
}

// Opens the popup through the m_OpenCardDetail hook when one is set, else through the UI frame.
// Both ways pass a callback that refreshes every section, so changes made in the popup show up in
// the grid. The popup gets the card by address, so the card must outlive it.
void ArmoryScreen::OpenCardDetailPopup(const game::ICardData& cardData) {
  if (m_OpenCardDetail) {
    m_OpenCardDetail(cardData, [this] { RefreshCards(); });
    return;
  }
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame) {
    engine::log::Error("The armory has no UI frame: the card detail popup cannot open");
    return;
  }
  frame->Open<ArmoryCardDetailPopup>(
      std::make_shared<ArmoryCardDetailPopupProperties>(&cardData, [this] { RefreshCards(); }));
}

ArmorySection* ArmoryScreen::Section(game::CardType type) const {
  auto it = m_ArmorySections.find(type);
  return it == m_ArmorySections.end() ? nullptr : it->second;
}

// Picks one of three positions per opening: the requested section, the position 1 when nothing is
// new, or the new cards. A requested section takes precedence, so new cards are not presented
// during that opening.
engine::Routine ArmoryScreen::RefreshScrollPosition() {
  for (int i = 0; i < kFramesBeforeScroll; ++i) co_await engine::NextFrame{};
  engine::ui::ScrollRect* scroll = m_ScrollRect.Get();
  if (m_FocusTypeOnOpening) {
    ArmorySection* section = Section(*m_FocusTypeOnOpening);
    auto* rect = section ? section->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (scroll && rect) foundation::ScrollRectExtensions::FocusTo(*scroll, *rect);
    // The request holds for one opening and is cleared even when its section was not found.
    m_FocusTypeOnOpening.reset();
  } else if (!m_ArmoryManager || m_ArmoryManager->NotPresentedCards().empty()) {
    if (scroll) scroll->SetVerticalNormalizedPosition(1.0f);
  } else {
    SnapToUnlockedCard();
  }
  // Reached from all three branches, so the screen becomes visible even when there was nothing to
  // scroll to.
  if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1.0f);
  m_IsScreenReady = true;
}

// Presents every new card in the manager's order and scrolls to each in turn, so the last one
// scrolled to decides where the view ends up. Needs a non-null manager.
void ArmoryScreen::SnapToUnlockedCard() {
  engine::ui::ScrollRect* scroll = m_ScrollRect.Get();
  for (const game::ICardData* card : m_ArmoryManager->NotPresentedCards()) {
    if (!card) continue;
    ArmorySection* section = Section(card->Type());
    if (!section) {
      engine::log::Error("Trying to present a new card of type {}, but is not supported",
                         game::CardTypeName(card->Type()));
      continue;
    }
    ArmoryCardUpgrader* cell = section->PresentNewCard(*card);
    // Cannon cards are presented but do not move the view.
    if (card->Type() == game::CardType::Cannon || !cell || !scroll) continue;
    if (auto* rect = cell->GetComponent<engine::ui::RectTransform>()) {
      foundation::ScrollRectExtensions::SnapTo(*scroll, *rect);
    }
  }
}

// Builds the whole screen in code and returns it with its handles wired. The localization pointer
// is kept in each section's cell factory and used when the cells are made, so it has to stay valid
// until then.
ArmoryScreen& BuildArmoryScreen(engine::GameObject& parent, foundation::ILocalization* localization) {
  engine::GameObject& root = engine::ui::build::Rect(parent, "ArmoryScreen", {1080, 1920}, {0, 0});
  auto& group = root.AddComponent<engine::ui::CanvasGroup>();
  CollectionPanel(root, "Background", {1080, 1920}, {0, 0}, 0.12f, 0.14f, 0.22f);
  CollectionLabel(root, "Title", "Armory", {0, 840}, 72);
  engine::GameObject& rvStart = engine::ui::build::Rect(root, "RvCoinsStart", {10, 10}, {0, 0});

  auto& scroll = engine::ui::build::ScrollList(root, "Scroll", "Content", {1080, 1480}, {0, -20});
  scroll.horizontal = false;
  engine::GameObject& content = scroll.Content()->GetGameObject();

  // The rewarded-video pack: a watched video grants a pack, whose particles reach the receiver
  // that opens and presents every pack then waiting.
  engine::ui::Button& pack = CollectionButton(root, "BoosterPackRvButton", "FREE PACK", {-330, 760}, {360, 100});
  pack.GetGameObject().GetComponent<engine::ui::Image>()->SetColor({0.75f, 0.35f, 0.9f, 1.0f});
  pack.GetGameObject().AddComponent<ArmoryBoosterPackRv>().m_Button = &pack;
  root.AddComponent<CardsPackReceiver>();

  auto& screen = root.AddComponent<ArmoryScreen>();
  screen.m_ScrollRect = &scroll;
  screen.m_CanvasGroup = &group;
  screen.m_RvCoinsStartPosition = rvStart.GetComponent<engine::ui::RectTransform>();
  // This order becomes the sibling order and so the order from top to bottom, apart from
  // unavailable types, which Init moves to the end.
  for (game::CardType type : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
    engine::GameObject& go = content.CreateChild(std::string("Section") + game::CardTypeName(type));
    auto& rect = go.AddComponent<engine::ui::RectTransform>();
    // With anchors and pivot at the top centre, y = 0 is the content's top edge and negative
    // values go down, which is what the offsets in LayoutSections count on.
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({1080, ArmorySection::kHeaderHeight});
    auto& section = go.AddComponent<ArmorySection>();
    section.m_CardType = type;
    const char* title = type == game::CardType::Cannon ? "Cannons" : type == game::CardType::Mob ? "Troops" : "Champions";
    engine::GameObject& header = engine::ui::build::Rect(go, "Header", {1080, ArmorySection::kHeaderHeight}, {0, 0});
    if (auto* h = header.GetComponent<engine::ui::RectTransform>()) {
      h->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
      h->SetPivot({0.5f, 1.0f});
    }
    CollectionLabel(header, "Title", title, {-250, -55}, 52, {500, 90});
    engine::GameObject& counter = engine::ui::build::Rect(header, "Counter", {300, 90}, {330, -55});
    section.m_CounterContainer = &counter;
    section.m_UnlockCounter = &CollectionLabel(counter, "Label", "0/0", {0, 0}, 48, {300, 90});
    engine::GameObject& soon = CollectionPanel(go, "ComingSoon", {1000, 180}, {0, -ArmorySection::kHeaderHeight - 100},
                                               0.2f, 0.2f, 0.25f).GetGameObject();
    if (auto* r = soon.GetComponent<engine::ui::RectTransform>()) r->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    section.m_ComingSoonObject = &soon;
    section.m_ComingSoonLabel = &CollectionLabel(soon, "Label", "Coming soon", {0, 0}, 52).GetGameObject();
    // Starts hidden; EnableComingSoon shows it and hides the cards and the counter instead.
    soon.SetActive(false);
    engine::GameObject& cards = go.CreateChild("Cards");
    auto& cardsRect = cards.AddComponent<engine::ui::RectTransform>();
    cardsRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    cardsRect.SetPivot({0.5f, 1.0f});
    // At zero height the top edge and the middle are the same line, so the cells' offsets are
    // measured from the same place whichever of the two they are anchored to.
    cardsRect.SetSizeDelta({1080, 0});
    section.m_CardsRoot = &cards;
    section.m_CardUpgraderPrefab = [localization](engine::GameObject& parent, const std::string& name)
        -> ArmoryCardUpgrader& { return BuildArmoryCardCell(parent, name, {0, 0}, localization); };
    screen.m_ArmorySectionReferences.emplace_back(&section);
  }
  return screen;
}

// ---- ScrollRectSnap ----

void ScrollRectSnap::Awake() {
  if (!scroll) scroll = engine::Handle<engine::ui::ScrollRect>(GetComponent<engine::ui::ScrollRect>());
  if (engine::ui::ScrollRect* s = scroll.Get()) s->inertia = true;
}

// Replaces the elements and starts easing towards the selected one. The positions are only
// placeholders here, as Step recomputes them before use. The selected index counts as already
// current, so arriving there directly reports nothing, but other elements that are nearest on the
// way are reported.
void ScrollRectSnap::Initialize(std::vector<engine::Handle<engine::ui::RectTransform>> elements,
                                int selectedElement, std::function<void(int)> onSelectedElementChanged) {
  m_Elements = std::move(elements);
  m_ElementScrollNormalizedPositions.assign(m_Elements.size(), 0.0f);
  m_CurrentNearest = targetIndex = selectedElement;
  LerpH = true;
  m_OnSelectionChange = std::move(onSelectedElementChanged);
}

void ScrollRectSnap::SnapToIndex(int index) {
  m_CurrentNearest = targetIndex = index;
  LerpH = true;
}

// Returns the index of the closest value. The comparison is strict, so a tie goes to the lower
// index: 0.25 in {0, 0.5, 1} gives 0. An empty array also gives 0, so callers check for elements
// where it matters.
int ScrollRectSnap::FindNearest(float f, const std::vector<float>& array) {
  int best = 0;
  float distance = 0.0f;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const float d = std::fabs(array[i] - f);
    if (i == 0 || d < distance) {
      distance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Maps each element's x to a scroll position between the first element at 0 and the last at 1: x
// values of 0, 300 and 1200 give 0, 0.25 and 1. The elements are expected in order along x. A
// single element, or a first and last at the same x, gives zeros instead of a division by zero.
void ScrollRectSnap::UpdatePositions() {
  const std::size_t n = m_Elements.size();
  m_ElementScrollNormalizedPositions.assign(n, 0.0f);
  if (n < 2) return;
  auto x = [this](std::size_t i) {
    const engine::ui::RectTransform* r = m_Elements[i].Get();
    return r ? r->AnchoredPosition().x : 0.0f;
  };
  const float x0 = x(0);
  const float span = x(n - 1) - x0;
  for (std::size_t i = 0; i < n; ++i) {
    m_ElementScrollNormalizedPositions[i] = span != 0.0f ? (x(i) - x0) / span : 0.0f;
  }
}

void ScrollRectSnap::Update() { Step(GetTime().DeltaTime()); }

// Advances one frame: eases towards the target while LerpH is set, scales the elements by their
// distance from the view, then reports a change of the nearest one. Positions are recomputed
// first, so elements may move between frames.
void ScrollRectSnap::Step(float dt) {
  engine::ui::ScrollRect* s = scroll.Get();
  if (!s || m_Elements.empty()) return;
  UpdatePositions();
  const std::size_t n = m_Elements.size();
  if (LerpH) {
    // SnapToIndex and Initialize store the index unchecked, so it is limited here to the elements
    // that exist now.
    const int index = std::clamp(targetIndex, 0, static_cast<int>(n) - 1);
    const float target = m_ElementScrollNormalizedPositions[static_cast<std::size_t>(index)];
    const float current = s->HorizontalNormalizedPosition();
    // Each step covers a share of the remaining distance: speed 10 and dt 0.02 give 0.2, so going
    // from 0 to 1 passes 0.2, then 0.36. The limit of 1 stops a long frame from overshooting.
    const float t = std::clamp(snapSpeed * dt, 0.0f, 1.0f);
    const float next = current + (target - current) * t;
    s->SetHorizontalNormalizedPosition(next);
    // Easing by shares would approach the target without a clear end, so the last bit is closed in
    // one jump and the easing stops.
    if (std::fabs(next - target) < 1e-4f) {
      s->SetHorizontalNormalizedPosition(target);
      LerpH = false;
    }
  }
  const float p = s->HorizontalNormalizedPosition();
  for (std::size_t i = 0; i < n; ++i) {
    engine::ui::RectTransform* r = m_Elements[i].Get();
    if (!r) continue;
    // Distance is measured in units of 1/n and capped at 1: with 4 elements, one that is 0.1 away
    // gets 0.1 / 0.25 = 0.4. A curve value of 0 then gives the selected scale and 1 the default
    // scale.
    const float t = std::clamp(std::fabs(m_ElementScrollNormalizedPositions[i] - p) /
                                   (1.0f / static_cast<float>(n)),
                               0.0f, 1.0f);
    const float c = m_SelectedScaleCurved.Evaluate(t);
    const float scale = m_SelectedScale + (m_DefaultScale - m_SelectedScale) * c;
    r->GetTransform().SetLocalScale({scale, scale, 1.0f});
  }
  const int nearest = FindNearest(p, m_ElementScrollNormalizedPositions);
  if (nearest != m_CurrentNearest) {
    // Stored before the callback runs, so a callback that calls SnapToIndex does not have its
    // choice overwritten.
    m_CurrentNearest = nearest;
    if (m_OnSelectionChange) m_OnSelectionChange(nearest);
  }
}

// Only the first call of a drag records the element it started from, which DragEnd needs to
// recognise a flick. Every call stops the easing, which would otherwise pull against the drag.
void ScrollRectSnap::OnDrag() {
  engine::ui::ScrollRect* s = scroll.Get();
  if (dragInit && s) {
    UpdatePositions();
    dragStartNearest = FindNearest(s->HorizontalNormalizedPosition(), m_ElementScrollNormalizedPositions);
    dragInit = false;
  }
  LerpH = false;
}

void ScrollRectSnap::DragEnd() {
  engine::ui::ScrollRect* s = scroll.Get();
  if (!s || m_Elements.empty()) {
    dragInit = true;
    return;
  }
  UpdatePositions();
  const float p = s->HorizontalNormalizedPosition();
  int nearest = FindNearest(p, m_ElementScrollNormalizedPositions);
  const engine::Vector2 v = s->Velocity();
  // A fast flick that ends nearest to its starting element still moves by one. Squared lengths are
  // compared, which needs no root: a cutoff of 100 and v = (-120, 0) give 14400 > 10000, so the
  // next element is chosen.
  if (nearest == dragStartNearest &&
      v.x * v.x + v.y * v.y > inertiaCutoffMagnitude * inertiaCutoffMagnitude) {
    if (v.x < 0.0f) {
      nearest = dragStartNearest + 1;
    } else if (v.x > 1.0f) {
      nearest = dragStartNearest - 1;
    }
    // A flick outwards from the first or last element would leave the range, so it stays on that
    // element.
    nearest = std::clamp(nearest, 0, static_cast<int>(m_Elements.size()) - 1);
  }
  // No snap is started when the view is already at either end. m_CurrentNearest is left alone,
  // unlike in SnapToIndex, so Step still reports the new element.
  if (s->horizontal && snapInH && p > 0.0f && p < 1.0f) {
    targetIndex = nearest;
    LerpH = true;
  }
  dragInit = true;
}

}  // namespace collection
