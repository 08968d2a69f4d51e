#pragma once
// A bucket grid over the triggers of one kind, used by the touch detection to skip the
// triggers a unit cannot reach. Each bucket lists trigger positions in ascending lookup
// order, so a unit visits its candidates in the same order as the plain loop over all
// triggers; a candidate is then tested exactly as in that loop, so results are identical.
// Built once per detection round into reused buffers (no allocation after warm-up).

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "battle/core/geometry_collision.h"

namespace battle {

struct Aabb2 {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  // A shape whose reach cannot be bounded: tested by every unit.
  bool global = false;
};

// A box holding every point whose circle of radius 0 can touch the shape.
Aabb2 ReachBounds(const LineColliderData& line);
Aabb2 ReachBounds(const RectangleColliderData& rectangle);
Aabb2 ReachBounds(const CircleColliderData& circle);

class TouchSpatialIndex {
 public:
  static constexpr int kMaxBucketCount = 4096;
  // Boxes that lie together in at most this many cells get a cell each (no two cells share a
  // bucket, so a query reads only what its own cell holds); spread wider, cells are hashed.
  static constexpr std::int64_t kMaxDenseCells = 16384;

  // boxes: one per trigger in lookup order; margin: the largest unit radius of the tick;
  // cellSize: the grid's cell edge (0: four margins, at least 4, which suits triggers larger
  // than units; small boxes such as units are better served by cells of about two margins).
  void Build(std::span<const Aabb2> boxes, float margin, float cellSize = 0.0f);
  float Margin() const { return m_Margin; }
  // Whether the index built for `version` with at least this margin still answers.
  bool IsValidFor(std::uint64_t version, float margin) const {
    return m_Built && version == m_Version && margin <= m_Margin;
  }
  void SetVersion(std::uint64_t version) {
    m_Version = version;
    m_Built = true;
  }
  void Invalidate() { m_Built = false; }
  // Trigger positions that a unit at point (with a radius up to the margin) may touch, in
  // ascending order.
  std::span<const int> Candidates(Vector2 point) const {
    std::int64_t cx, cy;
    if (!CellOf(point.x, point.y, cx, cy)) return m_All;
    const auto b = static_cast<std::size_t>(Bucket(cx, cy));
    const int s = m_BucketStart[b];
    const int e = m_BucketStart[b + 1];
    return std::span<const int>(m_Items.data() + s, static_cast<std::size_t>(e - s));
  }
  // Whether the trigger at this position may touch a unit at point (with a radius up to the
  // margin): false only when the point lies outside the trigger's reach box grown as the
  // buckets were filled, which is what the buckets themselves rely on. A cheap test that
  // spares the exact one for the candidates that only share a bucket with the unit.
  bool MayReach(int trigger, Vector2 point) const {
    const Aabb2& b = m_Reach[static_cast<std::size_t>(trigger)];
    return b.global ||
           !(point.x < b.minX || point.x > b.maxX || point.y < b.minY || point.y > b.maxY);
  }

  std::vector<Aabb2>& ScratchBoxes() { return m_Boxes; }

 private:
  static constexpr float kCoordinateLimit = 1.0e8f;

  bool CellOf(float x, float y, std::int64_t& cx, std::int64_t& cy) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (std::fabs(x) > kCoordinateLimit || std::fabs(y) > kCoordinateLimit) return false;
    const float fx = x * m_InvCellSize;
    const float fy = y * m_InvCellSize;
    cx = static_cast<std::int64_t>(fx);
    cy = static_cast<std::int64_t>(fy);
    cx -= static_cast<float>(cx) > fx ? 1 : 0;  // floor for negative values
    cy -= static_cast<float>(cy) > fy ? 1 : 0;
    return true;
  }
  int Bucket(std::int64_t cx, std::int64_t cy) const {
    if (m_Dense) {
      // Cells outside the boxes' span share the last bucket, which holds only what reaches
      // everywhere.
      if (cx < m_DenseX0 || cy < m_DenseY0 || cx >= m_DenseX0 + m_DenseWidth ||
          cy >= m_DenseY0 + m_DenseHeight) {
        return m_BucketCount - 1;
      }
      return static_cast<int>((cx - m_DenseX0) + (cy - m_DenseY0) * m_DenseWidth);
    }
    const std::uint64_t h = static_cast<std::uint64_t>(cx) * 73856093ull ^
                            static_cast<std::uint64_t>(cy) * 19349663ull;
    return static_cast<int>(h & static_cast<std::uint64_t>(m_BucketCount - 1));
  }
  // The cells a box grown by `grow` covers; all: it is listed in every bucket.
  struct CellRange {
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool all = false;
  };
  // How far a box is grown for the units' reach (the margin and some rounding slack).
  float Grow(const Aabb2& box) const;
  CellRange RangeOf(const Aabb2& box, float grow) const;
  template <class F>
  void ForEachBucket(const CellRange& range, F&& f) const;

  float m_CellSize = 4.0f;
  float m_InvCellSize = 0.25f;
  float m_Margin = 0.0f;
  int m_BucketCount = 64;
  bool m_Dense = false;
  std::int64_t m_DenseX0 = 0;
  std::int64_t m_DenseY0 = 0;
  std::int64_t m_DenseWidth = 0;
  std::int64_t m_DenseHeight = 0;
  std::uint64_t m_Version = 0;
  bool m_Built = false;
  std::vector<int> m_BucketStart;  // kBucketCount + 1 offsets into m_Items
  std::vector<int> m_Items;
  std::vector<int> m_LastInBucket;
  std::vector<int> m_Cursor;
  std::vector<int> m_All;
  std::vector<Aabb2> m_Boxes;
  std::vector<Aabb2> m_Reach;  // each trigger's box grown by the margin, in lookup order
  std::vector<CellRange> m_Ranges;
};

}  // namespace battle
