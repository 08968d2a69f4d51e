/*
 * Builds the home interface in code and puts it on show. Inject collects the services, and
 * OnCreated turns them into one tree under a NavBarScreens group: the home screen, the shop and
 * feature screens, and the navigation bar. Show passes on the play action, activates the screen
 * and starts the entry sequence as a coroutine, which calls back through HideEverything,
 * SetNavScreensVisibility and ShowHomeScreen. Those calls switch the group and not the screen's
 * own object, so the coroutine's host stays active while the interface is hidden.
 */
#include "home/main_menu_screen.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/ui/ui_frame.h"
#include "home/diorama_viewer_screen.h"
#include "home/home_screen.h"
#include "home/incremental_button.h"
#include "home/player_shield_ui.h"
#include "home/main_menu_sequence_manager.h"
#include "home/nav_bar.h"
#include "home/repair_button.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "game/economy/i_currency_manager.h"
#include "level/i_true_pvp_manager.h"
#include "online/i_player_shield_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "foundation/adverts/i_advertising.h"

namespace home {
namespace {

using engine::ui::build::Rect;

// Position comes before size here and in LabelledButton, while Rect and Panel take size first.
// Both are Vector2, so swapped arguments still compile.
engine::ui::Text& Label(engine::GameObject& parent, const std::string& name,
                        const std::string& text, engine::Vector2 position, int fontSize,
                        engine::Vector2 size = {900, 90}) {
  auto& label = Rect(parent, name, size, position).AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

engine::ui::Image& Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 size,
                         engine::Vector2 position, engine::Color color) {
  auto& image = Rect(parent, name, size, position).AddComponent<engine::ui::Image>();
  image.SetColor(color);
  return image;
}

// The image and the button share one object, and the text is a child named "Label". FitNavButton
// and the repair and upgrade buttons find that child by name, so the name must stay.
engine::ui::Button& LabelledButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& label, engine::Vector2 position,
                                   engine::Vector2 size, engine::Color color, int fontSize) {
  engine::ui::Image& image = Panel(parent, name, size, position, color);
  Label(image.GetGameObject(), "Label", label, {0, 0}, fontSize, size);
  return image.GetGameObject().AddComponent<engine::ui::Button>();
}

// The size a bar button is built with, and also the widest FitNavButton lets it be.
constexpr engine::Vector2 kNavButtonSize{340, 170};
constexpr int kNavLabelFontSize = 44;

// Builds a bar button with its highlight strip and badge, then adds the component T and wires it
// to them. T is returned as its own type so that the caller can fill fields of that kind, such as
// the shop's m_PurchaseManager. FitNavButton searches for the child names "Selected" and
// "Notification".
template <class T>
T& AddNavButton(engine::GameObject& bar, const std::string& name, const std::string& label,
                float x, game::ENavBarButton type, NavBarScreensController& screens,
                game::IHomeDotEvents* dotEvents) {
  engine::ui::Button& button = LabelledButton(bar, name, label, {x, 0}, kNavButtonSize,
                                              {0.25f, 0.3f, 0.45f, 1.0f}, kNavLabelFontSize);
  engine::GameObject& go = button.GetGameObject();
  engine::GameObject& highlight = Panel(go, "Selected", {340, 12}, {0, 80}, {1, 0.85f, 0.2f, 1})
                                      .GetGameObject();
  engine::GameObject& badge = Panel(go, "Notification", {60, 60}, {140, 70}, {0.9f, 0.2f, 0.2f, 1})
                                  .GetGameObject();
  engine::ui::Text& badgeLabel = Label(badge, "Label", "", {0, 0}, 36, {60, 60});
  badge.SetActive(false);
  T& navButton = go.AddComponent<T>();
  navButton.m_ButtonType = type;
  navButton.m_NavBarSelectedState = engine::Handle<engine::GameObject>(&highlight);
  navButton.m_NotificationRoot = engine::Handle<engine::GameObject>(&badge);
  navButton.m_NotificationLabel = engine::Handle<engine::ui::Text>(&badgeLabel);
  navButton.m_NavBarScreensController = &screens;
  navButton.m_DotEvents = dotEvents;
  button.onClick.Add([&navButton] { navButton.OnBeingClicked(); });
  return navButton;
}

// Narrows a bar button to its slot so that neighbours no longer cover each other's labels; the
// label shrinks with the slot (a 340-wide slot keeps the full size).
void FitNavButton(engine::GameObject& button, float width) {
  // Eight units of the slot stay free as a gap. Five buttons give slots of 216 and so 208-wide
  // buttons; three give slots of 360, where 352 is capped to 340. Full size therefore needs a slot
  // of at least 348.
  const float buttonWidth = std::min(kNavButtonSize.x, width - 8.0f);
  if (auto* rect = button.GetComponent<engine::ui::RectTransform>()) {
    rect->SetSizeDelta({buttonWidth, kNavButtonSize.y});
  }
  if (engine::GameObject* label = button.FindInChildren("Label")) {
    if (auto* rect = label->GetComponent<engine::ui::RectTransform>()) {
      rect->SetSizeDelta({buttonWidth, kNavButtonSize.y});
    }
    if (auto* text = label->GetComponent<engine::ui::Text>()) {
      // The font scales with the width and loses its fraction: at 208 wide, 44 * 208 / 340 is
      // 26.9, so the size becomes 26.
      text->SetFontSize(std::min(kNavLabelFontSize,
                                 static_cast<int>(kNavLabelFontSize * buttonWidth / kNavButtonSize.x)));
    }
  }
  if (engine::GameObject* highlight = button.FindInChildren("Selected")) {
    if (auto* rect = highlight->GetComponent<engine::ui::RectTransform>()) {
      rect->SetSizeDelta({buttonWidth, 12});
    }
  }
  if (engine::GameObject* badge = button.FindInChildren("Notification")) {
    if (auto* rect = badge->GetComponent<engine::ui::RectTransform>()) {
      // Keeps the centre of the 60-wide badge 30 inside the button's right edge: 74 for a 208-wide
      // button, and the original 140 for a 340-wide one.
      rect->SetAnchoredPosition({buttonWidth / 2.0f - 30.0f, 70});
    }
  }
}

}  // namespace

