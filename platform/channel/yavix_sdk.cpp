/*
 * Carries game requests to the channel's SDK manager and brings the channel's answers back to the
 * handlers of the requester. A call on the facade runs Init on first need, which builds the
 * adapter and hooks its lambdas into the shared listener slots; an answer then travels from slot
 * to adapter to facade. Login, video and interstitial handlers are kept as pending state and are
 * cleared before they run, so one answer is delivered once. Dot events take a side path: they are
 * recorded locally, then turned into ordered JSON for the bridge. HTTP, network time and archive
 * calls bypass the adapter and need only their own service.
 */
#include "platform/channel/yavix_sdk.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/json/json.h"
#include "engine/json/utf8.h"
#include "engine/log/log.h"
#include "platform/channel/cloud_archive.h"
#include "platform/channel/custom_toast.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_network.h"

namespace platform {

namespace {

// Writes compact JSON on a single line. The replace handler turns invalid UTF-8 into the
// replacement character; with the library's default strict handler, one bad byte in a player's
// text would throw and lose the whole report.
std::string Dump(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Gives the value as plain text, which Data and SetUserProperty use for keys. A whole number 7
// becomes "7" and a bool becomes "True" or "False" with a capital, unlike the JSON literals that
// Json produces for values.
std::string DotValue::Text() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  const double number = std::get<double>(value);
  // A float is held widened to double, so it is narrowed again before formatting: 0.1f gives
  // "0.1", while formatting the double would show the widening digits.
  return isFloat ? fmt::format("{}", static_cast<float>(number)) : fmt::format("{}", number);
}

// Keeps the type of the value in the JSON: text stays a string, 3 stays a number and true stays a
// literal. The final std::get relies on double being the one alternative left after the three
// tests.
nlohmann::ordered_json ReportDataCreator::Json(const DotValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.value)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&value.value)) return *whole;
  if (const auto* flag = std::get_if<bool>(&value.value)) return *flag;
  const double number = std::get<double>(value.value);
  // A float is written as its own shortest text (0.1f as 0.1, not 0.10000000149011612).
  if (value.isFloat) return engine::json::FloatNumber(static_cast<float>(number));
  return number;
}

nlohmann::ordered_json ReportDataCreator::Data(const std::vector<DotValue>& values) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  // Testing i + 1 against the size, rather than i against size - 1, keeps the unsigned arithmetic
  // from wrapping on an empty list. A repeated name keeps its first position but takes the last
  // value: a, 1, b, 2, a, 3 gives {"a":3,"b":2}.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) data[values[i].Text()] = Json(values[i + 1]);
  return data;
}

// Builds the report of an event with a single field. Event "start" with field "stage" and value 3
// gives "data":{"stage":3} between the name and the level; insertion order is output order because
// the JSON type is the ordered one.
std::string ReportDataCreator::CreateReportJson(const std::string& eventName,
                                                const std::string& fieldName,
                                                const DotValue& value, EventLevel level) {
  nlohmann::ordered_json result;
  result["eventName"] = eventName;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  // A field name that is empty or only whitespace adds no entry, so "data" is still present but is
  // an empty object.
  if (fieldName.find_first_not_of(" \t\r\n") != std::string::npos) data[fieldName] = Json(value);
  result["data"] = std::move(data);
  result["level"] = static_cast<int>(level);
  return Dump(result);
}

// Same envelope as the single-field form, with "data" filled from alternating keys and values.
std::string ReportDataCreator::CreateReportJson(const std::string& eventName,
                                                const std::vector<DotValue>& values,
                                                EventLevel level) {
  nlohmann::ordered_json result;
  result["eventName"] = eventName;
  result["data"] = Data(values);
  result["level"] = static_cast<int>(level);
  return Dump(result);
}

std::string ReportDataCreator::CreateDataReportJson(const std::string& fieldName,
                                                    const DotValue& value) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  if (fieldName.find_first_not_of(" \t\r\n") != std::string::npos) data[fieldName] = Json(value);
  return Dump(data);
}

