/*
 * Turns pickup events into particles that fly from the pickup's place on screen to a counter.
 * OnEnable loads the counter with the current total and subscribes; each event then goes through
 * OnResourceCollected to the spawner, and arrivals come back through
 * OnResourceParticleArriveToTarget. The counter just marks itself changed, and its label is
 * written in LateUpdate. ChangeTarget and RestoreTarget lend the same particles to another target
 * in between.
 */
#include "home/collected_resources.h"

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/screens/i_camera_manager.h"
#include "home/i_diorama_progress.h"

namespace home {

void EarnedResourcesDisplay::LateUpdate() {
  if (!m_Dirty) return;
  // SetResources raises the flag too, so the total loaded on enabling also makes the counter
  // bounce.
  m_Dirty = false;
  if (engine::ui::Text* text = m_Text.Get()) text->SetText(std::to_string(m_Resources));
  if (engine::anim::Animator* animator = m_Animator.Get()) animator->SetTrigger(BounceTrigger);
}

void CollectedResources::Inject(engine::di::Container& container) {
  if (!m_DioramaResourceCollection) {
    m_DioramaResourceCollection = container.TryResolve<IDioramaResourceCollection>();
  }
  if (!m_CameraManager) m_CameraManager = container.TryResolve<game::ICameraManager>();
  if (!m_Audio) m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

void CollectedResources::OnEnable() {
  foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get();
  // Saved on the first enable only: enabling again while the particles are lent out must not take
  // the borrowed target for the original.
  if (spawner && !m_HasResourcesTarget) {
    m_ResourcesTarget = engine::Handle<engine::Transform>(spawner->Target());
    m_HasResourcesTarget = true;
  }
  if (m_DioramaResourceCollection) {
    if (EarnedResourcesDisplay* display = m_ResourcesDisplay.Get()) {
      display->SetResources(m_DioramaResourceCollection->CollectedResources());
    }
    engine::Handle<CollectedResources> self(this);
    m_Token = m_DioramaResourceCollection->onResourceCollected.Add(
        [self](const OnResourceCollectedEvent& e) {
          if (CollectedResources* c = self.Get()) c->OnResourceCollected(e);
        });
  }
}

void CollectedResources::OnDisable() {
  // A token of 0 means not subscribed, so a second disable removes nothing.
  if (m_DioramaResourceCollection && m_Token) {
    m_DioramaResourceCollection->onResourceCollected.Remove(m_Token);
    m_Token = 0;
  }
  // Increments still in flight happen at once.
  if (foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get()) spawner->Clear();
}

void CollectedResources::OnResourceCollected(const OnResourceCollectedEvent& e) {
  foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get();
  if (!spawner) return;
  // A random point inside the unit circle around the pickup, on the ground plane.
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  float x = 0.0f, y = 0.0f;
  // Points outside the circle are drawn again, which keeps the spread even over its area: (0.9,
  // 0.8) gives 1.45 and is refused, (0.6, 0.5) gives 0.61 and is kept. About four draws in five
  // pass.
  do {
    x = u(m_Random);
    y = u(m_Random);
  } while (x * x + y * y > 1.0f);
  // The second random number moves the point along z, so the pickup's height is kept.
  const engine::Vector3 world(e.WorldPosition.x + x, e.WorldPosition.y, e.WorldPosition.z + y);
  engine::Vector3 screen = m_CameraManager ? m_CameraManager->WorldToScreenPoint(world) : world;
  screen.z = 0.0f;
  // Held by plain pointer (a callback that small is not copied to the heap): no arrival
  // outlives this component, as OnDisable, which runs before it goes, lands every one at once.
  spawner->EmitParticleAtPosition(
      screen, e.Amount, [this] { OnResourceParticleArriveToTarget(); }, nullptr);
}

void CollectedResources::OnResourceParticleArriveToTarget() {
  if (m_Audio && m_UpdatedSfxEvent.IsValid()) m_Audio->PostEvent(m_UpdatedSfxEvent.name, Name());
  if (EarnedResourcesDisplay* display = m_ResourcesDisplay.Get()) display->IncrementValue();
  // Runs on top of the normal work: while the particles are lent out the counter still goes up.
  // The callback is looked up on arrival, so particles sent before ChangeTarget run it too.
  if (m_OnResourceCollected) m_OnResourceCollected();
}

void CollectedResources::ChangeTarget(engine::Transform* resourcesTarget,
                                      std::function<void()> onCollectionCallback) {
  if (foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get()) {
    // Whatever the spawner aims at now becomes the target to restore, so each call has to be
    // paired with RestoreTarget.
    m_ResourcesTarget = engine::Handle<engine::Transform>(spawner->Target());
    m_HasResourcesTarget = true;
    spawner->SetTarget(resourcesTarget);
  }
  m_OnResourceCollected = std::move(onCollectionCallback);
}

void CollectedResources::RestoreTarget() {
  if (foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get()) {
    spawner->SetTarget(m_ResourcesTarget.Get());
  }
  m_OnResourceCollected = nullptr;
}

}  // namespace home
