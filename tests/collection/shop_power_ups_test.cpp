// Power-ups: the inventory items of each type, what spends an owned one, the fire rate and the
// double shot's second cannon over a level stand-in, and the selector's pick paths.

#include <gtest/gtest.h>

#include "collection/inventory_manager.h"
#include "collection/power_up_selector_screen.h"
#include "collection/power_ups_manager.h"
#include "collection/skipets_manager.h"
#include "collection/skipets_screens.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "shop_fixtures.h"

namespace collection {
namespace {

using namespace test_support;

// The player's cannon as numbers and objects a test can read.
class FakeLevel final : public IPowerUpPlayer, public IPowerUpPlayerSource {
 public:
  // The main visual is made in the loop's scene and held here as a plain pointer, so the loop has
  // to be constructed first and outlive this object.
  explicit FakeLevel(engine::FrameLoop& loop) : m_Loop(loop) {
    mainVisual = &loop.Scenes().CreateGameObject("MainVisual");
  }
  // One object plays both the source and the player. Clearing playing makes the source return
  // null, which is how a test stands between two levels.
  IPowerUpPlayer* CurrentPlayer() override { return playing ? this : nullptr; }
  float ChargeSpeedMultiplier() const override { return multiplier; }
  void SetChargeSpeedMultiplier(float m) override { multiplier = m; }
  void SetMaterialsSwitched(bool s) override { switched = s; }
  engine::GameObject* MainCannonVisual() override { return mainVisual; }
  // Makes a new object on every call and counts it, so a power-up that asks again instead of
  // keeping its first cannon shows up in copies.
  engine::GameObject* CreateSecondCannon(engine::GameObject&) override {
    ++copies;
    return &m_Loop.Scenes().CreateGameObject("SecondCannon");
  }
  // The charge is noted even when the answer is false. The return value is what tells the power-up
  // whether this level has a fever to change.
  bool SetFeverRequiredCharge(int giants, int) override {
    feverCharge = giants;
    return hasFever;
  }
  void ResetFeverRequiredCharge() override { feverCharge = 0; }
  void SetFeverVisual(bool) override {}
  void EnhanceGates() override { ++gateEnhancements; }

  engine::GameObject* mainVisual;
  float multiplier = 1.0f;
  bool switched = false;
  bool playing = true;
  bool hasFever = true;
  int copies = 0;
  int feverCharge = 0;
  int gateEnhancements = 0;

 private:
  engine::FrameLoop& m_Loop;
};

// Member order matters: the level needs the loop, and the manager takes both the level and the
// inventory. Members are built top to bottom and destroyed in reverse, so the manager goes before
// what it refers to.
struct PowerUpsFixture {
  PowerUpsFixture() { engine::log::SetConsoleEnabled(false); }
  engine::FrameLoop loop;
  FakeLevel level{loop};
  InventoryManager inventory{nullptr};
  PowerUpsManager powerUps{PowerUpsManagerSettings::Default(), &level, inventory};
};

TEST(PowerUps, EachTypeCountsUnderItsInventoryItem) {
  PowerUpsFixture f;
  f.powerUps.AddPowerUp(EPowerUpType::FireRate, 2, 0);
  f.powerUps.AddPowerUp(EPowerUpType::FasterFever, 1, 0);
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::FireRate), 2);
  EXPECT_EQ(f.inventory.GetItems(EInventoryID::FireRatePowerUp), 2);
  EXPECT_EQ(f.inventory.GetItems(EInventoryID::FasterFeverPowerUp), 1);
  // None has no item of its own and falls back to the fire-rate one, so code that looks up a count
  // for None reads the fire-rate count.
  EXPECT_EQ(InventoryItemOf(EPowerUpType::None), EInventoryID::FireRatePowerUp);
  // A reward of 1 gate power-up with multiplier 2 adds 2 of item 3.
  PowerUpsRewardProvider provider(f.powerUps);
  static_cast<game::IRewardProvider&>(provider).GiveReward(
      game::PowerUpsRewardConfig(1, static_cast<int>(EPowerUpType::Gate)), game::EGameLocation::Shop, 2);
  EXPECT_EQ(f.inventory.GetItems(EInventoryID::GatesPowerUp), 2);
}