// Defined here because the unique_ptr members point to types the header only forward-declares, and
// destroying them needs the full types.
MainMenuScreen::MainMenuScreen() = default;
MainMenuScreen::~MainMenuScreen() = default;

// Must run before OnCreated, which reads these pointers to decide what to build: a null shield,
// base, deck or shop service leaves its part out.
void MainMenuScreen::Inject(engine::di::Container& c) {
  m_GameEventsDispatcher = c.TryResolve<game::IGameEventsDispatcher>();
  m_MainMenuSequenceManager = c.TryResolve<game::IMainMenuSequenceManager>();
  m_Advertising = c.TryResolve<foundation::IAdvertising>();
  m_DotEvents = c.TryResolve<game::IHomeDotEvents>();
  m_Purchases = c.TryResolve<game::IPurchasesAvailability>();
  m_ShopScreens = c.TryResolve<game::IShopScreenFactory>();
  m_DeckStrips = c.TryResolve<game::IDeckStripFactory>();
  m_OnlineWidgets = c.TryResolve<game::IOnlineHomeWidgets>();
  m_DioramaManager = c.TryResolve<IDioramaManager>();
  m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  m_CurrencyManager = c.TryResolve<game::ICurrencyManager>();
  m_ChargeSpeedUpgrade = c.TryResolve<foundation::IncrementalDataServerPersisted>();
  m_TruePvpManager = c.TryResolve<level::ITruePvpManager>();
  m_NavBarFeatures = c.TryResolve<INavBarFeatures>();
  m_UiFrame = c.TryResolve<foundation::UIFrame>();
  m_Shields = c.TryResolve<online::IPlayerShieldManager>();
}

