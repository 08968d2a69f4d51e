// The scripted player and the settings popup: back home after its first level it opens the
// settings with the home screen's gear, switches the vibration off and on again, and closes the
// popup. When the player has a sign-in identity of their own (the Play Games stand-in's player
// is named, VELMORA_GOOGLE_PLAYER) and the game server offers it, the player links it from the
// popup first; when the identity already holds another account's progress, the merge popup
// asks which to keep and the player keeps that account's (the game reloads with it).

#include <cstdlib>
#include <memory>

#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/device_input.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/generic_popups.h"
#include "home/settings_login_buttons.h"
#include "home/settings_popup.h"

namespace autoplay {

namespace {

class SettingsStep final : public Step {
 public:
  bool Update(const Context& run) override {
    const foundation::UIFrame& frame = run.frame;
    auto* popup = frame.GetScreen<home::SettingsPopup>();
    const bool open = popup && frame.IsOpen<home::SettingsPopup>();
    switch (m_Phase) {
      case Phase::Idle:
        if (!run.atHome || run.levelsPlayed < 1) return false;
        if (run.hand.Tap("SettingsButton")) {
          engine::log::Info("Autoplay: settings opened from the home screen");
          m_Phase = Phase::Vibration;
          m_Wait = kLookFrames;
        }
        return m_Phase != Phase::Idle;
      case Phase::Vibration:
        if (!open || --m_Wait > 0) return true;
        if (Toggle(run, *popup)) {
          m_Phase = Phase::VibrationBack;
          m_Wait = kLookFrames;
        }
        return true;
      case Phase::VibrationBack:
        if (!open || --m_Wait > 0) return true;
        if (Toggle(run, *popup)) {
          engine::log::Info("Autoplay: vibration switched off and on again in the settings");
          m_Phase = WantsLink() ? Phase::Link : Phase::Close;
          m_Wait = kLookFrames;
        }
        return true;
      case Phase::Link:
        if (!open || --m_Wait > 0) return true;
        if (home::AuthButtonBase* google = Google(*popup); google && google->m_Login.Get() &&
                                                            google->m_Login->ActiveSelf() &&
                                                            run.hand.Tap(google->_button.Get())) {
          engine::log::Info("Autoplay: Google log-in pressed in the settings");
          m_Phase = Phase::Linking;
        } else {
          // Linked already, or not offered (no game server).
          m_Phase = Phase::Close;
        }
        return true;
      case Phase::Linking: {
        if (run.hand.Tap("KeepOther")) {
          engine::log::Info("Autoplay: the linked account's progress kept in the merge popup");
          m_Phase = Phase::Merged;
          return true;
        }
        auto* message = frame.GetScreen<home::MessagePopup>();
        if (!message || !frame.IsOpen<home::MessagePopup>() || message->IsInputBlocked()) return true;
        home::AuthButtonBase* google = open ? Google(*popup) : nullptr;
        const bool linked = google && google->m_LogOut.Get() && google->m_LogOut->ActiveSelf();
        if (linked) {
          engine::log::Info("Autoplay: the Google identity linked from the settings popup");
        } else {
          engine::log::Info("Autoplay: the Google link failed (\"{}\")", message->Text());
        }
        m_Phase = Phase::Dismiss;
        m_Wait = kLookFrames;
        return true;
      }
      case Phase::Merged:
        // The game reloads with the kept account: this scene and its step go.
        return true;
      case Phase::Dismiss:
        if (--m_Wait > 0) return true;
        if (frame.IsOpen<home::MessagePopup>()) {
          run.hand.PressKey(engine::ui::KeyCode::Escape);
          m_Wait = kLookFrames;
          return true;
        }
        m_Phase = Phase::Close;
        return true;
      case Phase::Close:
        if (!open) {
          m_Phase = Phase::Done;
          return false;
        }
        if (run.hand.Tap(popup->m_CloseButton.Get())) {
          engine::log::Info("Autoplay: settings closed");
          m_Phase = Phase::Done;
        }
        return true;
      case Phase::Done:
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Idle, Vibration, VibrationBack, Link, Linking, Merged, Dismiss, Close, Done };
  // A quarter of a second between presses.
  static constexpr int kLookFrames = 15;

  static bool WantsLink() {
    const char* player = std::getenv("VELMORA_GOOGLE_PLAYER");
    return player && *player;
  }
  static bool Toggle(const Context& run, home::SettingsPopup& popup) {
    engine::ui::Toggle* toggle = popup.m_VibrationsToggle.Get();
    // No vibration on this device: nothing to switch.
    if (!toggle || !toggle->GetGameObject().ActiveInHierarchy()) return true;
    return run.hand.Tap(toggle);
  }
  static home::AuthButtonBase* Google(home::SettingsPopup& popup) {
    return popup.GetGameObject().GetComponentInChildren<home::GoogleLoginButton>();
  }

  Phase m_Phase = Phase::Idle;
  int m_Wait = 0;
};

}  // namespace

std::unique_ptr<Step> MakeSettingsStep() { return std::make_unique<SettingsStep>(); }

}  // namespace autoplay
