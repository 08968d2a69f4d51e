/*
 * Checks the panels of the cheats menu, first one at a time and then as a whole through console
 * commands. A panel reaches the game through hooks, plain functions that the tests bind to local
 * variables, so each change can be read back without a running game. Panels remember the values
 * they found, and most tests change something, reset it and compare. The colour panels share one
 * picker, which serves the colour opened last. The last fixture builds the entire menu and drives
 * it by text.
 */
#include "devtools/cheats_menu.h"

#include <gtest/gtest.h>

#include <map>

#include "devtools/cheats_manager.h"
#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"

namespace devtools {
namespace {

using engine::Color;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The game's colours behind the colour panels: two teams' unit and giant colours, the cannon's
// and the ground's material colours.
struct FakeColours {
  // Keyed by team number and kind. Team 0 is read as the ally and team 1 as the enemy, and they
  // start in different colours so that a mix-up shows.
  std::map<std::pair<int, CharactersColorPanel::Kind>, Color> team{
      {{0, CharactersColorPanel::Kind::Unit}, kBlue},
      {{0, CharactersColorPanel::Kind::Giant}, kBlue},
      {{1, CharactersColorPanel::Kind::Unit}, kRed},
      {{1, CharactersColorPanel::Kind::Giant}, kRed}};
  // Reported to the panel separately from the map, so a test can claim a single team while the
  // colours of both remain there to compare.
  int teams = 2;
  Color cannon = kGreen;
  bool cannonMaterial = false;