void MainMenuScreen::OnCreated() {
  // Stands before the m_Built check, so SequenceManager has an object to return after OnCreated
  // whether or not the container supplied one.
  if (!m_MainMenuSequenceManager) {
    m_OwnSequenceManager = std::make_unique<MainMenuSequenceManager>();
    m_MainMenuSequenceManager = m_OwnSequenceManager.get();
  }
  // Show can also call OnCreated, and a second build would double the screens and buttons.
  if (m_Built) return;
  m_Built = true;
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  engine::GameObject& group = Rect(root, "NavBarScreens", {1080, 1920}, {0, 0});
  auto& screens = group.AddComponent<NavBarScreensController>();
  screens.m_Advertising = m_Advertising;
  screens.SetUiFrame(m_UiFrame);

  // The home screen: the base behind, the play button in front.
  engine::GameObject& homeObject = Rect(group, "HomeScreen", {1080, 1920}, {0, 0});
  // See-through: the base world is drawn behind the home screen.
  Panel(homeObject, "Background", {1080, 1920}, {0, 0}, {0.35f, 0.6f, 0.4f, 0.15f});
  Label(homeObject, "Title", "Home", {0, 700}, 80);
  engine::GameObject& play = Rect(homeObject, "PlayButtonSelector", {620, 200}, {0, -520});
  auto& selector = play.AddComponent<PlayButtonSelector>();
  selector.m_DotEvents = m_DotEvents;
  // Both play buttons take up the same place and size. The selector gets handles to both and
  // receives the press from either.
  engine::ui::Button& normal = LabelledButton(play, "NormalPlayButton", "PLAY", {0, 0}, {620, 200},
                                              {0.95f, 0.6f, 0.1f, 1.0f}, 80);
  engine::ui::Button& bonus = LabelledButton(play, "BonusLevelPlayButton", "BONUS LEVEL", {0, 0},
                                             {620, 200}, {0.75f, 0.3f, 0.9f, 1.0f}, 64);
  selector.m_NormalPlayButton = engine::Handle<engine::GameObject>(&normal.GetGameObject());
  selector.m_BonusLevelPlayButton = engine::Handle<engine::GameObject>(&bonus.GetGameObject());
  normal.onClick.Add([&selector] { selector.OnPlayButtonPressed(); });
  bonus.onClick.Add([&selector] { selector.OnPlayButtonPressed(); });
  auto& home = homeObject.AddComponent<HomeScreen>();
  home.m_PlayButtonSelector = engine::Handle<PlayButtonSelector>(&selector);
  engine::ui::Button& viewer = LabelledButton(homeObject, "DioramaViewerButton", "Bases", {430, 720},
                                              {170, 120}, {0.25f, 0.3f, 0.45f, 1.0f}, 40);
  home.m_OpenDioramaViewerButton = engine::Handle<engine::ui::Button>(&viewer);
  // Holds a handle, not a raw pointer, and checks it at the press, so nothing happens if it no
  // longer yields the screen.
  home.m_OnOpenDioramaViewer = [menu = engine::Handle<MainMenuScreen>(this)] {
    if (MainMenuScreen* m = menu.Get()) m->ShowDioramaViewer();
  };
  if (auto* shields = m_Shields) {
    PlayerShieldUI& widget = BuildPlayerShieldUI(homeObject, shields->MaxShieldsCount());
    if (auto* rect = widget.GetGameObject().GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchoredPosition({0, 590});
    }
    widget.m_ShieldManager = shields;
    widget.GetGameObject().SetActive(true);
    home.m_PlayerShield = engine::Handle<PlayerShieldUI>(&widget);
  }
  if (m_DioramaManager) {
    // Shown while the base is damaged; the look hides itself otherwise.
    engine::GameObject& repairObject = Rect(homeObject, "RepairButton", {420, 130}, {300, 560});
    // RepairButton sits on the outer object and its look is a child. Only the child is switched
    // off below, so the component is not disabled along with it.
    auto& repair = repairObject.AddComponent<RepairButton>();
    repair.m_DioramaManager = m_DioramaManager;
    repair.m_DioramaProgress = m_DioramaProgress;
    repair.m_CurrencyManager = m_CurrencyManager;
    repair.m_TruePvpManager = m_TruePvpManager;
    engine::ui::Button& repairButton = LabelledButton(repairObject, "Visual", "", {0, 0}, {420, 130},
                                                      {0.85f, 0.25f, 0.2f, 1.0f}, 52);
    repair.m_Visual = engine::Handle<engine::GameObject>(&repairButton.GetGameObject());
    repair.m_Button = engine::Handle<engine::ui::Button>(&repairButton);
    repair.m_PriceLabel = engine::Handle<engine::ui::Text>(
        repairButton.GetGameObject().FindInChildren("Label")->GetComponent<engine::ui::Text>());
    repairButton.GetGameObject().SetActive(false);
  }
  // Both services are needed: the data for the steps and prices, the currency manager for the
  // coins.
  if (m_ChargeSpeedUpgrade && m_CurrencyManager) {
    // The cannon's charge speed, bought a step at a time with coins: its level and price.
    // Under the title, left of the offer button and clear of the deck over the base.
    engine::GameObject& upgradeObject = Rect(homeObject, "ChargeSpeedUpgrade", {540, 150}, {-220, 420});
    upgradeObject.SetActive(false);  // wired before it wakes
    engine::ui::Button& buy = LabelledButton(upgradeObject, "ChargeSpeedUpgradeButton", "",
                                             {0, 0}, {540, 150}, {0.2f, 0.55f, 0.9f, 1.0f}, 44);
    engine::ui::Text* level = buy.GetGameObject().FindInChildren("Label")->GetComponent<engine::ui::Text>();
    level->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 30});
    engine::ui::Text& price = Label(buy.GetGameObject(), "Price", "", {0, -35}, 44, {520, 60});
    // The component's OnEnable calls Refresh, so its data, handles and formats have to be set
    // before the object is switched back on. m_PriceFormatting keeps its default, so a price of
    // 250 reads $250.
    auto& upgrade = upgradeObject.AddComponent<IncrementalButton>();
    upgrade.m_IncrementalData = m_ChargeSpeedUpgrade;
    upgrade.m_CurrenyManager = m_CurrencyManager;
    upgrade.m_IncrementButton = engine::Handle<engine::ui::Button>(&buy);
    upgrade.m_StepDisplay = engine::Handle<engine::ui::Text>(level);
    upgrade.m_StepFormatting = "FIRE RATE LV {0}";
    upgrade.m_PriceDisplay = engine::Handle<engine::ui::Text>(&price);
    // A bought step shows at once: its price and whether the coins pay for the next.
    upgrade.m_OnIncremented.Add([&upgrade](bool) { upgrade.Refresh(); });
    upgradeObject.SetActive(true);
  }
  if (m_OnlineWidgets) {
    m_OnlineWidgets->CreateHomeWidgets(homeObject, [menu = engine::Handle<MainMenuScreen>(this)] {
      if (MainMenuScreen* m = menu.Get()) m->OnPlayButton();
    });
  }
  if (m_DeckStrips) {
    home.m_DeckStrip = m_DeckStrips->CreateDeckStrip(homeObject,
                                                     [&screens] { screens.SelectArmory(true); });
  }
  // The home screen is left switched off after building; ShowHomeScreen later asks the controller
  // to select it.
  homeObject.SetActive(false);
  screens.m_HomeScreenArmoryUpdate = engine::Handle<HomeScreen>(&home);
  if (m_ShopScreens) {
    screens.m_ShopScreen = m_ShopScreens->CreateShopScreen(group);
    m_ShopScreens->CreateOfferButton(homeObject);
  }

  // The bar; the armory and shop buttons hide themselves while their feature is off.
  engine::GameObject& bar = Panel(group, "NavBar", {1080, 190}, {0, -865}, {0.1f, 0.12f, 0.2f, 1})
                                .GetGameObject();
  auto& navBar = bar.AddComponent<NavBarController>();
  // Spaced 360 apart, the 340-wide buttons leave gaps of 20. With a feature service bound, the
  // slot loop below places them anew; if it adds no buttons, the loop gives the same -360, 0 and
  // 360.
  auto& armory = AddNavButton<ArmoryNavBarButton>(bar, "ArmoryButton", "Armory", -360,
                                                  game::ENavBarButton::Armory, screens, m_DotEvents);
  auto& homeButton = AddNavButton<HomeScreenNavBarButton>(bar, "HomeButton", "Home", 0,
                                                          game::ENavBarButton::HomeScreen, screens,
                                                          m_DotEvents);
  auto& shop = AddNavButton<ShopNavBarButton>(bar, "ShopButton", "Shop", 360, game::ENavBarButton::Shop,
                                              screens, m_DotEvents);
  shop.m_PurchaseManager = m_Purchases;
  navBar.m_NavBarButtons = {engine::Handle<NavBarButton>(&armory),
                            engine::Handle<NavBarButton>(&homeButton),
                            engine::Handle<NavBarButton>(&shop)};
  // The features' own buttons and screens (missions, season pass), each in its slot.
  if (m_NavBarFeatures) {
    for (INavBarFeature* feature : m_NavBarFeatures->NavBarFeatures()) {
      // A null feature takes up no slot, since the slot width comes from the finished button list.
      if (!feature) continue;
      auto& button = AddNavButton<FeatureNavBarButton>(bar, "FeatureButton", feature->ButtonLabel(),
                                                       0, feature->ButtonType(), screens,
                                                       m_DotEvents);
      button.m_Feature = feature;
      game::INavBarScreen* screen = feature->CreateScreen(group);
      // Any type other than SeasonScreen is stored as the mission screen.
      if (feature->ButtonType() == game::ENavBarButton::SeasonScreen) {
        screens.m_SeasonsScreenSelector = screen;
      } else {
        screens.m_MissionScreen = screen;
      }
      // Called once the button knows its feature and the feature's screen has been created.
      feature->AttachButton(button.GetGameObject(), button);
      navBar.m_NavBarButtons.push_back(engine::Handle<NavBarButton>(&button));
    }
    // Slots side by side, in bar order: armory, home, shop, then the features' buttons.
    const float width = 1080.0f / static_cast<float>(navBar.m_NavBarButtons.size());
    // Centres each button in its slot, counting from the bar's left edge at -540. With five
    // buttons the width is 216, so index 0 lands at -432 and index 4 at 432.
    for (std::size_t i = 0; i < navBar.m_NavBarButtons.size(); ++i) {
      if (NavBarButton* b = navBar.m_NavBarButtons[i].Get()) {
        engine::GameObject& go = b->GetGameObject();
        if (auto* rect = go.GetComponent<engine::ui::RectTransform>()) {
          rect->SetAnchoredPosition({-540.0f + width * (static_cast<float>(i) + 0.5f), 0.0f});
        }
        FitNavButton(go, width);
      }
    }
  }
  navBar.m_InitialButtonSelected = engine::Handle<NavBarButton>(&homeButton);
  screens.m_NavBarController = engine::Handle<NavBarController>(&navBar);
  // Until this assignment the handle is empty, and the methods below that test it skip their work
  // on the screens.
  m_NavBarScreens = engine::Handle<NavBarScreensController>(&screens);
}

