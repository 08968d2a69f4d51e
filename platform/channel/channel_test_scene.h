#pragma once
// A developer scene for trying the channel bridge by hand, apart from the game: three panels
// whose buttons call SDKManager and the bridge directly (bypassing the facade) and log what
// the channel answers, and ADManager, which shows placeholders for adverts announced on the
// client-event bus. Each panel method is one button; the scene lays them out.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "platform/channel/client_events.h"

namespace engine {
class GameObject;
}

namespace platform {

class SDKManager;
struct U8SDKInterface;

class AdsPanel {
 public:
  AdsPanel(SDKManager& manager, U8SDKInterface& slots) : m_Manager(manager), m_Slots(slots) {}
  void ShowBannerAD();
  void HideBannerAD();
  void GetInterFlag();
  void ShowInterAD();
  void GetRewardADFlag();
  void ShowRewardAD();
  void GetBigNativeAD();
  void ShowBigNativeAD();
  void GetHiddenVideoFlag();
  void ShowHiddenVideo();

 private:
  void ListenToVideo();
  SDKManager& m_Manager;
  U8SDKInterface& m_Slots;
};

class PayPanel {
 public:
  // Sets the bridge's payment and gift listeners.
  PayPanel(SDKManager& manager, U8SDKInterface& slots);
  void PayCoin1();
  void PayCoin5();
  void ResertButton();
  // Sends the input's gift code, when there is one.
  void ExchangeButton();

  std::string GetGiftInputField;
  int CoinCount = 0;
  // The text shown in CoinSum.
  std::string CoinSum = "0";

 private:
  void Show();
  SDKManager& m_Manager;
};

class OtherPanel {
 public:
  OtherPanel(SDKManager& manager, U8SDKInterface& slots) : m_Manager(manager), m_Slots(slots) {}
  void getQueryGameDateURL();
  void setGameArchive();
  void getGameArchive();
  void clearGameArchive();
  void UmCustomEvent();
  void UmCustomEvents();
  void getBlockedWords();
  void requestChannelValue();
  void selectmutualPush();

 private:
  void ListenToArchive();
  SDKManager& m_Manager;
  U8SDKInterface& m_Slots;
};

class ADManager final : public IClientEventListener {
 public:
  ADManager(ClientEventManager& events, engine::GameObject* banner, engine::GameObject* inter,
            engine::GameObject* video, engine::GameObject* bigNative);
  ~ADManager() override;
  ADManager(const ADManager&) = delete;
  ADManager& operator=(const ADManager&) = delete;
  void OnClientEventHandler(ClientEventType type, const std::vector<std::string>& param) override;

 private:
  static constexpr ClientEventType kEvents[] = {ClientEventType::ShowBanner, ClientEventType::HideBanner,
                                                ClientEventType::ShowInter, ClientEventType::ShowVideo,
                                                ClientEventType::ShowBigNative};
  ClientEventManager& m_Events;
  engine::Handle<engine::GameObject> m_Banner, m_Inter, m_Video, m_BigNative;
};

}  // namespace platform
