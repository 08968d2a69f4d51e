#pragma once
// The game-side glue of the Android channel. TrazSDK initialises the channel facade and logs
// the player in (retrying every 3 s of scaled time after a failure, with the toast
// "登录失败,3秒后重试！", without limit); times the loading and each game and reports them as the
// channel events "Load" and "Game"; shows the channel's adverts for the publisher facade; and
// maps other players' names to local display names. FirstIn, a boot component, installs the
// bridge's login listeners and half a second after it starts asks the channel to log in unless
// that already happened. Both live from the boot scene to the end of the process.
//
// ExitBtnChecker gives the back key one owner: the UI frame closes the top popup, and only a
// press that no popup took asks the channel's exit, once.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace foundation {
class UIFrame;
}

namespace platform {

class SDKManager;
class TrazSDK;
class U8SDKCallback;
class YavixSdk;
struct U8SDKInterface;

// Where the publisher facade finds the one glue object (set when TrazSDK wakes).
struct TrazSDKInstance {
  engine::Handle<TrazSDK> instance;
};

class TrazSDK : public engine::Component {
 public:
  static constexpr float kLoginRetrySeconds = 3.0f;
  static constexpr const char* kLoginFailedToast = "登录失败,3秒后重试！";
  static constexpr const char* kNoVideoToast = "广告尚未准备好...";
  static constexpr int kDisplayNames = 57;

  void Inject(engine::di::Container& container) override;
  // Reports "FirstFrame" (this builds the channel adapter).
  void Awake() override;
  // Initialises the facade with Login as its success action; kept across scene loads.
  void Start() override;
  void Update() override;

  void Login();
  // Stops the load timer and sends "Load" with the load time floored to 0.01 s.
  void StopLoad();
  // Sends "Game" with the play time and the action, then stops and clears the game timer.
  void StopGame(const std::string& actionName);

  // Adverts for the publisher facade.
  void ShowBanner();
  void HideBanner();
  void ShowInters(const std::string& sceneName);
  void InvokeInters(const std::string& sceneName, float time);
  void Inter();
  bool HasInters();
  void ShowNative();
  void HideNative();
  bool HasVideo();
  // onComplete(true) once the channel reports a watched video, false for a failure or when no
  // video is ready (then at once, with a toast). A tag reports "rewardAd" events.
  void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& tag);

  // The same display name for the same player name within a run.
  std::string EquipName(const std::string& name);

  // The application's focus and pause notifications.
  void OnApplicationFocus(bool hasFocus);
  void OnApplicationPause(bool paused);

  // Floors to 0.01 in single precision.
  static float Floor2(float seconds);

  std::string InterSceneName;
  bool initLogin = false;
  bool LoadStart = false;
  float loadTime = 0.0f;
  bool GameStart = false;
  float gameTime = 0.0f;
  int LoginAttempts() const { return m_LoginAttempts; }
  static const std::vector<std::string>& NameArray();

 private:
  engine::Routine WaitToLogin(float seconds);
  engine::Routine WaitToInter(float seconds);

  YavixSdk* m_Yavix = nullptr;
  TrazSDKInstance* m_Instance = nullptr;
  int m_LoginAttempts = 0;
  std::unordered_map<std::string, std::size_t> m_ServicesName;
};

class FirstIn : public engine::Component {
 public:
  static constexpr float kLoginDelay = 0.5f;

  void Inject(engine::di::Container& container) override;
  // Assigns its listeners to the bridge's six slots.
  void Awake() override;
  void Start() override;

 private:
  engine::Routine WaitLogin();

  U8SDKInterface* m_Slots = nullptr;
  U8SDKCallback* m_Receiver = nullptr;
  SDKManager* m_SdkManager = nullptr;
};

// Listens to the UI frame's back presses that no popup took and asks the channel's exit.
class ExitBtnChecker {
 public:
  ExitBtnChecker(foundation::UIFrame& frame, YavixSdk& sdk);
  ~ExitBtnChecker();
  ExitBtnChecker(const ExitBtnChecker&) = delete;
  ExitBtnChecker& operator=(const ExitBtnChecker&) = delete;

  int ExitRequests() const { return m_ExitRequests; }

 private:
  // The frame is a scene object: it may go before this checker does.
  engine::Handle<foundation::UIFrame> m_Frame;
  YavixSdk& m_Sdk;
  engine::EventToken m_Token = 0;
  int m_ExitRequests = 0;
};

}  // namespace platform
