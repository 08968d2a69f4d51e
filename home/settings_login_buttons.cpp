/*
 * Runs the log-in and log-out flow shared by the account buttons, with each subclass supplying its
 * login type. A press goes through OnButtonClick, which either reports no connection, asks for
 * confirmation before LogOut, or starts LogIn; both end by refreshing the linked state and showing
 * a result. The e-mail button first collects credentials in a popup and then rejoins the shared
 * path. Results arrive through callbacks that may outlive the button, so these hold a weak pointer
 * to m_Alive.
 */
#include "home/settings_login_buttons.h"

#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "online/i_server_manager.h"

namespace home {

void AuthButtonBase::SetServices(online::IServerManager* serverManager,
                                 foundation::ILocalization* localization, ISettingsPopups* popups) {
  m_ServerManager = serverManager;
  m_Localization = localization;
  m_Popups = popups;
}

// Looked up at each use rather than stored; callers must expect null when there is no server
// manager or it has no account service.
online::IAccountManager* AuthButtonBase::Accounts() const {
  return m_ServerManager ? m_ServerManager->AccountManager() : nullptr;
}

void AuthButtonBase::OnCreated() {
  if (auto* button = _button.Get()) {
    // A non-zero token means the listener is already bound, so a repeated OnCreated doesn't make
    // one press count twice.
    if (m_ClickToken == 0) m_ClickToken = button->onClick.Add([this] { OnButtonClick(); });
  }
}

void AuthButtonBase::OnDestroy() {
  *m_Alive = false;
  if (auto* button = _button.Get(); button && m_ClickToken != 0) button->onClick.Remove(m_ClickToken);
  m_ClickToken = 0;
}

void AuthButtonBase::OnEnable() {
  online::IAccountManager* accounts = Accounts();
  // Without the account service (offline builds) no identity is offered.
  if (accounts && accounts->IsValid(LoginType())) {
    Refresh();
  } else {
    // Deactivates the whole object, not just its two parts, so the button takes no presses either.
    GetGameObject().SetActive(false);
  }
}

void AuthButtonBase::Refresh() {
  online::IAccountManager* accounts = Accounts();
  // A missing account service counts as not linked, which leaves the log-in part showing.
  const bool linked = accounts && accounts->IsLoggedIn(LoginType());
  if (auto* login = m_Login.Get()) login->SetActive(!linked);
  if (auto* logout = m_LogOut.Get()) logout->SetActive(linked);
}

void AuthButtonBase::Show(const char* key, bool blockInput) {
  if (!m_Popups) return;
  // Without localization the raw key is shown, so the player still gets some message.
  m_Popups->ShowMessage(m_Localization ? m_Localization->GetTranslation(key) : key, blockInput);
}

void AuthButtonBase::OnButtonClick() {
  online::IAccountManager* accounts = Accounts();
  // A missing account service gets the same message as a missing connection. This test precedes
  // the linked test, so logging out needs a connection too.
  if (!m_ServerManager || !m_ServerManager->IsInternetReachable() || !accounts) {
    Show(m_NotInternetConnectionKey, false);
    return;
  }
  if (accounts->IsLoggedIn(LoginType())) {
    if (!m_Popups) return;
    auto text = [this](const char* key) {
      return m_Localization ? m_Localization->GetTranslation(key) : std::string(key);
    };
    // The player may answer the confirmation much later. The weak pointer expires when this object
    // is freed together with its m_Alive, and OK then does nothing.
    std::weak_ptr<bool> alive = m_Alive;
    m_Popups->Confirm(text(m_LogOutTitleKey), text(m_LogOutContextKey), [this, alive] {
      if (!alive.expired()) LogOut();
    });
    return;
  }
  LogIn();
}

void AuthButtonBase::LogIn() {
  online::IAccountManager* accounts = Accounts();
  if (!accounts) return;
  // Input is blocked while the request runs. The result message below passes false, which lifts
  // the block, so the completion callback has to arrive for the player to go on.
  Show(m_LoggingInKey, true);
  std::weak_ptr<bool> alive = m_Alive;
  accounts->LogIn(
      LoginType(),
      [this, alive](const foundation::PlayerData& other,
                    std::function<void(online::AccountMergeOption)> closeCallback) {
        if (alive.expired() || !m_Popups) {
          // The account service still needs an answer when nobody can be asked; Cancel picks
          // neither account.
          closeCallback(online::AccountMergeOption::Cancel);
          return;
        }
        m_Popups->OpenMergeAccounts(other, std::move(closeCallback));
      },
      [this, alive](bool success) {
        if (alive.expired()) return;
        Refresh();
        Show(success ? m_LogInSuccessKey : m_LogInFailedKey, false);
      });
}

void AuthButtonBase::LogOut() {
  online::IAccountManager* accounts = Accounts();
  if (!accounts) return;
  Show(m_LoggingOutKey, true);
  accounts->LogOut();
  Refresh();
  Show(m_LoggingOutSuccessKey, false);
}

// Only a linked account goes straight to the shared path, for the log-out question. Otherwise the
// popup opens first, and the connection is tested after the credentials are entered.
void EmailLoginButton::OnButtonClick() {
  online::IAccountManager* accounts = Accounts();
  if (accounts && accounts->IsLoggedIn(LoginType())) {
    AuthButtonBase::OnButtonClick();
    return;
  }
  if (!m_Popups) return;
  m_Popups->OpenEmailLogin(
      [this](const std::string& email, const std::string& pass) { LogWithMail(email, pass); });
}

void EmailLoginButton::LogWithMail(const std::string& email, const std::string& pass) {
  // Stored first, because LogIn passes only the login type and the service must already hold the
  // credentials by then.
  if (online::IAccountManager* accounts = Accounts()) accounts->SetEmailCredentials(email, pass);
  AuthButtonBase::OnButtonClick();
}

}  // namespace home
