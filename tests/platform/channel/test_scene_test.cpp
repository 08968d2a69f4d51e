// The channel's developer test scene: its panels' buttons and what they make of the answers,
// and the placeholders shown for adverts on the client-event bus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "platform/channel/channel_test_scene.h"
#include "tests/platform/channel/channel_world.h"

namespace platform {
namespace {

using test_support::ChannelWorld;
using U8SDK::FromAndroid;
using U8SDK::SendAndroid;

TEST(ChannelTestScene, PaymentsCountCoinsAndConfirmTheOrderWhileFailuresChangeNothing) {
  ChannelWorld world;
  // Sets the flag directly instead of logging in, so that no login command joins the recorded
  // ones.
  world.Receiver().IsLogin = true;
  PayPanel pay(world.Manager(), world.Slots());
  pay.PayCoin5();
  // The button only sends the request; the coins are added when the answer arrives on this frame.
  world.Frames(1);
  EXPECT_EQ(pay.CoinCount, 5);
  EXPECT_EQ(pay.CoinSum, "5");
  ASSERT_EQ(world.Bridge().Count(SendAndroid::payOK), 1);
  EXPECT_EQ(world.Bridge().Commands().back().msg, "desktop-order-1");

  world.Bridge().Settings().paySucceeds = false;
  pay.PayCoin1();
  world.Frames(1);
  EXPECT_EQ(pay.CoinCount, 5);
  // Still 1: only a paid order is confirmed to the channel.
  EXPECT_EQ(world.Bridge().Count(SendAndroid::payOK), 1);
  EXPECT_TRUE(world.log.Contains("Payment failed"));

  // Gift codes: "golds" adds its number, another prop type only logs; no code sends nothing.
  pay.ExchangeButton();
  EXPECT_EQ(world.Bridge().Count(SendAndroid::Gift), 0);
  world.Bridge().Settings().giftNumber = 50;
  pay.GetGiftInputField = "CODE";
  pay.ExchangeButton();
  world.Frames(1);
  // 5 coins from the payment and 50 from the gift make 55.
  EXPECT_EQ(pay.CoinCount, 55);
  // A redeem answer that succeeds but brings gems: counting its 7 as coins would give 62.
  world.Bridge().Script(SendAndroid::Gift,
                        {{static_cast<int>(FromAndroid::onRedeemResult),
                          R"({"propNumber":7,"propType":"gems","msg":"success"})"}});
  pay.ExchangeButton();
  world.Frames(1);
  EXPECT_EQ(pay.CoinCount, 55);
  pay.ResertButton();
  EXPECT_EQ(pay.CoinSum, "0");
}

TEST(ChannelTestScene, OtherButtonsSendTheirCommandsAndLogTheArchive) {
  ChannelWorld world;
  OtherPanel other(world.Manager(), world.Slots());
  AdsPanel ads(world.Manager(), world.Slots());
  other.setGameArchive();
  other.getBlockedWords();
  other.UmCustomEvents();
  other.selectmutualPush();
  ads.ShowBannerAD();
  ads.ShowRewardAD();
  // One frame is enough for the answers to all the buttons pressed above.
  world.Frames(1);
  EXPECT_TRUE(world.log.Contains("archived data存档的游戏数据/Game data to be archived"));
  EXPECT_TRUE(world.log.Contains("Include sensitive words：false"));
  EXPECT_TRUE(world.log.Contains("激励视频播放成功"));
  // The list follows the order of the button presses across both panels. Comparing it whole also
  // shows that no answer made a panel send a further command.
  const std::vector<std::pair<int, std::string>> expected = {
      {25, "1_存档的游戏数据/Game data to be archived"}, {30, "sb"}, {21, "Coin 100"}, {37, "0"},
      {4, "0"}, {5, ""}};
  std::vector<std::pair<int, std::string>> sent;
  for (const auto& s : world.Bridge().Commands()) sent.emplace_back(s.code, s.msg);
  EXPECT_EQ(sent, expected);
}

TEST(ChannelTestScene, PlaceholdersFollowTheBusAndListenersRegisterOnce) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  engine::FrameLoop loop;
  auto& banner = loop.Scenes().CreateGameObject("banner");
  auto& inter = loop.Scenes().CreateGameObject("inter");
  auto& video = loop.Scenes().CreateGameObject("video");
  auto& native = loop.Scenes().CreateGameObject("bigNative");
  // All placeholders start hidden, so an active one later can only come from an event.
  for (auto* go : {&banner, &inter, &video, &native}) go->SetActive(false);
  // Declared outside the inner block because the bus must outlive the ADManager, which takes
  // itself off the bus when it is destroyed.
  ClientEventManager bus;
  {
    ADManager ads(bus, &banner, &inter, &video, &native);
    // The ADManager registered itself for ShowVideo, number 4, when it was built. The second
    // attempt is only logged.
    bus.RegisterClientEventListener(ClientEventType::ShowVideo, ads);
    EXPECT_EQ(log.Count("has been registered for Client Event(4)"), 1u);
    bus.DispatchClientEvent(ClientEventType::ShowBanner);
    bus.DispatchClientEvent(ClientEventType::ShowVideo);
    // Returning to the game hides nothing: the banner and the video stay active until they get
    // events of their own.
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    EXPECT_TRUE(banner.ActiveSelf());
    EXPECT_TRUE(video.ActiveSelf());
    EXPECT_FALSE(inter.ActiveSelf());
    bus.DispatchClientEvent(ClientEventType::HideBanner);
    EXPECT_FALSE(banner.ActiveSelf());
  }
  bus.DispatchClientEvent(ClientEventType::ShowBanner);  // unregistered with its destruction
  // The banner was already hidden when the block ended, so staying hidden shows that nobody
  // handled the last event.
  EXPECT_FALSE(banner.ActiveSelf());
}

// A video asked for through the manager tells the bus that the game returns first.
struct ReturnListener final : IClientEventListener {
  void OnClientEventHandler(ClientEventType type, const std::vector<std::string>&) override {
    heard.push_back(static_cast<int>(type));
  }
  std::vector<int> heard;
};

TEST(ChannelTestScene, AVideoShownThroughTheManagerAnnouncesTheReturnToTheGame) {
  ChannelWorld world;
  ReturnListener listener;
  // The container's bus is the one the manager announces on; a bus made here would hear nothing.
  auto& bus = world.container.Resolve<ClientEventManager>();
  bus.RegisterClientEventListener(ClientEventType::ReturnGame, listener);
  world.Bridge().Settings().videoFlag = false;
  world.Manager().ShowReward();
  // With no video available nothing covers the game, so no return is announced.
  EXPECT_TRUE(listener.heard.empty());
  world.Bridge().Settings().videoFlag = true;
  world.Manager().ShowReward();
  // ReturnGame is number 0. No frame has run, so it was announced inside ShowReward, ahead of the
  // video's answer.
  EXPECT_EQ(listener.heard, std::vector<int>{0});
  // The listener is destroyed before the world, so it must leave the bus first or the bus would
  // keep a dangling reference.
  bus.UnRegisterClientEventListener(ClientEventType::ReturnGame, listener);
}

}  // namespace
}  // namespace platform
