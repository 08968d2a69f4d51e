/*
 * Two listeners that follow an Attackable through its events, one refreshing a life text and one
 * posting sounds. Each subscribes in Awake and removes its tokens in OnDestroy, looking the
 * attackable up through its handle each time and doing nothing when that yields null.
 */
#include "battle/structures/attackable_views.h"

#include <nlohmann/json.hpp>

#include "battle/structures/attackable.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace battle {

void AttackableLifeDisplay::Awake() {
  if (!m_Attackable) m_Attackable = GetGameObject().GetComponent<Attackable>();
  Attackable* a = m_Attackable.Get();
  if (!a) return;
  // The event fires on hits only, so the starting life has to be shown here.
  Show();
  m_Token = a->OnTakenDamage.Add([this](std::int32_t) { Show(); });
}

void AttackableLifeDisplay::OnDestroy() {
  if (Attackable* a = m_Attackable.Get(); a && m_Token) a->OnTakenDamage.Remove(m_Token);
  m_Token = 0;
}

void AttackableLifeDisplay::Show() {
  Attackable* a = m_Attackable.Get();
  if (!a) return;
  // Integer division drops the fraction: 250 shows as 2, and a target still alive at 99 shows 0.
  m_Shown = std::to_string(a->CurrentLife() / FakeHealthMultiplier::Multiplier);
  if (m_Text) m_Text->SetText(m_Shown);
}

void AttackableSounds::Load(const nlohmann::json& data) {
  for (auto [key, out] : {std::pair{"m_DamagedEvent", &m_DamagedEvent},
                          std::pair{"m_DestroyedEvent", &m_DestroyedEvent}}) {
    // A missing key or a value that is not a string leaves the event name as it was; an empty name
    // posts nothing.
    if (auto it = data.find(key); it != data.end() && it->is_string()) *out = it->get<std::string>();
  }
}

void AttackableSounds::Inject(engine::di::Container& container) {
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

void AttackableSounds::Awake() {
  if (!m_Attackable) m_Attackable = GetGameObject().GetComponent<Attackable>();
  Attackable* a = m_Attackable.Get();
  if (!a) {
    engine::log::Warning("m_Attackable undefined for game object \"{}\"", GetGameObject().Name());
    return;
  }
  m_DamagedToken = a->OnTakenDamage.Add([this](std::int32_t) {
    if (m_Audio && !m_DamagedEvent.empty()) m_Audio->PostEvent(m_DamagedEvent, GetGameObject().Name());
  });
  // Attackable raises OnKilled before OnTakenDamage, so a killing hit posts the destroyed event
  // first and the damaged event after it.
  m_KilledToken = a->OnKilled.Add([this] {
    if (m_Audio && !m_DestroyedEvent.empty()) {
      m_Audio->PostEvent(m_DestroyedEvent, GetGameObject().Name());
    }
  });
}

void AttackableSounds::OnDestroy() {
  if (Attackable* a = m_Attackable.Get()) {
    a->OnTakenDamage.Remove(m_DamagedToken);
    a->OnKilled.Remove(m_KilledToken);
  }
  m_DamagedToken = m_KilledToken = 0;
}

}  // namespace battle
