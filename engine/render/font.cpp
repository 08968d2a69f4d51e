/*
 * Opens one font file at whatever pixel sizes are asked for and measures text with it. Open checks
 * the file, starts SDL2_ttf and tries one size before handing the font out; after that, LineSkip
 * and Measure get their handles from AtSize, which opens each size on first use and caches it
 * until the destructor.
 */
#include "engine/render/font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/log/log.h"

namespace engine::render {

namespace {

// SDL2_ttf keeps a count of its initialisations; every open font holds one.
bool AcquireTtf() {
  if (TTF_Init() == 0) return true;
  log::Error("Fonts: the font library did not start ({}): texts are estimated", TTF_GetError());
  return false;
}

}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    log::Error("Fonts: font file '{}' not found: texts are estimated", path);
    return nullptr;
  }
  // Must come before the Font is built, as its destructor calls TTF_Quit. If the trial size below
  // fails, destroying the Font gives this start back.
  if (!AcquireTtf()) return nullptr;
  std::unique_ptr<Font> font(new Font(path));
  if (!font->AtSize(16)) {
    log::Error("Fonts: '{}' is not a font SDL2_ttf can read ({}): texts are estimated", path,
               TTF_GetError());
    return nullptr;
  }
  return font;
}

Font::Font(std::string path) : m_Path(std::move(path)) {}

// The sizes are closed before TTF_Quit, since a font must not be closed after the library has shut
// down. Sizes that failed to open are null and skipped.
Font::~Font() {
  for (auto& [size, font] : m_Sizes) {
    if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
  }
  TTF_Quit();
}

void* Font::AtSize(int pixelSize) const {
  // Clamped before the lookup, so all sizes above the maximum share one entry.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto it = m_Sizes.find(pixelSize);
  if (it == m_Sizes.end()) {
    // A size that fails stays null: it is not tried again every frame.
    it = m_Sizes.emplace(pixelSize, TTF_OpenFont(m_Path.c_str(), pixelSize)).first;
  }
  return it->second;
}

int Font::LineSkip(int pixelSize) const {
  auto* font = static_cast<TTF_Font*>(AtSize(pixelSize));
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

// Width is that of the widest line, height the line count times the line skip. Empty text still
// counts as one line, and "ab\n" as two, because the loop ends only after the piece behind the
// last newline. A line that cannot be measured voids the whole result.
std::optional<Vector2> Font::Measure(const std::string& text, int fontSize,
                                     const std::string& /*font*/) const {
  auto* font = static_cast<TTF_Font*>(AtSize(fontSize));
  if (!font) return std::nullopt;
  int widest = 0;
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    int w = 0;
    int h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return std::nullopt;
    widest = std::max(widest, w);
    ++lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return Vector2{static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(font))};
}

}  // namespace engine::render
