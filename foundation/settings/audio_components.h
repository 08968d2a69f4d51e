#pragma once
// Scene components that post configured sound events of the audio middleware (bound to buttons
// and animation events in the authored scenes), the frame-rate setter, and the base of the
// developer override assets of remote-tuned configurations.

#include <string>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace foundation {

struct EngineQualitySettings;

// Posts its sound event on its own object.
class AudioEventComponent : public engine::Component {
 public:
  engine::audio::SoundEvent m_SoundEvent;

  void Inject(engine::di::Container& container) override;
  void Load(const nlohmann::json& data) override;
  void SetAudio(engine::audio::AudioMiddleware& audio) { m_Audio = &audio; }
  // Nothing when no event is set.
  void PostSoundEvent();

 private:
  engine::audio::AudioMiddleware* m_Audio = nullptr;
};

// Posts events by name on a target object; its own object when no target is set.
class AudioAnimationEventTarget : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_Target;

  void Inject(engine::di::Container& container) override;
  void SetAudio(engine::audio::AudioMiddleware& audio) { m_Audio = &audio; }
  void PostSoundEvent(const std::string& eventName);

 private:
  engine::audio::AudioMiddleware* m_Audio = nullptr;
};

// Sets the engine's target frame rate once, when created.
class FramerateSetter : public engine::Component {
 public:
  int m_Framerate = 60;

  void Inject(engine::di::Container& container) override;
  void Load(const nlohmann::json& data) override;
  void SetEngineSettings(EngineQualitySettings& engine) { m_Engine = &engine; }
  void Awake() override;

 private:
  EngineQualitySettings* m_Engine = nullptr;
};

// Base of the developer override assets of remote-tuned configurations.
class CheatConfiguration {
 public:
  virtual ~CheatConfiguration() = default;
  bool ShouldOverrideQuorinTune() const { return m_ShouldOverrideQuorinTune; }
  bool m_ShouldOverrideQuorinTune = false;
};

}  // namespace foundation
