/*
 * Connects scene objects to the channel SDK. TrazSDK resolves its services in Inject, publishes
 * itself in Awake and starts the SDK in Start, whose callback logs in; a failed login waits and
 * tries again. It also times loading and play, and puts availability checks in front of adverts.
 * ExitBtnChecker turns an unhandled back key into an exit request, and FirstIn fills the bridge's
 * login slots, which keep the receiver's IsLogin flag current for its own delayed login.
 */
#include "platform/channel/traz_sdk.h"

#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "foundation/ui/ui_frame.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace platform {

void TrazSDK::Inject(engine::di::Container& container) {
  m_Yavix = &container.Resolve<YavixSdk>();
  m_Instance = &container.Resolve<TrazSDKInstance>();
}

void TrazSDK::Awake() {
  // Published before the facade check, so other code can reach this component even when the
  // channel SDK is missing.
  if (m_Instance) m_Instance->instance = engine::Handle<TrazSDK>(this);
  if (!m_Yavix) {
    engine::log::Error("TrazSDK on {} has no channel SDK facade", Name());
    return;
  }
  m_Yavix->DoEventMultiple("FirstFrame", {"frame", "1"});
}

void TrazSDK::Start() {
  if (m_Yavix) m_Yavix->InitSdk([this] { Login(); }, {});
  // Only a root object is kept across scene loads; a child shares the fate of its parent.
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
  // The login answer can arrive after this component is destroyed. The callbacks hold a handle
  // instead of `this` and do nothing once it gives null.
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
        if (sdk->m_Yavix) sdk->m_Yavix->ShowToast(kLoginFailedToast, false, 1.0f);
        // The retry is a coroutine on this object, so it starts only while the object is active.
        // Otherwise the chain of attempts ends here until Login is called again.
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
  // Cuts to hundredths and does not round up: 12.349 becomes 12.34.
  return std::floor(seconds * 100.0f) / 100.0f;
}

void TrazSDK::StopLoad() {
  LoadStart = false;
  const float time = Floor2(loadTime);
  engine::log::Info("SDK： {}", time);
  if (m_Yavix) m_Yavix->DoEventMultiple("Load", {"time", time});
}

void TrazSDK::StopGame(const std::string& actionName) {
  // The time is read and reported before the reset below. The next round counts from 0 once
  // GameStart is set again.
  const float time = Floor2(gameTime);
  if (m_Yavix) {
    m_Yavix->DoEventMultiple(
        "Game", {"end_time", time, "game_action", actionName});
  }
  GameStart = false;
  gameTime = 0.0f;
}

void TrazSDK::ShowBanner() {
  engine::log::Info("SDK：ShowBanner");
  if (m_Yavix) m_Yavix->ShowBanner(BannerType::Bottom);
}

void TrazSDK::HideBanner() {
  if (m_Yavix) m_Yavix->HideBanner();
}

void TrazSDK::ShowInters(const std::string& sceneName) {
  InterSceneName = sceneName;
  Inter();
}

void TrazSDK::InvokeInters(const std::string& sceneName, float time) {
  // The name is kept in the shared field and read when the wait ends, so a later request made
  // during the wait changes the scene that is reported.
  InterSceneName = sceneName;
  if (GetGameObject().ActiveInHierarchy()) StartCoroutine(WaitToInter(time));
}

engine::Routine TrazSDK::WaitToInter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  Inter();
}

void TrazSDK::Inter() {
  engine::log::Info("SDK：Inter  {}", InterSceneName);
  // When no interstitial is ready the request is dropped, not kept for later.
  if (m_Yavix && m_Yavix->HasInters()) m_Yavix->ShowInters(InterSceneName, {});
}

bool TrazSDK::HasInters() { return m_Yavix && m_Yavix->HasInters(); }

void TrazSDK::ShowNative() {
  if (m_Yavix && m_Yavix->HasBigNative()) m_Yavix->ShowBigNative();
}

void TrazSDK::HideNative() {
  if (m_Yavix) m_Yavix->HideBigNative();
}

bool TrazSDK::HasVideo() { return m_Yavix && m_Yavix->HasVideo(); }

