#pragma once
// The scripted player's one finger and its keys. Everything it does to the game goes through
// here, on the device input's road (the one the window's mouse and keys take): a tap is a press
// and a release at the point where a pressable element shows (engine/ui/pressable_query.h), a
// hold is a press, moves and a release anywhere on the screen, a key is a key press. It never
// touches a widget, a handler or a manager: what it cannot reach on the screen it cannot do.
//
//   autoplay::Hand hand(ui, &pointer);
//   if (hand.Tap("PLAY")) ...                    // by name or label, when it shows now
//   hand.Tap(closeButton->GetGameObject());      // an element found by reading the screens
//   hand.Down({540, 480}); hand.Move({600, 480}); hand.Up();
//   hand.PressKey(engine::ui::KeyCode::Escape);  // the back key
//
// A tap on an element that shows but does not act (a greyed button), or while the screens take
// no input (a transition), is not made: it returns false, as for one that does not show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/device_input.h"
#include "engine/ui/pressable_query.h"

namespace engine {
class Component;
class GameObject;
class PointerSource;
}  // namespace engine

namespace autoplay {

// What a window draws over the game and takes presses on before it (a developer build's debug
// console): the hand presses it where it shows, as the window's mouse would.
class Overlay {
 public:
  struct Control {
    // The command a press on it runs ("Container.Button", "Container.Value" for a check box).
    std::string command;
    engine::Vector2 center;
  };
  virtual ~Overlay() = default;
  // Whether a press there lands on the overlay; then the overlay takes it, and its release.
  virtual bool TakesPress(engine::Vector2 at) const = 0;
  virtual void Down(engine::Vector2 at) = 0;
  virtual void Up(engine::Vector2 at) = 0;
  // The key that opens and closes it.
  virtual void PressToggleKey() = 0;
  virtual bool IsOpen() const = 0;
  // Frames it has drawn so far: a press lands over its next two, and its window may draw fewer
  // frames than the game runs.
  virtual long DrawnFrames() const = 0;
  // Its controls as its last frame drew them (none while it is closed).
  virtual std::vector<Control> Controls() const = 0;
};

class Hand {
 public:
  Hand(engine::ui::UISystem& ui, engine::PointerSource* pointer);

  // Taps the topmost pressable element of that name or label; false when none shows now.
  bool Tap(std::string_view nameOrLabel);
  // Taps the element when it shows now; false otherwise (or for null).
  bool Tap(const engine::GameObject* element);
  bool Tap(const engine::Component* elementPart);
  // A tap in the middle of the screen, on whatever is there: a presentation that goes on with a
  // touch anywhere (its tap area catches it unseen).
  void TapScreen();
  // Whether the element shows now and acts on a press.
  bool CanTap(const engine::GameObject* element) const;
  bool CanTap(const engine::Component* elementPart) const;
  bool CanTap(std::string_view nameOrLabel) const;

  // The finger held on the screen (the level's drag and hold).
  void Down(engine::Vector2 at);
  void Move(engine::Vector2 at);
  void Up();
  bool IsDown() const { return m_Down; }
  engine::Vector2 Position() const { return m_At; }

  void PressKey(engine::ui::KeyCode key);

  // What the window draws over the game, when it draws something (null: nothing).
  void SetOverlay(Overlay* overlay) { m_Overlay = overlay; }
  const Overlay* GetOverlay() const { return m_Overlay; }
  // A tap on one of the overlay's controls where it shows; false when it does not.
  bool TapOverlay(std::string_view command);
  void PressOverlayKey();

  engine::Vector2 ScreenSize() const { return m_Input.ScreenSize(); }
  // What a person could press now, topmost first. The look is kept until the hand acts or
  // Forget is called (the flow does every few frames): reading every canvas is dear. Its
  // elements are compared and their points pressed, never reached through, so a look that
  // outlived an element is harmless.
  const engine::ui::PressableQuery& Look() const;
  void Forget() { m_Stale = true; }
  // Counts every press, move, release and key: the stuck rule watches it.
  long Actions() const { return m_Actions; }

 private:
  bool TapAt(const std::optional<engine::ui::Pressable>& target);

  engine::ui::DeviceInput m_Input;
  // One query kept and refreshed when stale (its storage is reused from look to look).
  mutable engine::ui::PressableQuery m_Seen;
  mutable bool m_Stale = true;
  bool m_Down = false;
  // The press held now went to the overlay.
  bool m_OnOverlay = false;
  Overlay* m_Overlay = nullptr;
  engine::Vector2 m_At;
  long m_Actions = 0;
};

}  // namespace autoplay
