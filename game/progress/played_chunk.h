#pragma once
// A chunk of the level being played, as the chunk events hand it on. What a chunk holds is the
// level's business: the bus carries the chunk without knowing it, and a listener that reads it
// asks the level for its own chunk type (the level's chunk derives from this one).

namespace game {

class PlayedChunk {
 public:
  virtual ~PlayedChunk() = default;

 protected:
  PlayedChunk() = default;
  PlayedChunk(const PlayedChunk&) = default;
  PlayedChunk& operator=(const PlayedChunk&) = default;
};

}  // namespace game
