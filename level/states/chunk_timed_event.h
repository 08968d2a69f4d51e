#pragma once
// Base of the level elements that run a loop only while their own chunk is being played: the
// loop starts when the chunk starts and stops when the chunk is won (or EndLoop is called).
// Derived elements replace ChunkLoop; the base loop waits one frame and ends.

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class LevelChunk;
class LevelDesignChunk;

class ChunkTimedEvent : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;

  void EndLoop();
  bool IsLoopRunning() const { return m_Loop.IsRunning(); }

 protected:
  virtual engine::Routine ChunkLoop();

 private:
  bool IsMine(const LevelChunk* chunk) const;
  void OnChunkStarted(LevelChunk* chunk);
  void OnChunkCompleted(LevelChunk* chunk);

  game::IGameEventsDispatcher* m_Dispatcher = nullptr;
  LevelDesignChunk* m_ParentChunk = nullptr;
  engine::RoutineHandle m_Loop;
  engine::EventToken m_StartToken = 0;
  engine::EventToken m_CompletedToken = 0;
  bool m_Subscribed = false;
};

}  // namespace level
