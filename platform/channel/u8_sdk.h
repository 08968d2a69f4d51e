#pragma once
// The native bridge to the Android channel SDK. Four layers, from the game towards Java:
//
//   TrazSdkInstance (yavix_sdk.h)  the channel adapter, pending callbacks
//   SDKManager                     forwarding, with its guards (logged in, advert ready)
//   SDKInterfaceAndroid            the bridge operations: one command method with numeric codes
//                                  (U8SDK::SendAndroid) and a few getters, on the Java side
//   U8SDKCallback ("TrazReceive")  decodes the Java side's messages {"type": code, "msg": text}
//                                  and calls the listener slots of U8SDKInterface
//
// Each slot holds one listener: a later assignment wins, so the order in which components
// install their listeners matters. Messages are built and read with the JSON library; a
// message that cannot be read is dropped with a log line.
//
// On the desktop the Java side is DesktopNativeBridge (desktop_native_bridge.h), a stand-in of
// ours that answers every command as the channel does, with scripted replies for tests.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class ClientEventManager;

namespace U8SDK {
// Commands to the Java side.
enum class SendAndroid : int {
  InitSDK = 0,
  Login = 1,
  Pay = 2,
  ShowInterVideo = 3,
  BannerAD = 4,
  ShowRewardedVideo = 5,
  Gift = 6,
  payOK = 7,
  Exit = 8,
  ShowSplash = 11,
  queryGameData = 12,
  OpenMoment = 13,
  HideBanner = 14,
  getBigNativeFlag = 15,
  hideBigNative = 16,
  checkBigNative = 17,
  OpenMoreGame = 18,
  showBigNative = 19,
  UmCustomEvent = 20,
  UmCustomEvents = 21,
  switchAccount = 22,
  onLogout = 23,
  UmRegisterEvent = 24,
  setGameArchive = 25,
  getGameArchive = 26,
  showNativeInters = 27,
  setVibrator = 28,
  requestChannelValue = 29,
  getBlockedWords = 30,
  ClearGameArchive = 31,
  showHiddenVideo = 32,
  callSpecialFinc = 33,
  ShowFloatIcon = 34,
  HideFloatIcon = 35,
  ReportEvent = 36,
  SelectmutualPush = 37,
  setUserProperty = 38,
};
// Answers from the Java side.
enum class FromAndroid : int {
  InitSDKSuccessful = 0,
  InitSDKFail = 1,
  LoginSuccess = 2,
  LoginFail = 3,
  Exit = 4,
  PayResult = 5,
  onRedeemResult = 6,
  onResult = 7,
  onResourceResult = 8,
  LogOut = 9,
  onSwitchAccount = 10,
  GameArchive = 12,
  OnSelectResult = 13,
};
}  // namespace U8SDK

// The bridge's listener slots.
struct U8SDKInterface {
  std::function<void()> OnInitSDKSuccessful;
  std::function<void()> OnInitSDKFail;
  std::function<void()> OnLoginSuccess;
  std::function<void()> OnLoginFail;
  std::function<void()> OnLoginOut;
  std::function<void()> OnSwitchAccount;
  std::function<void(const std::string& code)> OnRewardVideo;
  std::function<void(int propNumber, const std::string& propType, const std::string& msg)>
      OnRedeemResult;
  std::function<void(int code, const std::string& productId, const std::string& orderId)>
      OnPayResult;
  std::function<void(const std::string& msg)> OnResourceResult;
  std::function<void(const std::string& msg)> OnGameArchiveResult;
  std::function<void(bool reqSuccess, bool isContain)> OnBlockedWordsResult;
};

// The Java side of the bridge: the activity's command method, its getters and "ReportEvent".
// A Java call that fails throws; SDKInterfaceAndroid turns that into a log line.
class INativeBridge {
 public:
  virtual ~INativeBridge() = default;
  virtual void Command(int code, const std::string& msg) = 0;
  virtual bool CallBool(const std::string& method) = 0;
  virtual int CallInt(const std::string& method) = 0;
  virtual void ReportEvent(const std::string& json) = 0;
};

