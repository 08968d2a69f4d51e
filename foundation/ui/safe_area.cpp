/*
 * Fits a panel to the usable part of the screen by setting its anchors to fractions of the screen
 * size. SafeArea reads the screen on every Update and refits when something changed;
 * SafeAreaResizer fits at Start and whenever ApplySafeArea is called.
 */
#include "foundation/ui/safe_area.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace foundation {

// The screen source wins when set. Otherwise the canvas size is used and the whole screen counts
// as safe, with a square screen taken as portrait.
SafeArea::ScreenState SafeArea::Read() const {
  ScreenState state;
  if (m_Screen) {
    state.width = m_Screen->ScreenWidth();
    state.height = m_Screen->ScreenHeight();
    state.safeArea = m_Screen->SafeArea();
    state.portrait = m_Screen->IsPortrait();
    return state;
  }
  if (const auto* rect = GetComponent<engine::ui::RectTransform>()) {
    if (engine::ui::Canvas* canvas = rect->GetCanvas()) {
      const engine::Vector2 size = canvas->ScreenSize();
      state.width = static_cast<int>(size.x);
      state.height = static_cast<int>(size.y);
    }
  }
  state.safeArea =
      engine::Rect(0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height));
  state.portrait = state.height >= state.width;
  return state;
}

void SafeArea::Awake() {
  m_Panel = &engine::ui::EnsureRectTransform(GetGameObject());
  Refresh();
}

void SafeArea::Update() {
  Refresh();
}

void SafeArea::Refresh() {
  if (!m_Panel) m_Panel = &engine::ui::EnsureRectTransform(GetGameObject());
  const ScreenState state = Read();
  // m_Fitted forces the first pass even if the remembered values happen to equal the current ones.
  if (m_Fitted && state.safeArea == m_LastSafeArea && state.width == m_LastWidth &&
      state.height == m_LastHeight && state.portrait == m_LastPortrait) {
    return;
  }
  ApplySafeArea(state.safeArea, state);
}

void SafeArea::ApplySafeArea(engine::Rect r, const ScreenState& state) {
  m_Fitted = true;
  // The area is remembered before the Conform switches change r; storing the changed one would
  // make Refresh see a difference every frame. Flipping a switch therefore takes effect at the
  // next screen change.
  m_LastSafeArea = r;
  m_LastWidth = state.width;
  m_LastHeight = state.height;
  m_LastPortrait = state.portrait;
  const float w = static_cast<float>(state.width);
  const float h = static_cast<float>(state.height);
  // An axis that does not conform spans the full screen, with anchors 0 to 1.
  if (!ConformX) {
    r.x = 0.0f;
    r.width = w;
  }
  if (!ConformY) {
    r.y = 0.0f;
    r.height = h;
  }
  if (w > 0.0f && h > 0.0f) {
    // On a screen 2000 high, a safe area at y 100 with height 1800 gives anchors 0.05 and 0.95.
    const engine::Vector2 min(r.x / w, r.y / h);
    const engine::Vector2 max((r.x + r.width) / w, (r.y + r.height) / h);
    // A negative anchor leaves the panel as it was, and the same screen state is not tried again.
    if (min.x >= 0.0f && min.y >= 0.0f && max.x >= 0.0f && max.y >= 0.0f) {
      m_Panel->SetAnchors(min, max);
    }
  }
  if (Logging) {
    engine::log::Info(
        "New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}", Name(),
        r.x, r.y, r.width, r.height, state.width, state.height);
  }
}

void SafeAreaResizer::Start() {
  m_Transform = &engine::ui::EnsureRectTransform(GetGameObject());
  ApplySafeArea();
}

void SafeAreaResizer::ApplySafeArea() {
  // Lets a caller run this before Start.
  if (!m_Transform) m_Transform = &engine::ui::EnsureRectTransform(GetGameObject());
  engine::ui::Canvas* canvas = m_RootCanvas.Get();
  if (!canvas) {
    engine::log::Error("SafeAreaResizer on {} has no root canvas", Name());
    return;
  }
  const engine::Vector2 pixels = canvas->ScreenSize();
  // A canvas without a size would mean dividing by zero below, so the anchors stay as they are.
  if (pixels.x <= 0.0f || pixels.y <= 0.0f) return;
  engine::Rect s(0.0f, 0.0f, pixels.x, pixels.y);
  if (m_Screen) s = m_Screen->SafeArea();
  // The safe area is divided by the canvas size, so both must be in the same pixels. Without a
  // screen source the anchors are 0 to 1.
  m_Transform->SetAnchors({s.x / pixels.x, s.y / pixels.y},
                          {(s.x + s.width) / pixels.x, (s.y + s.height) / pixels.y});
}

}  // namespace foundation
