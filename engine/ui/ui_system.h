#pragma once
// The UI's link to the device and the frame: screen size and safe area (settable, polled
// every frame with a change event), the one input gate, pointer and key injection with the
// event dispatch to widgets, the hit test, the sync of changed canvases at the end of the
// frame, and a text dump of what is on screen. One instance per engine, owned by the
// composition root; canvases list themselves with their engine as they are enabled, so widgets
// need no registration and the frame never walks the scenes.
//
//   engine::ui::UISystem ui(loop.Scenes());
//   ui.Attach(loop);                  // polls at each tick, lays out at the end of each frame
//   ui.SetRaycasterEnabled(false);    // no click, drag or back key gets through
//   ui.Click({540, 960});
//   ui.KeyDown(engine::ui::KeyCode::Escape);   // seen by GetKeyDown during the next frame

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect.h"

namespace engine {
class FrameLoop;
class GameObject;
class SceneManager;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class ITextMeasurer;

enum class KeyCode {
  Escape,  // the device's back key
  Return,
  Backspace,
  Tab,
  Space,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  LeftControl,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  KeypadPlus,
  KeypadMinus,
  KeypadPeriod,
  Count,
};

class UISystem {
 public:
  static constexpr float kDefaultDragThreshold = 10.0f;

  explicit UISystem(SceneManager& scenes);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // Subscribes BeginFrame to the loop's tick and EndFrame to its end of frame. The system
  // must not outlive an attached loop (destroy it first, or Detach).
  void Attach(FrameLoop& loop);
  void Detach();
  // Start of the frame's UI work: polls the screen, makes injected keys and presses current.
  void BeginFrame();
  // End of the frame: syncs the root canvases in which something changed (layout, rectangles,
  // Transforms), forgets this frame's keys.
  void EndFrame();

  // --- Screen ------------------------------------------------------------------------
  Vector2 ScreenSize() const { return m_DeviceScreen; }
  int ScreenWidth() const { return static_cast<int>(m_DeviceScreen.x); }
  int ScreenHeight() const { return static_cast<int>(m_DeviceScreen.y); }
  // The safe area in screen pixels; the whole screen unless one was set.
  Rect SafeArea() const;
  bool IsPortrait() const { return m_DeviceScreen.y >= m_DeviceScreen.x; }
  // Device values (tests, the window). Seen by the next poll.
  void SetScreenSize(Vector2 pixels);
  void SetSafeArea(Rect area);
  void ClearSafeArea();
  // Compares the device values with those last applied; on a change refreshes the canvases
  // and raises OnScreenChanged. BeginFrame calls it.
  void PollScreen();
  Event<void(Vector2 screenSize, Rect safeArea)> OnScreenChanged;

  // --- Text -------------------------------------------------------------------------------
  // How texts are measured from now on (handed to every root canvas before layout; null: the
  // estimate). The measurer must outlive its use here or be cleared first.
  void SetTextMeasurer(const ITextMeasurer* measurer);
  const ITextMeasurer* TextMeasurer() const { return m_TextMeasurer; }

  // --- Input gate ----------------------------------------------------------------------
  // While off, no press, click or drag reaches a widget and the back key reads as not
  // pressed. A press that began while it was on still gets its up and end-of-drag (so
  // widgets are not left mid-drag), never its click.
  void SetRaycasterEnabled(bool enabled) { m_RaycasterEnabled = enabled; }
  bool IsRaycasterEnabled() const { return m_RaycasterEnabled; }

  float DragThreshold() const { return m_DragThreshold; }
  void SetDragThreshold(float pixels) { m_DragThreshold = pixels < 0.0f ? 0.0f : pixels; }

  // --- Pointer injection (screen pixels, y up) -----------------------------------------
  void PointerDown(Vector2 position, int pointerId = 0);
  void PointerMove(Vector2 position, int pointerId = 0);
  void PointerUp(Vector2 position, int pointerId = 0);
  // Down and up at one place.
  void Click(Vector2 position, int pointerId = 0);
  // Down at from, `steps` moves to to, up at to.
  void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);

  // Raw pointer state for game input (not gated): held, went down / up this frame.
  bool GetPointer(int pointerId = 0) const;
  bool GetPointerDown(int pointerId = 0) const;
  bool GetPointerUp(int pointerId = 0) const;
  Vector2 PointerPosition(int pointerId = 0) const;
  int PointerCount() const;
  // Whether the pointer is over a raycast target of the UI.
  bool IsPointerOverUI(int pointerId = 0) const;