TEST(PowerUps, FireRateDoublesDuringPlayAndIsBackToOneAfterStop) {
  PowerUpsFixture f;
  f.powerUps.Init();
  f.powerUps.StopCurrentPowerUp();  // nothing in use: nothing happens
  f.powerUps.AddPowerUp(EPowerUpType::FireRate, 1, 0);
  // Using the power-up takes effect inside this call, so the multiplier, the materials, the state
  // and the count can be read straight after it with no frame in between.
  ASSERT_TRUE(f.powerUps.UseOwnedPowerUp(EPowerUpType::FireRate));
  EXPECT_FLOAT_EQ(f.level.multiplier, 2.0f);
  EXPECT_TRUE(f.level.switched);
  EXPECT_EQ(f.powerUps.CurrentState(), IPowerUpsManager::State::Using);
  EXPECT_EQ(f.powerUps.LastUsedPowerUpType(), EPowerUpType::FireRate);
  // The one added above was spent: 1 - 1 = 0.
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::FireRate), 0);
  f.powerUps.StopCurrentPowerUp();
  EXPECT_FLOAT_EQ(f.level.multiplier, 1.0f);
  EXPECT_FALSE(f.level.switched);
  EXPECT_EQ(f.powerUps.CurrentState(), IPowerUpsManager::State::Unavailable);
}

TEST(PowerUps, TheDoubleShotsSecondCannonIsMadeOnceAndReusedInALaterLevel) {
  PowerUpsFixture f;
  // A starting x other than 0 lets the test tell a restored position from one that was merely
  // reset to the origin.
  f.level.mainVisual->GetTransform().SetLocalPosition({1, 0, 0});
  for (int level = 0; level < 2; ++level) {
    f.powerUps.Init();
    ASSERT_TRUE(f.powerUps.UseFreePowerUp(EPowerUpType::DoubleShoot));
    // While the double shot runs, the main cannon stands 1.4 to the left of its starting x of 1,
    // and stopping has to bring it back before the next pass begins.
    EXPECT_FLOAT_EQ(f.level.mainVisual->GetTransform().LocalPosition().x, -0.4f);
    f.powerUps.StopCurrentPowerUp();
    EXPECT_FLOAT_EQ(f.level.mainVisual->GetTransform().LocalPosition().x, 1.0f);
  }
  EXPECT_EQ(f.level.copies, 1);
  // The manager still hands out the last power-up after it was stopped, which is what lets its
  // kept cannon be inspected here. The cast gives null for any other type.
  auto* doubleShot = dynamic_cast<DoubleShotPowerUp*>(f.powerUps.CurrentAvailablePowerUp());
  ASSERT_NE(doubleShot, nullptr);
  ASSERT_NE(doubleShot->BabyCanon(), nullptr);
  // Stopping hides the second cannon instead of dropping it, so the next level can show the same
  // object again.
  EXPECT_FALSE(doubleShot->BabyCanon()->ActiveSelf());
  EXPECT_FLOAT_EQ(doubleShot->BabyCanon()->GetTransform().LocalScale().x, 0.55f);
}

