/*
 * Ties a coroutine to the playing of one chunk. Start finds the LevelDesignChunk above the
 * component and subscribes to the dispatcher taken in Inject, so Inject has to come first. Both
 * event handlers pass their chunk through IsMine, which lets only the parent's own chunk start or
 * end the loop. OnDestroy removes both subscriptions, whose lambdas hold a raw this.
 */
#include "level/states/chunk_timed_event.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"

namespace level {

void ChunkTimedEvent::Inject(engine::di::Container& container) {
  m_Dispatcher = container.TryResolve<game::IGameEventsDispatcher>();
}

void ChunkTimedEvent::Start() {
  // A second subscription would overwrite the tokens, and OnDestroy could no longer remove the
  // first pair of handlers.
  if (m_Subscribed) return;
  m_ParentChunk = GetComponentInParent<LevelDesignChunk>();
  if (!m_Dispatcher || !m_ParentChunk) {
    engine::log::Error("{} on {}: {}; its loop never runs", "ChunkTimedEvent", Name(),
                       m_Dispatcher ? "no level-design chunk above it" : "no game events dispatcher");
    return;
  }
  m_StartToken = m_Dispatcher->OnStartChunk.Add(
      [this](game::PlayedChunk* c) { OnChunkStarted(AsLevelChunk(c)); });
  m_CompletedToken = m_Dispatcher->OnCompletedChunk.Add(
      [this](game::PlayedChunk* c) { OnChunkCompleted(AsLevelChunk(c)); });
  m_Subscribed = true;
}

void ChunkTimedEvent::OnDestroy() {
  if (!m_Subscribed) return;
  m_Dispatcher->OnStartChunk.Remove(m_StartToken);
  m_Dispatcher->OnCompletedChunk.Remove(m_CompletedToken);
  m_Subscribed = false;
}

bool ChunkTimedEvent::IsMine(const LevelChunk* chunk) const {
  return chunk && m_ParentChunk && chunk->LDChunk() == m_ParentChunk;
}

void ChunkTimedEvent::OnChunkStarted(LevelChunk* chunk) {
  if (!IsMine(chunk)) return;
  // A repeated start of the same chunk replaces the running loop; otherwise two would run and the
  // handle would reach only the newer one.
  EndLoop();
  m_Loop = StartCoroutine(ChunkLoop());
}

void ChunkTimedEvent::OnChunkCompleted(LevelChunk* chunk) {
  if (IsMine(chunk)) EndLoop();
}

void ChunkTimedEvent::EndLoop() {
  if (m_Loop.IsRunning()) StopCoroutine(m_Loop);
  m_Loop = {};
}

engine::Routine ChunkTimedEvent::ChunkLoop() {
  co_yield nullptr;
}

}  // namespace level