std::string ReportDataCreator::CreateDataReportJson(const std::vector<DotValue>& values) {
  return Dump(Data(values));
}

// --- TrazSdkInstance ---------------------------------------------------------------------

void TrazSdkInstance::InitializeSdk(std::function<void(bool)> videoCallback, PayResult payResult,
                                    GiftResult giftResult) {
  // The result callbacks are stored before the slots are assigned, so an answer arriving through a
  // slot finds them in place. The lambdas capture this adapter, so it has to outlive any call made
  // through those slots.
  m_VideoCallback = std::move(videoCallback);
  m_PayCallback = std::move(payResult);
  m_GiftCallback = std::move(giftResult);
  m_Slots.OnLoginSuccess = [this] {
    engine::log::Info("登录成功,进入游戏...");
    engine::log::Info("Login successful, enter the game...");
    // The flag is set before the handler runs, so a handler that calls Login again is answered at
    // once and sends no second request to the channel.
    m_Receiver.IsLogin = true;
    ReportLogin(true);
  };
  m_Slots.OnLoginFail = [this] {
    engine::log::Error("登录失败！");
    engine::log::Error("Login failed!");
    ReportLogin(false);
  };
  m_Slots.OnInitSDKSuccessful = [] {
    engine::log::Info("初始化成功，登录游戏");
    engine::log::Info("SDK Initialization succeeded. Login to the game");
  };
  m_Slots.OnInitSDKFail = [] {
    engine::log::Error("SDK初始化失败！");
    engine::log::Error("SDK initialization failed!");
  };
  m_Slots.OnSwitchAccount = [this] {
    engine::log::Error("切换账号成功！");
    engine::log::Error("Account switching succeeded");
    // Clearing the flag makes the next Login go to the channel again; a login still pending is
    // answered as a success.
    m_Receiver.IsLogin = false;
    ReportLogin(true);
  };
  m_Slots.OnLoginOut = [this] {
    engine::log::Error("登出账号成功！");
    engine::log::Error("Account logout succeeded");
    // The flag is cleared first, because OnLogout may end the application. Pending login handlers
    // are left as they are.
    m_Receiver.IsLogin = false;
    OnLogout();
  };
  m_Slots.OnRedeemResult = [this](int number, const std::string& type, const std::string& msg) {
    // The message must be exactly "success" to count as redeemed; any other text reaches the
    // callback as false, with the same count and type.
    if (m_GiftCallback) m_GiftCallback(msg == "success", number, type);
  };
  m_Slots.OnPayResult = [this](int code, const std::string& productId,
                               const std::string& orderId) {
    // Code 0 is a completed payment and code 1 a failed one, reported with an empty order id.
    // Other codes call nothing, so the payer gets no answer for them.
    if (code == 0) {
      if (m_PayCallback) m_PayCallback(true, productId, orderId);
      // The order is marked as delivered only after the callback has returned, so the product is
      // handed over before the channel is told so.
      m_SdkManager.SetPropDeliveredComplete(orderId);
    } else if (code == 1) {
      if (m_PayCallback) m_PayCallback(false, productId, "");
    }
  };
}

// The handlers are stored before the login check because ReportLogin takes them from the members.
// A second Login made while one is pending replaces the first pair, which is then never called.
void TrazSdkInstance::Login(std::function<void()> success, std::function<void()> fail) {
  m_LoginSuccess = std::move(success);
  m_LoginFail = std::move(fail);
  const ChannelName channel = GetChannelName();
  if (m_Receiver.IsLogin) {
    ReportLogin(true);
    return;
  }
  m_SdkManager.Login();
  // On this channel the login counts as done as soon as it has been requested. If a success answer
  // still arrives later, ReportLogin finds no handlers and does nothing.
  if (channel == ChannelName::MoMoYu_Unite) {
    m_Receiver.IsLogin = true;
    ReportLogin(true);
  }
}

