#pragma once
// The season place of the navigation bar before a season: the countdown to its start and the
// early-access button that joins it at once. SeasonsScreenSelector shows this screen or the
// season screen: the season screen while the player is in a season or a finished season still
// holds rewards, else this one; a join while it is shown swaps in the season screen at once.
//
//   SeasonsScreenSelector& place = SeasonsScreenSelector::Build(parent, state, seasonScreen);

#include <cstdint>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"
#include "season/season_screen.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace season {

class SeasonPass;

// What the two screens' choice and the countdown read of the season's life cycle.
class IPreSeasonState {
 public:
  virtual ~IPreSeasonState() = default;
  virtual bool IsPlayerOnEvent() const = 0;
  virtual bool ExistNonClaimedReward() const = 0;
  // Seconds left before the next season starts; 0 or less when none is known.
  virtual std::int64_t AnticipationSeconds() const = 0;
  // False when the season cannot be joined from here: the early-access button then hides.
  virtual bool CanJoinEarly() const = 0;
  virtual void JoinEvent() = 0;
  // Reports that the countdown was shown.
  virtual void TrackAnticipationScreen() = 0;
  // The sheet key of the coming season's name; empty when none is known.
  virtual std::string SeasonNameKey() const { return {}; }
  // Raised once the player is in a season.
  virtual engine::Event<void()>& OnPlayerJoinedEvent() = 0;
};

// "2d 04h 10m", "04h 10m 05s" or "10m 05s": the three largest units from days to seconds.
std::string FormatThreeFromDayToSecond(std::int64_t seconds);
// "2d 04h", "04h 10m" or "10m 05s": the two largest units from days to seconds.
std::string FormatTwoFromDayToSecond(std::int64_t seconds);
// "1w 2d 04h", "2d 04h 10m", ...: the same from weeks to seconds.
std::string FormatThreeFromWeekToSecond(std::int64_t seconds);

class PreSeasonsScreen final : public engine::Component, public game::INavBarScreen {
 public:
  static constexpr const char* EarlyAccessDescriptionKey = "Season_EarlyAccess_description";

  // Without a sheet (or without its texts) the description is the plain English one.
  static PreSeasonsScreen& Build(engine::GameObject& parent, IPreSeasonState& state,
                                 foundation::ILocalization* localization = nullptr);

  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "PreSeasonsScreen"; }
  void OnEnable() override;
  void Update() override;

  engine::ui::Text* Timer() const { return m_Timer.Get(); }
  engine::ui::Button* PassButton() const { return m_PassButton.Get(); }
  engine::ui::Text* EarlyAccessDescription() const { return m_EarlyAccessDescription.Get(); }

 private:
  void WriteTimer();
  void RefreshPassButton();
  void WriteDescription();

  IPreSeasonState* m_SeasonsManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  engine::Handle<engine::ui::Text> m_Timer;
  engine::Handle<engine::ui::Text> m_EarlyAccessDescription;
  engine::Handle<engine::ui::Button> m_PassButton;
  std::int64_t m_Shown = -1;
};

class SeasonsScreenSelector final : public engine::Component, public game::INavBarScreen {
 public:
  static SeasonsScreenSelector& Build(engine::GameObject& parent, IPreSeasonState& state,
                                      game::INavBarScreen& seasonsScreen,
                                      foundation::ILocalization* localization = nullptr);
  // The place of the game's bar: the pass's own season screen, the choice read from the pass.
  static SeasonsScreenSelector& Build(engine::GameObject& parent, SeasonPass& pass,
                                      foundation::ILocalization* localization = nullptr,
                                      const SeasonScreenDependencies& dependencies = {});

  bool IsReadyToBeShown() const override;
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "SeasonsScreenSelector"; }
  void OnEnable() override;
  void OnDisable() override;

  game::INavBarScreen* CurrentScreen() const { return m_CurrentScreen; }
  PreSeasonsScreen* PreSeasons() const { return m_PreSeasonsScreen.Get(); }

 private:
  game::INavBarScreen* Choose();
  void OnPlayerJoined();

  std::unique_ptr<IPreSeasonState> m_OwnedState;
  IPreSeasonState* m_SeasonsManager = nullptr;
  engine::Handle<PreSeasonsScreen> m_PreSeasonsScreen;
  game::INavBarScreen* m_SeasonsScreen = nullptr;
  mutable game::INavBarScreen* m_CurrentScreen = nullptr;
  engine::EventToken m_JoinToken = 0;
};

}  // namespace season
