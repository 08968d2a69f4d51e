// Reading the screen framework's asset: numbers that do not fit keep the defaults.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/ui/ui_settings.h"

namespace foundation {
namespace {

TEST(UISettingsNumbers, IntegersThatDoNotFitKeepTheDefaultAndAreLogged) {
  ScreenRegistry registry;
  engine::log::Capture capture;
  // 4294967297 would wrap onto 1 (a valid id and type) and 1e10 into an int is undefined.
  const UISettings s = UISettings::FromJson(nlohmann::json::parse(R"({
    "orderInLayer": 1e10, "renderMode": 4294967298,
    "layers": [{"Name": "L", "LayerId": 4294967297, "LayerType": 4294967297}]})"),
                                            registry);
  EXPECT_EQ(s.orderInLayer, 10000);
  EXPECT_EQ(s.renderMode, UISettings::RenderMode::ScreenSpaceOverlay);
  ASSERT_EQ(s.layers.size(), 1u);
  EXPECT_EQ(s.layers[0].LayerId, ELayerId::Screens);
  EXPECT_EQ(s.layers[0].LayerType, LayerType::Panel);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 4u);

  const UISettings whole = UISettings::FromJson(nlohmann::json::parse(R"({"orderInLayer": 7.0})"),
                                                registry);
  EXPECT_EQ(whole.orderInLayer, 7);
}

}  // namespace
}  // namespace foundation