// Answers the pending login once. With no login pending it has no effect, so repeated channel
// answers are harmless here.
void TrazSdkInstance::ReportLogin(bool success) {
  auto onSuccess = std::move(m_LoginSuccess);
  auto onFail = std::move(m_LoginFail);
  // The members are cleared before either handler runs: a moved-from std::function has no
  // guaranteed state, and a handler that calls Login again must not have its new pair wiped
  // afterwards.
  m_LoginSuccess = nullptr;
  m_LoginFail = nullptr;
  if (success) {
    if (onSuccess) onSuccess();
  } else if (onFail) {
    onFail();
  }
}

void TrazSdkInstance::OnLogout() {
  const ChannelName channel = GetChannelName();
  // A channel logout closes the game only on these two channels, and only if the bridge supports
  // exit; elsewhere the game keeps running logged out.
  if ((channel == ChannelName::_4399_AD || channel == ChannelName::_4399) && IsSupportExit()) {
    Exit();
    engine::log::Info("Channel logout on channel {}: the application quits",
                      static_cast<int>(channel));
  }
}

void TrazSdkInstance::Pay(int price, const std::string& productId, const std::string& productName,
                          const std::string& productDesc) {
  // A false return means the request was not accepted and no answer will follow, so the failure is
  // reported here. After a true return the outcome comes through OnPayResult.
  if (!m_SdkManager.Pay(price, productId, productName, productDesc)) {
    if (m_PayCallback) m_PayCallback(false, productId, "");
  }
}

void TrazSdkInstance::Gift(const std::string& code) { m_SdkManager.GetGift(code); }

bool TrazSdkInstance::ShowVideo() {
  // The slot is filled before the video is requested, so an answer given during ShowReward is not
  // missed. Only the code "1" earns the reward; any other code is passed on as not watched.
  m_Slots.OnRewardVideo = [this](const std::string& code) {
    if (m_VideoCallback) m_VideoCallback(code == "1");
  };
  return m_SdkManager.ShowReward();
}

bool TrazSdkInstance::GetVideoFlag() { return m_SdkManager.IsVideoFlag(); }
bool TrazSdkInstance::GetIntersFlag() { return m_SdkManager.IsInterFlag(); }
void TrazSdkInstance::ShowInters() { m_SdkManager.ShowInters(); }
void TrazSdkInstance::ShowBanner(BannerType type) {
  // The manager takes the banner type as text, so the enum's number is sent in decimal digits.
  m_SdkManager.ShowBanner(std::to_string(static_cast<int>(type)));
}
void TrazSdkInstance::HideBanner() { m_SdkManager.HidenBanner(); }
bool TrazSdkInstance::GetBigNativeFlag() { return m_SdkManager.Bridge().getBigNativeFlag(); }
void TrazSdkInstance::ShowBigNative() { m_SdkManager.ShowBigNative(); }
void TrazSdkInstance::HideBigNative() { m_SdkManager.Bridge().hideBigNative(); }
void TrazSdkInstance::Exit() { m_SdkManager.Exit(); }
bool TrazSdkInstance::IsSupportExit() { return m_SdkManager.Bridge().isSupportExit(); }
// Asks the manager on each call and casts the number without a range check, so a value with no
// enumerator passes through unchanged.
ChannelName TrazSdkInstance::GetChannelName() {
  return static_cast<ChannelName>(m_SdkManager.requestChannelValue());
}
bool TrazSdkInstance::HasGameCounsel() {
  const ChannelName channel = GetChannelName();
  return channel != ChannelName::HuaWei_Sea && channel != ChannelName::Honor_Sea;
}
void TrazSdkInstance::ShowFloatIcon(float x, float y) { m_SdkManager.ShowFloatIcon(x, y); }
void TrazSdkInstance::HideFloatIcon() { m_SdkManager.Bridge().HideFloatIcon(); }
void TrazSdkInstance::OpenMoreGame() { m_SdkManager.Bridge().OpenMoreGame(); }

