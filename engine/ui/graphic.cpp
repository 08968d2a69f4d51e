/*
 * Describes images and texts as strings and works out the size a text asks for. That size comes
 * from the visible text, with known tags removed when rich text is on, as measured through the
 * root canvas. When no canvas, measurer or measurement is available, line and character counts
 * give an estimate.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer.h"

namespace engine::ui {

std::string Image::Describe() const {
  std::string out = fmt::format("sprite=\"{}\"", m_Sprite);
  if (m_Type == Type::Filled) out += fmt::format(" fill={:.2f}", m_FillAmount);
  if (m_Color != Color::White()) {
    out += fmt::format(" color=({:.2f},{:.2f},{:.2f},{:.2f})", m_Color.r, m_Color.g, m_Color.b,
                       m_Color.a);
  }
  if (!m_RaycastTarget) out += " no-raycast";
  return out;
}

void Image::ApplyNativeSize() {
  if (RectTransform* r = GetGameObject().GetComponent<RectTransform>()) {
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, m_NativeSize.x);
    r->SetSizeWithCurrentAnchors(Axis::Vertical, m_NativeSize.y);
  }
}

std::string Text::Describe() const {
  std::string out = fmt::format("text=\"{}\" size={}", m_Text, m_FontSize);
  if (!m_RaycastTarget) out += " no-raycast";
  return out;
}

std::string StripRichTextTags(const std::string& text) {
  std::string out;
  StripRichTextTags(text, out);
  return out;
}

// `out` must not be the same string as `text`, because it is cleared before `text` is read.
void StripRichTextTags(const std::string& text, std::string& out) {
  static const char* const kTags[] = {"b", "i", "size", "color", "material", "quad"};
  out.clear();
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // A '<' with no '>' after it is ordinary text and is copied.
      if (close != std::string::npos) {
        std::string_view inner = std::string_view(text).substr(i + 1, close - i - 1);
        if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
        // The name ends at '=' or a space: "<size=20>" gives "size" and "</b>" gives "b". An
        // unknown name such as "<x>" stays in the output, brackets included.
        const std::size_t cut = inner.find_first_of("= ");
        const std::string_view name = inner.substr(0, cut);
        if (std::any_of(std::begin(kTags), std::end(kTags),
                        [&](const char* t) { return name == t; })) {
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
}

std::string Text::VisibleText() const {
  return m_RichText ? StripRichTextTags(m_Text) : m_Text;
}

void Text::VisibleText(std::string& out) const {
  if (m_RichText) {
    StripRichTextTags(m_Text, out);
  } else {
    out = m_Text;
  }
}

Vector2 Text::PreferredSize() const {
  const RectTransform* rect = OwnRect();
  Canvas* root = rect ? rect->RootCanvas() : nullptr;
  // Only a text without a rectangle searches its parents; one whose rectangle has no root canvas
  // goes straight to the estimate.
  if (!rect) {
    if (Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>()) root = canvas->RootCanvas();
  }
  if (root) {
    if (const ITextMeasurer* measurer = root->TextMeasurer()) {
      if (std::optional<Vector2> size = measurer->Measure(VisibleText(), m_FontSize, m_Font)) {
        return *size;
      }
    }
  }
  return EstimatedSize();
}

Vector2 Text::EstimatedSize() const {
  const std::string shown = VisibleText();
  std::size_t lines = 1;
  std::size_t longest = 0;
  std::size_t current = 0;
  for (char c : shown) {
    if (c == '\n') {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count code points
      ++current;
    }
  }
  // The last line has no newline to close it, so it is compared here.
  longest = std::max(longest, current);
  const float em = static_cast<float>(m_FontSize);
  // "ab\ncde" at size 14 has 2 lines, the longest with 3 characters: 21 wide and 33.6 high.
  return {static_cast<float>(longest) * em * 0.5f, static_cast<float>(lines) * em * 1.2f};
}

}  // namespace engine::ui
