#include "battle/core/touch_spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace battle {

namespace {

void Include(Aabb2& box, Vector2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    box.global = true;
    return;
  }
  box.minX = std::min(box.minX, p.x);
  box.maxX = std::max(box.maxX, p.x);
  box.minY = std::min(box.minY, p.y);
  box.maxY = std::max(box.maxY, p.y);
}

Aabb2 Start(Vector2 p) {
  Aabb2 box{p.x, p.y, p.x, p.y, false};
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) box.global = true;
  return box;
}

float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

Aabb2 ReachBounds(const LineColliderData& line) {
  Aabb2 box = Start(line.Point1);
  Include(box, line.Point2);
  return box;
}

Aabb2 ReachBounds(const RectangleColliderData& rectangle) {
  const LineColliderData* sides[4] = {&rectangle.Side1, &rectangle.Side2, &rectangle.Side3,
                                      &rectangle.Side4};
  Aabb2 box = Start(sides[0]->Point1);
  for (const LineColliderData* s : sides) {
    Include(box, s->Point1);
    Include(box, s->Point2);
  }
  // The inside test accepts a point ahead of every side's start along that side: the
  // intersection of four half-planes. For a rectangle (up to rounding) that is the
  // rectangle itself, give or take a sliver that the slack below covers; for any other
  // quadrilateral its corners lie among the pairwise crossings of the four boundary lines,
  // and an unbounded intersection makes the shape global.
  bool rectangular = true;
  float longest = 0.0f;
  for (int i = 0; i < 4 && rectangular; ++i) {
    const Vector2 a = sides[i]->Delta;
    const Vector2 b = sides[(i + 1) % 4]->Delta;
    const Vector2 o = sides[(i + 2) % 4]->Delta;
    const float la = a.Magnitude();
    longest = std::max(longest, la);
    rectangular = la > 0.0f && std::fabs(Vector2::Dot(a, b)) <= 1e-3f * la * b.Magnitude() &&
                  std::fabs(Cross(a, o)) <= 1e-3f * la * o.Magnitude() && Vector2::Dot(a, o) < 0.0f;
  }
  if (rectangular && std::isfinite(longest)) {
    const float slack = 1e-2f * longest;
    box.minX -= slack;
    box.minY -= slack;
    box.maxX += slack;
    box.maxY += slack;
    return box;
  }
  for (const LineColliderData* s : sides) {
    const Vector2 v{-s->Delta.y, s->Delta.x};
    for (const Vector2 dir : {v, v * -1.0f}) {
      bool recedes = dir.SqrMagnitude() > 0.0f;
      for (const LineColliderData* o : sides) {
        const float tol = 1e-6f * std::sqrt(o->SqrLength * dir.SqrMagnitude());
        if (Vector2::Dot(o->Delta, dir) < -tol) {
          recedes = false;
          break;
        }
      }
      if (recedes || dir.SqrMagnitude() == 0.0f) {
        box.global = true;
        return box;
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const Vector2 a = sides[i]->Delta;
      const Vector2 b = sides[j]->Delta;
      const float det = Cross(a, b);
      if (det == 0.0f) continue;
      const float alpha = Vector2::Dot(a, sides[i]->Point1);
      const float beta = Vector2::Dot(b, sides[j]->Point1);
      const Vector2 p{(alpha * b.y - beta * a.y) / det, (a.x * beta - b.x * alpha) / det};
      Include(box, p);
    }
  }
  return box;
}

Aabb2 ReachBounds(const CircleColliderData& circle) {
  const Vector2 c = circle.Center();
  const float r = std::fabs(circle.Radius);
  Aabb2 box = Start(c - Vector2{r, r});
  Include(box, c + Vector2{r, r});
  if (!std::isfinite(r)) box.global = true;
  return box;
}

float TouchSpatialIndex::Grow(const Aabb2& box) const {
  const float eps = 1e-3f + 1e-5f * std::max({std::fabs(box.minX), std::fabs(box.maxX),
                                              std::fabs(box.minY), std::fabs(box.maxY)});
  return m_Margin + eps;
}

TouchSpatialIndex::CellRange TouchSpatialIndex::RangeOf(const Aabb2& box, float grow) const {
  CellRange r;
  r.all = box.global || !CellOf(box.minX - grow, box.minY - grow, r.x0, r.y0) ||
          !CellOf(box.maxX + grow, box.maxY + grow, r.x1, r.y1);
  // Wider than there are buckets (tested per side first, so that the product cannot overflow).
  if (!r.all && (r.x1 - r.x0 >= m_BucketCount || r.y1 - r.y0 >= m_BucketCount ||
                 (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > m_BucketCount)) {
    r.all = true;
  }
  return r;
}

template <class F>
void TouchSpatialIndex::ForEachBucket(const CellRange& r, F&& f) const {
  if (r.all) {
    for (int b = 0; b < m_BucketCount; ++b) f(b);
    return;
  }
  if (m_Dense && r.x0 >= m_DenseX0 && r.y0 >= m_DenseY0 && r.x1 < m_DenseX0 + m_DenseWidth &&
      r.y1 < m_DenseY0 + m_DenseHeight) {
    // Inside the span every cell has a bucket of its own, a row's buckets side by side.
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
      const std::int64_t row = (cy - m_DenseY0) * m_DenseWidth - m_DenseX0;
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) f(static_cast<int>(row + cx));
    }
    return;
  }
  for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) f(Bucket(cx, cy));
  }
}

