#pragma once
// A particle spawner whose particles arrive half a second after they are sent, at a fixed
// target (900, 1800); Frames(n) runs n frames of 50 ms.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/ui/targeted_particle_spawner.h"

namespace test_support {

class ParticleSpawnerFixture : public ::testing::Test {
 protected:
  ParticleSpawnerFixture() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Spawner");
    system = &go.AddComponent<engine::ParticleSystem>();
    system->startLifetime = 0.5f;
    spawner = &go.AddComponent<foundation::TargetedParticleSpawner>();
    spawner->m_ParticleSystem = engine::Handle<engine::ParticleSystem>(system);
    target = &loop.Scenes().CreateGameObject("Target");
    target->GetTransform().SetPosition({900.0f, 1800.0f, 0.0f});
    spawner->SetTarget(&target->GetTransform());
  }
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) loop.Frame(dt);
  }

  engine::FrameLoop loop;
  engine::ParticleSystem* system = nullptr;
  foundation::TargetedParticleSpawner* spawner = nullptr;
  engine::GameObject* target = nullptr;
};

}  // namespace test_support
