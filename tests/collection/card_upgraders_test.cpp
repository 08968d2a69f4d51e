/*
 * Drives the upgrade button and its payment animation on grid cells, from the state shown before a
 * press to the level-up raised at the end. A press changes the collection at once, while the
 * coins, sound and level-up callback follow over later frames, so tests step the scene until the
 * cell stops animating. Cells are built and wired first; InitAll then activates the scene,
 * initialises them and refreshes them. What a button offers depends on the card's state and on the
 * coins the display shows, and a refresh is needed after changing either by hand.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/armory_widgets.h"
#include "collection/card_controller.h"
#include "collection/card_upgraders.h"
#include "collection/card_visual.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "tests/collection/armory_screen_fixtures.h"

namespace collection {
namespace {

using test_support::Card;

ArmoryCardsConfig Catalogue() {
  ArmoryCardsConfig c;
  // Each cannon serves a case: 2 has a high price for caps and particles, 3 waits for segment 12,
  // 4 is unlocked by purchase, and 5 has a maximum level of 1, so it is complete from the start.
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 0, 25000),
                 Card(3, game::CardType::Cannon, 12),
                 Card(4, game::CardType::Cannon, 0, 1500, 10, 50, game::UnlockConditionType::IAP),
                 Card(5, game::CardType::Cannon, 0, 1500, 10, 1)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0)};
  return c;
}

// Grid cells over a live collection and a recording coin counter.
struct Upgraders : ::testing::Test {
  Upgraders() : armory(Catalogue(), 0) {
    localization.Set("ArmoryUpgradeLocked", "Unlocks with base {0}");
    localization.Set("ArmoryUpgradeMax", "MAX");
    counter.SetDisplay(&display);
  }
  // Builds a cell and wires its services, but does not initialise it. Call it before InitAll,
  // which handles just the cells recorded here.
  ArmoryCardUpgrader& Cell(int cardId) {
    ArmoryCardUpgrader& cell =
        BuildArmoryCardCell(*scene.root, "Cell" + std::to_string(cardId), {0, 0}, &localization);
    cell.m_Audio = &scene.audio;
    cell.m_Haptics = &scene.haptics;
    cell.m_RemoteConfig = &remote;
    cell.m_CardUpgradeButton->m_Localization = &localization;
    cells.emplace_back(&cell, cardId);
    return cell;
  }
  void InitAll() {
    scene.Activate();
    for (auto [cell, id] : cells) {
      // The cell pointer is copied into the callback because the callback outlives this loop. Each
      // finished level-up adds its cell to levelUps, which shows both how many were raised and by
      // whom.
      cell->Init(armory.CardById(id), *armory.manager, [this, cell = cell] { levelUps.push_back(cell); },
                 counter, {0, 0, 0}, {});
      cell->Refresh();
    }
  }
  static CardUpgradeButton& Button(ArmoryCardUpgrader& cell) { return *cell.m_CardUpgradeButton; }
  // The handle may be empty, so it is tested before use; an unset object counts as not shown.
  static bool Shown(const engine::Handle<engine::GameObject>& object) {
    return object.Get() && object->ActiveSelf();
  }
  // Clicks the real button rather than calling the upgrader, so the button's own wiring is covered
  // too.
  void PressPay(ArmoryCardUpgrader& cell) { Button(cell).m_UpgradeButton->Click(); }

  // Everything the widgets use outlives them: they are disabled as the scene ends.
  test_support::LiveArmory armory;
  foundation::InMemoryLocalization localization;
  foundation::InMemoryRemoteConfig remote;
  test_support::FakeSpendDisplay display;
  ArmoryCoinCounter counter;
  std::vector<std::pair<ArmoryCardUpgrader*, int>> cells;
  std::vector<ArmoryCardUpgrader*> levelUps;
  test_support::WidgetScene scene;
};

TEST_F(Upgraders, ButtonStateFollowsTheCard) {
  display.shown = 1000;
  armory.Give(1, 3);  // enough duplicates, owes 1500: more than the counter holds
  armory.Give(10, 1);
  ArmoryCardUpgrader& unaffordable = Cell(1);
  ArmoryCardUpgrader& locked = Cell(3);
  ArmoryCardUpgrader& offer = Cell(4);
  ArmoryCardUpgrader& maxed = Cell(5);
  InitAll();

  using State = CardUpgradeButton::State;
  // Upgradeable means the duplicates are there, not the coins. With 1000 shown against 1500 owed,
  // the state stays Upgradeable while the overlay and the video content take over.
  EXPECT_EQ(Button(unaffordable).CurrentState(), State::Upgradeable);
  EXPECT_TRUE(Shown(Button(unaffordable).m_DisableUpgradeOverlay));
  EXPECT_TRUE(Shown(Button(unaffordable).m_UpgradeWithRvContent));
  EXPECT_FALSE(Shown(Button(unaffordable).m_UpgradeContent));
  EXPECT_EQ(Button(unaffordable).m_PriceRVLabel->GetText(), "1500");
  EXPECT_EQ(Button(unaffordable).m_PriceLabel->GetText(), "1500");

  EXPECT_EQ(Button(locked).CurrentState(), State::Locked);
  EXPECT_EQ(Button(locked).m_UnlockConditionText->GetText(), "Unlocks with base 3");
  EXPECT_EQ(Button(offer).CurrentState(), State::LockedByPurchase);
  EXPECT_TRUE(Shown(Button(offer).m_SpecialOfferContent));
  EXPECT_FALSE(Shown(Button(offer).m_LockedContent));
  EXPECT_EQ(Button(maxed).CurrentState(), State::MaxLevel);
  EXPECT_TRUE(Shown(Button(maxed).m_LevelMaxContent));

  // Affordable: only the coin button.
  display.shown = 5000;
  // Changing the display's number by itself raises nothing, so the cell is refreshed to compare
  // 5000 with the price.
  unaffordable.Refresh();
  EXPECT_TRUE(Shown(Button(unaffordable).m_UpgradeContent));
  EXPECT_FALSE(Shown(Button(unaffordable).m_UpgradeWithRvContent));
  EXPECT_FALSE(Shown(Button(unaffordable).m_DisableUpgradeOverlay));
  EXPECT_TRUE(Button(unaffordable).m_UpgradeButton->Interactable());
}

TEST_F(Upgraders, ShortOfDuplicatesShowsTheCounter) {
  armory.CardById(1).State()->Level = 2;  // 5 needed
  armory.Give(1, 2);
  ArmoryCardUpgrader& cell = Cell(1);
  InitAll();
  EXPECT_EQ(Button(cell).CurrentState(), CardUpgradeButton::State::StakingCards);
  // Two of five duplicates read 2/5 and fill the bar to 2 / 5 = 0.4.
  EXPECT_EQ(Button(cell).m_CardProgressContent->m_CardProgressLabel->GetText(), "2/5");
  EXPECT_FLOAT_EQ(Button(cell).m_CardProgressContent->m_ProgressBar->FillAmount(), 0.4f);
}

TEST(CardUpgradeButtonText, ConditionsWithoutATextAreOutOfRange) {
  foundation::InMemoryLocalization localization;
  localization.Set("ArmoryUpgradeLocked", "Base {0}");
  // The text names a base, not the raw segment: segment 12 is written as base 3.
  EXPECT_EQ(CardUpgradeButton::GetUnlockConditionText(
                game::UnlockCondition(game::UnlockConditionType::UnlockDioramaSection, 12),
                &localization),
            "Base 3");
  for (game::UnlockConditionType type :
       {game::UnlockConditionType::WinLevels, game::UnlockConditionType::KillMobs}) {
    // Only some condition types have a text. Asking for one of the others must throw rather than
    // show an empty or wrong label.
    EXPECT_THROW(
        CardUpgradeButton::GetUnlockConditionText(game::UnlockCondition(type, 1), &localization),
        std::out_of_range);
  }
}

TEST_F(Upgraders, PayingForOneCardDisablesAnUnaffordableOther) {
  display.shown = 2000;
  armory.currency.AddCoins(2000);
  armory.Give(1, 3);
  armory.Give(2, 3);
  // Card 2 owes 25000 and card 1 1500: make card 2 affordable alone, not after card 1.
  armory.CardById(2).State()->RemainingCoinsToLevelUp = 1000;
  ArmoryCardUpgrader& a = Cell(1);
  ArmoryCardUpgrader& b = Cell(2);
  InitAll();
  ASSERT_TRUE(Shown(Button(b).m_UpgradeContent));
  // Both cards are affordable alone, but paying 1500 of 2000 leaves 500, less than the 1000 card 2
  // owes. Card 2 is not refreshed here, so it has to react to the payment of another cell.
  PressPay(a);
  EXPECT_TRUE(Shown(Button(b).m_DisableUpgradeOverlay));
  EXPECT_TRUE(Shown(Button(b).m_UpgradeWithRvContent));
  EXPECT_FALSE(Button(b).m_UpgradeButton->Interactable());
  // More coins on the counter never bring the coin button back by themselves.
  display.committed = 0;
  counter.OnCurrencyChanged.Invoke(5000);
  EXPECT_TRUE(Shown(Button(b).m_UpgradeWithRvContent));
}

TEST_F(Upgraders, CoinPaymentLevelsUpInOrderAndGrantsOnce) {
  display.shown = 1500;
  armory.currency.AddCoins(1500);
  armory.Give(1, 3);
  ArmoryCardUpgrader& cell = Cell(1);
  std::vector<std::string> order;
  InitAll();
  // Initialises the cell again to replace the fixture's callback with one that records what is
  // already true when the level-up is raised: whether the sound has been posted and which level
  // the card face shows.
  cell.Init(armory.CardById(1), *armory.manager,
            [&] {
              order.push_back(scene.audio.PostedCount("Play_Card_LevelUp") == 1 ? "after-sound"
                                                                               : "no-sound");
              order.push_back(cell.m_CardController->m_CardVisual->m_LevelValue->GetText());
            },
            counter, {0, 0, 0}, {});
  cell.Refresh();
  PressPay(cell);
  EXPECT_EQ(armory.CardById(1).Level(), 2);  // the collection took it at once
  EXPECT_EQ(armory.currency.Coins(), 0);
  EXPECT_TRUE(cell.IsAnimatingLevelUpSpending());
  scene.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); });
  // Two entries mean one call. By then the sound has played once and the face shows level 2, so
  // listeners can read the new level from the widgets.
  EXPECT_EQ(order, (std::vector<std::string>{"after-sound", "2"}));
  EXPECT_EQ(display.SpentCoins(), 1500);
  EXPECT_EQ(display.shown, 0);
  EXPECT_EQ(display.committed, 0);
  // A second refresh after the level-up shows the next state, nothing is paid twice.
  EXPECT_EQ(Button(cell).CurrentState(), CardUpgradeButton::State::StakingCards);
}

// One round of the video payment: the cap settings, the coins the video should pay off, and the
// level reached afterwards.
struct RvCap {
  bool enabled;
  int cap;
  int paid;
  int levelAfter;
};

TEST_F(Upgraders, VideoPaymentHonoursTheCap) {
  // Card 2 owes 25000. A cap of 10000 leaves 15000 and keeps level 1, while a disabled cap pays
  // everything. A cap of zero or less also counts as no cap; otherwise a video would pay nothing.
  for (const RvCap& c : {RvCap{true, 10000, 10000, 1}, RvCap{false, 10000, 25000, 2},
                         RvCap{true, 0, 25000, 2}, RvCap{true, -5, 25000, 2}}) {
    SCOPED_TRACE(testing::Message() << c.enabled << " cap " << c.cap);
    // Each round gets its own collection, counter and scene, so a level or debt from one round
    // cannot leak into the next.
    test_support::LiveArmory live(Catalogue(), 0);
    live.Give(2, 3);
    remote.SetItem("CardUpgradeRvCapConfiguration", {{"Enabled", c.enabled}, {"CoinCap", c.cap}});
    test_support::FakeSpendDisplay counterShown;
    // 100 coins cannot cover the price, which is what makes the button offer the video.
    counterShown.shown = 100;
    ArmoryCoinCounter relay(&counterShown);
    test_support::WidgetScene s;
    ArmoryCardUpgrader& cell = BuildArmoryCardCell(*s.root, "Cell", {0, 0}, &localization);
    cell.m_RemoteConfig = &remote;
    s.Activate();
    int levelUps = 0;
    cell.Init(live.CardById(2), *live.manager, [&] { ++levelUps; }, relay, {0, 0, 0}, {});
    cell.Refresh();
    ASSERT_TRUE(Shown(Button(cell).m_UpgradeWithRvContent));
    cell.UpgradeWithRv();
    s.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); });
    EXPECT_EQ(counterShown.SpentCoins(), c.paid);
    EXPECT_EQ(counterShown.shown, 100);  // a video never touches the counter
    EXPECT_EQ(live.CardById(2).Level(), c.levelAfter);
    // A partial payment must not raise the callback: level 1 expects no call and level 2 expects
    // one.
    EXPECT_EQ(levelUps, c.levelAfter - 1);
    if (c.levelAfter == 1) {
      // After the capped video, 25000 - 10000 = 15000 is still owed, and both the card and the
      // label must say so.
      EXPECT_EQ(live.CardById(2).CurrentPrice(), 15000);
      EXPECT_EQ(Button(cell).m_PriceLabel->GetText(), "15000");
      EXPECT_TRUE(Shown(Button(cell).m_UpgradeWithRvContent));
    }
  }
}

TEST_F(Upgraders, ParticlesAndHapticsAreBounded) {
  display.shown = 1000000;
  armory.currency.AddCoins(1000000);
  armory.Give(2, 3);
  armory.CardById(2).State()->RemainingCoinsToLevelUp = 25000;
  ArmoryCardUpgrader& cell = Cell(2);
  InitAll();
  // Rounding up keeps the count within the limit: 107 particles of 232 carry 24824 coins, leaving
  // 176 for the 108th. Rounding down to 231 would need a 109th.
  EXPECT_EQ(cell.CoinsPerParticle(), 232);  // ceil(25000 / 108)
  // Drops anything played during setup, so that only the payment's haptics are counted.
  scene.haptics.ClearPlayed();
  PressPay(cell);
  const int frames = scene.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); });
  // 25000 coins in about one second: 108 particles, whatever the price.
  EXPECT_EQ(display.spends.size(), 108u);
  EXPECT_LE(frames, 70);
  int light = 0;
  for (const std::string& p : scene.haptics.Played()) light += p == "LightImpact";
  EXPECT_GE(light, 5);
  EXPECT_LE(light, 12);  // one per 0.1 s at most
}

TEST_F(Upgraders, PaymentEndsWhenParticlesNeverLand) {
  display.shown = 1500;
  // The coins are sent but never arrive, so the payment cannot rely on landings to finish.
  display.landParticles = false;
  armory.currency.AddCoins(1500);
  armory.Give(1, 3);
  ArmoryCardUpgrader& cell = Cell(1);
  InitAll();
  PressPay(cell);
  const int frames = scene.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); }, 1000);
  EXPECT_FALSE(cell.IsAnimatingLevelUpSpending());
  // 1000 is the most frames the helper runs here, so a smaller count shows that the payment ended
  // by itself.
  EXPECT_LT(frames, 1000);
  EXPECT_EQ(levelUps.size(), 1u);
}

TEST_F(Upgraders, PaymentEndsThroughARefreshAndAZeroPrice) {
  display.shown = 5000;
  armory.currency.AddCoins(5000);
  // Thirty duplicates cover several levels, and 5000 coins leave 3500 after the first payment, so
  // the button would be live again if only affordability counted.
  armory.Give(1, 30);
  ArmoryCardUpgrader& cell = Cell(1);
  InitAll();
  PressPay(cell);
  scene.Frames(10);
  // The screen refreshes its grid mid-payment (a pack opened, the detail popup closed): the
  // next level is affordable, yet its button stays off until this payment has been shown.
  cell.Refresh();
  EXPECT_FALSE(Button(cell).m_UpgradeButton->Interactable());
  EXPECT_TRUE(Shown(Button(cell).m_DisableUpgradeOverlay));
  scene.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); });
  EXPECT_FALSE(cell.IsAnimatingLevelUpSpending());
  EXPECT_EQ(levelUps.size(), 1u);

  // Nothing owed on a card with its duplicates: the level completes at once.
  const int levelBefore = armory.CardById(1).Level();
  armory.CardById(1).State()->RemainingCoinsToLevelUp = 0;
  cell.Refresh();
  ASSERT_EQ(Button(cell).CurrentState(), CardUpgradeButton::State::Upgradeable);
  PressPay(cell);
  // With no coins to animate, two frames must be enough; a loop waiting for a last coin would
  // still be running.
  scene.Frames(2);
  EXPECT_FALSE(cell.IsAnimatingLevelUpSpending());
  EXPECT_EQ(levelUps.size(), 2u);
  EXPECT_EQ(armory.CardById(1).Level(), levelBefore + 1);

  // A rate of 0 from a template still sends coins, at least one a second.
  armory.Give(1, 30);
  armory.currency.AddCoins(5000);
  display.shown = 5000;
  const int before = armory.CardById(1).Level();
  // Taken literally, a rate of 0 would never send a coin and the payment would never end. The
  // frame limit below is raised because coins now leave slowly.
  cell.SetAmountOfParticlesPerSecond(0);
  cell.Refresh();
  ASSERT_TRUE(Button(cell).m_UpgradeButton->Interactable());
  PressPay(cell);
  scene.FramesUntil([&] { return !cell.IsAnimatingLevelUpSpending(); }, 2000);
  EXPECT_FALSE(cell.IsAnimatingLevelUpSpending());
  EXPECT_EQ(armory.CardById(1).Level(), before + 1);
}

TEST_F(Upgraders, LeavingTheScreenMidPaymentFinishesIt) {
  display.shown = 1500;
  armory.currency.AddCoins(1500);
  armory.Give(1, 3);
  ArmoryCardUpgrader& cell = Cell(1);
  InitAll();
  PressPay(cell);
  scene.Frames(5);
  // Hiding the cell ends the animation at once but holds the callback back, so nothing is raised
  // while the screen is off.
  scene.root->SetActive(false);
  EXPECT_FALSE(cell.IsAnimatingLevelUpSpending());
  EXPECT_TRUE(levelUps.empty());
  // Shown again: the level-up it owed is raised once, the button shows the new level's state.
  scene.Activate();
  cell.Refresh();
  EXPECT_EQ(levelUps.size(), 1u);
  EXPECT_EQ(Button(cell).CurrentState(), CardUpgradeButton::State::StakingCards);
  // The pending level-up must be cleared once raised; if it were kept, this refresh would raise it
  // a second time.
  cell.Refresh();
  EXPECT_EQ(levelUps.size(), 1u);
}

TEST_F(Upgraders, ReinitialisingListensOnce) {
  ArmoryCardDetailCardUpgrader& detail = BuildDetailUpgrader(*scene.root, {0, 0}, &localization);
  scene.Activate();
  for (int i = 0; i < 3; ++i) {
    // Init may run again on the same widget, as when a popup is reopened, so it must not add
    // another listener each time.
    detail.Init(armory.CardById(1), *armory.manager, {}, counter, {0, 0, 0}, {});
  }
  // No grid cells are built in this test, so the count belongs to the detail upgrader alone.
  EXPECT_EQ(counter.OnCurrencyChanged.Count(), 1u);
}

}  // namespace
}  // namespace collection
