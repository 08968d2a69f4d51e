/*
 * Runs the star count as a coroutine that walks a list of batches, emits their particles at a
 * steady rate and raises the shown number by one per landing. ReceiveParticles queues a batch and
 * starts the coroutine only when the list was empty, so the list doubles as the running flag and
 * has to stay filled until the count ends. The shown number starts below the manager's total and
 * climbs back as particles land. Inject comes first, since the total is read from the manager it
 * resolves.
 */
#include "home/collect_stars_display.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/di/container.h"
#include "engine/haptics/haptics.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "game/economy/i_stars_manager.h"

namespace home {

void CollectStarsDisplay::Inject(engine::di::Container& container) {
  ParticlesRewardReceiver::Inject(container);
  // Pointers set beforehand are kept. Audio and haptics may be absent, so each use of them checks
  // for null.
  if (!m_StarsManager) m_StarsManager = &container.Resolve<game::IStarsManager>();
  if (!m_Audio) m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
  if (!m_Haptics) m_Haptics = container.TryResolve<engine::haptics::Haptics>();
}

void CollectStarsDisplay::Post(const engine::audio::SoundEvent& sound) {
  if (m_Audio && sound.IsValid()) m_Audio->PostEvent(sound.name, Name());
}

void CollectStarsDisplay::ShowStars(int stars) {
  if (engine::ui::Text* text = m_StarsText.Get()) text->SetText(std::to_string(stars));
}

void CollectStarsDisplay::SetPlayerProfileWidgetVisibility(bool visible) {
  if (engine::GameObject* widget = m_PlayerProfileWidget.Get()) widget->SetActive(visible);
}

void CollectStarsDisplay::ReceiveParticles(engine::Vector3 origin, int amount,
                                           Callback onIndividualParticleDone,
                                           Callback onAllParticlesDone) {
  m_RemainingStarsCollected.push_back({origin, amount});
  // A running count takes the batch in; its own callbacks are not used.
  if (m_RemainingStarsCollected.size() != 1) return;
  // The stars are already added to the count.
  const int stars = m_StarsManager ? m_StarsManager->Stars() : 0;
  // With 120 stars in the manager and a batch of 20, the count starts at 100 and its landings
  // bring it to 120. The subtraction is done in 64 bits so that it cannot overflow, and stops at
  // 0.
  m_CurrentStars = static_cast<int>(std::max<std::int64_t>(0, static_cast<std::int64_t>(stars) - amount));
  StartCoroutine(
      CollectStarsSequence(std::move(onIndividualParticleDone), std::move(onAllParticlesDone)));
}

engine::Routine CollectStarsDisplay::CollectStarsSequence(Callback onIndividualParticleDone,
                                                          Callback onAllParticlesDone) {
  SetPlayerProfileWidgetVisibility(true);
  ShowStars(m_CurrentStars);
  std::size_t i = 0;
  while (true) {
    // By index: batches appended meanwhile are counted by this loop.
    while (i < m_RemainingStarsCollected.size()) {
      Post(m_StartSpawningStarsEvent);
      // Copied, because a batch pushed during a yield can reallocate the vector and would leave a
      // reference dangling.
      const OnStarCollectedEvent batch = m_RemainingStarsCollected[i];
      int emitted = 0;
      float timer = 0.0f;
      while (emitted < batch.Amount) {
        EmitStars(batch, emitted, timer, onIndividualParticleDone);
        // No yield after the last star, so a waiting batch starts in the same frame.
        if (emitted < batch.Amount) co_yield nullptr;
      }
      ++i;
    }
    float hideTimer = 0.0f;
    bool arrived = false;
    while (hideTimer < HideDelay) {
      co_yield nullptr;
      hideTimer += GetTime().DeltaTime();
      if (i < m_RemainingStarsCollected.size()) {
        arrived = true;
        break;
      }
    }
    if (!arrived) break;
  }
  // Cleared and hidden before the callback runs, so a ReceiveParticles call made inside it finds
  // an empty list and starts a fresh count whose widget is not hidden again here.
  m_RemainingStarsCollected.clear();
  if (!m_PlayerProfileAlwaysVisible) SetPlayerProfileWidgetVisibility(false);
  if (onAllParticlesDone) onAllParticlesDone();
}

void CollectStarsDisplay::EmitStars(const OnStarCollectedEvent& batch, int& emitted,
                                    float& timer, const Callback& onIndividualParticleDone) {
  // The timer carries owed time between frames. From 0, a 0.04 s frame gives -0.04, and three
  // stars bring it to +0.01, which delays the next one.
  timer -= GetTime().DeltaTime();
  int count = 0;
  while (emitted < batch.Amount && timer < 0.0f) {
    ++emitted;
    ++count;
    timer += EmissionCooldown;
  }
  if (count == 0) return;
  Post(m_OnStarSpawnedEvent);
  // Particles can land after this component is gone; the handle then yields null and the landing
  // is dropped.
  engine::Handle<CollectStarsDisplay> self(this);
  auto landed = [self] {
    if (CollectStarsDisplay* d = self.Get()) d->IncrementDisplayedStars();
  };
  foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get();
  if (!spawner) {
    for (int n = 0; n < count; ++n) landed();
    if (onIndividualParticleDone) onIndividualParticleDone();
    return;
  }
  engine::Vector3 from = batch.ScreenPosition;
  from.z = 0.0f;
  spawner->EmitParticleAtPosition(from, count, landed, onIndividualParticleDone);
}

void CollectStarsDisplay::IncrementDisplayedStars() {
  ++m_CurrentStars;
  ShowStars(m_CurrentStars);
  if (m_Haptics) m_Haptics->PlayPattern(kStarHaptic);
  Post(m_OnStarArrivedToCounterEvent);
}

}  // namespace home
