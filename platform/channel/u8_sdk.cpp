#include "platform/channel/u8_sdk.h"

#include "engine/log/log.h"

namespace platform {

void U8SDKCallback::OnMessage(int type, const std::string& msg) {
  using U8SDK::FromAndroid;
  switch (static_cast<FromAndroid>(type)) {
    case FromAndroid::InitSDKSuccessful:
      engine::log::Info("U8SDK: init succeeded");
      if (m_Slots.OnInitSDKSuccessful) m_Slots.OnInitSDKSuccessful();
      break;
    case FromAndroid::InitSDKFail:
      engine::log::Info("U8SDK: init failed");
      if (m_Slots.OnInitSDKFail) m_Slots.OnInitSDKFail();
      break;
    case FromAndroid::LoginSuccess:
      engine::log::Info("U8SDK: login answer");
      if (m_Slots.OnLoginSuccess) {
        m_Slots.OnLoginSuccess();
        IsLogin = true;
      }
      GetUid = msg;
      engine::log::Info("uid为{}", msg);
      break;
    case FromAndroid::LoginFail:
      engine::log::Info("U8SDK: login refused");
      if (m_Slots.OnLoginFail) m_Slots.OnLoginFail();
      break;
    case FromAndroid::LogOut:
      if (m_Slots.OnLoginOut) m_Slots.OnLoginOut();
      break;
    case FromAndroid::onSwitchAccount:
      if (m_Slots.OnSwitchAccount) m_Slots.OnSwitchAccount();
      break;
    default:
      engine::log::Warning("U8SDK: message {} not handled", type);
      break;
  }
}

void DesktopNativeBridge::Send(U8SDK::SendAndroid command, const std::string&) {
  switch (command) {
    case U8SDK::SendAndroid::Login: {
      ++m_LoginRequests;
      const bool refuse = m_Settings.failLogins < 0 || m_Refused < m_Settings.failLogins;
      if (refuse) {
        ++m_Refused;
        m_Answers.push_back(
            {static_cast<int>(U8SDK::FromAndroid::LoginFail), "", m_Time.FrameCount()});
      } else {
        m_Answers.push_back({static_cast<int>(U8SDK::FromAndroid::LoginSuccess), m_Settings.userId,
                             m_Time.FrameCount()});
      }
      break;
    }
    case U8SDK::SendAndroid::InitSDK:
      m_Answers.push_back(
          {static_cast<int>(U8SDK::FromAndroid::InitSDKSuccessful), "", m_Time.FrameCount()});
      break;
    default:
      break;
  }
}

void DesktopNativeBridge::Tick() {
  // Answers never come back in the frame of their request.
  while (!m_Answers.empty() && m_Answers.front().frame < m_Time.FrameCount()) {
    Answer answer = std::move(m_Answers.front());
    m_Answers.pop_front();
    m_Receiver.OnMessage(answer.type, answer.msg);
  }
}

void SDKManager::Login() {
  if (m_Receiver.IsLogin) {
    engine::log::Info("玩家已经登录");
    return;
  }
  m_Bridge.Send(U8SDK::SendAndroid::Login, "");
}

}  // namespace platform
