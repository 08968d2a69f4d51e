/*
 * Builds the popup's panel, texts and accept button in code and wires the button to Accept, which
 * closes the popup and then runs the callback of the current opening. AddDioramaTutorialScreens
 * registers the screen type with the frame.
 */
#include "home/diorama_tutorial_popup.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"

namespace home {

namespace build = engine::ui::build;

void DioramaTutorialPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  // The size is set only when the transform is added here; one that already exists keeps its own.
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 800});
  }
  build::Panel(root, "Panel", {900, 800}, {0, 0}).SetColor({0.15f, 0.17f, 0.25f, 1});
  build::Label(root, "Title", "Base complete!", {0, 250}, 64);
  build::Label(root, "Content", "Bricks you bring home build your bases", {0, 60}, 40);
  engine::ui::Button& accept = build::LabelledButton(root, "AcceptButton", "OK", {0, -250}, {400, 140});
  accept.onClick.Add([this] { Accept(); });
  m_AcceptButton = engine::Handle<engine::ui::Button>(&accept);
}

void DioramaTutorialPopup::Accept() {
  // This opening's callback, once: closing may let the next opening replace the properties.
  std::shared_ptr<DioramaTutorialPopupProperties> accepted = Properties;
  // A press in any state but Opened is dropped, with neither a close nor a callback.
  if (GetState() != foundation::ScreenState::Opened) return;
  UI_Close();
  // Comes after the close request, through the copy taken above; without properties or with an
  // empty callback the popup just closes.
  if (accepted && accepted->OnAccepted) accepted->OnAccepted();
}

void AddDioramaTutorialScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {foundation::ScreenEntry(registry.Register<DioramaTutorialPopup>("DioramaTutorialPopup"))};
  frame.AddLayerInfos({popups});
}

}  // namespace home
