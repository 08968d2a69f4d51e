/*
 * Carries the player's haptic and volume choices between the stored preferences, the haptics
 * package and the audio manager. Init restores them, and Tick then holds the volume back until the
 * middleware is ready and sends it once. The remote configuration can keep haptics off without
 * changing the stored choice.
 */
#include "foundation/settings/player_settings_manager.h"

#include "engine/audio/audio_middleware.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/settings/audio_manager.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/config/remote_config_items.h"
#include "foundation/settings/i_privacy_settings.h"

namespace foundation {

PlayerSettingsManager::PlayerSettingsManager(engine::prefs::IPlayerPrefs& prefs,
                                             IAudioManager& audioManager,
                                             engine::audio::AudioMiddleware& audio,
                                             engine::haptics::Haptics& haptics,
                                             const IRemoteConfigReader& remoteConfig,
                                             IPrivacySettings& privacySettings,
                                             bool isAndroid)
    : m_Prefs(prefs),
      m_AudioManager(audioManager),
      m_Audio(audio),
      m_Haptics(haptics),
      m_RemoteConfig(remoteConfig),
      m_PrivacySettings(privacySettings),
      m_IsAndroid(isAndroid) {}

bool PlayerSettingsManager::IsVibrationAllowed() const {
  return m_RemoteConfig.GetItemOrDefault<HapticConfiguration>().IsVibrationAllowed;
}

// The permission is read again on each call, so the result follows the remote configuration even
// when the haptics package itself is still switched on.
bool PlayerSettingsManager::IsHapticEnabled() const {
  return m_Haptics.HapticsEnabled() && IsVibrationAllowed();
}

void PlayerSettingsManager::SetIsHapticEnabled(bool value) {
  // The applied and stored values can differ: a request for true while vibration is not allowed
  // switches haptics off but stores 1, so a later Init with permission switches them on.
  m_Haptics.SetHapticsEnabled(value && IsVibrationAllowed());
  m_Prefs.SetInt(HapticKey, value ? 1 : 0);
}

bool PlayerSettingsManager::IsAudioEnabled() const {
  return m_AudioManager.IsFeatureEnabled();
}

void PlayerSettingsManager::Init() {
  // Going through the setter also writes the preference, so a first start stores the platform
  // default.
  SetIsHapticEnabled(m_Prefs.GetInt(HapticKey, m_IsAndroid ? 0 : 1) != 0);
  m_SoundVolume = m_Prefs.GetFloat(SoundVolumeKey, 1.0f);
  // The flag must be set before Tick, which otherwise returns at once; the direct call applies the
  // volume immediately if audio is already initialised.
  m_WaitingForAudio = true;
  Tick();
}

void PlayerSettingsManager::Tick() {
  if (!m_WaitingForAudio || !m_Audio.IsInitialized()) return;
  m_WaitingForAudio = false;
  m_AudioManager.SetSoundVolume(m_SoundVolume);
}

void PlayerSettingsManager::ChangeSoundVolume(float volume) {
  // A Tick still waiting for audio sends this field, so updating it keeps an early change from
  // being replaced by the older volume.
  m_SoundVolume = volume;
  m_AudioManager.SetSoundVolume(volume);
  m_Prefs.SetFloat(SoundVolumeKey, volume);
}

void PlayerSettingsManager::ShowGDPRSettings() {
  m_PrivacySettings.ShowGDPRSettings({});
}

}  // namespace foundation
