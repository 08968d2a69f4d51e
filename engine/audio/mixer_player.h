#pragma once
// Plays the middleware's posted events through SDL2_mixer with our synthesised effects. Which
// effect an event sounds as is the caller's rule (the game knows its events' names). The
// effects are written once as WAV files into a cache folder and loaded from there (one that
// cannot be read is made again in memory). The volume is a global parameter running 0 to 100
// (0 is silent); until it is first set nothing is heard, so that a player who chose silence
// never hears a first shot. The same effect is not started again within kRepeatSeconds (a
// crowd's hundred shots a second would drown everything else).
//
//   auto player = MixerPlayer::Open(cacheDir, rule, "SoundVolume");   // null: no device
//   if (player) audio.SetPlayer(player.get());
//
// Without an audio device (or with SDL_AUDIODRIVER naming none that works) Open logs one info
// line and returns null: the game then runs silent.

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_middleware.h"
#include "engine/audio/sound_synth.h"

namespace engine::audio {

class MixerPlayer final : public ISoundPlayer {
 public:
  using Rule = std::function<std::optional<SoundEffect>(const std::string& eventName)>;
  static constexpr double kRepeatSeconds = 0.06;
  static constexpr int kChannels = 16;

  static std::unique_ptr<MixerPlayer> Open(const std::filesystem::path& cacheDir, Rule rule,
                                           std::string volumeParameter);
  ~MixerPlayer() override;
  MixerPlayer(const MixerPlayer&) = delete;
  MixerPlayer& operator=(const MixerPlayer&) = delete;

  void Play(const std::string& eventName) override;
  void SetGlobalParameter(const std::string& name, float value) override;

  // 0..1, as applied to the mixer.
  float Volume() const { return m_Volume; }
  int Started() const { return m_Started; }

 private:
  MixerPlayer() = default;
  Rule m_Rule;
  std::string m_VolumeParameter;
  float m_Volume = 0.0f;
  int m_Started = 0;
  std::array<void*, std::size(kAllSoundEffects)> m_Chunks{};
  std::array<std::chrono::steady_clock::time_point, std::size(kAllSoundEffects)> m_LastStart{};
};

}  // namespace engine::audio
