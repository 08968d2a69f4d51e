#pragma once
// The settings popup: sound, music and vibration settings, the privacy, community and support
// links and the customer-service line; and the account buttons that link the game-server
// account to a sign-in identity (Google in this edition; Apple and e-mail hide themselves when
// the account service does not offer them). The message, confirmation, merge and e-mail
// popups these open are reached through ISettingsPopups. A gear button on the home side opens
// it (SettingsMenuControl); whoever registers the popup builds its widgets and sets the handles
// below before it is created.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "online/i_account_manager.h"

namespace engine {
class GameObject;
class IUrlOpener;
}  // namespace engine
namespace engine::ui {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class IPlayerSettingsManager;
class PlayerData;
class UIFrame;
}  // namespace foundation
namespace online {
class IServerManager;
}

namespace home {

// The popups the settings screen opens on top of itself.
class ISettingsPopups {
 public:
  virtual ~ISettingsPopups() = default;
  // The one-line message popup; the next message replaces its text.
  virtual void ShowMessage(const std::string& text, bool blockInput) = 0;
  // OK runs onOk; cancel does nothing.
  virtual void Confirm(const std::string& title, const std::string& description,
                       std::function<void()> onOk) = 0;
  // Answers the selection exactly once, when the merge popup closes (Cancel unless a side was
  // chosen).
  virtual void OpenMergeAccounts(const foundation::PlayerData& other,
                                 std::function<void(online::AccountMergeOption)> selection) = 0;
  virtual void OpenEmailLogin(
      std::function<void(const std::string& email, const std::string& pass)> loginButtonCallback) = 0;
};

// Addresses and texts that are settings of the edition.
struct SettingsLinks {
  std::string privacyUrl;
  std::string discordChannelLink;
  std::string supportLink;
  std::string contactAddress;
};

class SettingsPopup : public foundation::UIScreen<> {
 public:
  static constexpr const char* kContactPrefix = "联系客服:";

  // The links open through urls (null: they open nothing); only web addresses are handed on.
  void SetServices(foundation::IPlayerSettingsManager* settings, SettingsLinks links,
                   engine::IUrlOpener* urls);
  // Listeners and visuals, once when the popup is built.
  void OnCreated() override;

  engine::Handle<engine::GameObject> m_AudioSection;
  engine::Handle<engine::ui::Slider> m_SoundSlider;
  engine::Handle<engine::ui::Slider> m_MusicSlider;
  engine::Handle<engine::ui::Toggle> m_VibrationsToggle;
  engine::Handle<engine::GameObject> m_VibrationRow;
  engine::Handle<engine::ui::Button> m_GDPRButton;
  engine::Handle<engine::ui::Button> m_DiscrodButton;
  engine::Handle<engine::ui::Button> m_SupportButton;
  engine::Handle<engine::ui::Text> m_AccountNumber;
  // Closes the popup (the back key and a press beside it do too).
  engine::Handle<engine::ui::Button> m_CloseButton;

 private:
  foundation::IPlayerSettingsManager* m_SettingsManager = nullptr;
  SettingsLinks m_Links;
  engine::IUrlOpener* m_Urls = nullptr;
};

// The home side's gear button: opens the settings popup.
class SettingsMenuControl : public engine::Component {
 public:
  // Binds the button once, at the first update.
  void Update() override;
  void OpenSettingsPopup();

  engine::Handle<engine::ui::Button> m_SettingsButton;
  foundation::UIFrame* m_UIFrame = nullptr;

 private:
  bool m_Bound = false;
};

}  // namespace home
