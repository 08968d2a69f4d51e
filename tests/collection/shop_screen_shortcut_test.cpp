// The shop's free-coins button: shown only while the store sells, a video watched to its end
// pays 500 coins once, a video cut short pays nothing, and a press while a video plays adds
// no second video.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collection/i_purchase_manager.h"
#include "collection/shop_screen_shortcut.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "game/economy/i_currency_manager.h"
#include "support/fake_economy.h"

namespace collection {
namespace {

struct Purchases final : IPurchaseManager {
  bool available = true;
  bool ArePurchasesAvailable() const override { return available; }
  void PurchaseProduct(const ProductConfig&, std::function<void()>) override {}
  bool IsPurchaseInProgress() const override { return false; }
};

// Answers each video when told to.
struct Adverts final : foundation::IAdvertising {
  bool IsRewardedVideoAvailable() const override { return true; }
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> onFinished) override {
    placements.push_back(placement);
    pending.push_back(std::move(onFinished));
  }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void Answer(bool watched) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(watched);
  }
  std::vector<std::string> placements;
  std::vector<std::function<void(bool)>> pending;
};

class FreeCoins : public ::testing::Test {
 protected:
  FreeCoins() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& shop = loop.Scenes().CreateGameObject("ShopScreen");
    shortcut = &BuildShopScreenShortcut(shop);
    shortcut->m_PurchaseManager = &purchases;
    shortcut->m_CurrencyManager = &coins;
    shortcut->m_Advertising = &adverts;
    shortcut->coinShow = [this] { ++refreshes; };
  }
  engine::ui::Button& Button() { return *shortcut->m_Button.Get(); }

  ::test_support::FakeWallet coins{100};
  Purchases purchases;
  Adverts adverts;
  engine::FrameLoop loop;
  ShopScreenShortcut* shortcut = nullptr;
  int refreshes = 0;
};

TEST_F(FreeCoins, ShownOnlyWhileTheStoreSellsAskedAtEachShowing) {
  purchases.available = false;
  shortcut->GetGameObject().SetActive(true);
  EXPECT_FALSE(Button().GetGameObject().ActiveSelf());
  shortcut->GetGameObject().SetActive(false);
  purchases.available = true;
  shortcut->GetGameObject().SetActive(true);
  EXPECT_TRUE(Button().GetGameObject().ActiveSelf());
}

TEST_F(FreeCoins, AWatchedVideoPaysFiveHundredOnceAndACutOneNothing) {
  shortcut->GetGameObject().SetActive(true);
  Button().Click();
  Button().Click();  // the video plays: no second one
  ASSERT_EQ(adverts.placements, (std::vector<std::string>{"FreeCoin"}));
  adverts.Answer(true);
  EXPECT_EQ(coins.coins, 600);
  EXPECT_EQ(refreshes, 1);
  Button().Click();
  adverts.Answer(false);
  EXPECT_EQ(coins.coins, 600);
  EXPECT_EQ(refreshes, 1);
  // An answer arriving after the button went pays nothing and touches nothing.
  Button().Click();
  loop.Scenes().Destroy(&shortcut->GetGameObject());
  loop.Frame(1.0f / 60.0f);
  adverts.Answer(true);
  EXPECT_EQ(coins.coins, 600);
}

}  // namespace
}  // namespace collection
