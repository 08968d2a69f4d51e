#pragma once
// A TrueType font file opened through SDL2_ttf, at as many pixel sizes as are asked for. It
// needs no window and no video: a headless run measures its texts with the same font as a
// windowed one, so both lay out alike. It is the UI's text measurer (sizes in the units the
// font size is given in: 1 point = 1 unit) and the renderer's glyph source.
//
//   std::unique_ptr<engine::render::Font> font = engine::render::Font::Open(path);
//   if (font) ui.SetTextMeasurer(font.get());   // else: one error line, texts are estimated
//
// Lines are split at '\n'; a text is as wide as its widest line and as high as its lines'
// line skips. Text that is not valid UTF-8 is measured as far as the font can take it, and
// what it cannot measure is left to the caller's estimate.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/text_measurer.h"

namespace engine::render {

class Font final : public ui::ITextMeasurer {
 public:
  // The default font: the system's DejaVu Sans (Debian's fonts-dejavu-core).
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kMaxPixelSize = 512;

  // Null, with one logged error line, when the file is missing or not a font.
  static std::unique_ptr<Font> Open(const std::string& path);
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const { return m_Path; }

  std::optional<Vector2> Measure(const std::string& text, int fontSize,
                                 const std::string& font) const override;
  // The SDL2_ttf font at that pixel size (clamped to 1..kMaxPixelSize); null when it cannot
  // be opened. Returned as void* so this header needs no SDL header.
  void* AtSize(int pixelSize) const;
  // Pixels from one line's top to the next at that size.
  int LineSkip(int pixelSize) const;

 private:
  explicit Font(std::string path);

  std::string m_Path;
  mutable std::map<int, void*> m_Sizes;
};

}  // namespace engine::render
