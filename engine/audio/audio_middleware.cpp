#include "engine/audio/audio_middleware.h"

#include <algorithm>

namespace engine::audio {

EmitterId AudioMiddleware::RegisterEmitter(const std::string& name) {
  const EmitterId id = m_NextEmitter++;
  m_Emitters[id] = name;
  return id;
}

void AudioMiddleware::UnregisterEmitter(EmitterId emitter) {
  m_Emitters.erase(emitter);
}

void AudioMiddleware::PostEvent(const std::string& eventName, EmitterId emitter) {
  auto it = m_Emitters.find(emitter);
  m_Posted.push_back(PostedEvent{eventName, emitter, it == m_Emitters.end() ? "" : it->second});
  if (m_Player) m_Player->Play(eventName);
}

void AudioMiddleware::PostEvent(const std::string& eventName, const std::string& objectName) {
  m_Posted.push_back(PostedEvent{eventName, 0, objectName});
  if (m_Player) m_Player->Play(eventName);
}

void AudioMiddleware::SetGlobalParameter(const std::string& name, float value) {
  m_Parameters[name] = value;
  if (m_Player) m_Player->SetGlobalParameter(name, value);
}

void AudioMiddleware::SetPlayer(ISoundPlayer* player) {
  m_Player = player;
  if (!m_Player) return;
  for (const auto& [name, value] : m_Parameters) m_Player->SetGlobalParameter(name, value);
}

std::optional<float> AudioMiddleware::GetGlobalParameter(const std::string& name) const {
  auto it = m_Parameters.find(name);
  if (it == m_Parameters.end()) return std::nullopt;
  return it->second;
}

std::size_t AudioMiddleware::PostedCount(const std::string& eventName) const {
  return static_cast<std::size_t>(
      std::count_if(m_Posted.begin(), m_Posted.end(),
                    [&](const PostedEvent& p) { return p.eventName == eventName; }));
}

}  // namespace engine::audio
