#pragma once
// The player's device-local settings, haptics on or off and the sound volume, kept in the
// preference keys "Haptic" and "SoundVolume" and applied to the haptics package and the audio
// middleware.

#include "engine/di/container.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::haptics {
class Haptics;
}
namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {

class IAudioManager;
class IPrivacySettings;
class IRemoteConfigReader;

class IPlayerSettingsManager {
 public:
  virtual ~IPlayerSettingsManager() = default;
  virtual bool IsHapticEnabled() const = 0;
  virtual void SetIsHapticEnabled(bool value) = 0;
  virtual float SoundVolume() const = 0;
  virtual float MusicVolume() const = 0;
  virtual bool IsAudioEnabled() const = 0;
  virtual bool IsVibrationAllowed() const = 0;
  virtual void Init() = 0;
  virtual void ChangeSoundVolume(float volume) = 0;
  virtual void ChangeMusicVolume(float volume) = 0;
  virtual void ShowGDPRSettings() = 0;
};

class PlayerSettingsManager : public IPlayerSettingsManager, public engine::di::ITickable {
 public:
  static constexpr const char* HapticKey = "Haptic";
  static constexpr const char* SoundVolumeKey = "SoundVolume";

  // isAndroid: haptics start off on Android and on elsewhere.
  PlayerSettingsManager(engine::prefs::IPlayerPrefs& prefs, IAudioManager& audioManager,
                        engine::audio::AudioMiddleware& audio, engine::haptics::Haptics& haptics,
                        const IRemoteConfigReader& remoteConfig,
                        IPrivacySettings& privacySettings, bool isAndroid);

  bool IsHapticEnabled() const override;
  // Stores the request even when vibration is not allowed.
  void SetIsHapticEnabled(bool value) override;
  float SoundVolume() const override { return m_SoundVolume; }
  float MusicVolume() const override { return 0.0f; }
  bool IsAudioEnabled() const override;
  bool IsVibrationAllowed() const override;
  // Reads both settings; the volume is applied once the audio middleware is initialised
  // (checked every frame until then).
  void Init() override;
  void ChangeSoundVolume(float volume) override;
  void ChangeMusicVolume(float) override {}
  void ShowGDPRSettings() override;

  void Tick() override;
  bool IsWaitingForAudio() const { return m_WaitingForAudio; }

 private:
  engine::prefs::IPlayerPrefs& m_Prefs;
  IAudioManager& m_AudioManager;
  engine::audio::AudioMiddleware& m_Audio;
  engine::haptics::Haptics& m_Haptics;
  const IRemoteConfigReader& m_RemoteConfig;
  IPrivacySettings& m_PrivacySettings;
  bool m_IsAndroid;
  float m_SoundVolume = 1.0f;
  bool m_WaitingForAudio = false;
};

}  // namespace foundation
