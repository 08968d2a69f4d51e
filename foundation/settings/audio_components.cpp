/*
 * Connects scene components to services resolved from the container: two post sound events, one
 * writes a frame rate. Inject has to succeed before a component acts, because while its service
 * pointer is null the action does nothing.
 */
#include "foundation/settings/audio_components.h"

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "foundation/settings/performance_adapter.h"

namespace foundation {

void AudioEventComponent::Inject(engine::di::Container& container) {
  if (auto* audio = container.TryResolve<engine::audio::AudioMiddleware>()) m_Audio = audio;
}

void AudioEventComponent::Load(const nlohmann::json& data) {
  // A missing or non-string value leaves the current event name in place.
  if (data.contains("m_SoundEvent") && data.at("m_SoundEvent").is_string()) {
    m_SoundEvent.name = data.at("m_SoundEvent").get<std::string>();
  }
}

void AudioEventComponent::PostSoundEvent() {
  if (!m_SoundEvent.IsValid() || !m_Audio) return;
  m_Audio->PostEvent(m_SoundEvent.name, GetGameObject().Name());
}

void AudioAnimationEventTarget::Inject(engine::di::Container& container) {
  if (auto* audio = container.TryResolve<engine::audio::AudioMiddleware>()) m_Audio = audio;
}

void AudioAnimationEventTarget::PostSoundEvent(const std::string& eventName) {
  // The component's own object is stored as the target, so later posts reuse it.
  if (!m_Target) m_Target = engine::Handle<engine::GameObject>(&GetGameObject());
  if (m_Audio) m_Audio->PostEvent(eventName, m_Target->Name());
}

void FramerateSetter::Inject(engine::di::Container& container) {
  if (auto* engine = container.TryResolve<EngineQualitySettings>()) m_Engine = engine;
}

void FramerateSetter::Load(const nlohmann::json& data) {
  if (data.contains("m_Framerate") && data.at("m_Framerate").is_number_integer()) {
    m_Framerate = data.at("m_Framerate").get<int>();
  }
}

// Writes the value taken by Load, or 60 when the data held no integer; 30.5, for example, is
// ignored there.
void FramerateSetter::Awake() {
  if (m_Engine) m_Engine->targetFrameRate = m_Framerate;
}

}  // namespace foundation
