/*
 * Fills the merge popup with two accounts' figures and passes back the player's choice, and hands
 * the e-mail popup's field texts to its log-in callback. OnCreated must run before the merge
 * popup's first OnOpening, because it saves the text templates that opening overwrites. The
 * buttons only record an option and request a close; the answer itself goes out in OnClosing.
 */
#include "home/settings_account_popups.h"

#include <fmt/format.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/save/player_data.h"

namespace home {
namespace {

// A missing text yields the plain "{0}", which formats to the bare number.
std::string TemplateOf(const engine::Handle<engine::ui::Text>& text) {
  return text.Get() ? text->GetText() : std::string("{0}");
}

// With the pattern "Lv {0}" and the value 12 the text becomes "Lv 12". The pattern is known only
// at run time, so fmt checks it here and throws if it is malformed.
void Fill(const engine::Handle<engine::ui::Text>& text, const std::string& pattern, int value) {
  if (!text.Get()) return;
  try {
    text->SetText(fmt::format(fmt::runtime(pattern), value));
  } catch (const fmt::format_error&) {
    text->SetText(std::to_string(value));  // a broken template still shows the number
  }
}

}  // namespace

void MergeAccountsPopup::OnCreated() {
  // Filled by position: the order must match the members of Templates, or figures appear in
  // another text's wording.
  m_Templates = {TemplateOf(m_CurrentLevel), TemplateOf(m_CurrentCoins), TemplateOf(m_CurrentStars),
                 TemplateOf(m_OtherLevel),   TemplateOf(m_OtherCoins),   TemplateOf(m_OtherStars)};
  auto choose = [this](online::AccountMergeOption option) {
    // Stored before the close request, since closing may run OnClosing at once and that reads
    // m_Option.
    m_Option = option;
    if (RequestClose) RequestClose();
  };
  if (auto* b = m_CurrentButton.Get()) {
    b->onClick.Add([choose] { choose(online::AccountMergeOption::KeepCurrent); });
  }
  if (auto* b = m_OtherButton.Get()) {
    b->onClick.Add([choose] { choose(online::AccountMergeOption::KeepOther); });
  }
}

void MergeAccountsPopup::OnOpening(const foundation::PlayerData& current,
                                   MergeAccountsPopupProperties properties) {
  m_Properties = std::move(properties);
  // Back to Cancel, so that closing with the back key doesn't repeat the choice of an earlier
  // opening.
  m_Option = online::AccountMergeOption::Cancel;
  m_Answered = false;
  Fill(m_CurrentLevel, m_Templates.currentLevel, current.Level());
  Fill(m_CurrentCoins, m_Templates.currentCoins, current.Coins());
  Fill(m_CurrentStars, m_Templates.currentStars, current.Stars());
  if (const foundation::PlayerData* other = m_Properties.OtherPlayerData) {
    Fill(m_OtherLevel, m_Templates.otherLevel, other->Level());
    Fill(m_OtherCoins, m_Templates.otherCoins, other->Coins());
    Fill(m_OtherStars, m_Templates.otherStars, other->Stars());
  }
}

void MergeAccountsPopup::OnClosing() {
  if (m_Answered) return;
  // Set before the callback, so a close triggered from inside it can't answer a second time. The
  // flag starts as true, so a close before any opening answers nothing.
  m_Answered = true;
  if (m_Properties.SelectionCallback) m_Properties.SelectionCallback(m_Option);
}

void EmailLoginPopup::OnCreated() {
  auto* button = loginButton.Get();
  if (!button) return;
  button->onClick.Add([this] {
    const std::string email = emailTextField.Get() ? emailTextField->GetText() : "";
    const std::string pass = passwordTextField.Get() ? passwordTextField->GetText() : "";
    if (m_Properties.LoginButtonCallback) m_Properties.LoginButtonCallback(email, pass);
    if (RequestClose) RequestClose();
  });
}

}  // namespace home