  // The hooks hold `this`, so this object must outlive the panel, whose destructor still writes
  // colours back through them.
  CharactersColorPanel::Hooks Hooks() {
    CharactersColorPanel::Hooks h;
    h.teamColorCount = [this] { return teams; };
    h.getTeamColor = [this](int t, CharactersColorPanel::Kind k) { return team.at({t, k}); };
    h.setTeamColor = [this](int t, CharactersColorPanel::Kind k, Color c) { team[{t, k}] = c; };
    h.cannon = {[this] { return cannon; }, [this](Color c) { cannon = c; }};
    h.useCannonMaterial = [this](bool on) { cannonMaterial = on; };
    return h;
  }
  Color Ally() const { return team.at({0, CharactersColorPanel::Kind::Unit}); }
  Color Enemy() const { return team.at({1, CharactersColorPanel::Kind::Unit}); }
};

// Picks a colour as a user would, through the picker's own hue form. Pure red, green and blue come
// back from that conversion exactly, which lets the tests compare colours with plain equality.
void Pick(ColorPicker& picker, Color c) { picker.ChangeColor(std::make_shared<const HSVA>(c)); }

TEST(TabManager, OpensOnTheFirstTabAndAClickHidesTheOneOpenBefore) {
  TabManager tabs({"Camera", "Levels", "Misc"});
  tabs.Start();
  ASSERT_EQ(tabs.CurrentTab(), 0);
  EXPECT_TRUE(tabs.Tabs()[0].m_ContentActive);
  EXPECT_EQ(tabs.Tabs()[0].m_ButtonColor, TabManager::kSelectedColor);
  for (int i : {1, 2}) {
    EXPECT_FALSE(tabs.Tabs()[i].m_ContentActive) << i;
    EXPECT_EQ(tabs.Tabs()[i].m_ButtonColor, TabManager::kUnselectedColor) << i;
  }

  tabs.OnTabClick("Levels");
  EXPECT_EQ(tabs.CurrentTab(), 1);
  EXPECT_FALSE(tabs.Tabs()[0].m_ContentActive);
  EXPECT_EQ(tabs.Tabs()[0].m_ButtonColor, TabManager::kUnselectedColor);
  EXPECT_TRUE(tabs.Tabs()[1].m_ContentActive);
  EXPECT_EQ(tabs.Tabs()[1].m_ButtonColor, TabManager::kSelectedColor);

  // A tab that does not exist is reported and leaves the open one open.
  engine::log::Capture log;
  // Tabs are numbered 0 to 2, so 3 is the first index past the end. Together with the unknown name
  // it accounts for the two errors below.
  tabs.ShowTab(3);
  tabs.OnTabClick("Nowhere");
  EXPECT_EQ(tabs.CurrentTab(), 1);
  EXPECT_TRUE(tabs.Tabs()[1].m_ContentActive);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

TEST(SliderText, ShowsOneDecimal) {
  const struct {
    // The values are rounded, not cut: 2.46 gives 2.5 and 59.99 carries over to 60.0. Whole
    // numbers keep their decimal.
    float value;
    const char* text;
  } cases[] = {{3.0f, "3.0"}, {0.0f, "0.0"}, {2.46f, "2.5"}, {-1.0f, "-1.0"}, {59.99f, "60.0"}};
  for (const auto& c : cases) EXPECT_EQ(SliderText(c.value), c.text) << c.value;
}

class LevelsPanelTest : public ::testing::Test {
 protected:
  LevelsPanelTest() { levels.Start(); }

  // "A 1, B -, C 2": each row's name and the number it shows.
  std::string Numbers() const {
    std::string text;
    for (const ContentSection_Level& row : levels.Rows()) {
      if (!text.empty()) text += ", ";
      text += row.LevelName() + " " + (row.IndexText().empty() ? "-" : row.IndexText());
      const Color expected = row.IndexText().empty() ? ContentSection_Level::kUnselectedMarker
                                                     : ContentSection_Level::kSelectedMarker;
      EXPECT_EQ(row.IndexImage(), expected) << row.LevelName();
    }
    return text;
  }

  std::vector<std::vector<std::string>> played;
  // Declared after `played`, which its callback fills. Each start appends one list, so the size of
  // `played` counts the games started.
  LevelsPanel levels{{"A", "B", "C"}, [this](const std::vector<std::string>& c) { played.push_back(c); }};
};

TEST_F(LevelsPanelTest, RowNumberingAfterADeselect) {
  EXPECT_EQ(Numbers(), "A -, B -, C -");
  for (int row : {0, 1, 2}) levels.SelectLevel(row);
  EXPECT_EQ(Numbers(), "A 1, B 2, C 3");
  // Taking B out closes the gap: C moves from 3 to 2, and A, which came before B, keeps its 1.
  levels.SelectLevel(1);
  EXPECT_EQ(Numbers(), "A 1, B -, C 2");
  // A row's own click goes the same way: B comes back last.
  const_cast<ContentSection_Level&>(levels.Rows()[1]).OnButtonClick();
  EXPECT_EQ(Numbers(), "A 1, B 3, C 2");
  levels.LoadSelectedLevels();
  ASSERT_EQ(played.size(), 1u);
  // The levels are played by their numbers, A 1, C 2, B 3, and not by their place in the list.
  EXPECT_EQ(played[0], (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(LevelsPanelTest, NothingSelectedStartsNoGameAndResetClearsTheSelection) {
  levels.LoadSelectedLevels();
  EXPECT_TRUE(played.empty());
  // Selected first so that the reset has something to clear; the start after it must then find
  // nothing to play.
  levels.SelectLevel(2);
  levels.ResetState();
  EXPECT_EQ(Numbers(), "A -, B -, C -");
  levels.LoadSelectedLevels();
  EXPECT_TRUE(played.empty());

  engine::log::Capture log;
  // One past the last row and one before the first: both are reported and leave the selection as
  // it was.
  levels.SelectLevel(3);
  levels.SelectLevel(-1);
  EXPECT_EQ(Numbers(), "A -, B -, C -");
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

TEST(CharactersColorPanel, OnlyTheColourOpenedLastFollowsThePicker) {
  FakeColours game;
  ColorPicker picker;
  {
    // Lives in an inner scope, so that it is destroyed while the game colours and the picker are
    // still there to be checked.
    CharactersColorPanel panel(picker, game.Hooks());
    panel.Start();
    panel.ChangeAllyColor();
    Pick(picker, kGreen);
    EXPECT_EQ(game.Ally(), kGreen);
    panel.ChangeEnemyColor();
    // The picker now shows the enemy's colour, and further picks reach the enemy only.
    EXPECT_EQ(picker.Current()->HSVAToColor(), kRed);
    Pick(picker, kBlue);
    EXPECT_EQ(game.Enemy(), kBlue);
    EXPECT_EQ(game.Ally(), kGreen);
    EXPECT_EQ(panel.Enemy()->ColorImage(), kBlue);

    panel.ResetAllyColor();
    // Back to the blue found at Start(), although the enemy was the colour open in the picker at
    // that moment.
    EXPECT_EQ(game.Ally(), kBlue);
    panel.ChangeCannonColor();
    // The cannon wears its recolourable material only while its colour is being changed; the reset
    // below takes it off again.
    EXPECT_TRUE(game.cannonMaterial);
    Pick(picker, kRed);
    EXPECT_EQ(game.cannon, kRed);
    panel.ResetCannonColor();
    EXPECT_EQ(game.cannon, kGreen);
    EXPECT_FALSE(game.cannonMaterial);
    // Leaves the enemy green with its colour still open, so the destructor has both a colour to
    // restore and a picker to let go of.
    panel.ChangeEnemyColor();
    Pick(picker, kGreen);
  }
  // Destroyed: the game's colours are back, and the picker no longer reaches the panel.
  EXPECT_EQ(game.Enemy(), kRed);
  Pick(picker, kBlue);
  EXPECT_EQ(game.Enemy(), kRed);
}

TEST(CharactersColorPanel, WithOneTeamColourOnlyTheCannonCanBeChanged) {
  FakeColours game;
  game.teams = 1;
  ColorPicker picker;
  engine::log::Capture log;
  CharactersColorPanel panel(picker, game.Hooks());
  panel.Start();
  EXPECT_TRUE(log.Contains("two team colours"));
  // With fewer than two team colours neither side gets an entry, so the ally button has nothing to
  // open and the pick after it goes nowhere.
  EXPECT_FALSE(panel.Ally().has_value());
  panel.ChangeAllyColor();
  Pick(picker, kGreen);
  EXPECT_EQ(game.Ally(), kBlue);
  panel.ChangeCannonColor();
  Pick(picker, kRed);
  EXPECT_EQ(game.cannon, kRed);
  // The full reset has to cope with the missing team entries and still bring the cannon back.
  panel.ResetState();
  EXPECT_EQ(game.cannon, kGreen);
}

struct FakeLevel {
  Color background{0.2f, 0.3f, 0.4f, 1};
  Color ground = kGreen;
  bool skybox = true;
  bool environments = true;
  bool platforms = true;
  // Counters rather than flags, so a test can tell a second restore from the first.
  int groundApplied = 0, groundRestored = 0;
  // Starts as shown, so that the panel hiding it at Start() can be seen.
  bool pickerShown = true;

  LevelColorsPanel::Hooks Hooks() {
    LevelColorsPanel::Hooks h;
    h.ground = {[this] { return ground; }, [this](Color c) { ground = c; }};
    h.getBackgroundColor = [this] { return background; };
    h.setBackgroundColor = [this](Color c) { background = c; };
    h.useSkybox = [this](bool on) { skybox = on; };
    h.showEnvironments = [this](bool on) { environments = on; };
    h.showPlatforms = [this](bool on) { platforms = on; };
    h.applyGroundMaterial = [this] { ++groundApplied; };
    h.restoreGround = [this] { ++groundRestored; };
    h.showPicker = [this](bool on) { pickerShown = on; };
    return h;
  }
};

TEST(LevelColorsPanel, EnvironmentTogglesAndTheSkyAlwaysOpensOnItsFirstColour) {
  FakeLevel game;
  ColorPicker picker;
  // Copied before the panel changes anything, as `game.background` is overwritten by the first
  // pick.
  const Color initialSky = game.background;
  {
    LevelColorsPanel panel(picker, game.Hooks());
    panel.Start();
    EXPECT_FALSE(game.pickerShown);

    panel.ToggleEnviro();
    EXPECT_FALSE(game.skybox);
    EXPECT_FALSE(game.environments);
    panel.ToggleEnviro();
    EXPECT_TRUE(game.skybox);
    EXPECT_TRUE(game.environments);
    panel.ToggleGround();
    EXPECT_FALSE(game.platforms);

    panel.ChangeSkyboxColor();
    EXPECT_TRUE(game.pickerShown);
    Pick(picker, kRed);
    EXPECT_EQ(game.background, kRed);
    EXPECT_EQ(panel.NoBackGroundImage(), kRed);
    panel.ChangeSkyboxColor();
    // Compared after the same trip through the hue form, since a value such as 0.4 need not come
    // back from it bit for bit. The picker shows the first sky, not the red picked just before.
    EXPECT_EQ(picker.Current()->HSVAToColor().b, HSVA(initialSky).HSVAToColor().b);
    panel.ResetSkyboxColor();
    EXPECT_EQ(panel.NoBackGroundImage(), initialSky);

    panel.ChangeGroundColor();
    EXPECT_EQ(game.groundApplied, 1);
    Pick(picker, kBlue);
    EXPECT_EQ(game.ground, kBlue);
    // Switches the environment off so that the reset has something to switch on. The ground was
    // already off from the toggle further up.
    panel.ToggleEnviro();
    panel.ResetState();
    EXPECT_TRUE(panel.EnvironmentEnabled());
    EXPECT_TRUE(game.environments);
    EXPECT_FALSE(panel.GroundEnabled());  // the ground toggle is not part of the reset
    EXPECT_EQ(game.ground, kGreen);
    // Opened and recoloured once more after the reset, so that the destruction below has a ground
    // to put back.
    panel.ChangeGroundColor();
    Pick(picker, kRed);
  }
  // The ground comes back with the zoning's own material when the panel goes.
  EXPECT_EQ(game.ground, kGreen);
  // One restore from ResetState() and one from the destructor.
  EXPECT_EQ(game.groundRestored, 2);
}

TEST(EnvironmentPanel, ResetGoesBackToTheEnvironmentBeforeTheFirstUse) {
  int shown = 3;
  EnvironmentPanel panel({[&] { return shown; }, [&](int t) { shown = t; }});
  // Before the first use nothing is remembered, so a reset must leave the environment alone.
  panel.ResetEnvironment();
  EXPECT_EQ(shown, 3);
  panel.UseEnvironment(1);
  // The second use must not replace what was remembered: the reset goes to 3, not to 1.
  panel.UseEnvironment(5);
  panel.ResetEnvironment();
  EXPECT_EQ(shown, 3);

  // Hidden, the panel forgets: the next first use remembers anew.
  panel.UseEnvironment(2);
  panel.OnDisable();
  // Remembers 2, the environment in force after the panel was hidden. Without the forgetting, the
  // reset would go back to 3.
  panel.UseEnvironment(4);
  panel.ResetEnvironment();
  EXPECT_EQ(shown, 2);

  engine::log::Capture log;
  panel.UseEnvironment(6);
  panel.UseEnvironment(-1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

TEST(CameraPanel, FollowsItsSlidersOnlyAfterStartAndResetPutsTheCameraBack) {
  float fov = 50.0f, angle = 30.0f;
  engine::Vector3 offset{1, 8, -10};
  // Counts writes because Start() putting 50 back into a camera already at 50 would not show in
  // the value.
  int fovWrites = 0;
  CameraPanel::Hooks hooks;
  hooks.getFov = [&] { return fov; };
  hooks.setFov = [&](float v) { fov = v, ++fovWrites; };
  hooks.getOffset = [&] { return offset; };
  hooks.setOffset = [&](engine::Vector3 v) { offset = v; };
  hooks.getAngle = [&] { return angle; };
  hooks.setAngle = [&](float v) { angle = v; };
  CameraPanel panel(hooks);
  panel.Start();
  EXPECT_EQ(fovWrites, 0);
  EXPECT_EQ(panel.m_FoVSlider.m_Value, 50.0f);
  EXPECT_EQ(panel.m_CamYSlider.m_Value, 8.0f);

  panel.m_FoVSlider.SetValue(70.0f);
  // The slider covers the height alone; x and z of the offset have to be carried over unchanged.
  panel.m_CamYSlider.SetValue(12.0f);
  panel.m_CamAngleSlider.SetValue(45.0f);
  EXPECT_EQ(fov, 70.0f);
  EXPECT_EQ(offset.x, 1.0f);
  EXPECT_EQ(offset.y, 12.0f);
  EXPECT_EQ(offset.z, -10.0f);
  EXPECT_EQ(angle, 45.0f);

  panel.ResetState();
  EXPECT_EQ(fov, 50.0f);
  EXPECT_EQ(offset.y, 8.0f);
  EXPECT_EQ(angle, 30.0f);
}

TEST(CameraPanel, WaitsForACameraThatComesAfterTheMenu) {
  bool present = false;
  float fov = 45.0f;
  CameraPanel::Hooks hooks;
  hooks.available = [&] { return present; };
  // While the camera is missing the hook answers 60, a value unlike the camera's own 45. If the
  // panel remembered it, the final reset would write 60.
  hooks.getFov = [&] { return present ? fov : 60.0f; };
  hooks.setFov = [&](float v) { fov = v; };
  CameraPanel panel(hooks);
  EXPECT_FALSE(panel.Start());
  // With no successful Start() there is nothing to go back to, so the reset must not write.
  panel.ResetState();
  EXPECT_EQ(fov, 45.0f);

  present = true;
  ASSERT_TRUE(panel.Start());
  panel.m_FoVSlider.SetValue(90.0f);
  panel.ResetState();
  EXPECT_EQ(fov, 45.0f);  // the camera's own, not the value read while it was missing
}

TEST(CharactersParamPanel, TypedStepsReachThePreferenceStore) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::IncrementalData shootSpeed(prefs);
  // The key comes before the first step is set, because the step is stored in the preferences
  // under it.
  shootSpeed.m_Key = "ShootSpeed";
  shootSpeed.SetStep(4);
  CharactersParamPanel::Hooks hooks;
  hooks.shootSpeed = &shootSpeed;
  CharactersParamPanel panel(hooks);
  panel.Start();
  EXPECT_EQ(panel.ShootSpeedText(), "4");
  EXPECT_EQ(panel.GiantPowerText(), "0");  // no such upgrade in this game: shown as 0

  const struct {
    const char* text;
    int step;
  } cases[] = {{"12", 12}, {" 7 ", 7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"2.5", 0},
               {"-3", 0},  // a step below 0 has no price or value: refused like a word
               {"99999999999", 0}};
  for (const auto& c : cases) {
    // Starts every case from 5, so a refused text that gives 0 is seen to be written and is not
    // the value of the case before.
    shootSpeed.SetStep(5);
    panel.UpdateShootSpeed(c.text);
    EXPECT_EQ(prefs.GetInt("ShootSpeed", -1), c.step) << '"' << c.text << '"';
    // The field keeps what was typed, blanks and refused words included; only the stored step is
    // cleaned up.
    EXPECT_EQ(panel.ShootSpeedText(), c.text);
  }
  panel.ResetShootSpeed();
  EXPECT_EQ(shootSpeed.GetCurrentStep(), 0);
  EXPECT_EQ(panel.ShootSpeedText(), "0");
  panel.UpdateGiantPower("3");  // nothing behind it: only the field changes
  EXPECT_EQ(panel.GiantPowerText(), "3");
}

TEST(CharactersParamPanel, VisibilityTogglesAndTheTrackerFollowsThePlayer) {
  bool visible = true;
  engine::Vector3 player{2, 0, 5};
  CharactersParamPanel::Hooks hooks;
  hooks.showPlayerVisual = [&](bool on) { visible = on; };
  hooks.playerPosition = [&] { return player; };
  hooks.worldToScreen = [](engine::Vector3 p) { return engine::Vector3{p.x * 100, p.z * 100, 0}; };
  CharactersParamPanel panel(hooks);
  panel.Start();
  EXPECT_FALSE(panel.Tracker().m_Active);
  panel.TogglePlayerVisual();
  panel.TogglePlayerTracker();
  EXPECT_FALSE(visible);
  EXPECT_TRUE(panel.Tracker().m_Active);
  // The tracker is moved by its fixed update, not by the toggle. The player at x 2 and z 5 lands
  // at 200 and 500 on the screen.
  panel.Tracker().FixedUpdate();
  EXPECT_EQ(panel.Tracker().Position().x, 200.0f);
  EXPECT_EQ(panel.Tracker().Position().y, 500.0f);
  panel.UpdateFactor(CharactersParamPanel::UnitSpeed, "2.5");
  EXPECT_EQ(panel.FactorValue(CharactersParamPanel::UnitSpeed), 2.5f);
  // A word is no number, so the factor falls back to 1, which changes nothing.
  panel.UpdateFactor(CharactersParamPanel::GiantSize, "big");
  EXPECT_EQ(panel.FactorValue(CharactersParamPanel::GiantSize), 1.0f);
  panel.ResetState();
  EXPECT_TRUE(visible);
  EXPECT_FALSE(panel.Tracker().m_Active);
  EXPECT_EQ(panel.FactorValue(CharactersParamPanel::UnitSpeed), 1.0f);
}

// The menu as the console and a window reach it.
class CheatsMenuTest : public ::testing::Test {
 protected:
  // Sets only the hooks these tests use. The others stay empty, so the menu must build without
  // them; the camera is reported as absent.
  CheatsMenuTest() {
    CheatsMenu::Hooks hooks;
    hooks.characterColors = colours.Hooks();
    hooks.camera.available = [] { return false; };
    hooks.chunkCategoryAll = {"Chunk_A", "Chunk.B"};
    hooks.playLevels = [this](const std::vector<std::string>& c) { played = c; };
    hooks.misc.addCoins = [this](int n) { coins += n; };
    hooks.misc.soundEnabled = [] { return true; };
    hooks.misc.setSoundVolume = [this](float v) { volume = v; };
    hooks.environment = {[this] { return environment; }, [this](int t) { environment = t; }};
    menu = std::make_unique<CheatsMenu>(std::move(hooks), cheats);
  }

  // Runs a command that is expected to work. A refusal marks the test as failed but does not stop
  // it, and the answer is returned either way.
  std::string Run(const std::string& command) {
    const auto r = console.Execute(command);
    EXPECT_TRUE(r.ok()) << command << ": " << r.text;
    return r.text;
  }

  FakeColours colours;
  std::vector<std::string> played;
  int coins = 0;
  // Starts outside the range of a volume, so the 0 that switching the sound off writes can be told
  // from no write.
  float volume = -1;
  int environment = 0;
  engine::debug::DebugConsole console;
  CheatsManager cheats{console, true};
  // Declared last so that it is destroyed first: on its way out the menu writes colours back and
  // leaves the console, and both must still exist.
  std::unique_ptr<CheatsMenu> menu;
};

TEST_F(CheatsMenuTest, PanelActionsAreReachedByCommand) {
  EXPECT_EQ(Run("CheatsMenu.Tab"), "CheatsMenu.Tab = Camera");
  Run("CheatsMenu.Tab=Levels");
  EXPECT_EQ(menu->Tabs().CurrentTab(), 5);
  Run("Levels.Chunk_B=true");  // the name's dot cannot be part of a command
  Run("Levels.Chunk_A=true");
  Run("Levels.Chunk_A=true");  // already selected: stays so
  // The numbers follow the order of selection, not that of the list. The repeated command did not
  // deselect Chunk_A or move it.
  EXPECT_EQ(Run("Levels.Selection"), "Levels.Selection = 1 Chunk.B, 2 Chunk_A");
  EXPECT_EQ(Run("Levels.Chunk_B"), "Levels.Chunk_B = true");
  Run("Levels.LoadSelectedLevels");
  EXPECT_EQ(played, (std::vector<std::string>{"Chunk.B", "Chunk_A"}));

  // No gameplay camera in this scene: a camera value is refused, not applied to nothing.
  EXPECT_FALSE(console.Execute("Camera.FoV=70").ok());

  Run("Misc.AddMoney");
  EXPECT_EQ(coins, MiscPanel::kAddedCoins);
  Run("Misc.UseSounds=false");
  EXPECT_EQ(volume, 0.0f);
  Run("Environment.UseEnvironment=Space");
  EXPECT_EQ(environment, 4);
  Run("Environment.ResetEnvironment");
  // Back to 0, the environment before the first use by command.
  EXPECT_EQ(environment, 0);
}

TEST_F(CheatsMenuTest, ThePickerShowsBesideTheColourTabThatOpenedIt) {
  EXPECT_EQ(Run("CheatsMenu.Beside"), "CheatsMenu.Beside = ");
  Run("CheatsMenu.Tab=CharactersColor");
  Run("CharactersColor.ChangeAllyColor");
  EXPECT_EQ(Run("CheatsMenu.Beside"), "CheatsMenu.Beside = ColorPicker");
  // The picker's fields show the ally's blue, and typing a colour there recolours the allies.
  EXPECT_EQ(Run("ColorPicker.Hex"), "ColorPicker.Hex = #0000FFFF");
  // Six digits are accepted as well; the missing alpha counts as full, since the result equals the
  // opaque green.
  Run("ColorPicker.Hex=#00FF00");
  EXPECT_EQ(colours.Ally(), kGreen);
  EXPECT_EQ(Run("ColorPicker.H"), "ColorPicker.H = 0.33333334");  // the float's own digits
  // Green has hue 1/3. Setting only the hue to 0 keeps full saturation and brightness, which gives
  // pure red.
  Run("ColorPicker.H=0");
  EXPECT_EQ(colours.Ally(), kRed);
  EXPECT_EQ(Run("CharactersColor.AllyColor"), "CharactersColor.AllyColor = #FF0000FF");
  Run("ColorPicker.LastColor");  // the first colour the picker ever showed
  EXPECT_EQ(colours.Ally(), HSVA().HSVAToColor());
  Run("CheatsMenu.Tab=Misc");
  EXPECT_EQ(Run("CheatsMenu.Beside"), "CheatsMenu.Beside = ");
  // Closed while another tab is open, so coming back to the colour tab does not bring the picker
  // up again.
  Run("ColorPicker.Close");
  Run("CheatsMenu.Tab=CharactersColor");
  EXPECT_EQ(Run("CheatsMenu.Beside"), "CheatsMenu.Beside = ");
}

TEST_F(CheatsMenuTest, LeavingTheEnvironmentTabForgetsTheRememberedEnvironment) {
  environment = 1;
  Run("CheatsMenu.Tab=Environment");
  Run("Environment.UseEnvironment=Desert");
  // Leaving the tab hides its panel, which drops the remembered 1. Forest, used after the return,
  // then remembers Desert.
  Run("CheatsMenu.Tab=Camera");
  Run("CheatsMenu.Tab=Environment");
  Run("Environment.UseEnvironment=Forest");
  Run("Environment.ResetEnvironment");
  EXPECT_EQ(environment, 2);  // Desert, in force when the tab was opened again
}

TEST_F(CheatsMenuTest, TheMenuLeavesTheConsoleAndPutsTheColoursBackWhenTheSceneGoes) {
  Run("CharactersColor.ChangeEnemyColor");
  Run("ColorPicker.Hex=#00FF00");
  EXPECT_EQ(colours.Enemy(), kGreen);
  const std::size_t withMenu = console.Containers().size();
  // One group of options per tab, and two more that are not tabs: the menu's own and the colour
  // picker's.
  EXPECT_EQ(withMenu, CheatsMenu::TabNames().size() + 2);
  menu.reset();
  EXPECT_TRUE(console.Containers().empty());
  EXPECT_EQ(colours.Enemy(), kRed);
  // The command is unknown once the menu is gone, rather than reaching a hook of a destroyed
  // panel.
  EXPECT_EQ(console.Execute("Misc.AddMoney").status,
            engine::debug::DebugConsole::Result::Status::NotFound);
}

}  // namespace
}  // namespace devtools
