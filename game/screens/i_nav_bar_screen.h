#pragma once
// A full screen of the home side's navigation bar (home, armory, shop, missions, season).

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

enum class ENavBarButton { Armory = 0, HomeScreen = 1, Shop = 2, Missions = 3, SeasonScreen = 4 };

class INavBarScreen {
 public:
  virtual ~INavBarScreen() = default;
  // Whether the screen may replace the previous one yet.
  virtual bool IsReadyToBeShown() const = 0;
  virtual void SetActive(bool isActive) = 0;
  // The screen's name: the interstitial type of a switch to it.
  virtual std::string NavBarScreenName() const = 0;
};

// The channel's dot events the home side sends ("Panel" / "scene", "Game" / "game_action").
class IHomeDotEvents {
 public:
  virtual ~IHomeDotEvents() = default;
  virtual void DoEvent(const std::string& eventName, const std::string& key,
                       const std::string& value) = 0;
};

// The shop builds its screen under the navigation screens (inactive until selected).
class IShopScreenFactory {
 public:
  virtual ~IShopScreenFactory() = default;
  virtual INavBarScreen* CreateShopScreen(engine::GameObject& parent) = 0;
  // The special-offer button on the home screen (it shows itself while an offer is on sale).
  virtual void CreateOfferButton(engine::GameObject& homeScreen) = 0;
};

// The player's deck strip over the play button. Play goes through it: it hands the decks to
// matchmaking, then runs the play action.
class IHomeDeckStrip {
 public:
  virtual ~IHomeDeckStrip() = default;
  virtual void SetDependencies(std::function<void()> onPlayButtonPressed) = 0;
  virtual void OnPlayButtonPressed() = 0;
};

// The armory builds the deck strip on the home screen; a deck's tap may open the armory.
class IDeckStripFactory {
 public:
  virtual ~IDeckStripFactory() = default;
  virtual IHomeDeckStrip* CreateDeckStrip(engine::GameObject& homeScreen,
                                          std::function<void()> openArmory) = 0;
};

// The online side builds its widgets on the home screen: the player's profile (its tap opens
// the profile screen) and the entry to the received attacks; without it the home screen has
// none. `play` starts a level as the play button does: an attack paid for on an online screen
// starts its level through it.
class IOnlineHomeWidgets {
 public:
  virtual ~IOnlineHomeWidgets() = default;
  virtual void CreateHomeWidgets(engine::GameObject& homeScreen, std::function<void()> play) = 0;
};

// Whether the store can sell now; the shop's button shows only then.
class IPurchasesAvailability {
 public:
  virtual ~IPurchasesAvailability() = default;
  virtual bool ArePurchasesAvailable() const = 0;
};

}  // namespace game
