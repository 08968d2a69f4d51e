#pragma once
// The account buttons of the settings popup. Each shows its "log in" part while its identity
// is not linked and its "log out" part while it is, and hides itself when the account service
// does not offer its identity. A press without internet only says so; on a linked identity it
// asks to log out; otherwise it links, showing "logging in", then success or failure.

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "home/settings_popup.h"
#include "online/i_account_manager.h"

namespace home {

class AuthButtonBase : public engine::Component {
 public:
  static constexpr const char* m_NotInternetConnectionKey = "MSG_No_Internet";
  static constexpr const char* m_LoggingInKey = "MSG_Logging_In";
  static constexpr const char* m_LogInSuccessKey = "MSG_LogInSuccess";
  static constexpr const char* m_LogInFailedKey = "MSG_logInFailed";
  static constexpr const char* m_LogOutTitleKey = "LogOutTitle";
  static constexpr const char* m_LogOutContextKey = "LogOutDescription";
  static constexpr const char* m_LoggingOutKey = "MSG_loggingOut";
  static constexpr const char* m_LoggingOutSuccessKey = "MSG_LogOutSuccess";

  void SetServices(online::IServerManager* serverManager, foundation::ILocalization* localization,
                   ISettingsPopups* popups);
  virtual online::ELoginType LoginType() const = 0;
  virtual void OnButtonClick();

  // Binds the button once the services are set.
  void OnCreated();
  void OnEnable() override;
  void OnDestroy() override;
  void Refresh();

  engine::Handle<engine::ui::Button> _button;
  engine::Handle<engine::GameObject> m_Login;
  engine::Handle<engine::GameObject> m_LogOut;

 protected:
  online::IAccountManager* Accounts() const;
  void LogIn();
  void LogOut();
  void Show(const char* key, bool blockInput);

  online::IServerManager* m_ServerManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  ISettingsPopups* m_Popups = nullptr;

 private:
  std::uint64_t m_ClickToken = 0;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class AppleLoginButton final : public AuthButtonBase {
 public:
  online::ELoginType LoginType() const override { return online::ELoginType::Apple; }
};

class GoogleLoginButton final : public AuthButtonBase {
 public:
  online::ELoginType LoginType() const override { return online::ELoginType::Google; }
};

class EmailLoginButton final : public AuthButtonBase {
 public:
  online::ELoginType LoginType() const override { return online::ELoginType::Email; }
  void OnButtonClick() override;
  void LogWithMail(const std::string& email, const std::string& pass);
};

}  // namespace home
