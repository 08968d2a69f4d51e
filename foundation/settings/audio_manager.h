#pragma once
// The game-side service over the audio middleware: the global volume parameter and the one
// shared sound event posted when a chunk is won.

#include <string>

#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"

namespace foundation {

class IRemoteConfigReader;

class IAudioManager {
 public:
  virtual ~IAudioManager() = default;
  virtual bool IsFeatureEnabled() const = 0;
  virtual void SetSoundVolume(float volume) = 0;
  virtual void PostGameplayChunkCompletedSoundEvent() = 0;
};

// Configuration asset.
struct AudioManagerConfig {
  bool ForceSoundsOn = false;  // only reported in the log
  engine::audio::SoundEvent GameplayChunkCompleted{"GameplayChunkCompleted"};
  engine::audio::GlobalParameter SoundVolume{"SoundVolume"};
};

// Posts sound events on a hidden emitter of its own, registered with the middleware while it
// lives.
class AudioEventHelper {
 public:
  explicit AudioEventHelper(engine::audio::AudioMiddleware& audio,
                            const std::string& emitterName = "AudioEventHelper");
  ~AudioEventHelper();
  AudioEventHelper(const AudioEventHelper&) = delete;
  AudioEventHelper& operator=(const AudioEventHelper&) = delete;

  void Post(const engine::audio::SoundEvent& soundEvent);
  void Dispose();
  engine::audio::EmitterId Emitter() const { return m_Emitter; }

 private:
  engine::audio::AudioMiddleware& m_Audio;
  engine::audio::EmitterId m_Emitter = 0;
};

class AudioManager : public IAudioManager, public engine::di::IDisposable {
 public:
  AudioManager(engine::audio::AudioMiddleware& audio, AudioManagerConfig config,
               const IRemoteConfigReader& remoteConfig);

  bool IsFeatureEnabled() const override { return true; }
  // The parameter runs 0 to 100.
  void SetSoundVolume(float volume) override;
  void PostGameplayChunkCompletedSoundEvent() override;
  void Dispose() override { m_PostEventHelper.Dispose(); }

 private:
  engine::audio::AudioMiddleware& m_Audio;
  AudioEventHelper m_PostEventHelper;
  AudioManagerConfig m_Config;
  bool m_RemoteAudioEnabled = false;
};

}  // namespace foundation
