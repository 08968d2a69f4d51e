// Animator controllers from JSON text: parsing never throws, and a loaded controller runs.
// Every state of a controller without transitions, played at a usable length and speed, must
// send its end event, since code waits on it.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_state_machine.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  using engine::anim::AnimatorController;
  std::string error;
  auto controller = AnimatorController::FromString(test_support::AsText(data, size), error);
  if (!controller) return 0;
  auto shared = std::make_shared<const AnimatorController>(std::move(*controller));
  engine::anim::AnimatorStateMachine machine(shared);
  for (int layer = 0; layer < machine.LayerCount(); ++layer) {
    const auto& layerData = shared->Layers()[static_cast<std::size_t>(layer)];
    for (const auto& state : layerData.states) {
      machine.Play(state.name, layer, 0.0f);
      const auto before = machine.EndCount(layer);
      for (int step = 0; step < 40; ++step) machine.Update(0.25f);
      // 10 s of play: a state of at most 5 s at speed 1 or more has ended by then.
      const bool mustEnd = layerData.transitions.empty() && state.speed >= 1.0f &&
                           state.length <= 5.0f;
      if (mustEnd && machine.EndCount(layer) == before) std::abort();
    }
  }
  machine.SetSpeed(1e30f);
  machine.Update(1.0f);
  return 0;
}