// An activation outside MAIN_MENU is undone at once, whoever asked for it. With no dispatcher the
// phase is not checked.
void MainMenuScreen::OnEnable() {
  if (m_GameEventsDispatcher && m_GameEventsDispatcher->CurrentPhase() != game::GamePhase::MAIN_MENU) {
    GetGameObject().SetActive(false);
  }
}

HomeScreen* MainMenuScreen::GetHomeScreen() const {
  NavBarScreensController* screens = m_NavBarScreens.Get();
  return screens ? screens->GetHomeScreen() : nullptr;
}

// Each call replaces the play action and, if the screen stays active, starts the entry sequence
// from the beginning, even when the menu is already on show.
void MainMenuScreen::Show(std::function<void()> onPlayButtonPressed) {
  if (!m_MainMenuSequenceManager) OnCreated();
  if (NavBarScreensController* screens = m_NavBarScreens.Get()) {
    screens->SetDependencies(std::move(onPlayButtonPressed));
  }
  // First call only: registering again would put the shields trigger in the update list twice. The
  // group is hidden before the screen is activated, so the new interface does not appear ahead of
  // the sequence.
  if (!m_IsInitialized) {
    m_IsInitialized = true;
    HideEverything();
    if (NavBarScreensController* screens = m_NavBarScreens.Get(); screens && m_MainMenuSequenceManager) {
      m_UpdateShieldsTrigger = screens->CreateUpdateShieldsSequenceTrigger();
      // The manager receives a bare pointer while m_UpdateShieldsTrigger keeps ownership, so the
      // trigger must live as long as the manager may run it.
      m_MainMenuSequenceManager->AddMainMenuUpdateSequence(m_UpdateShieldsTrigger.get());
    }
  }
  GetGameObject().SetActive(true);
  // OnEnable may have switched the object off again, or a parent may be inactive. No sequence
  // starts then, though the play action has already been handed over.
  if (!GetGameObject().ActiveInHierarchy()) return;
  engine::log::Info("Home: main menu shown");
  // Drops a sequence left from an earlier Show; two at once would walk the same manager's lists
  // and compete over what is visible.
  StopAllCoroutines();
  StartCoroutine(m_MainMenuSequenceManager->RunEnterMainMenuSequence(*this));
}

