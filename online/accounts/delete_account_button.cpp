/*
 * Drives the dialog through animator parameters and passes a confirmed deletion to the account
 * manager. Success has no callback here, because the account manager itself logs out and reloads;
 * a refusal, or a missing account service, ends in OnDeleteError.
 */
#include "online/accounts/delete_account_button.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "online/i_account_manager.h"
#include "online/i_server_manager.h"

namespace online {

// A missing server manager or account manager counts as not logged in. OnEnable calls this, so an
// object enabled without a linked identity switches itself off again.
void DeleteAccountButton::RefreshActive() {
  IAccountManager* accounts = m_ServerManager ? m_ServerManager->AccountManager() : nullptr;
  GetGameObject().SetActive(accounts && accounts->IsLoggedIn());
}

void DeleteAccountButton::ToggleConfirmDialog() {
  m_DialogOpen = !m_DialogOpen;
  if (auto* animator = m_Animator.Get()) animator->SetBool(kDialogOpen, m_DialogOpen);
}

void DeleteAccountButton::Close() {
  m_DialogOpen = false;
  if (auto* animator = m_Animator.Get()) animator->SetBool(kDialogOpen, false);
}

void DeleteAccountButton::ConfirmDeletion() {
  if (auto* animator = m_Animator.Get()) animator->SetTrigger(kConfirmDelete);
  IAccountManager* accounts = m_ServerManager ? m_ServerManager->AccountManager() : nullptr;
  if (!accounts) {
    // Status 0 marks a failure that has no HTTP status.
    OnDeleteError(0, "No account service");
    return;
  }
  std::weak_ptr<bool> alive = m_Alive;
  accounts->DeleteAccountAndRestart([this, alive](long status, const std::string& message) {
    if (!alive.expired()) OnDeleteError(status, message);
  });
}

void DeleteAccountButton::OnDeleteError(long status, const std::string& message) {
  if (auto* animator = m_Animator.Get()) animator->SetTrigger(kDeletionFailed);
  // The finished text goes in as an argument, so braces in a server message are not read as
  // placeholders.
  engine::log::Error("{}", fmt::format("Failed account deletion with code \"{}\" (\"{}\")", status, message));
}

}  // namespace online
