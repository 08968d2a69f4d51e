/*
 * Tests the armory screen and the snapping carousel inside a running frame loop. Widgets are built
 * under an inactive root, given their services and only then activated; frames are played by hand
 * because layout, scrolling and animations finish over several of them. The screen tests unlock
 * cards before showing the screen and then check badges, counters and scroll position. The
 * carousel tests place the strip at a known position, imitate a release with a chosen speed and
 * check which element becomes the target.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/armory_screen.h"
#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/card_upgraders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_scroll_snap.h"
#include "game/rewards/i_rewards_emitter.h"
#include "tests/collection/armory_screen_fixtures.h"
#include "tests/support/fake_economy.h"

namespace collection {
namespace {

using test_support::Card;

// Keeps the amount and start position of particles sent for a reward config. The other overload
// records nothing, and neither one runs its callbacks, so code waiting for a landing would not
// continue.
struct RecordingEmitter final : game::IRewardsEmitter {
  void AddListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void RemoveListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void EmitParticles(const game::IRewardConfig& c, engine::Vector3 p, Callback, Callback) override {
    particles.emplace_back(c.Amount(), p);
  }
  void EmitParticles(game::ERewardConfigType, int, engine::Vector3, Callback, Callback) override {}
  std::vector<std::pair<int, engine::Vector3>> particles;
};

// Seven cannons (three owned from the start), five mobs (one owned), champions off.
ArmoryCardsConfig Catalogue() {
  ArmoryCardsConfig c;
  // Cannons 1 to 3 unlock at segment 0 and cannons 4 to 7 at 23 to 26. The fixture stays at
  // segment 0, so the locked ones open only when a test unlocks them.
  for (int i = 0; i < 7; ++i) c.m_Cannons.push_back(Card(1 + i, game::CardType::Cannon, i < 3 ? 0 : 20 + i));
  for (int i = 0; i < 5; ++i) c.m_Mobs.push_back(Card(10 + i, game::CardType::Mob, i == 0 ? 0 : 30 + i));
  c.m_Champions = {Card(20, game::CardType::Champion, 0)};
  return c;
}

struct Armory : ::testing::Test {
  Armory() : armory(Catalogue(), 0) {
    screen = &BuildArmoryScreen(*scene.root, nullptr);
    screen->m_ArmoryManager = armory.manager.get();
    screen->m_SpendCurrencyDisplay = &display;
    // Takes the place of the detail popup: it notes the tapped card and keeps the refresh
    // callback, so a test can decide when the popup would report a change.
    screen->m_OpenCardDetail = [this](const game::ICardData& card, std::function<void()> refresh) {
      opened.push_back(card.Id());
      onRefresh = std::move(refresh);
    };
    for (const auto& s : screen->m_ArmorySectionReferences) {
      s->m_RewardsManager = &rewards;
      s->m_RewardsEmitter = &emitter;
    }
    // The screen's own object is switched off before the root comes on. It stays hidden until
    // Show, which leaves tests time to prepare cards and coins.
    screen->GetGameObject().SetActive(false);
    scene.Activate();
  }
  void Show() { screen->SetActive(true); }
  void Leave() { screen->SetActive(false); }
  engine::ui::ScrollRect& Scroll() { return *screen->m_ScrollRect; }
  float ContentY() { return Scroll().Content()->AnchoredPosition().y; }
  // Finds a card's cell in the section of its type. An id that the section lacks gives null, and
  // callers here dereference the result without a check, so they must ask for catalogue cards.
  ArmoryCardUpgrader* CellOf(game::CardType type, int id) {
    for (auto [cardId, cell] : screen->Section(type)->Cells()) {
      if (cardId == id) return cell;
    }
    return nullptr;
  }
  static bool Badge(ArmoryCardUpgrader* cell) { return cell->m_NewCardNotification->ActiveSelf(); }

  // The collection and the counter outlive the widgets, which are disabled as the scene ends.
  test_support::LiveArmory armory;
  test_support::FakeSpendDisplay display;
  ::test_support::FakeRewards rewards;
  RecordingEmitter emitter;
  test_support::WidgetScene scene;
  ArmoryScreen* screen = nullptr;
  std::vector<int> opened;
  std::function<void()> onRefresh;
};

TEST_F(Armory, ReadyAfterTwoFramesWithTheCounterAndComingSoonLast) {
  Show();
  EXPECT_FALSE(screen->IsReadyToBeShown());
  // The screen is active but fully transparent until it is ready, so the player does not see the
  // grid before it has settled.
  EXPECT_FLOAT_EQ(screen->m_CanvasGroup->Alpha(), 0.0f);
  scene.Frames(1);
  EXPECT_FALSE(screen->IsReadyToBeShown());
  scene.Frames(1);
  EXPECT_TRUE(screen->IsReadyToBeShown());
  EXPECT_FLOAT_EQ(screen->m_CanvasGroup->Alpha(), 1.0f);

  EXPECT_EQ(screen->Section(game::CardType::Cannon)->m_UnlockCounter->GetText(), "3/7");
  EXPECT_EQ(screen->Section(game::CardType::Mob)->m_UnlockCounter->GetText(), "1/5");
  ArmorySection* champions = screen->Section(game::CardType::Champion);
  EXPECT_TRUE(champions->IsComingSoon());
  EXPECT_TRUE(champions->m_ComingSoonObject->ActiveSelf());
  EXPECT_FALSE(champions->m_CardsRoot->ActiveSelf());
  const engine::Transform& content = Scroll().Content()->GetTransform();
  // The catalogue does hold a champion, but the feature is off, so its section shows the coming
  // soon object and is moved behind the others in the scroll content.
  EXPECT_EQ(content.GetChild(content.ChildCount() - 1), &champions->GetTransform());

  // A tap opens the detail popup of that card; its callback refreshes the grid.
  CellOf(game::CardType::Cannon, 2)->m_CardController->GetGameObject().GetComponent<engine::ui::Button>()->Click();
  EXPECT_EQ(opened, std::vector<int>{2});
  // The unlock happens behind the open grid, as it could while the popup is up. The counter is
  // read after the popup's callback has run.
  armory.manager->UnlockCard(4, game::ECardUnlockReason::Cheat);
  onRefresh();
  EXPECT_EQ(screen->Section(game::CardType::Cannon)->m_UnlockCounter->GetText(), "4/7");
}

TEST_F(Armory, FocusWinsOverNewCardsAndIsUsedOnce) {
  armory.manager->UnlockCard(11, game::ECardUnlockReason::Cheat);
  screen->SetFocus(game::CardType::Mob);
  Show();
  scene.Frames(2);
  ASSERT_TRUE(screen->IsReadyToBeShown());
  // The view's elasticity may settle it a few pixels after the scroll.
  const float focused = ContentY();
  // Repeating the focus is the measure: if the screen already focused the mob section, the view
  // hardly moves. Snapping to card 11 afterwards must move it over 100 units, which proves that
  // the two destinations differ and the section won.
  foundation::ScrollRectExtensions::FocusTo(
      Scroll(), *screen->Section(game::CardType::Mob)->GetComponent<engine::ui::RectTransform>());
  EXPECT_NEAR(ContentY(), focused, 8.0f);
  foundation::ScrollRectExtensions::SnapTo(
      Scroll(), *CellOf(game::CardType::Mob, 11)->GetComponent<engine::ui::RectTransform>());
  EXPECT_GT(std::fabs(ContentY() - focused), 100.0f);
  EXPECT_FALSE(Badge(CellOf(game::CardType::Mob, 11)));
  Leave();
  // Leaving marks new cards as presented even when focus kept their badges from showing. The next
  // Show has neither a focus nor new cards and goes to position 1.
  EXPECT_TRUE(armory.manager->NotPresentedCards().empty());

  Show();
  scene.Frames(2);
  EXPECT_FLOAT_EQ(Scroll().VerticalNormalizedPosition(), 1.0f);
}

TEST_F(Armory, NewCardsGetBadgesAndTheLastMobCardIsSnappedTo) {
  // Mob 11 sits in the section's first row, mob 13 in its second.
  armory.manager->UnlockCard(11, game::ECardUnlockReason::Cheat);
  armory.manager->UnlockCard(13, game::ECardUnlockReason::Cheat);
  // The cannon is unlocked last on purpose: the view must follow the last new mob, 13, and not
  // simply the latest unlock.
  armory.manager->UnlockCard(5, game::ECardUnlockReason::Cheat);
  Show();
  scene.Frames(2);
  EXPECT_TRUE(Badge(CellOf(game::CardType::Mob, 11)));
  EXPECT_TRUE(Badge(CellOf(game::CardType::Mob, 13)));
  EXPECT_TRUE(Badge(CellOf(game::CardType::Cannon, 5)));
  const float snapped = ContentY();
  foundation::ScrollRectExtensions::SnapTo(
      Scroll(), *CellOf(game::CardType::Mob, 13)->GetComponent<engine::ui::RectTransform>());
  EXPECT_NEAR(ContentY(), snapped, 8.0f);
  // The first-row card needs a clearly different position, so the match with card 13 above cannot
  // be a coincidence.
  foundation::ScrollRectExtensions::SnapTo(
      Scroll(), *CellOf(game::CardType::Mob, 11)->GetComponent<engine::ui::RectTransform>());
  EXPECT_GT(std::fabs(ContentY() - snapped), 100.0f);
  Leave();
  EXPECT_FALSE(Badge(CellOf(game::CardType::Mob, 11)));
}

TEST_F(Armory, ANewCannonAloneDoesNotMoveTheView) {
  armory.manager->UnlockCard(5, game::ECardUnlockReason::Cheat);
  Show();
  // Read after Show but before the frames in which the screen gets ready, so any scroll made
  // during preparation would show up.
  const float before = ContentY();
  scene.Frames(2);
  EXPECT_TRUE(Badge(CellOf(game::CardType::Cannon, 5)));
  EXPECT_FLOAT_EQ(ContentY(), before);
}

TEST_F(Armory, ALevelUpInTheGridGrantsTheNewLevelInStars) {
  CardData& card = armory.CardById(1);
  // Level 4 with 300 coins left to pay is one payment away from level 5. The wallet and the
  // counter hold separate amounts, so both are set to 300.
  card.State()->Level = 4;
  card.State()->RemainingCoinsToLevelUp = 300;
  armory.Give(1, 15);
  armory.currency.AddCoins(300);
  display.shown = 300;
  Show();
  scene.Frames(2);
  ArmoryCardUpgrader* cell = CellOf(game::CardType::Cannon, 1);
  cell->m_CardUpgradeButton->m_UpgradeButton->Click();
  // The wait ends with the animation or after 600 frames, so a stuck animation cannot hang the
  // test.
  scene.FramesUntil([&] { return !cell->IsAnimatingLevelUpSpending(); });
  ASSERT_EQ(rewards.given.size(), 1u);
  EXPECT_EQ(rewards.given[0].type, game::ERewardConfigType::Stars);
  // Only the product is compared, since amount and multiplier may share the 5 stars of the new
  // level in different ways.
  EXPECT_EQ(rewards.given[0].amount * rewards.given[0].multiplier, 5);
  EXPECT_EQ(rewards.given[0].location, game::EGameLocation::Cards);
  ASSERT_EQ(emitter.particles.size(), 1u);
  EXPECT_FLOAT_EQ(emitter.particles[0].second.x, cell->CoinsTarget().x);
}

TEST(ScrollRectSnapNearest, TiesKeepTheLowerIndex) {
  // 0.5 lies 0.25 away from both index 1 and index 2, and the lower one wins. An empty list gives
  // 0, which is not a usable index, so a caller has to check for elements itself.
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.5f, {0.0f, 0.25f, 0.75f, 1.0f}), 1);
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.9f, {0.0f, 0.5f, 1.0f}), 2);
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.3f, {}), 0);
}

// A strip of five elements 300 apart in a 300-wide view.
struct Carousel : ::testing::Test {
  // The content is 1500 wide in a 300 wide view, leaving 1200 of travel. One element is therefore
  // a quarter of the normalized range, and element 2 is centred at 0.5.
  Carousel() {
    engine::GameObject& view = engine::ui::build::Rect(*scene.root, "View", {300, 400}, {0, 0});
    scroll = &view.AddComponent<engine::ui::ScrollRect>();
    scroll->vertical = false;
    // Without inertia the scroll view does not coast on the velocity a test sets, so the glide
    // comes from the snap component.
    scroll->inertia = false;
    engine::GameObject& content = view.CreateChild("Content");
    auto& rect = content.AddComponent<engine::ui::RectTransform>();
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({1500, 400});
    scroll->SetContent(&rect);
    scroll->SetViewport(view.GetComponent<engine::ui::RectTransform>());
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& e = engine::ui::build::Rect(content, "E" + std::to_string(i), {280, 380},
                                                      {150.0f + 300.0f * i, 0});
      elements.emplace_back(e.GetComponent<engine::ui::RectTransform>());
    }
    snap = &view.AddComponent<ScrollRectSnap>();
    // Separates a flick from a slow release: the tests use speeds of 500 and 20, on either side of
    // 100.
    snap->inertiaCutoffMagnitude = 100.0f;
    scene.Activate();
    snap->Initialize(elements, 2, [this](int i) { selections.push_back(i); });
    // Two seconds of frames let the opening glide to element 2 finish, so tests start from rest.
    scene.Frames(120);
  }
  // Imitates letting go of a drag. The velocity is set after OnDrag and before DragEnd, so it is
  // in place when the release is judged.
  void Release(float velocityX) {
    snap->OnDrag();
    scroll->SetVelocity({velocityX, 0});
    snap->DragEnd();
  }
  test_support::WidgetScene scene;
  engine::ui::ScrollRect* scroll = nullptr;
  ScrollRectSnap* snap = nullptr;
  std::vector<engine::Handle<engine::ui::RectTransform>> elements;
  std::vector<int> selections;
};

TEST_F(Carousel, GlidesToTheSelectedAndEnlargesIt) {
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_NEAR(elements[2]->GetTransform().LocalScale().x, 1.3f, 1e-3f);
  EXPECT_NEAR(elements[3]->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(Carousel, AFlickMovesOnASlowReleaseSnapsBackTheEndsStay) {
  scroll->SetHorizontalNormalizedPosition(0.55f);  // not past the midpoint towards 3
  // At 0.55 the nearest element is still 2, as the midpoint towards 3 is 0.625. The fast leftward
  // release moves on to 3 anyway, while the slow one below returns to 2.
  Release(-500.0f);
  EXPECT_TRUE(snap->LerpH);
  EXPECT_EQ(snap->targetIndex, 3);

  scroll->SetHorizontalNormalizedPosition(0.55f);
  Release(-20.0f);
  EXPECT_EQ(snap->targetIndex, 2);

  // Cleared by hand so that a glide left from the previous release cannot pass for a new one. At
  // position 0 the nearest element is the first, and the same flick starts no glide.
  snap->LerpH = false;
  scroll->SetHorizontalNormalizedPosition(0.0f);
  Release(-500.0f);
  EXPECT_FALSE(snap->LerpH);
}

}  // namespace
}  // namespace collection
