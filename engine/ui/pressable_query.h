#pragma once
// What a person could press on the screen now. An element is an object that takes a press or a
// click (a button, a toggle, a tap area); it is pressable when it is active in the hierarchy,
// drawn (some graphic of it shows: its alpha and its canvas groups' above 0), on the screen and
// inside the masks above it, and when a press at some point of it lands on it: the topmost
// raycast target there belongs to it. The press point is the centre of what shows of it, or,
// when something covers the centre, the first uncovered point of a small grid over it.
//
//   engine::ui::PressableQuery query(ui);
//   if (std::optional<engine::ui::Pressable> play = query.Find("PLAY")) {   // name or label
//     input.PointerDown(play->point);
//     input.PointerUp(play->point);
//   }
//   for (const engine::ui::Pressable& p : query.All()) ...   // topmost first
//
// A query reads the canvases once, when it is made or refreshed: refresh it (or make a new one)
// after the screen changed. A query kept and refreshed reuses its storage (a reader that looks
// every few frames allocates nothing once it has seen the screen).
// Rectangles are taken as axis-aligned (the UI has no rotated rects).
// Whether the element acts on a press (a button that is not interactable) is told apart by
// `interactable`; it is still pressable, as a person can press a greyed button.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectMask2D;
class Selectable;
class Text;
class UISystem;

struct Pressable {
  GameObject* object = nullptr;
  std::string name;   // the object's name
  std::string label;  // the visible text of its first active text, or empty
  Rect rect;          // what shows of it: its screen rectangle inside the screen and its masks
  Vector2 point;      // where a press lands on it
  bool interactable = true;
};

class PressableQuery {
 public:
  // An empty query: nothing is pressable until it is refreshed.
  PressableQuery() = default;
  explicit PressableQuery(const UISystem& ui) { Refresh(ui); }

  // Reads the canvases again, as a new query would.
  void Refresh(const UISystem& ui);

  // Every pressable element, topmost first.
  std::span<const Pressable> All() const { return {m_Pressables.data(), m_Count}; }
  // The topmost pressable element whose name or label is `nameOrLabel`.
  std::optional<Pressable> Find(std::string_view nameOrLabel) const;
  // The element itself, when it is pressable.
  std::optional<Pressable> Of(const GameObject& element) const;
  // The topmost raycast target at a screen point, as the UI's hit test finds it.
  GameObject* HitAt(Vector2 screenPoint) const;

 private:
  // A graphic as the hit test sees it, read once: where it is, what clips it, whether it
  // takes hits and whether it shows.
  struct Target {
    GameObject* object;
    Rect rect;
    Rect clip;
    bool hit;
    bool shows;
  };
  struct Element {
    GameObject* object;
    Rect clip;           // the screen inside the masks above it
    std::size_t begin;   // its own and its children's graphics: m_Targets[begin, end)
    std::size_t end;
  };
  void Collect(GameObject& go, bool isRoot, Rect clip);
  // Fills `out` when the element is pressable.
  bool Evaluate(const Element& element, Pressable& out);
  bool FirstLabel(const GameObject& go, std::string& out);

  Vector2 m_Screen;
  std::vector<Target> m_Targets;  // in drawing order
  std::vector<Element> m_Elements;
  // The first m_Count are this look's; the slots after them keep their strings for the next.
  std::vector<Pressable> m_Pressables;
  std::size_t m_Count = 0;
  // Scratch lists, kept for their storage.
  std::vector<Canvas*> m_Canvases;
  std::vector<Graphic*> m_Graphics;
  std::vector<RectMask2D*> m_Masks;
  std::vector<Selectable*> m_Selectables;
  std::vector<Text*> m_Texts;
};

}  // namespace engine::ui
