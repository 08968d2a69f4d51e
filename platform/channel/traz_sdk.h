#pragma once
// The game-side glue of the Android channel: TrazSDK initialises the channel facade and logs the
// player in (retrying every 3 s of scaled time after a failure, without limit), times the
// loading and each game and reports them as the channel events "Load" and "Game". FirstIn, a
// boot component, installs the bridge's login listeners and half a second after it starts asks
// the channel to log in unless that already happened. Both live from the boot scene to the end
// of the process.

#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace platform {

class SDKManager;
class U8SDKCallback;
class YavixSdk;
struct U8SDKInterface;

class TrazSDK : public engine::Component {
 public:
  static constexpr float kLoginRetrySeconds = 3.0f;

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

  // Floors to 0.01 in single precision.
  static float Floor2(float seconds);

  bool initLogin = false;
  bool LoadStart = false;
  float loadTime = 0.0f;
  bool GameStart = false;
  float gameTime = 0.0f;
  int LoginAttempts() const { return m_LoginAttempts; }

 private:
  engine::Routine WaitToLogin(float seconds);

  YavixSdk* m_Yavix = nullptr;
  int m_LoginAttempts = 0;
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

}  // namespace platform