TEST(PowerUps, AnOwnedPowerUpIsSpentOnlyOnceItWasUsed) {
  PowerUpsFixture f;
  f.powerUps.AddPowerUp(EPowerUpType::DoubleShoot, 3, 0);
  f.powerUps.AddPowerUp(EPowerUpType::FasterFever, 1, 0);
  // Between levels nothing can be changed: nothing is spent.
  f.level.playing = false;
  EXPECT_FALSE(f.powerUps.UseOwnedPowerUp(EPowerUpType::DoubleShoot));
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::DoubleShoot), 3);
  f.level.playing = true;
  // A level without fever: the fever power-up cannot act.
  f.level.hasFever = false;
  // The refusal starts in SetFeverRequiredCharge, which returns hasFever. The one owned item must
  // still be there afterwards.
  EXPECT_FALSE(f.powerUps.UseOwnedPowerUp(EPowerUpType::FasterFever));
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::FasterFever), 1);
  // A type without settings.
  PowerUpsManager bare({}, &f.level, f.inventory);
  EXPECT_FALSE(bare.UseOwnedPowerUp(EPowerUpType::DoubleShoot));
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::DoubleShoot), 3);
  EXPECT_TRUE(f.powerUps.UseOwnedPowerUp(EPowerUpType::DoubleShoot));
  // After the refusals above, the single successful use is the first to lower the count: 3 - 1 =
  // 2.
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::DoubleShoot), 2);
  EXPECT_EQ(f.powerUps.LastUsedPowerUpType(), EPowerUpType::DoubleShoot);
}

class ScriptedAdverts final : public foundation::IAdvertising {
 public:
  bool IsRewardedVideoAvailable() const override { return true; }
  // The answer arrives before this call returns, so watch has to be set before the card is
  // pressed.
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> onFinished) override {
    placements.push_back(placement);
    onFinished(watch);
  }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  // Noted whatever IsInterstitialAvailable answers, so a test sees each request made, not only the
  // ones that could have been shown.
  void ShowInterstitial(const std::string& placement) override { interstitials.push_back(placement); }
  bool watch = true;
  std::vector<std::string> placements;
  std::vector<std::string> interstitials;
};

struct SelectorFixture : ScreensFixture {
  // The base and all members are constructed before this body runs, so the bindings refer to
  // finished objects. Bindings and the popup are registered ahead of Build.
  SelectorFixture() {
    container.BindInstance<IPowerUpsManager>(powerUps);
    container.BindInstance<foundation::IAdvertising>(adverts);
    container.BindInstance<SkipetsManager>(skipets);
    AddPopup<PowerUpsSelectorScreen>("PowerUpsSelectorScreen");
  }
  // Leaves the screen ready for a press: a card ignores its button until ActivateButtons. Tests
  // that check the time before that call Build and open the screen themselves.
  PowerUpsSelectorScreen& Open() {
    Build();
    auto* screen = frame->Open<PowerUpsSelectorScreen>();
    Step();
    screen->ActivateButtons();
    return *screen;
  }
  engine::FrameLoop& Loop() { return loop; }
  FakeLevel level{loop};
  InventoryManager inventory{nullptr};
  PowerUpsManager powerUps{PowerUpsManagerSettings::Default(), &level, inventory};
  ScriptedAdverts adverts;
  SkipetsSettings settings{{}, nullptr};
  SkipetsData data;
  SkipetsManager skipets{settings, data, nullptr};
};

TEST(PowerUpsSelector, AnOwnedCardIsUsedAndTheScreenCloses) {
  SelectorFixture f;
  f.powerUps.AddPowerUp(EPowerUpType::FireRate, 3, 0);
  PowerUpsSelectorScreen& screen = f.Open();
  PowerUpCard* card = screen.Card(EPowerUpType::FireRate);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->AmountText(), "3");
  EXPECT_TRUE(card->CounterShown());
  EXPECT_FALSE(card->RvButtonShown());
  // One of the three is spent, the effect starts and the screen closes. The closing also asks for
  // an interstitial under the screen's own name.
  card->m_Button->onClick.Invoke();
  f.Step();
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::FireRate), 2);
  EXPECT_FLOAT_EQ(f.level.multiplier, 2.0f);
  EXPECT_FALSE(f.frame->IsOpen<PowerUpsSelectorScreen>());
  EXPECT_EQ(f.adverts.interstitials, (std::vector<std::string>{"PowerUpsSelectorScreen"}));
}