void TrazSdkInstance::SetUserProperty(const std::vector<DotValue>& data) {
  // An odd list would leave a key without a value, so the whole list is dropped, unlike Data,
  // which ignores just the trailing element.
  if (data.empty() || data.size() % 2 != 0) return;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const DotValue& value = data[i + 1];
    // Floating values bypass Json here and are written as plain doubles: 0.1f goes out as
    // 0.10000000149011612, where an event would carry 0.1.
    json[data[i].Text()] = std::holds_alternative<double>(value.value)
                               ? nlohmann::ordered_json(std::get<double>(value.value))
                               : ReportDataCreator::Json(value);
  }
  m_SdkManager.setUserProperty(Dump(json));
}

void TrazSdkInstance::ShuShuDotEvent(const std::string& eventName, const std::string& field,
                                     const DotValue& value, EventLevel level) {
  m_SdkManager.Bridge().CallReportEvent(m_Creator.CreateReportJson(eventName, field, value, level));
}

void TrazSdkInstance::ShuShuDotEvent(const std::string& eventName,
                                     const std::vector<DotValue>& values, EventLevel level) {
  m_SdkManager.Bridge().CallReportEvent(m_Creator.CreateReportJson(eventName, values, level));
}

// --- ShuShu ------------------------------------------------------------------------------

void ShuShu::DotEvent(const std::string& eventName, const std::string& field,
                      const DotValue& value, EventLevel level) {
  if (!Caller) return;
  const auto* text = std::get_if<std::string>(&value.value);
  // The caller's level is dropped along with the empty text. YavixSdk::DotEvent makes the same
  // substitution for its own record, so the two must change together.
  if (text && text->empty()) {
    Caller->ShuShuDotEvent(eventName, field, DotValue(1), EventLevel::Level_0);
    return;
  }
  Caller->ShuShuDotEvent(eventName, field, value, level);
}

// Lists are forwarded untouched: an empty text inside one stays empty and the level is kept.
void ShuShu::DotEvent(const std::string& eventName, const std::vector<DotValue>& values,
                      EventLevel level) {
  if (Caller) Caller->ShuShuDotEvent(eventName, values, level);
}

// --- YavixSdk ----------------------------------------------------------------------------

YavixSdk::YavixSdk(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager,
                   CustomToast* toast, LocalHostCloudArchiveServer* archive, YavixNetwork* network)
    : m_Slots(slots),
      m_Receiver(receiver),
      m_SdkManager(sdkManager),
      m_Toast(toast),
      m_Archive(archive),
      m_Network(network) {}

YavixSdk::~YavixSdk() = default;

// Runs its body once, on the first call that needs it. The flag is set before any work, so a
// nested call returns at once and does not build a second adapter.
void YavixSdk::Init() {
  if (m_Initialised) return;
  m_Initialised = true;
  // The archive does not depend on the channel SDK, so it starts even when SDK_ON is off.
  if (m_Archive) m_Archive->StartServer(30);
  if (!AppConfig::SDK_ON) return;
  m_Adapter = std::make_unique<TrazSdkInstance>(m_Slots, m_Receiver, m_SdkManager);
  m_Adapter->InitializeSdk(
      [this](bool success) { OnRewardVideoCallBack(success); },
      [](bool success, const std::string& productId, const std::string&) {
        if (success) engine::log::Info("支付成功：{}", engine::json::EscapeForLog(productId));
      },
      [](bool, int, const std::string&) {});
  // The wrapper keeps a raw pointer to the adapter, so the adapter is built first; the member
  // order in the class also destroys the wrapper before it.
  m_ShuShu = std::make_unique<ShuShu>(m_Adapter.get());
}

// Builds the adapter on demand. One exists only with SDK_ON, which is why the Has... queries and
// GetChannelName test that switch before coming here.
TrazSdkInstance& YavixSdk::Adapter() {
  Init();
  return *m_Adapter;
}

void YavixSdk::InitSdk(const std::function<void()>& success, const std::function<void()>&) {
  Init();
  if (success) success();
}

void YavixSdk::Login(std::function<void()> success, std::function<void()> fail) {
  Adapter().Login(std::move(success), std::move(fail));
}

