#pragma once
// The native bridge to the Android channel SDK: commands go out by number (U8SDK::SendAndroid),
// answers come back as messages (type, text) to the receiver U8SDKCallback, which calls the
// listener slots of U8SDKInterface. Each slot holds one listener: a later assignment wins.
//
// On the desktop the Java side is DesktopNativeBridge, a stand-in of ours that answers as the
// Android side does: a login is answered on a later frame with the channel user id, or refused
// when the setting says so.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/di/container.h"
#include "engine/time/time.h"

namespace platform {

namespace U8SDK {
// Commands to the Java side.
enum class SendAndroid : int { InitSDK = 0, Login = 1, Pay = 2, ShowRewardedVideo = 5, Exit = 8 };
// Answers from the Java side.
enum class FromAndroid : int {
  InitSDKSuccessful = 0,
  InitSDKFail = 1,
  LoginSuccess = 2,
  LoginFail = 3,
  Exit = 4,
  PayResult = 5,
  LogOut = 9,
  onSwitchAccount = 10,
};
}  // namespace U8SDK

// The bridge's listener slots.
struct U8SDKInterface {
  std::function<void()> OnLoginSuccess;
  std::function<void()> OnLoginFail;
  std::function<void()> OnInitSDKSuccessful;
  std::function<void()> OnInitSDKFail;
  std::function<void()> OnSwitchAccount;
  std::function<void()> OnLoginOut;
};

// The receiver of the Java side's messages ("TrazReceive").
class U8SDKCallback {
 public:
  explicit U8SDKCallback(U8SDKInterface& slots) : m_Slots(slots) {}

  // The player is logged in to the channel.
  bool IsLogin = false;
  // The channel user id of the last login.
  std::string GetUid;

  void OnMessage(int type, const std::string& msg);

 private:
  U8SDKInterface& m_Slots;
};

class INativeBridge {
 public:
  virtual ~INativeBridge() = default;
  virtual void Send(U8SDK::SendAndroid command, const std::string& msg) = 0;
};

struct DesktopBridgeSettings {
  // Logins refused before one succeeds; -1 refuses every login.
  int failLogins = 0;
  std::string userId = "desktop-player";
};

class DesktopNativeBridge final : public INativeBridge, public engine::di::ITickable {
 public:
  DesktopNativeBridge(U8SDKCallback& receiver, const engine::Time& time,
                      DesktopBridgeSettings settings)
      : m_Receiver(receiver), m_Time(time), m_Settings(std::move(settings)) {}

  void Send(U8SDK::SendAndroid command, const std::string& msg) override;
  // Delivers the answers to requests of earlier frames.
  void Tick() override;

  int LoginRequests() const { return m_LoginRequests; }

 private:
  struct Answer {
    int type;
    std::string msg;
    std::int64_t frame;  // the frame of the request
  };
  U8SDKCallback& m_Receiver;
  const engine::Time& m_Time;
  DesktopBridgeSettings m_Settings;
  std::deque<Answer> m_Answers;
  int m_LoginRequests = 0;
  int m_Refused = 0;
};

// Forwards to the bridge, with its guards.
class SDKManager {
 public:
  SDKManager(INativeBridge& bridge, U8SDKCallback& receiver)
      : m_Bridge(bridge), m_Receiver(receiver) {}

  // Does nothing but log when the player is logged in already.
  void Login();
  const std::string& GetUid() const { return m_Receiver.GetUid; }

 private:
  INativeBridge& m_Bridge;
  U8SDKCallback& m_Receiver;
};

}  // namespace platform
