#include "foundation/flow/game_loading_screen.h"

#include "engine/log/log.h"

namespace foundation {

void GameLoadingScreen::SetText(const std::string& text) {
  m_Description = text;
  engine::log::Info("{}", text);
}

void GameLoadingScreen::OnEnable() {
  StartCoroutine(Spin());
}

engine::Routine GameLoadingScreen::Spin() {
  const float delay = m_SpinnerRps > 0.0f ? 1.0f / m_SpinnerRps : 1.0f;
  while (true) {
    co_await engine::WaitForSeconds{delay};
    // The spinner object is an authored asset; headless, the steps are only counted.
    ++m_SpinnerSteps;
  }
}

}  // namespace foundation
