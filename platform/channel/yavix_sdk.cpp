#include "platform/channel/yavix_sdk.h"

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "platform/channel/u8_sdk.h"

namespace platform {

void TrazSdkInstance::InitializeSdk() {
  m_Slots.OnLoginSuccess = [this] {
    engine::log::Info("登录成功,进入游戏...");
    engine::log::Info("Login successful, enter the game...");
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
    m_Receiver.IsLogin = false;
    ReportLogin(true);
  };
  m_Slots.OnLoginOut = [this] {
    engine::log::Error("登出账号成功！");
    engine::log::Error("Account logout succeeded");
    m_Receiver.IsLogin = false;
  };
}

void TrazSdkInstance::Login(std::function<void()> success, std::function<void()> fail) {
  m_LoginSuccess = std::move(success);
  m_LoginFail = std::move(fail);
  if (m_Receiver.IsLogin) {
    ReportLogin(true);
    return;
  }
  m_SdkManager.Login();
}

void TrazSdkInstance::ReportLogin(bool success) {
  auto onSuccess = std::move(m_LoginSuccess);
  auto onFail = std::move(m_LoginFail);
  m_LoginSuccess = nullptr;
  m_LoginFail = nullptr;
  if (success) {
    if (onSuccess) onSuccess();
  } else if (onFail) {
    onFail();
  }
}

YavixSdk::YavixSdk(U8SDKInterface& slots, U8SDKCallback& receiver, SDKManager& sdkManager)
    : m_Slots(slots), m_Receiver(receiver), m_SdkManager(sdkManager) {}

YavixSdk::~YavixSdk() = default;

TrazSdkInstance& YavixSdk::Adapter() {
  if (!m_Adapter) {
    m_Adapter = std::make_unique<TrazSdkInstance>(m_Slots, m_Receiver, m_SdkManager);
    m_Adapter->InitializeSdk();
  }
  return *m_Adapter;
}

void YavixSdk::InitSdk(const std::function<void()>& success, const std::function<void()>&) {
  Adapter();
  if (success) success();
}

void YavixSdk::Login(std::function<void()> success, std::function<void()> fail) {
  Adapter().Login(std::move(success), std::move(fail));
}

void YavixSdk::DoEventMultiple(const std::string& eventName,
                               const std::vector<DotValue>& keyValues) {
  Adapter();
  DotEvent event;
  event.eventName = eventName;
  event.data = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i + 1 < keyValues.size(); i += 2) {
    const auto* key = std::get_if<std::string>(&keyValues[i]);
    if (!key) continue;
    const DotValue& value = keyValues[i + 1];
    if (auto* text = std::get_if<std::string>(&value)) {
      event.data[*key] = *text;
    } else if (auto* whole = std::get_if<int>(&value)) {
      event.data[*key] = *whole;
    } else {
      event.data[*key] = engine::json::FloatNumber(std::get<float>(value));
    }
  }
  engine::log::Info("Channel event \"{}\" {}", eventName, event.data.dump());
  m_SentEvents.push_back(std::move(event));
}

}  // namespace platform
