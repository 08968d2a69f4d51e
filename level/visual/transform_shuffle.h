#pragma once
// Exchanges the world poses of its targets at random when enabled.

#include <vector>

#include "engine/scene/component.h"

namespace foundation {
class IRandomSource;
}

namespace level {

class TransformShuffle : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void Shuffle();

  // Entries may be empty (null): they are left alone.
  std::vector<engine::Transform*> m_Targets;
  bool m_ShuffleOnEnable = true;
  bool m_ShufflePosition = true;
  bool m_ShuffleRotation = false;
  void SetRandom(foundation::IRandomSource* random) { m_Random = random; }

 private:
  foundation::IRandomSource* m_Random = nullptr;
};

}  // namespace level
