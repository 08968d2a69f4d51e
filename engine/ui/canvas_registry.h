#pragma once
// The canvases of one engine, kept as they are enabled and disabled, so that the frame's UI
// work never walks the scenes: the end of the frame syncs the dirty root canvases of this list,
// the hit test and the drawing read its drawing order. One per SceneManager (its Shared state).

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace engine::ui {

class Canvas;
class ITextMeasurer;

struct CanvasRegistry {
  // Active and enabled canvases, in the order they became so.
  std::vector<Canvas*> canvases;
  // Changes whenever a canvas comes, goes, moves in the hierarchy or changes its sorting:
  // what is cached from the list (roots, drawing order) is recomputed.
  std::uint64_t version = 1;

  // What the UI system applied last, handed to a canvas when it is enabled.
  bool screenApplied = false;
  Vector2 screenSize{1080.0f, 1920.0f};
  bool measurerApplied = false;
  const ITextMeasurer* measurer = nullptr;

  // Input fields in edit (focused); while none is, a press or a key has no edit to end and
  // looks for none. A field destroyed in edit without being disabled leaves it counted, which
  // only costs that look.
  int fieldsInEdit = 0;

  // The canvases with their own sorting, in drawing order, as of these versions; the lists the
  // order is worked out in are kept, so that working it out again in play allocates nothing.
  struct OrderEntry {
    Canvas* canvas = nullptr;
    std::vector<std::size_t> path;
  };
  std::vector<OrderEntry> orderEntries;
  std::vector<const Scene*> orderScenes;
  std::vector<Canvas*> drawOrder;
  std::uint64_t drawOrderVersion = 0;
  std::uint64_t drawOrderHierarchy = 0;

  void Add(Canvas& canvas);
  void Remove(Canvas& canvas);
  // Sorting layer, then order, then the order of the scenes (depth first, as loaded).
  const std::vector<Canvas*>& DrawOrder(const SceneManager& scenes);
};

CanvasRegistry& CanvasesOf(SceneManager& scenes);

}  // namespace engine::ui