void YavixSdk::ShowVideo(const std::string&, std::function<void()> success,
                         std::function<void()> fail) {
  // With the SDK off the reward is granted straight away, which matches HasVideo answering true.
  // OnVideoRewardSuccessEvent is not raised on this path.
  if (!AppConfig::SDK_ON) {
    if (success) success();
    return;
  }
  // The older requester hears that its video will not come.
  std::function<void()> replaced = std::move(m_VideoFail);
  const bool hadRequest = HasVideoRequest();
  // The new handlers are in place before the adapter is asked, so an answer given inside
  // Adapter().ShowVideo finds its request and is not discarded.
  m_VideoSuccess = std::move(success);
  m_VideoFail = std::move(fail);
  if (hadRequest) {
    engine::log::Warning("A rewarded video was asked for while another was pending; the first "
                         "requester is answered not watched");
    if (replaced) replaced();
  }
  if (!Adapter().ShowVideo()) {
    // No video after all (the flag changed since HasVideo): nothing will answer, so answer now.
    OnRewardVideoCallBack(false);
  }
}

bool YavixSdk::HasVideo() { return AppConfig::SDK_ON ? Adapter().GetVideoFlag() : true; }

// Answers the pending video request. A request counts as pending while at least one of its two
// handlers is set.
void YavixSdk::OnRewardVideoCallBack(bool success) {
  if (!HasVideoRequest()) {
    engine::log::Warning("A rewarded-video answer came with no request pending: it grants nothing");
    return;
  }
  std::function<void()> onSuccess = std::move(m_VideoSuccess);
  std::function<void()> onFail = std::move(m_VideoFail);
  // Cleared before the handlers run, so a handler may start the next video without its new request
  // being erased, and a duplicate answer finds nothing to grant.
  m_VideoSuccess = nullptr;
  m_VideoFail = nullptr;
  if (success) {
    if (onSuccess) onSuccess();
    OnVideoRewardSuccessEvent.Invoke();
  } else if (onFail) {
    onFail();
  }
}

// The switch is tested first, so with the SDK off the answer is false and no adapter is asked for.
bool YavixSdk::HasInters() { return AppConfig::SDK_ON && Adapter().GetIntersFlag(); }

// The close handler waits until OnIntersCallBack receives IntersOnClose. A second call before that
// replaces the earlier handler without running it.
void YavixSdk::ShowInters(const std::string&, std::function<void()> onClose) {
  m_IntersClose = std::move(onClose);
  Adapter().ShowInters();
}

void YavixSdk::OnIntersCallBack(CallBackCode code, const std::string&) {
  // Other codes leave the handler pending, so an event earlier in the advert's life does not use
  // it up.
  if (code != CallBackCode::IntersOnClose) return;
  std::function<void()> close = std::move(m_IntersClose);
  m_IntersClose = nullptr;
  if (close) close();
}

void YavixSdk::ShowBanner(BannerType type) { Adapter().ShowBanner(type); }
void YavixSdk::HideBanner() { Adapter().HideBanner(); }
bool YavixSdk::HasBigNative() { return AppConfig::SDK_ON && Adapter().GetBigNativeFlag(); }
void YavixSdk::ShowBigNative() { Adapter().ShowBigNative(); }
void YavixSdk::HideBigNative() { Adapter().HideBigNative(); }
void YavixSdk::ShowFloatIconAd(float x, float y) { Adapter().ShowFloatIcon(x, y); }
void YavixSdk::HideFloatIcon() { Adapter().HideFloatIcon(); }

void YavixSdk::ShowCustomAdPos(const std::string&, int pivot, float, float) {
  if (pivot < 0 || pivot > 8) throw std::invalid_argument(fmt::format("未处理的类型:{}", pivot));
}

bool YavixSdk::HasExit() { return AppConfig::SDK_ON && Adapter().IsSupportExit(); }
void YavixSdk::Exit() { Adapter().Exit(); }
// Unknown stands in when the SDK is off, so GetVersionCode, IsSeaApp and HasMoreGame work without
// an adapter.
ChannelName YavixSdk::GetChannelName() {
  return AppConfig::SDK_ON ? Adapter().GetChannelName() : ChannelName::Unknown;
}
bool YavixSdk::HasGameCounsel() { return AppConfig::SDK_ON && Adapter().HasGameCounsel(); }
void YavixSdk::OpenMoreGame() { Adapter().OpenMoreGame(); }

