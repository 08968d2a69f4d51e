#pragma once
// Plays one haptic pattern when asked (from events and animations).

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"

namespace engine::haptics {
class Haptics;
}

namespace level {

class SingleHaptic : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  // Plays m_HapticType through the haptics facility; nothing without one (or while haptics
  // are off there).
  void PlayHaptic();
  void SetHaptics(engine::haptics::Haptics* haptics) { m_Haptics = haptics; }
  std::string m_HapticType;

 private:
  engine::haptics::Haptics* m_Haptics = nullptr;
};

}  // namespace level
