#pragma once
// The one entry point to the distribution channel's SDK. YavixSdk hides which channel the
// build runs on: it builds the Android channel adapter TrazSdkInstance at its first use, and
// every operation forwards to the adapter, answers a fixed value, or does nothing. It also
// owns the dot-event wrapper ShuShu, the device-side cloud archive, the HTTP client and the
// toast.
//
// One facade lives for the whole process (the composition root owns it), so the channel's
// login state survives a reload of the boot scene.
//
// Rewarded videos are one request at a time: the callbacks of a request are answered once and
// then forgotten. A request that replaces one still pending answers the older requester false;
// an answer with no pending request (a duplicate or a late one) grants nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "platform/channel/yavix_types.h"

namespace platform {

class CustomToast;
class LocalHostCloudArchiveServer;
class SDKManager;
class U8SDKCallback;
class YavixNetwork;
struct U8SDKInterface;

// The dot event as the channel receives it: {"eventName", "data", "level"}, keys in this order.
class ReportDataCreator {
 public:
  std::string CreateReportJson(const std::string& eventName, const std::string& fieldName,
                               const DotValue& value, EventLevel level);
  std::string CreateReportJson(const std::string& eventName, const std::vector<DotValue>& values,
                               EventLevel level);
  // The data object alone.
  std::string CreateDataReportJson(const std::string& fieldName, const DotValue& value);
  std::string CreateDataReportJson(const std::vector<DotValue>& values);

  // Pairs of a flat list; a trailing odd element is ignored, a repeated name replaces.
  static nlohmann::ordered_json Data(const std::vector<DotValue>& values);
  static nlohmann::ordered_json Json(const DotValue& value);
};

struct DotEvent {
  std::string eventName;
  nlohmann::ordered_json data;  // the keys and values
  int level = 0;
};

// The Android channel adapter over the bridge's SDKManager.
class TrazSdkInstance {
 public:
  using PayResult = std::function<void(bool success, const std::string& productId,
                                       const std::string& orderId)>;
  using GiftResult =
      std::function<void(bool success, int count, const std::string& productName)>;

  TrazSdkInstance(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager)
      : m_Slots(slots), m_Receiver(receiver), m_SdkManager(sdkManager) {}

  // Stores the result callbacks and assigns the bridge's listener slots.
  void InitializeSdk(std::function<void(bool)> videoCallback, PayResult payResult,
                     GiftResult giftResult);
  // Replaces the pending handlers and asks the channel to log in. When the player is logged in
  // already, success is reported at once: the channel's guard swallows the request and no
  // answer would ever come.
  void Login(std::function<void()> success, std::function<void()> fail);
  // Logged out, the payment fails to its caller at once; no login is started.
  void Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  void Gift(const std::string& code);
  // False when the channel had no video to show (no answer will come).
  bool ShowVideo();
  bool GetVideoFlag();
  bool GetIntersFlag();
  void ShowInters();
  void ShowBanner(BannerType type);
  void HideBanner();
  bool GetBigNativeFlag();
  void ShowBigNative();
  void HideBigNative();
  void Exit();
  bool IsSupportExit();
  ChannelName GetChannelName();
  bool HasGameCounsel();
  // Pairs of (key, value); an empty or odd list is ignored.
  void SetUserProperty(const std::vector<DotValue>& data);
  void ShowFloatIcon(float x, float y);
  void HideFloatIcon();
  void OpenMoreGame();
  void ShuShuDotEvent(const std::string& eventName, const std::string& field,
                      const DotValue& value, EventLevel level);
  void ShuShuDotEvent(const std::string& eventName, const std::vector<DotValue>& values,
                      EventLevel level);

 private:
  void ReportLogin(bool success);
  void OnLogout();

  U8SDKInterface& m_Slots;
  U8SDKCallback& m_Receiver;
  SDKManager& m_SdkManager;
  ReportDataCreator m_Creator;
  std::function<void(bool)> m_VideoCallback;
  PayResult m_PayCallback;
  GiftResult m_GiftCallback;
  std::function<void()> m_LoginSuccess;
  std::function<void()> m_LoginFail;
};

// The dot-event wrapper over the adapter. An empty text value is sent as the number 1 at
// level 0.
class ShuShu {
 public:
  explicit ShuShu(TrazSdkInstance* caller) : Caller(caller) {}
  void DotEvent(const std::string& eventName, const std::string& field, const DotValue& value,
                EventLevel level);
  void DotEvent(const std::string& eventName, const std::vector<DotValue>& values,
                EventLevel level);
  TrazSdkInstance* Caller;
};

class YavixSdk {
 public:
  YavixSdk(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager,
           CustomToast* toast = nullptr, LocalHostCloudArchiveServer* archive = nullptr,
           YavixNetwork* network = nullptr);
  ~YavixSdk();

  // Raised after every completed rewarded video, after the requester's own success action.
  engine::Event<void()> OnVideoRewardSuccessEvent;

  bool IsEnable() const { return AppConfig::SDK_ON; }
  AppChannel Channel() const { return AppChannel::Traz; }

  // The channel needs no separate initialisation: success at once.
  void InitSdk(const std::function<void()>& success, const std::function<void()>& fail);
  void Login(std::function<void()> success, std::function<void()> fail);