// Stops the sequence first, so that it cannot bring screens back after the hide. The object is
// switched off here only when the screen is neither open nor opening.
void MainMenuScreen::Hide() {
  StopAllCoroutines();
  if (GetState() == foundation::ScreenState::Opened || GetState() == foundation::ScreenState::Opening) {
    return;  // the frame's closing deactivates the object when it ends
  }
  GetGameObject().SetActive(false);
}

// Switches the bar and the screens together through their common parent, and calls SetActive only
// on a real change.
void MainMenuScreen::SetNavScreensVisibility(bool visible) {
  NavBarScreensController* screens = m_NavBarScreens.Get();
  if (!screens) return;
  engine::GameObject& group = screens->GetGameObject();
  if (group.ActiveSelf() != visible) group.SetActive(visible);
}

void MainMenuScreen::ShowHomeScreen() {
  SetNavScreensVisibility(true);
  if (NavBarScreensController* screens = m_NavBarScreens.Get()) screens->SelectHomeScreen(false);
}

void MainMenuScreen::ShowDioramaViewer() {
  // Checked before anything is hidden: without a frame no viewer could open, and the player would
  // be left with no navigation.
  if (!m_UiFrame) return;
  HideEverything();
  auto properties = std::make_shared<DioramaViewerScreenProperties>(
      [menu = engine::Handle<MainMenuScreen>(this)] {
        if (MainMenuScreen* m = menu.Get()) m->ReturnToNavBarScreens();
      });
  if (m_UiFrame->Open<DioramaViewerScreen>(properties)) {
    engine::log::Info("Home: base viewer opened");
  } else {
    // With no viewer open there is no close to wait for, so the navigation screens come back here.
    ReturnToNavBarScreens();
  }
}

void MainMenuScreen::OnPlayButton() {
  if (HomeScreen* home = GetHomeScreen()) home->GoPlay();
}

}  // namespace home
