#pragma once
// Safe-area fitters. `SafeArea` (on every layer that asks for it) fits its rectangle to the
// device's safe area when created and again whenever the safe area, the screen size or the
// orientation changes. `SafeAreaResizer` fits any rectangle once, on its first frame, against
// the pixel rectangle of a root canvas.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/rect.h"

namespace engine::ui {
class Canvas;
class RectTransform;
class UISystem;
}  // namespace engine::ui

namespace foundation {

class SafeArea : public engine::Component {
 public:
  bool ConformX = true;
  bool ConformY = true;
  bool Logging = false;

  // The device's screen; without one the canvas's whole screen counts as safe.
  void SetUISystem(const engine::ui::UISystem* ui) { m_Screen = ui; }

  void Awake() override;
  void Update() override;
  // Reads the device now and refits when anything changed since the last fit.
  void Refresh();

 private:
  struct ScreenState {
    int width = 0;
    int height = 0;
    engine::Rect safeArea;
    bool portrait = true;
  };
  ScreenState Read() const;
  void ApplySafeArea(engine::Rect r, const ScreenState& state);

  const engine::ui::UISystem* m_Screen = nullptr;
  engine::ui::RectTransform* m_Panel = nullptr;
  bool m_Fitted = false;
  engine::Rect m_LastSafeArea;
  int m_LastWidth = 0;
  int m_LastHeight = 0;
  bool m_LastPortrait = true;
};

class SafeAreaResizer : public engine::Component {
 public:
  engine::Handle<engine::ui::Canvas> m_RootCanvas;

  void SetUISystem(const engine::ui::UISystem* ui) { m_Screen = ui; }
  void Start() override;
  void ApplySafeArea();

 private:
  const engine::ui::UISystem* m_Screen = nullptr;
  engine::ui::RectTransform* m_Transform = nullptr;
};

}  // namespace foundation
