/*
 * Touches lane elements with unit ids and checks what they ask of the battle side in return. The
 * fixture puts a recording fake link and the element under test on one object; the element hands
 * the link its listener, the tests touch units through that listener, and the requests end up in
 * the link's lists. Time moves in fixed steps of 0.02 s, and teleports are stamped with the
 * fixture's frame counter so that distances in time can be compared exactly.
 */
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "level/lane/lane_effectors.h"

namespace level {
namespace {

constexpr float kDt = 1.0f / 50.0f;

// The battle side of a lane element: records what the element asks and plays the simulation.
struct FakeLink : engine::Component, battle::ILaneTouchLink {
  void Init(battle::ILaneTouchListener& l, bool chunk) override {
    listener = &l;
    requiresChunk = chunk;
  }
  void ActivateInChunk(bool a) override { chunkActive = a; }
  // An element that asked for no chunk counts as registered whatever chunkActive says.
  bool IsRegistered() const override { return chunkActive || !requiresChunk; }
  void BoostUnit(int id, float m, float d, const battle::Vector3& dir) override {
    boosts.push_back({id, m, d, dir.z});
  }
  void NotifyPortalIn(int id) override { portalIn.push_back(id); }
  // A unit missing from alive is refused and leaves no record, which is how a death inside the
  // portal shows up in the results. The frame pointer is read without a check, so it must be set
  // before the first teleport.
  bool TeleportUnit(int id, const battle::Vector3& p) override {
    if (!alive.count(id)) return false;
    teleported.push_back({id, *frame});
    positions[id] = p;
    return true;
  }
  bool IsUnitAlive(int id) const override { return alive.count(id) > 0; }
  void DespawnUnit(int id) override {
    despawned.push_back(id);
    alive.erase(id);
  }
  bool ShouldLimitUnits() const override { return limit; }

  struct BoostCall {
    int id;
    float multiplier, duration, directionZ;
  };
  struct Hop {
    int id, frame;
  };
  battle::ILaneTouchListener* listener = nullptr;
  bool requiresChunk = true, chunkActive = true, limit = false;
  std::set<int> alive;
  std::vector<BoostCall> boosts;
  std::vector<int> portalIn, despawned;
  std::vector<Hop> teleported;
  std::map<int, battle::Vector3> positions;
  const int* frame = nullptr;
};

class LaneEffectorTest : public ::testing::Test {
 protected:
  template <class T>
  T& Make(const nlohmann::json& fields = nlohmann::json::object()) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Element");
    // Inactive until the link, the Exit child and the fields are in place, so the element wakes
    // with all of them present.
    go.SetActive(false);
    engine::GameObject& exit = go.CreateChild("Exit");
    exit.GetTransform().SetLocalPosition({0.0f, 0.0f, 12.0f});
    link = &go.AddComponent<FakeLink>();
    link->frame = &frame;
    T& t = go.AddComponent<T>();
    t.Load(fields);
    go.SetActive(true);
    return t;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the frame runs, so a teleport during the fifth frame is stamped 5.
      ++frame;
      loop.Frame(kDt);
    }
  }
  engine::FrameLoop loop;
  FakeLink* link = nullptr;
  int frame = 0;
};

TEST_F(LaneEffectorTest, TurboBoostsAlongItsForwardAndFollowsItsChunk) {
  Turbo& turbo = Make<Turbo>({{"m_SpeedMultiplier", 3.0}, {"m_Duration", 0.5}});
  ASSERT_EQ(link->listener, &turbo);
  EXPECT_TRUE(link->requiresChunk);
  link->listener->OnUnitTouch({7, 0});
  ASSERT_EQ(link->boosts.size(), 1u);
  EXPECT_EQ(link->boosts[0].id, 7);
  EXPECT_FLOAT_EQ(link->boosts[0].multiplier, 3.0f);
  EXPECT_FLOAT_EQ(link->boosts[0].duration, 0.5f);
  EXPECT_FLOAT_EQ(link->boosts[0].directionZ, 1.0f);
  turbo.ActivateInChunk(false);
  EXPECT_FALSE(link->chunkActive);
}

TEST_F(LaneEffectorTest, APortalKeepsTheSpacingOfItsUnitsAndDropsTheDeadByTheirId) {
  Portal& portal = Make<Portal>({{"m_Exit", "Exit"}, {"m_TeleportDelay", 0.5}});
  link->alive = {1, 2, 3};
  link->listener->OnUnitTouch({1, 0});
  Frames(5);  // 0.1 s later
  link->listener->OnUnitTouch({2, 0});
  link->listener->OnUnitTouch({3, 0});
  link->alive.erase(3);  // dies inside; its body may be reused by another unit at once
  // 60 frames are 1.2 s, well past the 0.5 s delay of both living units. Unit 1 went in at frame 0
  // and unit 2 at frame 5, so with equal delays they come out 5 frames apart.
  Frames(60);
  ASSERT_EQ(link->teleported.size(), 2u);
  EXPECT_EQ(link->teleported[0].id, 1);
  EXPECT_EQ(link->teleported[1].id, 2);
  EXPECT_EQ(link->teleported[1].frame - link->teleported[0].frame, 5);
  EXPECT_FLOAT_EQ(link->positions[2].z, 12.0f);
  // Unit 3 is listed too: it was alive when it touched, and the notice belongs to the entry, not
  // the exit.
  EXPECT_EQ(link->portalIn, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(portal.WarpingUnits().empty());
}

TEST_F(LaneEffectorTest, PlatformEdgeRemovesUnitsOnlyAboveTheUnitLimit) {
  PlatformEdge& edge = Make<PlatformEdge>();
  Frames(1);
  ASSERT_EQ(link->listener, &edge);
  EXPECT_FALSE(link->requiresChunk);
  link->alive = {4, 5};
  link->listener->OnUnitTouch({4, 0});
  EXPECT_TRUE(link->despawned.empty());
  link->limit = true;
  link->listener->OnUnitTouch({5, 0});
  // Unit 4 touched while the limit was off and is not removed later when it goes on.
  EXPECT_EQ(link->despawned, std::vector<int>{5});
}

TEST_F(LaneEffectorTest, AnElementWithoutItsBridgeSaysSo) {
  engine::log::Capture log;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Lonely");
  go.AddComponent<Turbo>();
  EXPECT_TRUE(log.Contains("Turbo on Lonely: no TouchListenerBridge"));
}

}  // namespace
}  // namespace level
