#pragma once
// The edit panel of the player's own profile: the name field and the avatar tiles, saved
// through the player profile manager. Every listener added at an opening is removed at the
// closing (Discard), so one press acts once however often the panel was opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "online/avatar_container.h"

namespace engine::ui {
class Button;
class InputField;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}

namespace game {
struct UserProfile;
}  // namespace game

namespace online {

class AvatarSpriteService;
class IPlayerProfileManager;

class ProfileEditScreen : public engine::Component {
 public:
  engine::Handle<engine::ui::InputField> m_NameInput;
  engine::Handle<engine::GameObject> m_AvatarContentTransform;
  engine::Handle<AvatarContainer> m_PlayerAvatarContainer;
  engine::Handle<engine::ui::Button> m_EnterEditButton;
  engine::Handle<engine::ui::Button> m_SaveEditButton;
  std::string m_ChosenAvatarId;
  std::vector<engine::Handle<AvatarContainer>> m_AvatarContainersList;
  bool m_IgnoreTextValidation = false;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  AvatarSpriteService* m_Avatars = nullptr;

  engine::Event<void()> OnEnterEdit;
  engine::Event<void()> OnExitEdit;

  void Inject(engine::di::Container& container) override;

  void Init(const game::UserProfile& userProfile);
  void Discard();
  void EnterEdit();
  void ExitEdit();
  void SetSelectedIndex(const std::string& avatarId);
  void OnTextValueChanged(const std::string& text);
  // Profile updates sent so far (an unchanged save sends none).
  int UpdatesSent() const { return m_UpdatesSent; }

 private:
  void Save(std::function<void()> done);
  std::string ProfileName() const;

  std::vector<std::function<void()>> m_Listeners;
  int m_UpdatesSent = 0;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
