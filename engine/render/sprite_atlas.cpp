/*
 * Draws vector sprite descriptions into one Cairo surface and hands the result out as straight
 * RGBA bytes plus a table of texture regions by name. Build does the work in one pass: it filters
 * the descriptions, sorts them by height, gives each a place in a row, paints them, converts the
 * pixels and finally records the regions. The placements are fixed before the surface exists
 * because its height follows from them. Afterwards Find and PixelAt only read what Build stored.
 */
#include "engine/render/sprite_atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/log.h"

namespace engine::render {

namespace {

// With kGap on both sides the white square takes an 8x8 cell in the upper left corner, which is
// where packing starts from.
constexpr int kWhiteSize = 4;
// Layers a soft edge is built from: each one a little wider and as faint.
constexpr int kSoftLayers = 8;

// Replaces the current path with the shape's outline. A degenerate shape (no radius, no area,
// fewer than three points) leaves the path empty, so the fill or stroke that follows draws
// nothing.
void PathOf(cairo_t* cr, const Shape& s) {
  cairo_new_path(cr);
  switch (s.kind) {
    case Shape::Kind::Ellipse:
      if (s.radii.x <= 0.0f || s.radii.y <= 0.0f) return;
      // The scale turns a unit circle into the ellipse. It is undone before any stroke, or the pen
      // would be stretched too and the outline would vary in thickness.
      cairo_save(cr);
      cairo_translate(cr, s.center.x, s.center.y);
      cairo_scale(cr, s.radii.x, s.radii.y);
      cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
      cairo_restore(cr);
      break;
    case Shape::Kind::RoundedRect: {
      const double x = s.rect.x;
      const double y = s.rect.y;
      const double w = s.rect.width;
      const double h = s.rect.height;
      if (w <= 0.0 || h <= 0.0) return;
      // A radius above half the shorter side would make the arcs overlap: a 40x20 rectangle with
      // corner 18 gets 10, a pill.
      const double r = std::clamp(static_cast<double>(s.corner), 0.0, std::min(w, h) * 0.5);
      const double q = std::numbers::pi * 0.5;
      cairo_new_sub_path(cr);
      // With y down, growing angles run clockwise: upper right, lower right, lower left, upper
      // left. Cairo joins one arc to the next with a straight line, which gives the sides.
      cairo_arc(cr, x + w - r, y + r, r, -q, 0.0);
      cairo_arc(cr, x + w - r, y + h - r, r, 0.0, q);
      cairo_arc(cr, x + r, y + h - r, r, q, 2.0 * q);
      cairo_arc(cr, x + r, y + r, r, 2.0 * q, 3.0 * q);
      cairo_close_path(cr);
      break;
    }
    case Shape::Kind::Polygon:
      if (s.points.size() < 3) return;
      cairo_move_to(cr, s.points[0].x, s.points[0].y);
      for (std::size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr, s.points[i].x, s.points[i].y);
      cairo_close_path(cr);
      break;
  }
}

void SetColor(cairo_t* cr, Color c, float alpha = 1.0f) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f));
}

