#pragma once
// The boot scene's loading screen: a spinner turned a step every m_Delay seconds and one status
// line. Each new status is also written to the log, so a headless run shows where it is.

#include <string>

#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace foundation {

class GameLoadingScreen : public engine::Component {
 public:
  void SetText(const std::string& text);
  const std::string& Text() const { return m_Description; }

  void OnEnable() override;
  int SpinnerSteps() const { return m_SpinnerSteps; }

  engine::Vector3 m_SpinnerRotation{0.0f, 0.0f, -45.0f};
  float m_SpinnerRps = 1.0f;

 private:
  engine::Routine Spin();

  std::string m_Description;
  int m_SpinnerSteps = 0;
};

}  // namespace foundation
