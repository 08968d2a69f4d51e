/*
 * Backs the buttons of a manual test scene. A button calls SDKManager or its bridge, and where an
 * answer is expected a listener placed in the shared U8SDKInterface slots logs it. Each slot is
 * one assignable function, so setting it replaces the earlier listener. PayPanel sets its
 * listeners once when built, while the other two panels set theirs just before the request.
 * ADManager works apart from these, switching placeholder objects on events from the client-event
 * bus.
 */
#include "platform/channel/channel_test_scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "platform/channel/u8_sdk.h"

namespace platform {

// Rewarded and hidden videos share this one slot, so both buttons set it before showing, and an
// answer can't arrive without a listener. Only the code "1" counts as watched; any other text is
// logged as a failure.
void AdsPanel::ListenToVideo() {
  m_Slots.OnRewardVideo = [](const std::string& code) {
    if (code == "1") {
      engine::log::Info("激励视频播放成功");
    } else {
      engine::log::Info("激励视频播放失败");
    }
  };
}

void AdsPanel::ShowBannerAD() { m_Manager.ShowBanner("0"); }
void AdsPanel::HideBannerAD() { m_Manager.HidenBanner(); }
void AdsPanel::GetInterFlag() { m_Manager.Bridge().getIntersFlag(); }
void AdsPanel::ShowInterAD() { m_Manager.ShowInters(); }
void AdsPanel::GetRewardADFlag() { m_Manager.Bridge().getVideoFlag(); }
void AdsPanel::ShowRewardAD() {
  ListenToVideo();
  m_Manager.ShowReward();
}
void AdsPanel::GetBigNativeAD() { m_Manager.Bridge().getBigNativeFlag(); }
void AdsPanel::ShowBigNativeAD() { m_Manager.ShowBigNative(); }
void AdsPanel::GetHiddenVideoFlag() { m_Manager.Bridge().getHiddenVideoFlag(); }
void AdsPanel::ShowHiddenVideo() {
  ListenToVideo();
  m_Manager.ShowHiddenVideo();
}

// Both listeners capture this, so the panel must stay alive and in place for as long as the slots
// can call them.
PayPanel::PayPanel(SDKManager& manager, U8SDKInterface& slots) : m_Manager(manager) {
  slots.OnPayResult = [this](int code, const std::string& productId, const std::string& orderId) {
    // 1 is a failure and 0 a success; other codes are ignored.
    if (code == 1) {
      engine::log::Info("支付失败");
      engine::log::Info("Payment failed");
    } else if (code == 0) {
      // The coins are added and shown before the order is reported as delivered, so the report
      // follows the actual delivery. From 3 coins, "Coin5" leads to 8.
      if (productId == "Coin1") CoinCount += 1;
      if (productId == "Coin5") CoinCount += 5;
      Show();
      engine::log::Info("支付成功");
      engine::log::Info("Payment successful");
      m_Manager.SetPropDeliveredComplete(orderId);
    }
  };
  slots.OnRedeemResult = [this](int propNumber, const std::string& propType,
                                const std::string& msg) {
    if (msg != "success") {
      engine::log::Info("道具下放失败");
      return;
    }
    engine::log::Info("道具下放成功");
    // Only "golds" changes the balance. Other gift types are logged as received and nothing more.
    if (propType == "golds") {
      CoinCount += propNumber;
      Show();
    }
  };
}

// CoinSum is a separate text and doesn't follow CoinCount by itself, so each change of the count
// must be followed by this call.
void PayPanel::Show() { CoinSum = std::to_string(CoinCount); }
void PayPanel::PayCoin1() { m_Manager.Pay(1, "Coin1", "default", "default"); }
void PayPanel::PayCoin5() { m_Manager.Pay(5, "Coin5", "default", "default"); }
void PayPanel::ResertButton() {
  CoinCount = 0;
  Show();
}
void PayPanel::ExchangeButton() {
  if (!GetGiftInputField.empty()) m_Manager.GetGift(GetGiftInputField);
}

// Set, get and clear all answer through this slot, so one listener serves the three buttons and
// expects the same JSON form from each.
void OtherPanel::ListenToArchive() {
  m_Slots.OnGameArchiveResult = [](const std::string& msg) {
    engine::log::Info("游戏数据{}", engine::json::EscapeForLog(msg));
    engine::log::Info("Game data{}", engine::json::EscapeForLog(msg));
    // The false turns exceptions off: broken text gives a discarded value, which is_object()
    // rejects. The checks must keep this order, because reading a missing key from a const object
    // is undefined and converting a value that isn't a string throws.
    const auto json = nlohmann::json::parse(msg, nullptr, false);
    if (!json.is_object() || !json.contains("gameArchive") || !json["gameArchive"].is_string()) {
      engine::log::Warning("The archive answer has no gameArchive text");
      return;
    }
    const std::string archive = json["gameArchive"];
    engine::log::Info("存档数据{}", engine::json::EscapeForLog(archive));
    engine::log::Info("archived data{}", engine::json::EscapeForLog(archive));
  };
}

void OtherPanel::getQueryGameDateURL() {
  m_Slots.OnResourceResult = [](const std::string& msg) {
    engine::log::Info("url地址：{}", engine::json::EscapeForLog(msg));
    engine::log::Info("URL address:：{}", engine::json::EscapeForLog(msg));
  };
  m_Manager.QueryGameDate("1.0.1");
}
void OtherPanel::setGameArchive() {
  ListenToArchive();
  m_Manager.setGameArchive("1", "存档的游戏数据/Game data to be archived");
}
void OtherPanel::getGameArchive() {
  ListenToArchive();
  m_Manager.getGameArchive("1");
}
void OtherPanel::clearGameArchive() {
  ListenToArchive();
  m_Manager.ClearGameArchive("1");
}
void OtherPanel::UmCustomEvent() { m_Manager.UmCustomEvent("CustomEvent"); }
void OtherPanel::UmCustomEvents() { m_Manager.UmCustomEvents("Coin", "100"); }
void OtherPanel::getBlockedWords() {
  m_Slots.OnBlockedWordsResult = [](bool ok, bool contains) {
    engine::log::Info("查询是否成功：{}      是否包括敏感词：{}", ok, contains);
    engine::log::Info("Query results：{}      Include sensitive words：{}", ok, contains);
  };
  m_Manager.getBlockedWords("sb");
}
void OtherPanel::requestChannelValue() { m_Manager.requestChannelValue(); }
void OtherPanel::selectmutualPush() { m_Manager.SelectmutualPush(0); }

ADManager::ADManager(ClientEventManager& events, engine::GameObject* banner,
                     engine::GameObject* inter, engine::GameObject* video,
                     engine::GameObject* bigNative)
    : m_Events(events), m_Banner(banner), m_Inter(inter), m_Video(video), m_BigNative(bigNative) {
  // kEvents drives both this and the destructor, so what is registered is also removed. A new
  // event needs an entry there and a case in the handler.
  for (ClientEventType type : kEvents) m_Events.RegisterClientEventListener(type, *this);
}

// The bus was given a reference to this object, so it has to be removed before the object goes
// away.
ADManager::~ADManager() {
  for (ClientEventType type : kEvents) m_Events.UnRegisterClientEventListener(type, *this);
}

void ADManager::OnClientEventHandler(ClientEventType type, const std::vector<std::string>&) {
  // The objects are held by handle, and one whose Get() gives null is skipped, so a scene may
  // leave out a placeholder.
  auto set = [](const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.Get()) go->SetActive(active);
  };
  switch (type) {
    case ClientEventType::ShowBanner: set(m_Banner, true); break;
    // The banner is the only placeholder hidden here. The others are only switched on, so hiding
    // them is up to other code.
    case ClientEventType::HideBanner: set(m_Banner, false); break;
    case ClientEventType::ShowInter: set(m_Inter, true); break;
    case ClientEventType::ShowVideo: set(m_Video, true); break;
    case ClientEventType::ShowBigNative: set(m_BigNative, true); break;
    default: break;
  }
}

}  // namespace platform
