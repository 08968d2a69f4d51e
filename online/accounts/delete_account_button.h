#pragma once
// The account-deletion control: shown only while the Google identity is linked; a confirm
// dialog toggled open and shut; confirming deletes the account on the server and restarts
// (log-out), and a refusal plays the failure animation and logs the status and message.

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::anim {
class Animator;
}

namespace online {

class IServerManager;

class DeleteAccountButton : public engine::Component {
 public:
  static constexpr const char* kDialogOpen = "DialogOpen";
  static constexpr const char* kConfirmDelete = "ConfirmDelete";
  static constexpr const char* kDeletionFailed = "DeletionFailed";

  void SetServices(IServerManager* serverManager) { m_ServerManager = serverManager; }
  void OnEnable() override { RefreshActive(); }
  void OnDestroy() override { *m_Alive = false; }
  void RefreshActive();
  void ToggleConfirmDialog();
  void Close();
  void ConfirmDeletion();
  void OnDeleteError(long status, const std::string& message);
  bool DialogOpen() const { return m_DialogOpen; }

  engine::Handle<engine::anim::Animator> m_Animator;

 private:
  IServerManager* m_ServerManager = nullptr;
  bool m_DialogOpen = false;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
