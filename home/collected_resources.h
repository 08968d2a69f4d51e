#pragma once
// The base-building resources picked up in a level: each pickup in the world sends particles
// to the resources counter, which adds one per arriving particle.

#include <functional>
#include <random>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/targeted_particle_spawner.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Text;
}
namespace game {
class ICameraManager;
}  // namespace game

namespace home {

class IDioramaResourceCollection;
struct OnResourceCollectedEvent;

// A counter that rewrites its label and bounces at most once a frame, however many
// increments the frame brought.
class EarnedResourcesDisplay : public engine::Component {
 public:
  static constexpr const char* BounceTrigger = "Bounce";

  engine::Handle<engine::ui::Text> m_Text;
  engine::Handle<engine::anim::Animator> m_Animator;

  int Resources() const { return m_Resources; }
  void SetResources(int value) {
    m_Resources = value;
    m_Dirty = true;
  }
  void IncrementValue() {
    ++m_Resources;
    m_Dirty = true;
  }
  void LateUpdate() override;

 private:
  int m_Resources = 0;
  bool m_Dirty = false;
};

class CollectedResources : public engine::Component {
 public:
  engine::Handle<EarnedResourcesDisplay> m_ResourcesDisplay;
  engine::Handle<foundation::TargetedParticleSpawner> m_ParticleSpawner;
  engine::audio::SoundEvent m_UpdatedSfxEvent;
  IDioramaResourceCollection* m_DioramaResourceCollection = nullptr;
  game::ICameraManager* m_CameraManager = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;

  // Borrows the particles: they fly to `resourcesTarget` and `onCollectionCallback` runs per
  // arrival, until RestoreTarget.
  void ChangeTarget(engine::Transform* resourcesTarget, std::function<void()> onCollectionCallback);
  void RestoreTarget();

  void OnResourceCollected(const OnResourceCollectedEvent& e);

 private:
  void OnResourceParticleArriveToTarget();

  std::function<void()> m_OnResourceCollected;
  engine::Handle<engine::Transform> m_ResourcesTarget;
  bool m_HasResourcesTarget = false;
  engine::EventToken m_Token = 0;
  std::mt19937 m_Random{777u};
};

}  // namespace home
