/*
 * Checks the path from the UI settings JSON to a working frame. The first tests parse an asset
 * against the fixture's screen registry, so templates become registry entries or null, and one of
 * them builds a frame from the result. The last test starts from settings made in code, binds
 * services in a container, installs the frame there, then initializes it and opens a screen.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"
#include "screen_test_support.h"

namespace foundation {
namespace {

struct Greeter {
  std::string greeting = "hello";
};

// A screen that takes a service by field injection.
class InjectedScreen : public UIScreen<> {
 public:
  // Stays null unless a Greeter is bound. The screen only borrows the pointer, since the container
  // was given the object.
  void Inject(engine::di::Container& c) override { greeter = c.TryResolve<Greeter>(); }
  Greeter* greeter = nullptr;
};

class UISettingsTest : public ::testing::Test, public test_support::ScreenFixture {};

TEST_F(UISettingsTest, ReadsTheAssetAndClearsLaterDuplicates) {
  const auto data = nlohmann::json::parse(R"({
    "orderInLayer": 500, "referenceResolution": [720, 1280], "screenMatchMode": "Shrink",
    "backgroundBlockerColor": [1, 0, 0, 0.5],
    "layers": [
      {"Name": "Screens", "LayerId": "Screens", "LayerType": "Panel", "UseSafeArea": false,
       "Screens": [{"Template": "MenuScreen", "LoadOnDemand": true}]},
      {"Name": "Popups", "LayerId": 1, "LayerType": 1,
       "Screens": [{"Template": "PopupA", "CloseWithEscape": true},
                   {"Template": "MenuScreen", "DestroyOnClose": true, "CloseWithEscape": true},
                   {"Template": "NoSuchScreen"}]}]})");
  engine::log::Capture capture;
  UISettings s = UISettings::FromJson(data, registry);
  EXPECT_EQ(s.orderInLayer, 500);
  EXPECT_EQ(s.referenceResolution, engine::Vector2(720.0f, 1280.0f));
  EXPECT_EQ(s.screenMatchMode, UISettings::ScreenMatchMode::Shrink);
  EXPECT_EQ(s.sortingLayerName, "UI");  // absent: default
  EXPECT_EQ(s.backgroundBlockerColor, engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
  ASSERT_EQ(s.layers.size(), 2u);
  EXPECT_FALSE(s.layers[0].UseSafeArea);
  EXPECT_TRUE(s.layers[0].Screens[0]->LoadOnDemand);
  // The second layer writes its id and type as the number 1, while the first uses names; both
  // forms are read.
  EXPECT_EQ(s.layers[1].LayerType, LayerType::Popup);
  EXPECT_EQ(s.layers[1].LayerId, ELayerId::Popups);
  // MenuScreen already sits in the first layer, so this later entry loses its template and both
  // flags the asset set to true. It keeps its place in the list, which leaves NoSuchScreen at
  // index 2.
  const ScreenInfo& duplicate = *s.layers[1].Screens[1];
  EXPECT_EQ(duplicate.Template, nullptr);
  EXPECT_FALSE(duplicate.DestroyOnClose || duplicate.CloseWithEscape);
  EXPECT_TRUE(capture.Contains("NoSuchScreen"));
  EXPECT_EQ(s.layers[1].Screens[2]->Template, nullptr);

  // The frame reports the unusable entries and builds the rest.
  capture.Clear();
  Build(s);
  EXPECT_TRUE(capture.Contains("Layer Popups has a null reference."));
  EXPECT_NE(frame->GetScreen<test_support::PopupA>(), nullptr);
  // The first entry wins, so the cleared duplicate does not move the screen to Popups.
  EXPECT_EQ(frame->GetLayerByScreenType<test_support::MenuScreen>(), frame->GetLayerByName("Screens"));
  EXPECT_EQ(frame->MainCanvas()->SortingOrder(), 500);
}

TEST_F(UISettingsTest, MalformedAssetKeepsDefaultsAndLogs) {
  engine::log::Capture capture;
  UISettings s = UISettings::FromJson(
      nlohmann::json::parse(R"({"orderInLayer": "high", "layers": 3})"), registry);
  EXPECT_EQ(s.orderInLayer, 10000);
  EXPECT_TRUE(s.layers.empty());
  // One error for the text given as a number and one for the layers that are no list. The count is
  // taken before the missing file is tried, so that load cannot add to it.
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 2u);
  EXPECT_FALSE(UISettings::LoadFile("assets/ui/missing.json", registry).has_value());
}

TEST_F(UISettingsTest, ShippedAssetLoads) {
  auto s = UISettings::LoadFile(UIInstaller::DefaultSettingsPath, registry);
  ASSERT_TRUE(s.has_value());
  ASSERT_EQ(s->layers.size(), 3u);
  EXPECT_EQ(s->layers[1].LayerType, LayerType::Popup);
}

TEST_F(UISettingsTest, InstallerBindsTheFrameAndScreensAreInjected) {
  // Registration comes first because the layer entry below is looked up in the registry.
  registry.Register<InjectedScreen>("InjectedScreen");
  UISettings s;
  LayerInfo layer;
  layer.Name = "Screens";
  layer.Screens = {Entry(registry.Find("InjectedScreen"))};
  s.layers = {layer};
  engine::di::Container container;
  container.BindInstance<Greeter>(std::make_unique<Greeter>());
  container.BindInstance<engine::ui::UISystem>(ui);
  UIInstaller installer(s, loop.Scenes());
  container.Install(installer);
  UIFrame& bound = container.Resolve<UIFrame>();
  EXPECT_EQ(&bound, installer.Frame());
  EXPECT_EQ(bound.UISystem(), &ui);
  // Installing only creates and binds the frame; Initialize is a separate step, taken here before
  // a screen is opened.
  EXPECT_FALSE(bound.IsInitialized());
  bound.Initialize();
  auto* screen = bound.Open<InjectedScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->greeter, nullptr);
  EXPECT_EQ(screen->greeter->greeting, "hello");
  EXPECT_EQ(bound.GetGameObject().Name(), "[UIFrame]");
}

}  // namespace
}  // namespace foundation
