#pragma once
// The armory: the navigation-bar screen of the card collection. One vertical scroll view holds a
// section per card type (a grid of card upgraders in catalogue order with its unlocked-cards
// counter); a tap on a card opens the card detail popup, a level-up paid in a section grants
// stars (the card's new level, location Cards).
//
// Each showing: hidden (alpha 0, not ready) -> two frames for the grid's layout -> scrolled to
// the focus type asked for, else to the cards unlocked since the armory was last left (the last
// non-cannon one wins; cannons get their badge without moving the view), else to the top ->
// visible and ready. Leaving the screen ends the new-card state of the cards it presented.
//
// ScrollRectSnap is the horizontal carousel of the card selector: it glides to a chosen element,
// enlarges the centred one and reports the element nearest to the centre.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/card_upgraders.h"
#include "engine/anim/animation_curve.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/economy/card_type.h"
#include "game/screens/i_nav_bar_screen.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
}  // namespace foundation
namespace game {
class ICardData;
class IRewardsEmitter;
class IRewardsManager;
class ISpendCurrencyDisplay;
}  // namespace game

namespace collection {

class ArmoryCardUpgrader;
class IArmoryBoosterPackController;
class IArmoryManager;

class ArmorySection : public engine::Component {
 public:
  // Makes one grid cell under the cards root (the cell template).
  using CellFactory = std::function<ArmoryCardUpgrader&(engine::GameObject& parent,
                                                        const std::string& name)>;
  static constexpr int kColumns = 3;
  static constexpr float kRowHeight = 560.0f;
  static constexpr float kHeaderHeight = 150.0f;

  engine::Handle<engine::ui::Text> m_UnlockCounter;
  engine::Handle<engine::GameObject> m_CardsRoot;
  engine::Handle<engine::GameObject> m_ComingSoonObject;
  engine::Handle<engine::GameObject> m_CounterContainer;
  engine::Handle<engine::GameObject> m_ComingSoonLabel;
  game::CardType m_CardType = game::CardType::Cannon;
  CellFactory m_CardUpgraderPrefab;
  game::IRewardsManager* m_RewardsManager = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;

  void Inject(engine::di::Container& container) override;

  game::CardType GetCardType() const { return m_CardType; }
  void Init(IArmoryManager& armoryManager, ArmoryCoinCounter& spendCurrencyDisplay,
            engine::Vector3 rvCoinsStartPosition,
            std::function<void(const game::ICardData&)> onCardClicked);
  void EnableComingSoon();
  void Refresh();
  // The cell now showing its new-card badge, or null (logged) for a card not in the section.
  ArmoryCardUpgrader* PresentNewCard(const game::ICardData& cardData);
  void OnCardLevelUp(const game::ICardData& card, ArmoryCardUpgrader& cardUpgrader);

  // The section's height in the scroll content.
  float Height() const;
  const std::vector<std::pair<int, ArmoryCardUpgrader*>>& Cells() const { return m_CardsList; }
  bool IsComingSoon() const { return m_IsComingSoon; }

 private:
  void GenerateCards(const std::vector<const game::ICardData*>& cards,
                     const std::function<void(const game::ICardData&)>& onCardClicked);

  IArmoryManager* m_ArmoryManager = nullptr;
  std::vector<std::pair<int, ArmoryCardUpgrader*>> m_CardsList;
  ArmoryCoinCounter* m_SpendCurrencyDisplay = nullptr;
  engine::Vector3 m_RvCoinsStartPosition{};
  bool m_IsComingSoon = false;
};

class ArmoryScreen : public engine::Component, public game::INavBarScreen {
 public:
  static constexpr int kFramesBeforeScroll = 2;

  std::vector<engine::Handle<ArmorySection>> m_ArmorySectionReferences;
  engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
  game::ISpendCurrencyDisplay* m_SpendCurrencyDisplay = nullptr;
  engine::Handle<engine::ui::RectTransform> m_RvCoinsStartPosition;
  engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
  IArmoryManager* m_ArmoryManager = nullptr;
  IArmoryBoosterPackController* m_ArmoryBoosterPackController = nullptr;
  engine::Handle<foundation::UIFrame> m_UIFrame;
  // Opens the card detail popup; by default through the UI frame.
  std::function<void(const game::ICardData&, std::function<void()>)> m_OpenCardDetail;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsReadyToBeShown() const override { return m_IsScreenReady; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "ArmoryScreen"; }

  void RefreshCards();
  void OpenCardDetailPopup(const game::ICardData& cardData);
  void SetFocus(std::optional<game::CardType> cardType) { m_FocusTypeOnOpening = cardType; }

  ArmorySection* Section(game::CardType type) const;
  ArmoryCoinCounter& CoinCounter() { return m_Counter; }

 private:
  engine::Routine RefreshScrollPosition();
  void SnapToUnlockedCard();
  // Stacks the sections top to bottom in child order and sizes the scroll content.
  void LayoutSections();

  std::map<game::CardType, ArmorySection*> m_ArmorySections;
  ArmoryCoinCounter m_Counter;
  bool m_IsScreenReady = false;
  bool m_Built = false;
  std::optional<game::CardType> m_FocusTypeOnOpening;
  engine::EventToken m_PacksToken = 0;
};

// The armory screen made in code: a title, the vertical scroll view and one section per card
// type (cannons, mobs, champions). The coin counter is the caller's (m_SpendCurrencyDisplay).
ArmoryScreen& BuildArmoryScreen(engine::GameObject& parent, foundation::ILocalization* localization);

// The carousel of the card selector.
class ScrollRectSnap : public engine::Component {
 public:
  std::vector<engine::Handle<engine::ui::RectTransform>> m_Elements;
  std::vector<float> m_ElementScrollNormalizedPositions;
  float snapSpeed = 10.0f;
  float inertiaCutoffMagnitude = 400.0f;
  engine::Handle<engine::ui::ScrollRect> scroll;
  bool LerpH = false;
  int targetIndex = 0;
  bool snapInH = true;
  engine::anim::AnimationCurve m_SelectedScaleCurved = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_SelectedScale = 1.3f;
  float m_DefaultScale = 1.0f;
  bool dragInit = true;
  int dragStartNearest = 0;
  int m_CurrentNearest = 0;
  std::function<void(int)> m_OnSelectionChange;

  void Awake() override;
  void Update() override;

  void Initialize(std::vector<engine::Handle<engine::ui::RectTransform>> elements,
                  int selectedElement, std::function<void(int)> onSelectedElementChanged);
  void SnapToIndex(int index);
  void OnDrag();
  void DragEnd();
  // One frame of dt seconds (Update passes the frame time).
  void Step(float dt);

  static int FindNearest(float f, const std::vector<float>& array);

 private:
  void UpdatePositions();
};

}  // namespace collection
