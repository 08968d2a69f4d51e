/*
 * Draws the channel layer's toast by copying its state into a few interface objects once a frame.
 * BuildToastView makes a root with a transparent blocker, a strip and its text, then gives the
 * root a component that follows the toast. The game scene hangs this under its UI frame, while the
 * boot scene gets a canvas of its own first. The view keeps a plain pointer to the toast, so the
 * toast must outlive it.
 */
#include "app/toast_view.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "platform/channel/custom_toast.h"

namespace app {

namespace {

// Follows the toast's state once a frame, after the toast has stepped.
class ToastView final : public engine::Component {
 public:
  // Nothing is drawn from here directly: the visible state, text, alpha, scale and press blocking
  // are read from the toast and written to the objects made by BuildToastView. The handles are
  // checked before use because those objects can be destroyed separately.
  void LateUpdate() override {
    const platform::YavixSdkToast& toast = m_Toast->GetToast();
    engine::GameObject* strip = m_Strip.Get();
    if (!strip) return;
    // The active state is switched only when it differs from the toast's, so a toast that stays up
    // or stays hidden causes no repeated activation.
    if (strip->ActiveSelf() != toast.IsShow()) strip->SetActive(toast.IsShow());
    if (!toast.IsShow()) return;
    // Last among the frame's children: over every layer.
    GetTransform().SetAsLastSibling();
    // Compared first, so an unchanged text is not set again each frame.
    if (engine::ui::Text* text = m_Text.Get(); text && text->GetText() != toast.Text()) text->SetText(toast.Text());
    if (engine::ui::CanvasGroup* group = m_Group.Get()) {
      group->SetAlpha(toast.Alpha());
      group->SetBlocksRaycasts(toast.BlocksRaycasts());
    }
    if (engine::ui::Image* blocker = m_Blocker.Get()) blocker->SetRaycastTarget(toast.BlocksRaycasts());
    strip->GetTransform().SetLocalScale({toast.Scale(), toast.Scale(), 1.0f});
  }

  // Set by BuildToastView right after the component is added. LateUpdate reads it without a null
  // check.
  platform::CustomToast* m_Toast = nullptr;
  engine::Handle<engine::GameObject> m_Strip;
  engine::Handle<engine::ui::Text> m_Text;
  engine::Handle<engine::ui::CanvasGroup> m_Group;
  engine::Handle<engine::ui::Image> m_Blocker;
};

// The component sits on the root and not on the strip, because it switches the strip off and must
// go on updating to switch it on again.
void BuildToastView(engine::GameObject& parent, platform::CustomToast& toast) {
  using engine::ui::build::Rect;
  engine::GameObject& root = Rect(parent, "ToastView", {1080, 1920}, {0, 0});
  auto& group = root.AddComponent<engine::ui::CanvasGroup>();
  // Fully transparent and as large as the root, 1080 by 1920, so it can catch presses beyond the
  // 900 by 150 strip without being seen. It starts as no raycast target and follows the toast once
  // one shows.
  auto& blocker = root.AddComponent<engine::ui::Image>();
  blocker.SetColor({0, 0, 0, 0});
  blocker.SetRaycastTarget(false);
  engine::GameObject& strip = Rect(root, "Toast", {900, 150}, {0, -560});
  strip.AddComponent<engine::ui::Image>().SetColor({0.05f, 0.05f, 0.08f, 0.85f});
  auto& text = Rect(strip, "Text", {860, 130}, {0, 0}).AddComponent<engine::ui::Text>();
  text.SetFontSize(44);
  text.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  // Hidden until the first update that finds the toast showing.
  strip.SetActive(false);
  auto& view = root.AddComponent<ToastView>();
  view.m_Toast = &toast;
  view.m_Strip = engine::Handle<engine::GameObject>(&strip);
  view.m_Text = engine::Handle<engine::ui::Text>(&text);
  view.m_Group = engine::Handle<engine::ui::CanvasGroup>(&group);
  view.m_Blocker = engine::Handle<engine::ui::Image>(&blocker);
}

}  // namespace

void AttachToastView(foundation::UIFrame& frame, platform::CustomToast& toast) {
  BuildToastView(frame.GetGameObject(), toast);
}

// The canvas takes its sorting order, reference resolution and pixel density from default UI
// settings, so a change of those defaults moves the boot toast as well. The returned root belongs
// to the scene.
engine::GameObject& AttachBootToastView(engine::Scene& scene, platform::CustomToast& toast) {
  // The game's own frame's placement: a portrait reference, expanded to the window.
  const foundation::UISettings settings;
  engine::GameObject& root = scene.CreateGameObject("BootToastCanvas");
  root.SetLayer(foundation::UIFrame::UIObjectLayer);
  engine::ui::EnsureRectTransform(root);
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
  canvas.SetSortingOrder(settings.orderInLayer);
  auto& scaler = root.AddComponent<engine::ui::CanvasScaler>();
  scaler.SetUiScaleMode(engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution(settings.referenceResolution);
  scaler.SetScreenMatchMode(engine::ui::CanvasScaler::ScreenMatchMode::Expand);
  scaler.SetReferencePixelsPerUnit(settings.referencePixelsPerUnit);
  scaler.SetMatchWidthOrHeight(settings.matchWidthOrHeight);
  BuildToastView(root, toast);
  return root;
}

}  // namespace app
