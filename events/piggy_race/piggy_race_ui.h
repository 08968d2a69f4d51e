#pragma once
// The piggy race's screens in the game: the result screen, the status popup, the launch and
// rules screens join the frame's popup layer (built when opened, destroyed when closed, so
// every opening shows the race as it is); before the main menu a waiting reward opens the
// result screen; on the first visit of the home screen its two widgets are added there:
//
//   "PiggyRaceHomeScreenWidget/Button"  opens the launch screen (announced, or not joined yet)
//   "PiggyRaceProgressWidget/Button"    opens the status popup (racing, or a reward waits);
//                                       the widget also shows the time left and, while racing,
//                                       the track of the player's tier
//
// With the race switched off nothing is added.

#include <memory>

#include "engine/di/container.h"
#include "engine/scene/object.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine {
class GameObject;
}
namespace foundation {
class UIFrame;
}

namespace events {

class IPiggyRaceEventManager;
class PiggyRaceHomeScreenWidget;
class PiggyRaceProgressWidget;
class PiggyRaceProgressWidgetAnimation;
class PiggyRaceTimerUi;
class PiggyRaceShowRaceResultMainMenuSequenceTrigger;

void RegisterPiggyRaceScreens(foundation::UIFrame& frame);

// Builds the home widgets under `homeScreen` (the home screen's object), in their host.
struct PiggyRaceHomeWidgets {
  PiggyRaceHomeScreenWidget* HomeWidget = nullptr;
  PiggyRaceProgressWidget* ProgressWidget = nullptr;
  // Inside the progress widget: the track of the player's tier and the time left.
  PiggyRaceProgressWidgetAnimation* Track = nullptr;
  PiggyRaceTimerUi* Timer = nullptr;
};
PiggyRaceHomeWidgets AttachPiggyRaceHomeWidgets(engine::GameObject& homeScreen, engine::di::Container& container);
// The construction track on the base's build panel, shown while the player races: the player's
// marker follows the bricks as they are spent. None for the switched-off race.
PiggyRaceProgressWidgetAnimation* AttachPiggyRaceConstructionTrack(engine::GameObject& panel,
                                                                   engine::di::Container& container);

// Binds the screens and presentations (call from the race's installer).
void InstallPiggyRaceUi(engine::di::Container& container);

}  // namespace events
