#pragma once
// The popups the account buttons open: the merge popup, which shows both accounts' level,
// coins and stars and answers which progress to keep exactly once, when it closes; and the
// e-mail log-in popup, which passes its two field texts as they are.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "online/i_account_manager.h"

namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui
namespace foundation {
class PlayerData;
}

namespace home {

struct MergeAccountsPopupProperties {
  const foundation::PlayerData* OtherPlayerData = nullptr;
  std::function<void(online::AccountMergeOption)> SelectionCallback;
};

class MergeAccountsPopup : public engine::Component {
 public:
  // Each value text holds a template with "{0}", kept from the first opening so that a later
  // opening fills the designer's template again rather than the last numbers.
  void OnCreated();
  // `current` is this device's player record.
  void OnOpening(const foundation::PlayerData& current, MergeAccountsPopupProperties properties);
  // However it closes (a side chosen, the back key): the answer, once per opening.
  void OnClosing();

  engine::Handle<engine::ui::Text> m_CurrentLevel, m_CurrentCoins, m_CurrentStars;
  engine::Handle<engine::ui::Button> m_CurrentButton;
  engine::Handle<engine::ui::Text> m_OtherLevel, m_OtherCoins, m_OtherStars;
  engine::Handle<engine::ui::Button> m_OtherButton;
  // Asks the screen frame to close this popup.
  std::function<void()> RequestClose;

 private:
  struct Templates {
    std::string currentLevel, currentCoins, currentStars, otherLevel, otherCoins, otherStars;
  };
  Templates m_Templates;
  MergeAccountsPopupProperties m_Properties;
  online::AccountMergeOption m_Option = online::AccountMergeOption::Cancel;
  bool m_Answered = true;
};

struct EmailLoginPopupProperties {
  std::function<void(const std::string& email, const std::string& pass)> LoginButtonCallback;
};

class EmailLoginPopup : public engine::Component {
 public:
  // Binds the log-in button: the two field texts as they are (also empty), then close.
  void OnCreated();
  void OnOpening(EmailLoginPopupProperties properties) { m_Properties = std::move(properties); }

  engine::Handle<engine::ui::InputField> emailTextField;
  engine::Handle<engine::ui::InputField> passwordTextField;
  engine::Handle<engine::ui::Button> loginButton;
  std::function<void()> RequestClose;

 private:
  EmailLoginPopupProperties m_Properties;
};

}  // namespace home