  // Adverts.
  void ShowVideo(const std::string& sceneName, std::function<void()> success,
                 std::function<void()> fail);
  bool HasVideo();
  // The adapter's answer to the pending request.
  void OnRewardVideoCallBack(bool success);
  bool HasVideoRequest() const { return static_cast<bool>(m_VideoSuccess || m_VideoFail); }
  bool HasInters();
  void ShowInters(const std::string& sceneName, std::function<void()> onClose);
  void OnIntersCallBack(CallBackCode code, const std::string& data);
  void ShowBanner(BannerType type);
  void HideBanner();
  bool HasBigNative();
  void ShowBigNative();
  void HideBigNative();
  void ShowFloatIconAd(float x, float y);
  void HideFloatIcon();
  // A pivot outside 0..8 throws std::invalid_argument "未处理的类型:<value>".
  void ShowCustomAdPos(const std::string& name, int pivot, float x, float y);

  // Exit and channel information.
  bool HasExit();
  void Exit();
  ChannelName GetChannelName();
  bool HasGameCounsel();
  bool IsSeaApp() { return GetChannelName() == ChannelName::HuaWei_Sea; }
  bool HasMoreGame() { return GetChannelName() == ChannelName::Oppo; }
  void OpenMoreGame();
  // "1.0.0.230802_a<channel>_r", the channel asked again on every call.
  std::string GetVersionCode();
  void OpenCustomerService(const std::function<void()>& success,
                           const std::function<void()>& fail);
  void CreateShortcut(const std::function<void()>& success, const std::function<void()>& fail);
  void RequestRemoteConfig(const std::function<void(const std::string&)>& complete, int timeOut);

  // Payments and gifts: the channel's answers reach the result receivers, which only log.
  void Pay(int price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  void Gift(const std::string& giftCode);
  bool CanGift() const { return AppConfig::SDK_ON; }

  // User properties and dot events; all do nothing until the adapter is built.
  void SetUserProperty(const std::vector<DotValue>& data);
  void SetUserProperty(const KVItems& items);
  void DotEvent(const std::string& eventName, const std::string& field, const DotValue& value,
                EventLevel level = EventLevel::Level_0);
  // Keys and values alternate; level 0.
  void DoEventMultiple(const std::string& eventName, const std::vector<DotValue>& keyValues);
  void DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                const std::vector<DotValue>& keyValues);
  void DoEventMultiple(const std::string& eventName, const KVItems& items, EventLevel level);

  // Toasts: the toast's instance number.
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration);

  // The services of the channel layer that do not go through the channel SDK: HTTP, the
  // device-side cloud archive, network time and place. Without their service (a tool or test
  // that built the facade alone) the calls log and answer nothing.
  void HttpGet(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
               std::function<void(const std::string&)> fail,
               const std::vector<std::pair<std::string, std::string>>& header = {},
               int timeOut = 0);
  void HttpPost(const std::string& url, const std::string& data,
                std::function<void(const HttpPostSuccessResult&)> success,
                std::function<void(const std::string&)> fail,
                const std::vector<std::pair<std::string, std::string>>& header = {},
                int timeOut = 0);
  static std::string GetUrl(const std::string& url);
  static std::int64_t TimeStampNow();
  // Throws std::invalid_argument for a version below 1 or content over 64512 UTF-16 bytes.
  void CloudArchive_SetData(const std::string& key, std::int64_t version,
                            const std::string& content);
  void CloudArchive_GetData(const std::string& key,
                            const std::function<void(const CloudArchiveGetDateResult&)>& success,
                            const std::function<void(const std::string&)>& fail);
  void CloudArchive_GetKeys(const std::function<void(const CloudArchiveGetKeysResult&)>& success,
                            const std::function<void(const std::string&)>& fail);
  void CloudArchive_UploadSync();
  void GetNTP(std::function<void(std::int64_t)> success,
              std::function<void(const std::string&)> fail);
  void GetIp(std::function<void(const std::string&)> success,
             std::function<void(const std::string&)> fail);
  void GetArea(std::function<void(const AreaData&)> success,
               std::function<void(const std::string&)> fail);
  bool UseLocalHostCloudArchiveServer() const { return true; }
  LocalHostCloudArchiveServer* CloudArchive() const { return m_Archive; }
  YavixNetwork* Network() const { return m_Network; }

  // The dot events sent, in order (the channel's analytics receive them; here they are logged).
  const std::vector<platform::DotEvent>& SentEvents() const { return m_SentEvents; }
  bool HasAdapter() const { return m_Adapter != nullptr; }
  TrazSdkInstance& Adapter();

  static std::vector<DotValue> Flatten(const KVItems& items);

 private:
  void Init();
  void Record(const std::string& eventName, const nlohmann::ordered_json& data, EventLevel level);

  U8SDKInterface& m_Slots;
  U8SDKCallback& m_Receiver;
  SDKManager& m_SdkManager;
  CustomToast* m_Toast;
  LocalHostCloudArchiveServer* m_Archive;
  YavixNetwork* m_Network;
  std::unique_ptr<TrazSdkInstance> m_Adapter;
  std::unique_ptr<ShuShu> m_ShuShu;
  std::function<void()> m_VideoSuccess;
  std::function<void()> m_VideoFail;
  std::function<void()> m_IntersClose;
  std::vector<platform::DotEvent> m_SentEvents;
  bool m_Initialised = false;
};

}  // namespace platform
