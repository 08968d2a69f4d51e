/*
 * Posting an event first records it, with its names interned, and then plays it if a player is
 * set. Global parameters are stored as well as forwarded, which lets SetPlayer bring a late player
 * up to date. The records hold views into the interned names, so they stay valid when an emitter
 * is unregistered.
 */
#include "engine/audio/audio_middleware.h"

#include <algorithm>

namespace engine::audio {

EmitterId AudioMiddleware::RegisterEmitter(const std::string& name) {
  // Ids count up from 1 and are not reused; 0 marks posts made on a named object.
  const EmitterId id = m_NextEmitter++;
  m_Emitters[id] = name;
  return id;
}

void AudioMiddleware::UnregisterEmitter(EmitterId emitter) {
  m_Emitters.erase(emitter);
}

std::string_view AudioMiddleware::Intern(const std::string& name) {
  auto it = m_Names.find(name);
  // Set nodes do not move on insertion, so views handed out earlier stay valid.
  if (it == m_Names.end()) it = m_Names.emplace(name).first;
  return *it;
}

void AudioMiddleware::Record(const std::string& eventName, EmitterId emitter,
                             const std::string& emitterName) {
  if (m_Posted.capacity() < kPostedKept) m_Posted.reserve(kPostedKept);
  if (m_Posted.size() >= kPostedKept) {
    // At 1024 posts the oldest 512 go and the new one becomes the 513th; dropping half at once
    // spares a shift on each post.
    m_Posted.erase(m_Posted.begin(), m_Posted.begin() + static_cast<std::ptrdiff_t>(kPostedKept / 2));
  }
  m_Posted.push_back(PostedEvent{Intern(eventName), emitter, Intern(emitterName)});
}

void AudioMiddleware::PostEvent(const std::string& eventName, EmitterId emitter) {
  static const std::string kNone;
  auto it = m_Emitters.find(emitter);
  Record(eventName, emitter, it == m_Emitters.end() ? kNone : it->second);
  if (m_Player) m_Player->Play(eventName);
}

void AudioMiddleware::PostEvent(const std::string& eventName, const std::string& objectName) {
  Record(eventName, 0, objectName);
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
