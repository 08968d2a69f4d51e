#pragma once
// The popup the celebration of the first completed base shows: it tells the player that bricks
// brought home build the bases and stays until its accept button is pressed (the back key does
// not close it). The press runs the opening's OnAccepted once, then the popup closes.
//
//   AddDioramaTutorialScreens(frame);   // before the frame is initialised
//   frame.Open<DioramaTutorialPopup>(std::make_shared<DioramaTutorialPopupProperties>(
//       [&celebration] { celebration.OnAcceptButtonPressed(); }));

#include <functional>
#include <memory>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
}
namespace foundation {
class UIFrame;
}

namespace home {

struct DioramaTutorialPopupProperties : foundation::IScreenProperties {
  DioramaTutorialPopupProperties() = default;
  explicit DioramaTutorialPopupProperties(std::function<void()> onAccepted)
      : OnAccepted(std::move(onAccepted)) {}
  std::function<void()> OnAccepted;
};

class DioramaTutorialPopup final : public foundation::UIScreen<DioramaTutorialPopupProperties> {
 public:
  engine::ui::Button* AcceptButton() const { return m_AcceptButton.Get(); }

 protected:
  void OnCreated() override;

 private:
  void Accept();

  engine::Handle<engine::ui::Button> m_AcceptButton;
};

// Registers the popup in the frame's popup layer.
void AddDioramaTutorialScreens(foundation::UIFrame& frame);

}  // namespace home
