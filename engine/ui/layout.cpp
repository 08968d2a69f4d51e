/*
 * Computes sizes for groups of UI rectangles and positions their children, one axis at a time. In
 * a rebuild, groups first store their minimum, preferred and flexible sizes, each reading the
 * values its child groups have just stored. Fitters and groups then use those stored values to set
 * rectangles from the top of the tree down, so a group divides up a size its parent has already
 * settled. SetLayout therefore relies on CalculateLayoutInput having run for the same axis. The
 * horizontal axis is finished first because the row count of a flexible grid depends on its final
 * width.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

float Comp(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}

enum class Kind { Min, Preferred, Flexible };

// The largest value from the group and the graphics wins, starting at 0, so a negative group value
// reads as 0. The group's part is whatever it last stored, which is why child groups must be
// calculated before their parents.
float Gather(const RectTransform& rect, int axis, Kind kind) {
  const GameObject& go = rect.GetGameObject();
  float v = 0.0f;
  if (const LayoutGroup* g = go.GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) {
    switch (kind) {
      case Kind::Min:
        v = std::max(v, g->MinSize(axis));
        break;
      case Kind::Preferred:
        v = std::max(v, g->PreferredSize(axis));
        break;
      case Kind::Flexible:
        v = std::max(v, g->FlexibleSize(axis));
        break;
    }
  }
  if (kind == Kind::Preferred) {
    for (const Graphic* gr : go.GetComponents<Graphic>()) {
      if (gr->IsActiveAndEnabled()) v = std::max(v, Comp(gr->PreferredSize(), axis));
    }
  }
  if (const LayoutElement* e = go.GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled()) {
    float o = -1.0f;
    switch (kind) {
      case Kind::Min:
        o = axis == 0 ? e->minWidth : e->minHeight;
        break;
      case Kind::Preferred:
        o = axis == 0 ? e->preferredWidth : e->preferredHeight;
        break;
      case Kind::Flexible:
        o = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        break;
    }
    // A set override replaces the gathered value instead of competing with it, so it can also make
    // it smaller: a preferred width of 20 beats a graphic that wants 80.
    if (o >= 0.0f) v = o;
  }
  return v;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
  return Gather(rect, static_cast<int>(axis), Kind::Min);
}
float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
  // Preferred never falls below minimum: a minimum of 50 with a preferred override of 20 gives 50.
  return std::max(GetMinSize(rect, axis), Gather(rect, static_cast<int>(axis), Kind::Preferred));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
  return Gather(rect, static_cast<int>(axis), Kind::Flexible);
}

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  const GameObject& go = GetGameObject();
  for (std::size_t i = 0; i < go.ChildCount(); ++i) {
    GameObject* child = go.GetChild(i);
    if (!child->ActiveInHierarchy()) continue;
    RectTransform* r = child->GetComponent<RectTransform>();
    if (!r) continue;
    const LayoutElement* e = child->GetComponent<LayoutElement>();
    // The ignore flag counts only while its layout element is active and enabled.
    if (e && e->IsActiveAndEnabled() && e->IgnoreLayout()) continue;
    out.push_back(r);
  }
  return out;
}

RectTransform& LayoutGroup::Rect() const {
  return EnsureRectTransform(GetGameObject());
}

void LayoutGroup::SetInput(int axis, float min, float preferred, float flexible) {
  m_Min[axis] = min;
  m_Preferred[axis] = preferred;
  m_Flexible[axis] = flexible;
}

// Reads the anchor as an index in a 3 by 3 grid, row by row, and returns 0, 0.5 or 1. Index 5
// gives 5 % 3 = 2, so 1 horizontally, and 5 / 3 = 1, so 0.5 vertically.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// The caller passes the content size without padding, which is added here. With width 200, padding
// 10 on both sides, content 100 and alignment 0.5, the surplus is 80 and the start is 10 + 40 =
// 50. Content that is too large gives a negative surplus, so any alignment other than 0 moves the
// start back towards or past the edge.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const float required = requiredSpaceWithoutPadding + pad;
  const float available = Comp(Rect().Size(), axis);
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) +
         surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, Comp(child.SizeDelta(), axis));
}

// ---- Horizontal / vertical ----

std::string HorizontalOrVerticalLayoutGroup::Describe() const {
  return fmt::format("spacing={:g}", spacing);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control,
                                                 bool expand, float& min, float& preferred,
                                                 float& flexible) const {
  // An uncontrolled child reports its own size delta as both minimum and preferred, so it keeps
  // that size whatever space is left.
  if (!control) {
    min = Comp(child.SizeDelta(), axis);
    preferred = min;
    flexible = 0.0f;
  } else {
    const Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    min = LayoutUtility::GetMinSize(child, a);
    preferred = LayoutUtility::GetPreferredSize(child, a);
    flexible = LayoutUtility::GetFlexibleSize(child, a);
  }
  // Forced expansion guarantees a weight of at least 1; a child with weight 3 keeps its 3.
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // True when this axis runs across the direction in which children are stacked: axis 0 of a
  // vertical group or axis 1 of a horizontal one. Across, the largest child decides the size;
  // along, the children add up.
  const bool alongOther = m_Vertical ^ (axis == 1);
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
  const auto children = RectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, expand, min, preferred, flexible);
    if (alongOther) {
      totalMin = std::max(min + pad, totalMin);
      totalPreferred = std::max(preferred + pad, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop adds spacing after every child, one more than there are gaps. Three children of 30
  // with spacing 5 sum to 105, and the correction gives 100 plus padding.
  if (!alongOther && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetInput(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  const float size = Comp(Rect().Size(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool alongOther = m_Vertical ^ (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  auto children = RectChildren();
  // Reversal matters only for placement; the totals do not depend on the order.
  if (reverseArrangement) std::reverse(children.begin(), children.end());

  if (alongOther) {
    const float inner = size - pad;
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      ChildSizes(*child, axis, control, expand, min, preferred, flexible);
      // A flexible child may fill the inner extent, others stop at their preferred size. With an
      // inner extent of 180, minimum 50 and preferred 100, the result is 180 or 100.
      const float required = std::clamp(inner, min, flexible > 0.0f ? size : preferred);
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside the space reserved for it.
        const float offsetInCell = (required - Comp(child->SizeDelta(), axis)) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0.0f;
  // Both sides include padding. Surplus goes either to the position of the whole row or to the
  // children, not to both: with no flexible weight the block is aligned as one. The stored
  // preferred size already contains padding and StartOffset adds it again, hence the subtraction
  // below.
  const float surplus = size - PreferredSize(axis);
  if (surplus > 0.0f) {
    if (FlexibleSize(axis) == 0.0f) {
      pos = StartOffset(axis, PreferredSize(axis) - pad);
    } else {
      // A surplus of 100 over weights 1 and 3 gives a multiplier of 25, so the children grow by 25
      // and 75.
      flexMultiplier = surplus / FlexibleSize(axis);
    }
  }
  float minMaxLerp = 0.0f;
  // Equal totals would divide by zero and leave nothing to interpolate. Otherwise, with minimum
  // 100, preferred 200 and size 150, the factor is 0.5 and every child gets a size halfway between
  // its own minimum and preferred.
  if (MinSize(axis) != PreferredSize(axis)) {
    minMaxLerp =
        std::clamp((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)), 0.0f, 1.0f);
  }
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, expand, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - Comp(child->SizeDelta(), axis)) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell);
    }
    // Advances by the reserved size, not the child's own, so an uncontrolled child still takes up
    // its full share.
    pos += childSize + spacing;
  }
}

// ---- Grid ----

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  const auto children = RectChildren();
  const int n = static_cast<int>(children.size());
  if (axis == 0) {
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
      // The small subtraction keeps rounding noise above a whole quotient from adding a column: 6
      // children in 2 rows give 3 columns, 7 give 4.
      minColumns = preferredColumns = static_cast<int>(
          std::ceil(static_cast<float>(n) / std::max(1, constraintCount) - 0.001f));
    } else {
      minColumns = 1;
      // Aims for a roughly square grid: 10 children prefer 4 columns.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float pad = static_cast<float>(padding.Horizontal());
    // Each column is counted with its spacing, so the one after the last is taken off again.
    SetInput(0, pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
             pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1.0f);
    return;
  }
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows =
        static_cast<int>(std::ceil(static_cast<float>(n) / std::max(1, constraintCount) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = std::max(1, constraintCount);
  } else {
    // Needs the width set by the horizontal pass. A width of 320 without padding, with cells of
    // 100 and spacing 10, fits 330 / 110 = 3 columns, so 7 children need 3 rows.
    const float width = Rect().Size().x;
    const int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(static_cast<float>(n) / cellCountX));
  }
  const float h = padding.Vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetInput(1, h, h, -1.0f);
}

void GridLayoutGroup::SetLayout(int axis) {
  const auto children = RectChildren();
  if (axis == 0) {
    // Sizes only; placement needs both axes and happens in the vertical pass.
    for (RectTransform* child : children) {
      // Both anchors sit on the same point, so the size delta is the actual size of the cell.
      child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const Vector2 size = Rect().Size();
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = std::max(1, constraintCount);
    cellCountY = static_cast<int>(std::ceil(static_cast<float>(n) / cellCountX - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = std::max(1, constraintCount);
    cellCountX = static_cast<int>(std::ceil(static_cast<float>(n) / cellCountY - 0.001f));
  } else {
    // A step of zero or less cannot be divided into the width, so all children are allowed in one
    // row.
    cellCountX = cellSize.x + spacing.x <= 0.0f
                     ? n
                     : std::max(1, static_cast<int>(std::floor(
                                       (size.x - padding.Horizontal() + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    cellCountY = cellSize.y + spacing.y <= 0.0f
                     ? n
                     : std::max(1, static_cast<int>(std::floor(
                                       (size.y - padding.Vertical() + spacing.y + 0.001f) /
                                       (cellSize.y + spacing.y))));
  }
  // The cell counts say how many fit; the actual counts say how many are used, so alignment works
  // on the occupied block. Two children in a grid with room for 5 columns are centred as a block
  // of 2.
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, n);
    actualY = std::clamp(cellCountY, 1,
                         static_cast<int>(std::ceil(static_cast<float>(n) / cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, n);
    actualX = std::clamp(cellCountX, 1,
                         static_cast<int>(std::ceil(static_cast<float>(n) / cellsPerMainAxis)));
  }
  const Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                         actualY * cellSize.y + (actualY - 1) * spacing.y};
  const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  // Child 5 with 3 cells per line lands in column 2, row 1 when lines run horizontally, and in
  // column 1, row 2 when they run vertically.
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// ---- Content size fitter ----

void ContentSizeFitter::SetLayout(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  RectTransform& r = EnsureRectTransform(GetGameObject());
  const Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
  // Reads the input that a group on the same object stored for this axis, so it has to run after
  // the calculation pass.
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(r, a)
                                             : LayoutUtility::GetPreferredSize(r, a);
  r.SetSizeWithCurrentAnchors(a, size);
}

// ---- Rebuild ----

namespace {
// Lists parents before their children. An inactive object drops out with everything below it.
void Collect(GameObject& go, std::vector<GameObject*>& out) {
  if (!go.ActiveInHierarchy()) return;
  out.push_back(&go);
  for (std::size_t i = 0; i < go.ChildCount(); ++i) Collect(*go.GetChild(i), out);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  // The raw pointers are collected once and used for both axes, so no listed object may be
  // destroyed during the rebuild.
  std::vector<GameObject*> nodes;
  Collect(root.GetGameObject(), nodes);
  for (int axis = 0; axis < 2; ++axis) {
    // Walking the list backwards reaches children before their parents, so each group sums up
    // fresh values.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      if (LayoutGroup* g = (*it)->GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) {
        g->CalculateLayoutInput(axis);
      }
    }
    for (GameObject* go : nodes) {
      // The fitter goes before the group on the same object, because the group places its children
      // within the size the fitter sets.
      if (ContentSizeFitter* f = go->GetComponent<ContentSizeFitter>();
          f && f->IsActiveAndEnabled()) {
        f->SetLayout(axis);
      }
      if (LayoutGroup* g = go->GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) {
        g->SetLayout(axis);
      }
    }
  }
}

}  // namespace engine::ui
