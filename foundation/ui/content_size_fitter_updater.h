#pragma once
// Refreshes a tree of content-size fitters, children first.

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class ContentSizeFitter;
}

namespace foundation {

class ContentSizeFitterUpdater : public engine::Component {
 public:
  std::vector<engine::Handle<ContentSizeFitterUpdater>> m_ChildContentSizeFittersUpdaters;
  // Children first (depth first, list order), then its own fitter: off and on, vertical fit,
  // then horizontal fit.
  void UpdateContentSizeFitters();
  // Called with this updater after its own fitter was refreshed (tests, tools).
  std::function<void(ContentSizeFitterUpdater&)> m_OnUpdated;

 private:
  engine::Handle<engine::ui::ContentSizeFitter> m_ContentSizeFitter;
  bool m_Looked = false;
};

}  // namespace foundation
