#pragma once
// Measures text as a font would draw it. Text elements ask the measurer of their root canvas
// for their preferred size (the UI system hands its measurer to every root canvas); without
// one they fall back to a fixed-metric estimate. Sizes are in the units the font size is
// given in (canvas units for UI text).

#include <optional>
#include <string>

#include "engine/math/vector.h"

namespace engine::ui {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // The size of `text` (lines split at '\n') at `fontSize`; nullopt when this measurer cannot
  // measure it (the caller then estimates). `font` names the font asset (empty: the default).
  virtual std::optional<Vector2> Measure(const std::string& text, int fontSize,
                                         const std::string& font) const = 0;
};

}  // namespace engine::ui