// The channel goes in as its number: channel value 5 makes the text end in "_a5_r".
std::string YavixSdk::GetVersionCode() {
  return fmt::format("{}.{}_a{}_r", AppConfig::VERSION, AppConfig::BUILD_DATE_TIME,
                     static_cast<int>(GetChannelName()));
}

// Refuses at once, on the caller's stack; the success handler is never called.
void YavixSdk::OpenCustomerService(const std::function<void()>&,
                                   const std::function<void()>& fail) {
  if (fail) fail();
}

void YavixSdk::CreateShortcut(const std::function<void()>& success,
                              const std::function<void()>&) {
  if (!AppConfig::SDK_ON && success) success();
}

// No request is made, so the completion runs before this returns and the timeout has no effect.
void YavixSdk::RequestRemoteConfig(const std::function<void(const std::string&)>& complete, int) {
  if (complete) complete("");
}

void YavixSdk::Pay(int price, const std::string& productId, const std::string& productName,
                   const std::string& productDesc) {
  Adapter().Pay(price, productId, productName, productDesc);
}

void YavixSdk::Gift(const std::string& giftCode) { Adapter().Gift(giftCode); }

// Turns pairs into the alternating list the event methods take: (a, 1), (b, 2) becomes a, 1, b, 2.
// The result has an even length, so SetUserProperty does not reject it for its size unless there
// are no items.
std::vector<DotValue> YavixSdk::Flatten(const KVItems& items) {
  std::vector<DotValue> flat;
  flat.reserve(items.size() * 2);
  for (const auto& [key, value] : items) {
    flat.push_back(key);
    flat.push_back(value);
  }
  return flat;
}

void YavixSdk::SetUserProperty(const std::vector<DotValue>& data) {
  if (AppConfig::SDK_ON) Adapter().SetUserProperty(data);
}

void YavixSdk::SetUserProperty(const KVItems& items) { SetUserProperty(Flatten(items)); }

// Logs the event and keeps a copy. Entries are only appended, so SentEvents shows them in call
// order and holds them for the life of the facade.
void YavixSdk::Record(const std::string& eventName, const nlohmann::ordered_json& data,
                      EventLevel level) {
  engine::log::Info("Channel event \"{}\" {}", eventName, Dump(data));
  m_SentEvents.push_back({eventName, data, static_cast<int>(level)});
}

void YavixSdk::DotEvent(const std::string& eventName, const std::string& field,
                        const DotValue& value, EventLevel level) {
  // Init comes first so that an event sent before anything else still builds the wrapper. With the
  // SDK off there is no wrapper, and the event is neither recorded nor sent.
  Init();
  if (!m_ShuShu) return;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  const auto* text = std::get_if<std::string>(&value.value);
  const bool empty = text && text->empty();
  if (field.find_first_not_of(" \t\r\n") != std::string::npos) {
    // The record holds what the channel will be sent: an empty text appears as 1, at level 0.
    data[field] = empty ? nlohmann::ordered_json(1) : ReportDataCreator::Json(value);
  }
  Record(eventName, data, empty ? EventLevel::Level_0 : level);
  // The original value and level are passed, since the wrapper makes the replacement itself.
  m_ShuShu->DotEvent(eventName, field, value, level);
}

void YavixSdk::DoEventMultiple(const std::string& eventName,
                               const std::vector<DotValue>& keyValues) {
  DoEventMultipleWithLevel(eventName, EventLevel::Level_0, keyValues);
}

void YavixSdk::DoEventMultipleWithLevel(const std::string& eventName, EventLevel level,
                                        const std::vector<DotValue>& keyValues) {
  Init();
  if (!m_ShuShu) return;
  // Record and report both go through ReportDataCreator::Data, so they hold the same pairs. An
  // empty list is still an event, with empty data.
  Record(eventName, ReportDataCreator::Data(keyValues), level);
  m_ShuShu->DotEvent(eventName, keyValues, level);
}

