#include "platform/channel/traz_sdk.h"

#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace platform {

void TrazSDK::Inject(engine::di::Container& container) {
  m_Yavix = container.TryResolve<YavixSdk>();
}

void TrazSDK::Awake() {
  if (!m_Yavix) {
    engine::log::Error("TrazSDK on {} has no channel SDK facade", Name());
    return;
  }
  m_Yavix->DoEventMultiple("FirstFrame", {std::string("frame"), std::string("1")});
}

void TrazSDK::Start() {
  if (m_Yavix) m_Yavix->InitSdk([this] { Login(); }, {});
  if (!GetGameObject().Parent()) engine::DontDestroyOnLoad(&GetGameObject());
}

void TrazSDK::Update() {
  const float dt = GetTime().DeltaTime();
  if (LoadStart) loadTime += dt;
  if (GameStart) gameTime += dt;
}

void TrazSDK::Login() {
  if (!m_Yavix) return;
  ++m_LoginAttempts;
  engine::Handle<TrazSDK> self(this);
  m_Yavix->Login(
      [self] {
        if (TrazSDK* sdk = self.Get()) {
          sdk->initLogin = true;
          engine::log::Info("登录成功!");
        }
      },
      [self] {
        TrazSDK* sdk = self.Get();
        if (!sdk) return;
        engine::log::Info("登录失败,重试!");
        // The channel's toast, shown for 1 s without blocking input.
        engine::log::Info("Toast: 登录失败,3秒后重试！");
        if (sdk->GetGameObject().ActiveInHierarchy()) {
          sdk->StartCoroutine(sdk->WaitToLogin(kLoginRetrySeconds));
        }
      });
}

engine::Routine TrazSDK::WaitToLogin(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  Login();
}

float TrazSDK::Floor2(float seconds) {
  return std::floor(seconds * 100.0f) / 100.0f;
}

void TrazSDK::StopLoad() {
  LoadStart = false;
  const float time = Floor2(loadTime);
  engine::log::Info("SDK： {}", time);
  if (m_Yavix) m_Yavix->DoEventMultiple("Load", {std::string("time"), time});
}

void TrazSDK::StopGame(const std::string& actionName) {
  const float time = Floor2(gameTime);
  if (m_Yavix) {
    m_Yavix->DoEventMultiple(
        "Game", {std::string("end_time"), time, std::string("game_action"), actionName});
  }
  GameStart = false;
  gameTime = 0.0f;
}

void FirstIn::Inject(engine::di::Container& container) {
  m_Slots = container.TryResolve<U8SDKInterface>();
  m_Receiver = container.TryResolve<U8SDKCallback>();
  m_SdkManager = container.TryResolve<SDKManager>();
}

void FirstIn::Awake() {
  if (!m_Slots || !m_Receiver) {
    engine::log::Error("FirstIn on {} has no channel bridge", Name());
    return;
  }
  U8SDKCallback* receiver = m_Receiver;
  m_Slots->OnLoginSuccess = [receiver] {
    engine::log::Info("登录成功,进入游戏...");
    engine::log::Info("Login successful, enter the game...");
    receiver->IsLogin = true;
  };
  m_Slots->OnLoginFail = [] {
    engine::log::Error("登录失败！");
    engine::log::Error("Login failed!");
  };
  m_Slots->OnInitSDKSuccessful = [] {
    engine::log::Info("初始化成功，登录游戏");
    engine::log::Info("SDK Initialization succeeded. Login to the game");
  };
  m_Slots->OnInitSDKFail = [] {
    engine::log::Error("SDK初始化失败！");
    engine::log::Error("SDK initialization failed!");
  };
  m_Slots->OnSwitchAccount = [receiver] {
    engine::log::Error("切换账号成功！");
    engine::log::Error("Account switching succeeded");
    receiver->IsLogin = false;
  };
  m_Slots->OnLoginOut = [receiver] {
    engine::log::Error("登出账号成功！");
    engine::log::Error("Account logout succeeded");
    receiver->IsLogin = false;
  };
}

void FirstIn::Start() {
  StartCoroutine(WaitLogin());
}

engine::Routine FirstIn::WaitLogin() {
  co_await engine::WaitForSeconds{kLoginDelay};
  if (m_Receiver && !m_Receiver->IsLogin) {
    if (m_SdkManager) m_SdkManager->Login();
    if (!GetGameObject().Parent()) engine::DontDestroyOnLoad(&GetGameObject());
  }
}

}  // namespace platform
