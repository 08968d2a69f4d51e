#pragma once
// What the construction road of the home world shows beside the base: after a run, the piggy
// race's status popup when the player's tier moved and then the league's progress; after the
// last authored base, the contact popup that points to the community channel. Each routine
// ends when its presentation is over; a presentation that cannot show (no frame, no feature,
// a popup that does not open) is skipped, logged when it should have shown, so the road never
// stalls on it.
//
//   ConstructionRoadPresentations road(frame, [&race] { return race.HasPlayerProgressedTier(); },
//                                      typeid(PiggyRaceStatusPopup),
//                                      [&league] { return league.TryShowProgress(); });
//   co_await road.ShowContactPopup();   // ends when the popup has closed

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/routine/task.h"
#include "foundation/ui/ui_screen.h"
#include "home/diorama_world_controller.h"

namespace engine::ui {
class Button;
}
namespace foundation {
class UIFrame;
}

namespace home {

struct ContactPopupProperties : foundation::IScreenProperties {
  ContactPopupProperties() = default;
  explicit ContactPopupProperties(std::function<void()> onClosed) : OnClosedCallback(std::move(onClosed)) {}
  std::function<void()> OnClosedCallback;  // optional
};

// Dismiss closes it; contact closes it and then opens the community channel. Every closing (the
// back key included) runs the opening's OnClosedCallback once.
class ContactPopup final : public foundation::UIScreen<ContactPopupProperties> {
 public:
  std::string m_DiscordChannelLink = "https://discord.gg/velmora";
  // Opens an address in the system browser; without one the press is only logged.
  std::function<void(const std::string&)> m_OpenUrl;

  engine::ui::Button* DismissButton() const { return m_DismissButton.Get(); }
  engine::ui::Button* ContactButton() const { return m_ContactButton.Get(); }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;

 private:
  engine::Handle<engine::ui::Button> m_DismissButton;
  engine::Handle<engine::ui::Button> m_ContactButton;
  std::shared_ptr<ContactPopupProperties> m_Opened;
};

class ConstructionRoadPresentations final : public IConstructionRoadPresentations {
 public:
  // Any of them may be missing. piggyRaceTierProgressed answers whether the piggy race's tier
  // moved since it was last shown, piggyRaceStatusPopup names its status popup, and
  // showLeagueProgress shows the league's progress, ending when it is over (the features are
  // the program's to join: the base does not know them).
  ConstructionRoadPresentations(foundation::UIFrame* frame,
                                std::function<bool()> piggyRaceTierProgressed,
                                std::optional<std::type_index> piggyRaceStatusPopup,
                                std::function<engine::Task<void>()> showLeagueProgress);

  bool HasPlayerProgressedTier() const override;
  engine::Routine ShowPiggyRaceStatus() override;
  engine::Routine TryShowLeagueProgress() override;
  engine::Routine ShowContactPopup() override;

 private:
  foundation::UIFrame* m_UiFrame;
  std::function<bool()> m_PiggyRaceTierProgressed;
  std::optional<std::type_index> m_PiggyRaceStatusPopup;
  std::function<engine::Task<void>()> m_ShowLeagueProgress;
};

// The contact popup as an entry of the frame's popup layer (before the frame initialises).
void AddConstructionRoadScreens(foundation::UIFrame& frame);

}  // namespace home