void YavixSdk::DoEventMultiple(const std::string& eventName, const KVItems& items,
                               EventLevel level) {
  DoEventMultipleWithLevel(eventName, level, Flatten(items));
}

// With no toast service the text goes to the log and 0 is returned in place of an instance number.
int YavixSdk::ShowToast(const std::string& text, bool blocksRaycasts, float duration) {
  if (!m_Toast) {
    engine::log::Info("Toast: {}", text);
    return 0;
  }
  return m_Toast->Toast(text, blocksRaycasts, duration);
}

namespace {

// Returns void so that a void method can log and leave in one statement. Neither handler of the
// caller runs, so nothing should wait on one.
void Missing(const char* what) {
  engine::log::Error("##yavix sdk:{} asked for with no service behind the facade", what);
}

}  // namespace

void YavixSdk::HttpGet(const std::string& url,
                       std::function<void(const HttpGetSuccessResult&)> success,
                       std::function<void(const std::string&)> fail,
                       const std::vector<std::pair<std::string, std::string>>& header,
                       int timeOut) {
  // Init is not needed here: the network service works apart from the adapter, even with the SDK
  // off.
  if (!m_Network) return Missing("HttpGet");
  m_Network->Http().Get(url, std::move(success), std::move(fail), header, timeOut);
}

void YavixSdk::HttpPost(const std::string& url, const std::string& data,
                        std::function<void(const HttpPostSuccessResult&)> success,
                        std::function<void(const std::string&)> fail,
                        const std::vector<std::pair<std::string, std::string>>& header,
                        int timeOut) {
  if (!m_Network) return Missing("HttpPost");
  m_Network->Http().Post(url, data, std::move(success), std::move(fail), header, timeOut);
}

std::string YavixSdk::GetUrl(const std::string& url) { return YavixNetwork::GetUrl(url); }
std::int64_t YavixSdk::TimeStampNow() { return YavixNetwork::TimeStampNow(); }

void YavixSdk::CloudArchive_SetData(const std::string& key, std::int64_t version,
                                    const std::string& content) {
  // Init starts the archive server on first use, so the archive calls run it before touching the
  // archive, unlike the network calls.
  Init();
  if (!m_Archive) return Missing("CloudArchive_SetData");
  m_Archive->SetData(key, version, content);
}

void YavixSdk::CloudArchive_GetData(
    const std::string& key, const std::function<void(const CloudArchiveGetDateResult&)>& success,
    const std::function<void(const std::string&)>&) {
  Init();
  if (!m_Archive) return Missing("CloudArchive_GetData");
  // Only the success handler is handed on; the failure handler takes no part in a read.
  m_Archive->GetData(key, success);
}

void YavixSdk::CloudArchive_GetKeys(
    const std::function<void(const CloudArchiveGetKeysResult&)>& success,
    const std::function<void(const std::string&)>&) {
  Init();
  if (!m_Archive) return Missing("CloudArchive_GetKeys");
  m_Archive->GetKeys(success);
}

void YavixSdk::CloudArchive_UploadSync() {
  Init();
  if (!m_Archive) return Missing("CloudArchive_UploadSync");
  m_Archive->UploadSync();
}

void YavixSdk::GetNTP(std::function<void(std::int64_t)> success,
                      std::function<void(const std::string&)> fail) {
  if (!m_Network) return Missing("GetNTP");
  m_Network->GetNTP(std::move(success), std::move(fail));
}

void YavixSdk::GetIp(std::function<void(const std::string&)> success,
                     std::function<void(const std::string&)> fail) {
  if (!m_Network) return Missing("GetIp");
  m_Network->GetIp(std::move(success), std::move(fail));
}

void YavixSdk::GetArea(std::function<void(const AreaData&)> success,
                       std::function<void(const std::string&)> fail) {
  if (!m_Network) return Missing("GetArea");
  m_Network->GetArea(std::move(success), std::move(fail));
}

}  // namespace platform
