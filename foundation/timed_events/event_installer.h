#pragma once
// Binds a timed event's manager, or its do-nothing manager when the event's remote switch is
// off. The switch is read once, at installation: a change takes effect at the next start.
//
//   InstallEventManager<IPiggyRaceManager, PiggyRaceManager, NullPiggyRaceManager>(
//       container, config.IsEventEnabled(), [](Container& c) {
//         return std::make_unique<PiggyRaceManager>(c.Resolve<PiggyRaceData>(), ...);
//       });

#include <memory>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/timed_events/i_event_manager.h"

namespace foundation {

template <class TIEventManager, class TEventManager, class TNullEventManager, class Factory>
void InstallEventManager(engine::di::Container& container, bool isEventEnabled, Factory factory) {
  using Container = engine::di::Container;
  if (isEventEnabled) {
    container
        .Bind<TIEventManager, IEventManager, engine::di::IInitializable, engine::di::ITickable,
              engine::di::IDisposable>()
        .FromMethod([factory](Container& c) -> std::unique_ptr<TIEventManager> { return factory(c); });
  } else {
    container
        .Bind<TIEventManager, IEventManager, engine::di::IInitializable, engine::di::ITickable,
              engine::di::IDisposable>()
        .FromMethod([](Container&) -> std::unique_ptr<TIEventManager> {
          return std::make_unique<TNullEventManager>();
        });
  }
}

}  // namespace foundation
