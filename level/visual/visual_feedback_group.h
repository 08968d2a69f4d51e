#pragma once
// A group of effects shown and hidden together (the phases use it).

#include "engine/scene/component.h"

namespace level {

class VisualFeedbackGroup : public engine::Component {
 public:
  void Show() { m_Shown = true; }
  void Hide() { m_Shown = false; }
  bool IsShown() const { return m_Shown; }

 private:
  bool m_Shown = false;
};

}  // namespace level
