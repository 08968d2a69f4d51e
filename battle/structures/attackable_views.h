#pragma once
// Listeners of an Attackable: one shows its life (in shown units) on a text, the other posts
// its sounds. Both take the attackable on their own object unless one is set before they wake.
//
// Authored fields of AttackableSounds: "m_DamagedEvent", "m_DestroyedEvent" (audio event
// names).

#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Text;
}

namespace battle {

class Attackable;

class AttackableLifeDisplay : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  engine::Handle<Attackable> m_Attackable;
  // Written when set; Shown() always holds the text.
  engine::ui::Text* m_Text = nullptr;
  const std::string& Shown() const { return m_Shown; }

 private:
  void Show();
  std::string m_Shown;
  engine::EventToken m_Token = 0;
};

class AttackableSounds : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  engine::Handle<Attackable> m_Attackable;
  std::string m_DamagedEvent;
  std::string m_DestroyedEvent;

 private:
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::EventToken m_DamagedToken = 0;
  engine::EventToken m_KilledToken = 0;
};

}  // namespace battle
