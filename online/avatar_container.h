/*
 * Declares a component that ties together one avatar picture, a selection mark and a button, and
 * holds the avatar's id with a click callback that takes a string.
 */
#pragma once
// One selectable avatar tile of the profile's edit panel.

#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace online {

class AvatarContainer : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_SelectedImage;
  engine::Handle<engine::ui::Image> m_AvatarImage;
  engine::Handle<engine::ui::Button> m_Button;
  std::string AvatarId;

  void Awake() override;
  void OnDestroy() override;
  void Init(std::string avatarId, const std::string& picture, bool isSelected,
            std::function<void(const std::string&)> onClick);
  void SetAvatarSprite(const std::string& picture);
  void SetSelected(bool selected);
  std::string GetAvatarSprite() const;
  void OnClickDo();

 private:
  std::function<void(const std::string&)> m_OnClickAction;
  engine::EventToken m_ButtonToken = 0;
  // Kept apart from the token, whose starting value of 0 does not by itself tell whether a
  // listener is bound.
  bool m_ButtonBound = false;
};

}  // namespace online