// The receiver of the Java side's messages ("TrazReceive").
class U8SDKCallback {
 public:
  explicit U8SDKCallback(U8SDKInterface& slots) : m_Slots(slots) {}

  // The player is logged in to the channel.
  bool IsLogin = false;
  // The channel user id of the last login.
  std::string GetUid;

  // The message "recieveMessageFromAndroid": {"type": code as a number or text, "msg": text}.
  void recieveMessageFromAndroid(const std::string& message);
  // One decoded answer.
  void OnMessage(int type, const std::string& msg);
  // Messages dropped because they could not be read.
  int DroppedMessages() const { return m_Dropped; }

 private:
  void Drop(const std::string& why, const std::string& message);

  U8SDKInterface& m_Slots;
  int m_Dropped = 0;
};

// The bridge operations over the Java side. Every call catches a failure of the Java side,
// logs it as an error and answers the result type's default (false, 0, nothing).
class SDKInterfaceAndroid {
 public:
  explicit SDKInterfaceAndroid(INativeBridge& java) : m_Java(java) {}

  void Login() { Send(U8SDK::SendAndroid::Login, ""); }
  void SwitchAccount() { Send(U8SDK::SendAndroid::switchAccount, ""); }
  void Logout() { Send(U8SDK::SendAndroid::onLogout, ""); }
  void ShowBanner(const std::string& msg) { Send(U8SDK::SendAndroid::BannerAD, msg); }
  void HideBanner() { Send(U8SDK::SendAndroid::HideBanner, ""); }
  void ShowSplash() { Send(U8SDK::SendAndroid::ShowSplash, ""); }
  bool getIntersFlag() { return Bool("getIntersFlag"); }
  void ShowInters() { Send(U8SDK::SendAndroid::ShowInterVideo, ""); }
  bool getVideoFlag() { return Bool("getVideoFlag"); }
  void ShowReward() { Send(U8SDK::SendAndroid::ShowRewardedVideo, ""); }
  bool getBigNativeFlag() { return Bool("getBigNativeFlag"); }
  void showBigNative() { Send(U8SDK::SendAndroid::showBigNative, ""); }
  void hideBigNative() { Send(U8SDK::SendAndroid::hideBigNative, ""); }
  void checkBigNative() { Send(U8SDK::SendAndroid::checkBigNative, ""); }
  bool getHiddenVideoFlag() { return Bool("getHiddenVideoFlag"); }
  void ShowHiddenVideo() { Send(U8SDK::SendAndroid::showHiddenVideo, ""); }
  // {"Price", "ProductId", "ProductName", "ProductDesc"}, in this order.
  void Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  void SetPropDeliveredComplete(const std::string& orderId) {
    Send(U8SDK::SendAndroid::payOK, orderId);
  }
  void Gift(const std::string& msg) { Send(U8SDK::SendAndroid::Gift, msg); }
  bool isSupportExit() { return Bool("isSupportExit"); }
  void Exit() { Send(U8SDK::SendAndroid::Exit, ""); }
  void queryGameData(const std::string& url) { Send(U8SDK::SendAndroid::queryGameData, url); }
  void setGameArchive(const std::string& version, const std::string& archive) {
    Send(U8SDK::SendAndroid::setGameArchive, version + "_" + archive);
  }
  void getGameArchive(const std::string& version) {
    Send(U8SDK::SendAndroid::getGameArchive, version);
  }
  void ClearGameArchive(const std::string& version) {
    Send(U8SDK::SendAndroid::ClearGameArchive, version);
  }
  void Openforum() { Send(U8SDK::SendAndroid::OpenMoment, ""); }
  void OpenMoreGame() { Send(U8SDK::SendAndroid::OpenMoreGame, ""); }
  void UmCustomEvent(const std::string& event) { Send(U8SDK::SendAndroid::UmCustomEvent, event); }
  void UmCustomEvents(const std::string& key, const std::string& value) {
    Send(U8SDK::SendAndroid::UmCustomEvents, key + " " + value);
  }
  void UmRegisterEvent(const std::string& event) {
    Send(U8SDK::SendAndroid::UmRegisterEvent, event);
  }
  void getBlockedWords(const std::string& words) {
    Send(U8SDK::SendAndroid::getBlockedWords, words);
  }
  int requestChannelValue();
  // {"PosX", "PosY"} as numbers.
  void ShowFloatIcon(float posX, float posY);
  void HideFloatIcon() { Send(U8SDK::SendAndroid::HideFloatIcon, ""); }
  void ReportEvent(const std::string& event) { Send(U8SDK::SendAndroid::ReportEvent, event); }
  void SelectmutualPush(int pushStyle) {
    Send(U8SDK::SendAndroid::SelectmutualPush, std::to_string(pushStyle));
  }
  void setUserProperty(const std::string& text) {
    Send(U8SDK::SendAndroid::setUserProperty, text);
  }
  // The dot-event road: the Java method "ReportEvent" with the event's JSON, not code 36.
  void CallReportEvent(const std::string& json);