  // --- Keys ------------------------------------------------------------------------------
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Down in this frame. The back key (Escape) reads false while the gate is off.
  bool GetKeyDown(KeyCode key) const;
  bool GetKey(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // Typed text for the focused input field (gated).
  void TypeText(const std::string& text);

  // --- Hit test and drawing order ------------------------------------------------------
  // The topmost raycast target under the point: canvases by sorting order (then scene
  // order), inside a canvas later siblings and children above earlier ones; skips inactive
  // or disabled graphics, targets outside a mask above them, and those under a canvas group
  // that does not block raycasts. Not affected by the gate.
  GameObject* Raycast(Vector2 screenPosition) const;
  // All targets under the point, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPosition) const;
  // Canvases with their own sorting (root, or override sorting), in drawing order.
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  // The same into a list the caller keeps (cleared first).
  void CanvasesInDrawOrder(std::vector<Canvas*>& out) const;

  // Syncs the root canvases in which something changed since their last sync.
  void UpdateCanvases() const;
  // Screen size, text measurer and scale into every active root canvas, and syncs them all
  // (changed or not).
  void RefreshCanvases() const;
  // Lays out every active canvas tree (syncs them all).
  void RebuildLayouts() const;
  // Both, as before drawing.
  void ForceUpdateCanvases() const;
  // The end of every frame syncs every active root canvas, changed or not (a check that the
  // dirty marks miss nothing: a run must play the same either way). Off by default.
  void SetSyncEveryFrame(bool on) { m_SyncEveryFrame = on; }

  // One line per active object of every canvas in drawing order, indented by depth, with
  // each UI component's type and key properties:
  //   == Canvas "HUD" order=10 override
  //   HUD [Canvas order=10 scale=1.000]
  //     Play [Image sprite="button"] [Button interactable]
  // includeInactive adds inactive objects marked "(inactive)".
  std::string Dump(bool includeInactive = false) const;

 private:
  struct PointerState {
    bool pressed = false;
    bool blocked = false;  // pressed while the gate was off: nothing is delivered
    PointerEventData data;
    Handle<GameObject> press;
    Handle<GameObject> drag;
    Handle<GameObject> click;
  };
  struct RawPointer {
    bool held = false;
    bool pendingDown = false, pendingUp = false;
    bool down = false, up = false;
    Vector2 position;
  };

  // The graphics of the canvases in drawing order, destroyed ones included (out is emptied
  // first).
  void Collect(std::vector<Graphic*>& out) const;
  // RaycastAll into the kept list (valid until the next raycast).
  const std::vector<GameObject*>& Hits(Vector2 screenPosition) const;
  void EndEditingExcept(GameObject* keep) const;
  bool AnyFieldInEdit() const;

  SceneManager& m_Scenes;
  // The raycast's lists, kept so that a tap does not allocate.
  static constexpr std::size_t kRaycastRoomAhead = 512;
  mutable std::vector<Graphic*> m_RaycastGraphics;
  mutable std::vector<GameObject*> m_RaycastHits;
  Vector2 m_DeviceScreen{1080.0f, 1920.0f};
  Rect m_DeviceSafeArea;
  bool m_SafeAreaSet = false;
  Vector2 m_AppliedScreen{-1.0f, -1.0f};
  Rect m_AppliedSafeArea{-1.0f, -1.0f, -1.0f, -1.0f};

  const ITextMeasurer* m_TextMeasurer = nullptr;
  bool m_SyncEveryFrame = false;
  bool m_RaycasterEnabled = true;
  float m_DragThreshold = kDefaultDragThreshold;
  std::map<int, PointerState> m_Pointers;
  std::map<int, RawPointer> m_Raw;

  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::array<bool, kKeys> m_KeyHeld{};
  std::array<bool, kKeys> m_KeyPendingDown{};
  std::array<bool, kKeys> m_KeyPendingUp{};
  std::array<bool, kKeys> m_KeyDown{};
  std::array<bool, kKeys> m_KeyUp{};

  FrameLoop* m_Loop = nullptr;
  EventToken m_TickToken = 0;
  EventToken m_EndToken = 0;
};

}  // namespace engine::ui
