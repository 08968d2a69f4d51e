#pragma once
// The audio middleware: named sound events posted on emitters and global parameters. It
// records the last kPostedKept posts so that tests and the headless run can read them (the
// names are kept once each, in room made with the middleware, so that a post in play allocates
// nothing, a name's first post included), and hands every
// posted event and parameter to a player when one is set (a window's run sets the SDL2_mixer
// player; the headless run plays nothing). One instance is owned by the composition root.
//
//   audio.SetPlayer(player.get());          // null: silent again
//   audio.PostEvent("Play_Cannon_Shoot", "Cannon");
//   audio.SetGlobalParameter("SoundVolume", 30.0f);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

using EmitterId = std::uint64_t;

// A sound event asset, referred to by its name.
struct SoundEvent {
  std::string name;
  bool IsValid() const { return !name.empty(); }
};

// A global parameter asset of the middleware.
struct GlobalParameter {
  std::string name;
};

// What plays the posted events (the middleware does not own it).
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void Play(const std::string& eventName) = 0;
  virtual void SetGlobalParameter(const std::string& name, float value) = 0;
};

// The names point into the middleware's own list of names: valid while it lives.
struct PostedEvent {
  std::string_view eventName;
  EmitterId emitter = 0;
  std::string_view emitterName;
};

class AudioMiddleware {
 public:
  // The posts kept (room for them is made at the first): beyond them the older half is dropped.
  static constexpr std::size_t kPostedKept = 1024;
  // Bytes made ahead for the names (a few hundred of them); more come from the heap.
  static constexpr std::size_t kNamesRoom = 64 * 1024;

  AudioMiddleware() = default;
  AudioMiddleware(const AudioMiddleware&) = delete;
  AudioMiddleware& operator=(const AudioMiddleware&) = delete;

  // The middleware reports itself initialised once its banks are loaded; the stand-in is ready
  // at once unless told otherwise.
  bool IsInitialized() const { return m_Initialized; }
  void SetInitialized(bool initialized) { m_Initialized = initialized; }

  EmitterId RegisterEmitter(const std::string& name);
  void UnregisterEmitter(EmitterId emitter);
  bool IsRegistered(EmitterId emitter) const { return m_Emitters.count(emitter) > 0; }

  // Posting on an unregistered emitter is recorded with an empty emitter name.
  void PostEvent(const std::string& eventName, EmitterId emitter);
  // Posting on a named scene object (components post on their own object).
  void PostEvent(const std::string& eventName, const std::string& objectName);

  void SetGlobalParameter(const std::string& name, float value);
  std::optional<float> GetGlobalParameter(const std::string& name) const;

  const std::vector<PostedEvent>& Posted() const { return m_Posted; }
  std::size_t PostedCount(const std::string& eventName) const;
  void ClearPosted() { m_Posted.clear(); }

  // The player hears the parameters set so far at once, then every event and parameter.
  void SetPlayer(ISoundPlayer* player);
  ISoundPlayer* Player() const { return m_Player; }

 private:
  ISoundPlayer* m_Player = nullptr;
  bool m_Initialized = true;
  EmitterId m_NextEmitter = 1;
  std::map<EmitterId, std::string> m_Emitters;
  std::map<std::string, float> m_Parameters;
  void Record(const std::string& eventName, EmitterId emitter, const std::string& emitterName);
  std::string_view Intern(const std::string& name);

  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
  };
  // Names are never dropped, so they are taken from one block in turn.
  std::vector<std::byte> m_NamesBlock = std::vector<std::byte>(kNamesRoom);
  std::pmr::monotonic_buffer_resource m_NamesMemory{m_NamesBlock.data(), m_NamesBlock.size()};
  std::pmr::set<std::pmr::string, NameLess> m_Names{&m_NamesMemory};
  std::vector<PostedEvent> m_Posted;
};

}  // namespace engine::audio