void TouchSpatialIndex::Build(std::span<const Aabb2> boxes, float margin, float cellSize) {
  m_Margin = std::isfinite(margin) ? std::max(margin, 0.0f) : 0.0f;
  m_CellSize = cellSize > 0.0f && std::isfinite(cellSize) ? std::max(cellSize, 1e-3f)
                                                         : std::max(4.0f, 4.0f * m_Margin);
  m_InvCellSize = 1.0f / m_CellSize;
  const int n = static_cast<int>(boxes.size());
  m_Dense = false;
  // The cells the boxes span, when few enough to give each its own bucket: found from the
  // bounds of them all, grown as much as the largest is (the growth rises with the coordinates),
  // so every box's cells lie inside. Boxes without finite bounds are listed everywhere anyway.
  Aabb2 span{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), false};
  bool any = false;
  for (const Aabb2& box : boxes) {
    if (box.global || !std::isfinite(box.minX) || !std::isfinite(box.minY) ||
        !std::isfinite(box.maxX) || !std::isfinite(box.maxY)) {
      continue;
    }
    span.minX = std::min(span.minX, box.minX);
    span.minY = std::min(span.minY, box.minY);
    span.maxX = std::max(span.maxX, box.maxX);
    span.maxY = std::max(span.maxY, box.maxY);
    any = true;
  }
  std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  const float grow = any ? Grow(span) : 0.0f;
  const bool bounded = any && CellOf(span.minX - grow, span.minY - grow, x0, y0) &&
                       CellOf(span.maxX + grow, span.maxY + grow, x1, y1) &&
                       x1 - x0 < kMaxDenseCells && y1 - y0 < kMaxDenseCells;
  if (bounded && x1 >= x0 && (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxDenseCells) {
    m_Dense = true;
    m_DenseX0 = x0;
    m_DenseY0 = y0;
    m_DenseWidth = x1 - x0 + 1;
    m_DenseHeight = y1 - y0 + 1;
    m_BucketCount = static_cast<int>(m_DenseWidth * m_DenseHeight) + 1;
  } else {
    m_BucketCount = 64;
    while (m_BucketCount < 16 * n && m_BucketCount < kMaxBucketCount) m_BucketCount *= 2;
  }
  const auto buckets = static_cast<std::size_t>(m_BucketCount);
  m_BucketStart.assign(buckets + 1, 0);
  m_All.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) m_All[static_cast<std::size_t>(i)] = i;
  m_Reach.resize(static_cast<std::size_t>(n));
  m_Ranges.resize(static_cast<std::size_t>(n));
  // Each box's cells are found once, for both passes below.
  bool shared = !m_Dense;
  for (int i = 0; i < n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    const Aabb2& box = boxes[ii];
    const float grow = Grow(box);
    m_Reach[ii] = {box.minX - grow, box.minY - grow, box.maxX + grow, box.maxY + grow, box.global};
    m_Ranges[ii] = RangeOf(box, grow);
    const CellRange& r = m_Ranges[ii];
    // Cells beyond the dense span share its last bucket.
    shared = shared ||
             (!r.all && (r.x0 < m_DenseX0 || r.y0 < m_DenseY0 || r.x1 >= m_DenseX0 + m_DenseWidth ||
                         r.y1 >= m_DenseY0 + m_DenseHeight));
  }

  // Count, then fill. Where cells share buckets, a trigger covering several cells of one
  // bucket is listed once (the fill pass marks with n + i so that the marks of the count pass
  // need no clearing); where each cell has its own, there is nothing to mark.
  if (shared) m_LastInBucket.assign(buckets, -1);
  auto firstVisit = [&](int b, int mark) {
    if (!shared) return true;
    if (m_LastInBucket[static_cast<std::size_t>(b)] == mark) return false;
    m_LastInBucket[static_cast<std::size_t>(b)] = mark;
    return true;
  };
  for (int i = 0; i < n; ++i) {
    ForEachBucket(m_Ranges[static_cast<std::size_t>(i)], [&](int b) {
      if (firstVisit(b, i)) ++m_BucketStart[static_cast<std::size_t>(b) + 1];
    });
  }
  for (std::size_t b = 0; b < buckets; ++b) m_BucketStart[b + 1] += m_BucketStart[b];
  m_Items.resize(static_cast<std::size_t>(m_BucketStart[buckets]));
  m_Cursor.assign(m_BucketStart.begin(), m_BucketStart.end() - 1);
  for (int i = 0; i < n; ++i) {
    ForEachBucket(m_Ranges[static_cast<std::size_t>(i)], [&](int b) {
      if (firstVisit(b, n + i)) {
        m_Items[static_cast<std::size_t>(m_Cursor[static_cast<std::size_t>(b)]++)] = i;
      }
    });
  }
}

}  // namespace battle
