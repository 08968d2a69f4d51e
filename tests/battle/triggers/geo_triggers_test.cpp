/*
 * Checks how rectangle, line and circle triggers turn their fields and the object's transform into
 * collider data. A trigger computes its shape during a frame and raises HasBeenUpdated when the
 * shape or its active state changes. Tests clear that flag by hand, change something and look at
 * it again. Further cases load the fields from JSON, directly or through a component registry, and
 * check which values are refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/triggers/geo_triggers.h"
#include "battle/triggers/trigger_components.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

// Compares with a small tolerance, since rotated corners come out of floating point arithmetic and
// need not be exact.
void ExpectPoint(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

class GeoTriggerTest : public ::testing::Test {
 protected:
  GeoTriggerTest() { engine::log::SetConsoleEnabled(false); }
  engine::GameObject& Object() { return loop.Scenes().CreateGameObject("Trigger"); }
  engine::FrameLoop loop;
};

TEST_F(GeoTriggerTest, RectangleWidthRunsAlongForwardAndHeightAlongRight) {
  auto& rect = Object().AddComponent<GeoRectangleTrigger>();
  rect.Width = 4.0f;
  rect.Height = 2.0f;
  rect.SetInteraction(true, true);
  loop.Frame(0.02f);
  ASSERT_TRUE(rect.HasBeenUpdated);
  // The flat y coordinate is the world's z. Width 4 reaches 2 units forward and back, height 2
  // reaches 1 unit right and left, so the corners run from front right to front left, back left
  // and back right.
  const RectangleColliderData& d = rect.Data();
  ExpectPoint(d.Side1.Point1, {1.0f, 2.0f});
  ExpectPoint(d.Side2.Point1, {-1.0f, 2.0f});
  ExpectPoint(d.Side3.Point1, {-1.0f, -2.0f});
  ExpectPoint(d.Side4.Point1, {1.0f, -2.0f});

  // Turned a quarter about the vertical axis: forward becomes +x.
  rect.HasBeenUpdated = false;
  rect.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  loop.Frame(0.02f);
  ASSERT_TRUE(rect.HasBeenUpdated);
  // After the turn, right points along -z. The front right corner, 2 forward and 1 right,
  // therefore lands at (2, -1).
  ExpectPoint(rect.Data().Side1.Point1, {2.0f, -1.0f});
}

TEST_F(GeoTriggerTest, LineWithDefaultEndsSpansTheDiagonal) {
  engine::GameObject& go = Object();
  go.GetTransform().SetPosition({3.0f, 7.0f, 1.0f});
  auto& line = go.AddComponent<GeoLineTrigger>();
  line.SetInteraction(false, true);
  loop.Frame(0.02f);
  // The ends are offsets of (-1, -1) and (1, 1) from the position's x and z, here 3 and 1. The
  // height of 7 plays no part.
  ExpectPoint(line.Data().Point1, {2.0f, 0.0f});
  ExpectPoint(line.Data().Point2, {4.0f, 2.0f});
}

TEST_F(GeoTriggerTest, OnlyARealMoveOrStateChangeMarksTheShape) {
  engine::GameObject& go = Object();
  auto& circle = go.AddComponent<GeoCircleTrigger>();
  circle.Radius = 1.5f;
  circle.CenterOffset = {1.0f, 0.0f};
  circle.SetInteraction(true, false);
  loop.Frame(0.02f);
  ASSERT_TRUE(circle.HasBeenUpdated);
  ExpectPoint(circle.Data().Center(), {1.0f, 0.0f});

  circle.HasBeenUpdated = false;
  go.GetTransform().SetPosition({0.000001f, 0.0f, 0.0f});  // below 1e-5
  circle.SetActive(true);                                  // already active
  loop.Frame(0.02f);
  EXPECT_FALSE(circle.HasBeenUpdated);

  // A state change raises the flag at once, without a frame. The new radius further down is
  // noticed only when the next frame recomputes the shape.
  circle.SetActive(false);
  EXPECT_TRUE(circle.HasBeenUpdated);
  EXPECT_FALSE(circle.IsActive());

  circle.HasBeenUpdated = false;
  circle.Radius = 2.0f;
  loop.Frame(0.02f);
  EXPECT_TRUE(circle.HasBeenUpdated);
  EXPECT_FLOAT_EQ(circle.Data().Radius, 2.0f);
}

TEST_F(GeoTriggerTest, TriggerTouchingNoSideIsReportedAndStillUpdated) {
  engine::log::Capture log;
  auto& rect = Object().AddComponent<GeoRectangleTrigger>();
  // SetInteraction was not called, so neither side can touch the shape. That is reported as an
  // error message, yet the shape is still computed.
  loop.Frame(0.02f);
  EXPECT_TRUE(log.Contains("Invalid non interactive GeoRectangleTrigger"));
  EXPECT_TRUE(rect.HasBeenUpdated);
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(GeoTriggerTest, AuthoredFieldsAreReadAndUnusableOnesKeepTheirDefaults) {
  engine::log::Capture log;
  auto& rect = Object().AddComponent<GeoRectangleTrigger>();
  // Two of the four values are unusable: a negative height, which stays at 1, and a string where a
  // boolean belongs, which stays false. Each one logs an error and leaves the other fields
  // unaffected.
  rect.Load(nlohmann::json::parse(R"({"type": "GeoRectangleTrigger", "Width": 4.0, "Height": -2.0,
                                      "CanInteractWithEnemy": true, "CanInteractWithAlly": "yes"})"));
  EXPECT_FLOAT_EQ(rect.Width, 4.0f);
  EXPECT_FLOAT_EQ(rect.Height, 1.0f);
  EXPECT_TRUE(rect.CanInteractWithEnemy());
  EXPECT_FALSE(rect.CanInteractWithAlly());
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);

  auto& line = Object().AddComponent<GeoLineTrigger>();
  // One coordinate is not enough for a point, so Point2 stays at (1, 1).
  line.Load(nlohmann::json::parse(
      R"({"Point1": [0.5, 2.0], "Point2": [1.0], "CanInteractWithAlly": true})"));
  ExpectPoint(line.Point1, {0.5f, 2.0f});
  ExpectPoint(line.Point2, {1.0f, 1.0f});
  EXPECT_TRUE(line.CanInteractWithAlly());

  auto& circle = Object().AddComponent<GeoCircleTrigger>();
  // The text radius is the fourth error counted by this capture, after two from the rectangle and
  // one from the line.
  circle.Load(nlohmann::json::parse(R"({"Radius": "big", "CenterOffset": [0.0, 3.0]})"));
  EXPECT_FLOAT_EQ(circle.Radius, 0.0f);
  ExpectPoint(circle.CenterOffset, {0.0f, 3.0f});
  EXPECT_EQ(log.Count(engine::log::Level::Error), 4u);
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(GeoTriggerTest, TemplatesBuildTriggersByTypeNameWithTheirFields) {
  engine::ComponentRegistry registry;
  RegisterTriggerComponents(registry);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Gate");
  go.SetActive(false);
  engine::BuildFromJson(go, nlohmann::json::parse(R"({"components": [
      {"type": "GeoRectangleTrigger", "Width": 3.0, "CanInteractWithAlly": true},
      {"type": "GeoLineTrigger", "CanInteractWithEnemy": true},
      {"type": "GeoCircleTrigger", "Radius": 0.5, "CanInteractWithAlly": true}]})"),
                        registry);
  // The object is still inactive and no frame has run, so the fields must have been filled in
  // while the template was built.
  ASSERT_NE(go.GetComponent<GeoRectangleTrigger>(), nullptr);
  EXPECT_FLOAT_EQ(go.GetComponent<GeoRectangleTrigger>()->Width, 3.0f);
  EXPECT_TRUE(go.GetComponent<GeoLineTrigger>()->CanInteractWithEnemy());
  EXPECT_FLOAT_EQ(go.GetComponent<GeoCircleTrigger>()->Radius, 0.5f);
}

}  // namespace
}  // namespace battle