void SetFill(cairo_t* cr, const Fill& f) {
  if (f.kind == Fill::Kind::Solid) {
    SetColor(cr, f.from);
    return;
  }
  // Both radial circles share a centre, so the outer radius is held slightly above the inner one
  // to keep a real span between the two stops.
  cairo_pattern_t* p =
      f.kind == Fill::Kind::Linear
          ? cairo_pattern_create_linear(f.start.x, f.start.y, f.end.x, f.end.y)
          : cairo_pattern_create_radial(f.start.x, f.start.y, f.innerRadius, f.start.x,
                                        f.start.y, std::max(f.outerRadius, f.innerRadius + 0.01f));
  cairo_pattern_add_color_stop_rgba(p, 0.0, f.from.r, f.from.g, f.from.b, f.from.a);
  cairo_pattern_add_color_stop_rgba(p, 1.0, f.to.r, f.to.g, f.to.b, f.to.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped at once.
  cairo_pattern_destroy(p);
}

void Paint(cairo_t* cr, const Shape& s) {
  // Soft shapes use only the fill's `from` colour; gradient and outline are ignored. The layer
  // alpha is chosen so that eight layers over each other add up to the fill's alpha: for 0.5 each
  // has 1 - 0.5^(1/8), about 0.083. Holding alpha to 0.999 keeps a single layer from being opaque,
  // which would leave no falloff.
  if (s.softness > 0.0f) {
    // The shape, then rings ever wider and as faint: the alpha falls off over `softness`.
    const float layer = 1.0f - std::pow(1.0f - std::clamp(s.fill.from.a, 0.0f, 0.999f),
                                        1.0f / kSoftLayers);
    const Color c{s.fill.from.r, s.fill.from.g, s.fill.from.b, 1.0f};
    for (int k = kSoftLayers; k >= 1; --k) {
      PathOf(cr, s);
      // Half of a stroke lies outside the path, hence the factor 2: with softness 7 the widest
      // ring reaches 7 pixels out and the narrowest 0.875.
      cairo_set_line_width(cr, 2.0 * s.softness * k / kSoftLayers);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      SetColor(cr, c, layer);
      cairo_fill_preserve(cr);
      cairo_stroke(cr);
    }
    return;
  }
  PathOf(cr, s);
  SetFill(cr, s.fill);
  if (s.outline && s.outlineWidth > 0.0f) {
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, *s.outline);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// A sprite and the upper left pixel of its picture, already inside the gap. The pointer refers to
// the vector given to Build and is used only during that call.
struct Placed {
  const SpriteDescription* sprite;
  int x = 0;
  int y = 0;
};

}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::Build(const std::vector<SpriteDescription>& sprites,
                                                int width) {
  std::unique_ptr<SpriteAtlas> atlas(new SpriteAtlas());
  // Narrower requests are raised to 8, the least that holds the white square's cell.
  atlas->m_Width = std::max(width, kWhiteSize + 2 * kGap);
  // Rows, tallest sprites first so that rows waste little.
  std::vector<const SpriteDescription*> order;
  std::unordered_map<std::string, bool> seen;
  for (const SpriteDescription& s : sprites) {
    // The gap counts on both sides, so the default width of 2048 takes sprites up to 2044 wide.
    if (s.name.empty() || s.width < 1 || s.height < 1 || s.width + 2 * kGap > atlas->m_Width) {
      log::Error("SpriteAtlas: sprite '{}' of {}x{} left out (no name, no size or wider than "
                 "the atlas)", s.name, s.width, s.height);
      continue;
    }
    if (seen[s.name]) {
      log::Error("SpriteAtlas: a second sprite named '{}' is left out", s.name);
      continue;
    }
    seen[s.name] = true;
    order.push_back(&s);
  }
  // Being stable, the sort keeps equally tall sprites in the order given, so the same input gives
  // the same layout.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return a->height > b->height;
  });
  std::vector<Placed> placed;
  // The first row begins beside the white square: a 64x64 sprite placed first lands at (10, 2) and
  // moves x on to 76, with a row height of 68.
  int x = kWhiteSize + 2 * kGap;
  int y = 0;
  int rowHeight = kWhiteSize + 2 * kGap;
  for (const SpriteDescription* s : order) {
    if (x + s->width + 2 * kGap > atlas->m_Width) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    placed.push_back({s, x + kGap, y + kGap});
    x += s->width + 2 * kGap;
    rowHeight = std::max(rowHeight, s->height + 2 * kGap);
  }
  // The last row is still open here, so its height is added; with no sprites this leaves the 8
  // pixels of the white square's cell.
  atlas->m_Height = y + rowHeight;

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlas->m_Width, atlas->m_Height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  cairo_rectangle(cr, kGap, kGap, kWhiteSize, kWhiteSize);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
  cairo_fill(cr);
  for (const Placed& p : placed) {
    // The clip is set in atlas coordinates, before the origin moves to the sprite. It keeps shapes
    // that overshoot their sprite out of the gap and the neighbours, and the restore lifts both
    // clip and translation.
    cairo_save(cr);
    cairo_rectangle(cr, p.x, p.y, p.sprite->width, p.sprite->height);
    cairo_clip(cr);
    cairo_translate(cr, p.x, p.y);
    for (const Shape& shape : p.sprite->shapes) Paint(cr, shape);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Pending drawing must be flushed before the pixels are read directly.
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied native-endian ARGB words; the renderer blends straight RGBA.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  atlas->m_Pixels.resize(static_cast<std::size_t>(atlas->m_Width) * atlas->m_Height * 4);
  for (int row = 0; row < atlas->m_Height; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + row * stride);
    std::uint8_t* dst = atlas->m_Pixels.data() + static_cast<std::size_t>(row) * atlas->m_Width * 4;
    for (int col = 0; col < atlas->m_Width; ++col) {
      const std::uint32_t px = src[col];
      // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64 *
      // 255 + 64) / 128 = 128. Fully transparent pixels become zero, which also avoids dividing by
      // zero.
      const std::uint32_t a = px >> 24;
      auto straight = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      dst[col * 4 + 0] = straight((px >> 16) & 0xFF);
      dst[col * 4 + 1] = straight((px >> 8) & 0xFF);
      dst[col * 4 + 2] = straight(px & 0xFF);
      dst[col * 4 + 3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);

  const float w = static_cast<float>(atlas->m_Width);
  const float h = static_cast<float>(atlas->m_Height);
  // The white square's middle, so that sampling never reaches its edge.
  atlas->m_White = {(kGap + 1.0f) / w, (kGap + 1.0f) / h, (kWhiteSize - 2.0f) / w,
                    (kWhiteSize - 2.0f) / h, {1.0f, 1.0f}, 0.0f};
  for (const Placed& p : placed) {
    AtlasRegion r;
    r.u = static_cast<float>(p.x) / w;
    r.v = static_cast<float>(p.y) / h;
    r.uWidth = static_cast<float>(p.sprite->width) / w;
    r.vHeight = static_cast<float>(p.sprite->height) / h;
    r.size = {static_cast<float>(p.sprite->width), static_cast<float>(p.sprite->height)};
    r.border = p.sprite->border;
    atlas->m_Regions.emplace(p.sprite->name, r);
  }
  return atlas;
}

// The pointer leads into the atlas's own map, so it must not outlive the atlas.
const AtlasRegion* SpriteAtlas::Find(const std::string& name) const {
  const auto it = m_Regions.find(name);
  return it == m_Regions.end() ? nullptr : &it->second;
}

Color SpriteAtlas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color::Clear();
  const std::uint8_t* p = m_Pixels.data() + (static_cast<std::size_t>(y) * m_Width + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine::render
