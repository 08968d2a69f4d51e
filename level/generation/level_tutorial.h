#pragma once
// The hand that shows the player where to touch. Its animator's boolean "Visible" shows or
// hides it; m_HandDisplay is the path of the object holding that animator ("." for its own).

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"

namespace engine::anim {
class Animator;
}

namespace level {

class LevelTutorial : public engine::Component {
 public:
  static constexpr const char* kVisibleParameter = "Visible";

  void Load(const nlohmann::json& data) override;
  void Awake() override;

  void ShowHand();
  void HideHand();

  engine::anim::Animator* m_HandDisplay = nullptr;

 private:
  std::string m_HandDisplayPath;
};

}  // namespace level
