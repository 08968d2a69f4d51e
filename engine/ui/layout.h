#pragma once
// Automatic layout: horizontal, vertical and grid groups that place their children, a
// content size fitter that sizes its own rectangle, and layout elements that override the
// sizes a child reports. The UI system rebuilds the layout of a canvas at the end of a frame in
// which something in it changed; LayoutRebuilder::ForceRebuildLayoutImmediate does it for one
// subtree at once.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
};

// Overrides of the sizes an object reports to layouts; negative = not set.
class LayoutElement final : public UIBehaviour {
 public:
  const char* TypeName() const override { return "LayoutElement"; }
  void Load(const nlohmann::json& data) override;
  bool IgnoreLayout() const { return m_IgnoreLayout; }
  void SetIgnoreLayout(bool v) {
    if (v == m_IgnoreLayout) return;
    m_IgnoreLayout = v;
    SetLayoutDirty();
  }
  void OnEnable() override { SetLayoutDirty(); }
  void OnDisable() override { SetLayoutDirty(); }
  float minWidth = -1.0f, minHeight = -1.0f;
  float preferredWidth = -1.0f, preferredHeight = -1.0f;
  float flexibleWidth = -1.0f, flexibleHeight = -1.0f;

 private:
  bool m_IgnoreLayout = false;
};

// What an object reports along one axis, gathered from its layout group, graphic and
// layout element.
namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, Axis axis);
float GetPreferredSize(const RectTransform& rect, Axis axis);
float GetFlexibleSize(const RectTransform& rect, Axis axis);
}  // namespace LayoutUtility

// The fields are read at every sync of the canvas; set them before the group is enabled (or
// mark the canvas dirty after a change).
class LayoutGroup : public UIBehaviour {
 public:
  void Load(const nlohmann::json& data) override;
  void OnEnable() override { SetStructureDirty(); }
  void OnDisable() override { SetStructureDirty(); }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Computed by the rebuild, per axis (0 horizontal, 1 vertical).
  float MinSize(int axis) const { return m_Min[axis]; }
  float PreferredSize(int axis) const { return m_Preferred[axis]; }
  float FlexibleSize(int axis) const { return m_Flexible[axis]; }

  virtual void CalculateLayoutInput(int axis) = 0;
  virtual void SetLayout(int axis) = 0;

 protected:
  // Active children that take part (not ignoring layout), in sibling order.
  std::vector<RectTransform*> RectChildren() const;
  RectTransform& Rect() const;
  void SetInput(int axis, float min, float preferred, float flexible);
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

 private:
  float m_Min[2] = {0.0f, 0.0f};
  float m_Preferred[2] = {0.0f, 0.0f};
  float m_Flexible[2] = {0.0f, 0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  std::string Describe() const override;
  void Load(const nlohmann::json& data) override;
  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_Vertical(vertical) {}

 private:
  void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min,
                  float& preferred, float& flexible) const;
  bool m_Vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  const char* TypeName() const override { return "GridLayoutGroup"; }
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Load(const nlohmann::json& data) override;

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;
};

class ContentSizeFitter final : public UIBehaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  const char* TypeName() const override { return "ContentSizeFitter"; }
  void OnEnable() override { SetStructureDirty(); }
  void OnDisable() override { SetStructureDirty(); }
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Load(const nlohmann::json& data) override;

  void SetLayout(int axis);
};

namespace LayoutRebuilder {
// Lays out the subtree of `root` now: sizes first (children before parents), then
// placement (parents before children), horizontal before vertical.
void ForceRebuildLayoutImmediate(RectTransform& root);
}  // namespace LayoutRebuilder

}  // namespace engine::ui
