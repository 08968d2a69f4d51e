#pragma once
// Marks the lifetime of a scene's own container: the composition root owns the container and
// drives it; this component tells it when the scene goes, so the container is disposed after
// the scene's objects.

#include <functional>

#include "engine/scene/component.h"

namespace app {

class SceneContext : public engine::Component {
 public:
  explicit SceneContext(std::function<void()> onSceneGone)
      : m_OnSceneGone(std::move(onSceneGone)) {}
  void OnDestroy() override {
    if (auto gone = std::move(m_OnSceneGone)) gone();
  }

 private:
  std::function<void()> m_OnSceneGone;
};

}  // namespace app