TEST(PowerUpsSelector, AnUnownedCardPaysWithAVideoOrATicketAndAFailedVideoClosesWithNothing) {
  for (const char* path : {"video", "failed video", "ticket"}) {
    // A new fixture for each path, so tickets, adverts and gate counts start from zero.
    SelectorFixture f;
    const std::string which = path;
    f.adverts.watch = which != "failed video";
    // With a ticket owned the press spends it and no video is requested, even though the adverts
    // report one as available.
    if (which == "ticket") f.skipets.Increment(1);
    PowerUpsSelectorScreen& screen = f.Open();
    PowerUpCard* card = screen.Card(EPowerUpType::Gate);
    EXPECT_TRUE(card->RvButtonShown()) << path;
    card->m_Button->onClick.Invoke();
    f.Step(50);  // past the ticket's delay
    EXPECT_FALSE(f.frame->IsOpen<PowerUpsSelectorScreen>()) << path;
    EXPECT_EQ(f.level.gateEnhancements, which == "failed video" ? 0 : 1) << path;
    EXPECT_EQ(f.adverts.placements.size(), which == "ticket" ? 0u : 1u) << path;
    EXPECT_EQ(f.skipets.NbSkipetsOwned(), 0) << path;
    // The power-up is used directly and doesn't pass through the inventory, so the count stays 0
    // on every path.
    EXPECT_EQ(f.inventory.GetItems(EInventoryID::GatesPowerUp), 0) << path;
  }
}

TEST(PowerUpsSelector, CardsWaitForActivationAndADismissClosesWithNothingUsed) {
  SelectorFixture f;
  f.powerUps.AddPowerUp(EPowerUpType::FireRate, 1, 0);
  f.Build();
  auto* screen = f.frame->Open<PowerUpsSelectorScreen>();
  PowerUpCard* card = screen->Card(EPowerUpType::FireRate);
  card->m_Button->onClick.Invoke();
  // The same press that spends an item in the tests above does nothing here, because
  // ActivateButtons was not called.
  EXPECT_EQ(f.powerUps.GetPowerUpAmount(EPowerUpType::FireRate), 1) << "not activated yet";
  EXPECT_FALSE(card->IsInteractable());
  screen->Dismiss();
  f.Step(3);
  EXPECT_FALSE(f.frame->IsOpen<PowerUpsSelectorScreen>());
  EXPECT_EQ(f.powerUps.CurrentState(), IPowerUpsManager::State::Unavailable);
}

TEST(PowerUpsSelector, TheLevelOffersItOnlyWhileNoPowerUpIsInUseAndItsCountsAreFresh) {
  SelectorFixture f;
  f.Build();
  PowerUpsSelectorLink link(f.frame, &f.powerUps);
  EXPECT_FALSE(link.ActivateButtons()) << "not open";
  // Added after Build, so the "2" read below shows that the card takes its count when the screen
  // opens, not when it is built.
  f.powerUps.AddPowerUp(EPowerUpType::Gate, 2, 0);
  link.Open();
  ASSERT_TRUE(f.frame->IsOpen<PowerUpsSelectorScreen>());
  EXPECT_EQ(f.frame->GetScreen<PowerUpsSelectorScreen>()->Card(EPowerUpType::Gate)->AmountText(), "2");
  EXPECT_TRUE(link.ActivateButtons());
  f.frame->GetScreen<PowerUpsSelectorScreen>()->Card(EPowerUpType::Gate)->m_Button->onClick.Invoke();
  f.Step();
  EXPECT_EQ(f.powerUps.CurrentState(), IPowerUpsManager::State::Using);
  // Open does nothing while a power-up is in use. Once StopCurrentPowerUp ends it, the same call
  // works again.
  link.Open();
  EXPECT_FALSE(f.frame->IsOpen<PowerUpsSelectorScreen>());
  f.powerUps.StopCurrentPowerUp();
  link.Open();
  EXPECT_TRUE(f.frame->IsOpen<PowerUpsSelectorScreen>());
  link.Close();
  EXPECT_FALSE(f.frame->IsOpen<PowerUpsSelectorScreen>());
}

}  // namespace
}  // namespace collection
