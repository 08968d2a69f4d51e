/*
 * Checks how LayOutConsole divides a console's option containers between menus and the panel. The
 * fixture registers five plain containers and one menu whose getters read the fixture's own
 * fields, so a test changes tab, shown or beside and lays the console out again to see the effect.
 * A container goes to the panel only when no menu claims it, as a tab or as a neighbour.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/debug/debug_console.h"
#include "engine/render/debug_console_view.h"

namespace engine::render {
namespace {

using debug::OptionContainer;

std::vector<std::string> Names(const std::vector<const OptionContainer*>& containers) {
  std::vector<std::string> names;
  for (const OptionContainer* c : containers) names.push_back(c->Name());
  return names;
}

class DebugConsoleLayoutTest : public ::testing::Test {
 protected:
  DebugConsoleLayoutTest() {
    for (const char* name : {"Gameplay", "Camera", "Levels", "Picker", "Quality"}) {
      console.AddOptionContainer(std::make_shared<OptionContainer>(name));
    }
    auto menu = std::make_shared<OptionContainer>("Menu");
    menu->Choice("Tab", {"Camera", "Levels", "Missing"}, [this] { return tab; },
                 [this](int i) { tab = i; })
        .Bool("Shown", [this] { return shown; }, [this](bool on) { shown = on; })
        .String("Beside", [this] { return beside; });
    console.AddOptionContainer(menu);
  }

  debug::DebugConsole console;
  int tab = 0;
  bool shown = true;
  std::string beside;
};

TEST_F(DebugConsoleLayoutTest, AMenuDrawsItsTabsAndTheRestStayInThePanel) {
  DebugConsoleLayout layout = LayOutConsole(console);
  // Picker is not beside the menu now: it is the panel's.
  EXPECT_EQ(Names(layout.panel), (std::vector<std::string>{"Gameplay", "Picker", "Quality"}));
  ASSERT_EQ(layout.menus.size(), 1u);
  EXPECT_EQ(layout.menus[0].menu->Name(), "Menu");
  EXPECT_EQ(layout.menus[0].openTab, "Camera");
  ASSERT_NE(layout.menus[0].open, nullptr);
  EXPECT_EQ(layout.menus[0].open->Name(), "Camera");
  EXPECT_TRUE(layout.menus[0].shown);

  // Beside names a list; unknown names and the open tab itself are not drawn twice.
  beside = "Picker,Nowhere,Levels";
  // Index 1 opens Levels, so Picker is the only one of the three names left to draw beside it.
  // Camera is closed now but, being a tab, still stays out of the panel.
  tab = 1;
  layout = LayOutConsole(console);
  EXPECT_EQ(Names(layout.menus[0].beside), (std::vector<std::string>{"Picker"}));
  EXPECT_EQ(Names(layout.panel), (std::vector<std::string>{"Gameplay", "Quality"}));

  // A tab whose container is not there yet opens on nothing; a hidden menu is not drawn.
  tab = 2;
  shown = false;
  layout = LayOutConsole(console);
  // openTab keeps the chosen name although open is null, so open needs a check before use.
  EXPECT_EQ(layout.menus[0].openTab, "Missing");
  EXPECT_EQ(layout.menus[0].open, nullptr);
  EXPECT_FALSE(layout.menus[0].shown);
}

TEST_F(DebugConsoleLayoutTest, OnlyAChoiceNamedTabMakesAMenu) {
  auto notMenu = std::make_shared<OptionContainer>("Settings");
  // The entry name and value both match the real menu's, but this is a String: Settings stays in
  // the panel, last because it was added last.
  notMenu->String("Tab", [] { return std::string("Camera"); });
  console.AddOptionContainer(notMenu);
  const DebugConsoleLayout layout = LayOutConsole(console);
  ASSERT_EQ(layout.menus.size(), 1u);
  EXPECT_EQ(Names(layout.panel).back(), "Settings");
}

}  // namespace
}  // namespace engine::render