 private:
  void Send(U8SDK::SendAndroid command, const std::string& msg);
  bool Bool(const char* method);

  INativeBridge& m_Java;
};

// Forwards to the bridge, with its guards.
class SDKManager {
 public:
  SDKManager(SDKInterfaceAndroid& bridge, U8SDKCallback& receiver)
      : m_Bridge(bridge), m_Receiver(receiver) {}

  // Does nothing but log when the player is logged in already.
  void Login();
  void switchAccount() { m_Bridge.SwitchAccount(); }
  void Logout() { m_Bridge.Logout(); }
  void ShowBanner(const std::string& msg) { m_Bridge.ShowBanner(msg); }
  void HidenBanner() { m_Bridge.HideBanner(); }
  void ShowSplash() { m_Bridge.ShowSplash(); }
  void GetGift(const std::string& code) { m_Bridge.Gift(code); }
  void SetPropDeliveredComplete(const std::string& orderId) {
    m_Bridge.SetPropDeliveredComplete(orderId);
  }
  void QueryGameDate(const std::string& url) { m_Bridge.queryGameData(url); }
  void setGameArchive(const std::string& version, const std::string& archive) {
    m_Bridge.setGameArchive(version, archive);
  }
  void getGameArchive(const std::string& version) { m_Bridge.getGameArchive(version); }
  void ClearGameArchive(const std::string& version) { m_Bridge.ClearGameArchive(version); }
  void UmCustomEvent(const std::string& event) { m_Bridge.UmCustomEvent(event); }
  void UmCustomEvents(const std::string& key, const std::string& value) {
    m_Bridge.UmCustomEvents(key, value);
  }
  int requestChannelValue() { return m_Bridge.requestChannelValue(); }
  void ShowFloatIcon(float posX, float posY) { m_Bridge.ShowFloatIcon(posX, posY); }
  void setReportEvent(const std::string& data) { m_Bridge.ReportEvent(data); }
  void SelectmutualPush(int style) { m_Bridge.SelectmutualPush(style); }
  void setUserProperty(const std::string& text) { m_Bridge.setUserProperty(text); }
  void Exit() { m_Bridge.Exit(); }
  bool IsInterFlag() { return m_Bridge.getIntersFlag(); }
  bool IsVideoFlag() { return m_Bridge.getVideoFlag(); }
  // Only when an interstitial is ready.
  void ShowInters();
  // Only when a video is ready; false when none was asked for.
  bool ShowReward();
  bool ShowHiddenVideo();
  // Only when a big native advert is ready.
  void ShowBigNative();
  // The payment goes to the channel only while logged in. Logged out it is refused (false,
  // logged): the caller reports the failure, no login is started behind its back.
  bool Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  // "default" in place of an empty text.
  void getBlockedWords(const std::string& words);

  const std::string& GetUid() const { return m_Receiver.GetUid; }
  SDKInterfaceAndroid& Bridge() { return m_Bridge; }
  // The client-event bus told that the game returns (ReturnGame) before a video is shown.
  void SetClientEvents(ClientEventManager* events) { m_Events = events; }

 private:
  SDKInterfaceAndroid& m_Bridge;
  U8SDKCallback& m_Receiver;
  ClientEventManager* m_Events = nullptr;
};

}  // namespace platform
