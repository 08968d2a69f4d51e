// The account-deletion control with a scripted account service.

#include <gtest/gtest.h>

#include <functional>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "online/accounts/delete_account_button.h"
#include "online/i_account_manager.h"
#include "online/i_server_manager.h"

namespace {

// Both IsLoggedIn overloads follow linked. A deletion is only counted and its error callback kept,
// so the test decides when the refusal arrives.
struct Accounts : online::IAccountManager {
  bool linked = true;
  std::function<void(long, const std::string&)> onError;
  int deletions = 0;
  bool IsValid(online::ELoginType) const override { return true; }
  bool IsLoggedIn() const override { return linked; }
  bool IsLoggedIn(online::ELoginType) const override { return linked; }
  void LogIn(online::ELoginType, online::MergeConflictDelegate, std::function<void(bool)>) override {}
  void LogOut() override {}
  void SetEmailCredentials(const std::string&, const std::string&) override {}
  void DeleteAccountAndRestart(std::function<void(long, const std::string&)> e) override {
    ++deletions;
    onError = std::move(e);
  }
};

struct Servers : online::IServerManager {
  Accounts accounts;
  void StartServer(std::function<void()>) override {}
  std::string UserId() const override { return ""; }
  // Points into this object, so a button given these services must not use the manager after
  // Servers is gone.
  online::IAccountManager* AccountManager() override { return &accounts; }
};

TEST(DeleteAccountButton, ShownWhileLinkedAndARefusalIsLogged) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  Servers servers;
  for (bool linked : {false, true}) {
    servers.accounts.linked = linked;
    engine::GameObject& go = loop.Scenes().CreateGameObject("DeleteAccount");
    // Inactive while the component is added and given its services, so the activation below
    // already finds them. Afterwards the object's own active flag must equal linked: with false
    // the button has switched its object off again.
    go.SetActive(false);
    auto& button = go.AddComponent<online::DeleteAccountButton>();
    button.SetServices(&servers);
    go.SetActive(true);
    EXPECT_EQ(go.ActiveSelf(), linked);
  }
  // linked is still true from the last pass of the loop, so this object stays shown.
  engine::GameObject& go = loop.Scenes().CreateGameObject("DeleteAccount");
  auto& button = go.AddComponent<online::DeleteAccountButton>();
  button.SetServices(&servers);
  button.ToggleConfirmDialog();
  EXPECT_TRUE(button.DialogOpen());
  button.Close();
  EXPECT_FALSE(button.DialogOpen());
  button.ConfirmDeletion();
  EXPECT_EQ(servers.accounts.deletions, 1);
  // The capture has to exist before the refusal is delivered, since the message is logged during
  // that call.
  engine::log::Capture capture;
  servers.accounts.onError(500, "Internal");
  EXPECT_TRUE(capture.Contains("Failed account deletion with code \"500\" (\"Internal\")"));
}

}  // namespace