void TrazSDK::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& tag) {
  engine::log::Info("SDK：ShowRewardedVideo");
  if (!tag.empty() && m_Yavix) {
    m_Yavix->DoEventMultiple("rewardAd", {"scene", tag, "action", "clickBtn"});
  }
  if (m_Yavix && m_Yavix->HasVideo()) {
    // The callbacks capture the facade pointer and not `this`, so the reward still arrives if this
    // component is destroyed during the video. The facade itself must outlive the video.
    YavixSdk* yavix = m_Yavix;
    m_Yavix->ShowVideo(
        "tag",
        [yavix, tag, onComplete] {
          if (!tag.empty()) yavix->DoEventMultiple("rewardAd", {"scene", tag, "action", "success"});
          if (onComplete) onComplete(true);
        },
        [onComplete] {
          if (onComplete) onComplete(false);
        });
    return;
  }
  // With no video ready, the caller gets false before this method returns, and only then is the
  // toast shown. A caller must not count on a later frame.
  if (onComplete) onComplete(false);
  if (m_Yavix) m_Yavix->ShowToast(kNoVideoToast, false, 1.0f);
}

const std::vector<std::string>& TrazSDK::NameArray() {
  static const std::vector<std::string> kNames = {
      "阿明", "小丽", "大伟", "婷婷", "浩然", "思琪", "子轩", "欣怡", "宇航", "雨涵",
      "俊杰", "梦瑶", "天佑", "佳琪", "博文", "诗涵", "志强", "晓雪", "嘉豪", "静怡",
      "鹏飞", "可欣", "建华", "美琳", "文博", "紫萱", "国栋", "海燕", "晨阳", "若曦",
      "立新", "慧敏", "泽宇", "雅婷", "家乐", "晓彤", "明辉", "丹丹", "凯文", "心怡",
      "振宇", "秋月", "少华", "玉洁", "永康", "佩玲", "一鸣", "春花", "安然", "思远",
      "梓涵", "景行", "乐乐", "墨白", "清风", "星辰", "云舒"};
  return kNames;
}

std::string TrazSDK::EquipName(const std::string& name) {
  // The size is read before the insertion, so the first name gets index 0, the second 1, and a
  // known name keeps its own. With 57 entries in the list, the 58th distinct name wraps to index 0
  // and shares the first display name.
  auto [it, added] = m_ServicesName.try_emplace(name, m_ServicesName.size());
  (void)added;
  return NameArray()[it->second % NameArray().size()];
}

void TrazSDK::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    engine::log::Info("回到游戏");
    return;
  }
  engine::log::Info("切入后台");
  if (m_Yavix) m_Yavix->DoEventMultiple("EventHide", {"num", "1"});
}

// Pausing counts as losing focus. If the platform reports both for one switch to the background,
// EventHide is sent twice.
void TrazSDK::OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }

ExitBtnChecker::ExitBtnChecker(foundation::UIFrame& frame, YavixSdk& sdk)
    : m_Frame(frame), m_Sdk(sdk) {
  // The handler captures `this`, so the token has to be kept and the handler removed in the
  // destructor.
  m_Token = frame.OnBackKeyNotHandled.Add([this] {
    if (!m_Sdk.HasExit()) return;
    ++m_ExitRequests;
    m_Sdk.Exit();
  });
}

ExitBtnChecker::~ExitBtnChecker() {
  // The frame may be destroyed before this object; the handle then gives null and there is nothing
  // to remove from.
  if (foundation::UIFrame* frame = m_Frame.Get()) frame->OnBackKeyNotHandled.Remove(m_Token);
}

void FirstIn::Inject(engine::di::Container& container) {
  m_Slots = &container.Resolve<U8SDKInterface>();
  m_Receiver = &container.Resolve<U8SDKCallback>();
  m_SdkManager = &container.Resolve<SDKManager>();
}

void FirstIn::Awake() {
  if (!m_Slots || !m_Receiver) {
    engine::log::Error("FirstIn on {} has no channel bridge", Name());
    return;
  }
  // The slots capture the receiver pointer rather than this component, so they go on working after
  // it is destroyed. The receiver must live as long as the slots can be called.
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
    // Switching accounts clears the flag just as a logout does; only a new login success sets it
    // again.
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
  // Checked after the wait, so a login that succeeded in the meantime is not requested a second
  // time.
  if (m_Receiver && !m_Receiver->IsLogin) {
    if (m_SdkManager) m_SdkManager->Login();
    if (!GetGameObject().Parent()) engine::DontDestroyOnLoad(&GetGameObject());
  }
}

}  // namespace platform
