/*
 * Turns game-side sound requests into middleware calls: the volume goes out as a global parameter,
 * while events are posted through a helper that owns one registered emitter. An emitter id of 0
 * marks the helper as already released.
 */
#include "foundation/settings/audio_manager.h"

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/config/remote_config_items.h"

namespace foundation {

AudioEventHelper::AudioEventHelper(engine::audio::AudioMiddleware& audio,
                                   const std::string& emitterName)
    : m_Audio(audio), m_Emitter(audio.RegisterEmitter(emitterName)) {}

AudioEventHelper::~AudioEventHelper() {
  Dispose();
}

void AudioEventHelper::Post(const engine::audio::SoundEvent& soundEvent) {
  if (!soundEvent.IsValid()) return;
  m_Audio.PostEvent(soundEvent.name, m_Emitter);
}

// Zeroing the id makes a repeated call return early: after AudioManager::Dispose has released the
// emitter, the helper's destructor finds 0 and does not unregister it twice.
void AudioEventHelper::Dispose() {
  if (m_Emitter == 0) return;
  m_Audio.UnregisterEmitter(m_Emitter);
  m_Emitter = 0;
}

AudioManager::AudioManager(engine::audio::AudioMiddleware& audio, AudioManagerConfig config,
                           const IRemoteConfigReader& remoteConfig)
    : m_Audio(audio), m_PostEventHelper(audio), m_Config(std::move(config)) {
  m_RemoteAudioEnabled = remoteConfig.GetItemOrDefault<RemoteConfig>().audioEnabled;
  engine::log::Info("AudioManager: remote audioEnabled {}, ForceSoundsOn {}", m_RemoteAudioEnabled,
                    m_Config.ForceSoundsOn);
}

void AudioManager::SetSoundVolume(float volume) {
  // Callers pass a fraction, so 0.5 is sent as 50.
  m_Audio.SetGlobalParameter(m_Config.SoundVolume.name, volume * 100.0f);
}

void AudioManager::PostGameplayChunkCompletedSoundEvent() {
  m_PostEventHelper.Post(m_Config.GameplayChunkCompleted);
}

}  // namespace foundation
