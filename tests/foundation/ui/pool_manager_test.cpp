/*
 * Tests pools that build objects from a template, hand them out and take them back. The fixture
 * wakes a manager holding one pool; Get then takes a free object or builds one, and the object's
 * PoolObject returns it through Clear. The pool list has to be set before the manager wakes, and
 * Init has to run before the first Get. Running the builder raises a counter, which tells new
 * objects from reused ones.
 */
#include "foundation/ui/pool_manager.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "foundation/ui/pool_data_config.h"

namespace foundation {
namespace {

// Effect sits on the root of a pooled object and Spark on its child, so Get can be tried both with
// and without searching the children.
class Effect : public engine::Component {};
class Spark : public engine::Component {};

class PoolManagerTest : public ::testing::Test {
 protected:
  PoolManagerTest()
      : fx("DeathFX", engine::Template::FromBuilder("Effect", [this](engine::GameObject& root) {
             ++made;
             root.AddComponent<Effect>();
             root.CreateChild("Spark").AddComponent<Spark>();
           })) {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& go = loop.Scenes().CreateGameObject("PoolManager");
    // Kept inactive so that the pool list is filled before the manager wakes.
    go.SetActive(false);
    manager = &go.AddComponent<PoolManager>();
    manager->m_PoolsDatas = {&fx};
    go.SetActive(true);  // wakes: prepares the templates
    manager->Init();
  }

  int made = 0;
  PoolDatas fx;
  engine::FrameLoop loop;
  PoolManager* manager = nullptr;
};

TEST_F(PoolManagerTest, GrowsByOneAndReusesReturnedObjectsInOrder) {
  EXPECT_TRUE(fx.IsInit());
  Effect* a = fx.Get<Effect>();
  Effect* b = fx.Get<Effect>();
  Effect* c = fx.Get<Effect>();
  EXPECT_EQ(made, 3);
  EXPECT_TRUE(a->GetGameObject().ActiveSelf());
  EXPECT_EQ(manager->UsedCount(fx), 3u);
  for (Effect* e : {a, b, c}) e->GetComponent<PoolObject>()->Clear();
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  // A returned object is moved under the container of its own pool.
  EXPECT_EQ(&a->GetTransform().Parent()->GetGameObject(), &manager->Container(fx)->GetGameObject());
  // Free list taken from its front, returns go to its back.
  EXPECT_EQ(fx.Get<Effect>(), a);
  EXPECT_EQ(fx.Get<Effect>(), b);
  EXPECT_EQ(fx.Get<Effect>(), c);
  EXPECT_EQ(made, 3);
  // All three objects are in use again at this point, so this request has to build a fourth.
  EXPECT_NE(fx.Get<Spark>(/*searchChildren=*/true), nullptr);
  EXPECT_EQ(made, 4);
}

// The ignored second return leaves one free entry, so the next two requests give that object and a
// new one. Had it been queued twice, both would give the same pointer and the set would hold one
// element.
TEST_F(PoolManagerTest, DoubleReturnIsLoggedAndNeverHandsOneObjectToTwoUsers) {
  Effect* a = fx.Get<Effect>();
  PoolObject* pooled = a->GetComponent<PoolObject>();
  pooled->Clear();
  engine::log::Capture capture;
  pooled->Clear();
  EXPECT_TRUE(capture.Contains("is not in use; ignored"));
  EXPECT_EQ(manager->FreeCount(fx), 1u);
  std::set<Effect*> handedOut{fx.Get<Effect>(), fx.Get<Effect>()};
  EXPECT_EQ(handedOut.size(), 2u);
}

// Covers one object still held and one already free. The handle is used after Reset because it can
// be asked whether its object is alive, which a plain pointer cannot.
TEST_F(PoolManagerTest, ResetDestroysEverythingAndLateReturnsAreIgnored) {
  Effect* held = fx.Get<Effect>();
  engine::Handle<PoolObject> heldHandle(held->GetComponent<PoolObject>());
  fx.Get<Effect>()->GetComponent<PoolObject>()->Clear();
  manager->Reset();
  EXPECT_FALSE(manager->IsInit());
  engine::log::Capture capture;
  manager->ReturnToPool(heldHandle);  // marked for destruction: ignored
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
  // Destruction is completed by running a frame; until then the object is only marked.
  loop.Frame(0.016f);
  EXPECT_FALSE(heldHandle.IsAlive());
  manager->ReturnToPool(heldHandle);  // gone: ignored
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 2u);
  manager->Init();
  // Cleared after Init so that only the next Get is counted. One build shows that the object freed
  // before Reset was not reused.
  made = 0;
  fx.Get<Effect>();
  EXPECT_EQ(made, 1);
}

// The fixture has already initialised the manager, so the first Init here raises nothing and adds
// no second container. After Reset the pools are built again and the event is raised once.
TEST_F(PoolManagerTest, InitTwiceBuildsOnceAndRaisesItsEventOnlyWhenBuilding) {
  int raised = 0;
  manager->s_OnPoolManagerInit.Add([&] { ++raised; });
  manager->Init();
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(manager->GetGameObject().ChildCount(), 1u);
  manager->Reset();
  manager->Init();
  EXPECT_EQ(raised, 1);
}

// The first object is returned and the second stays in use, so the visit must find the first one
// alone.
TEST_F(PoolManagerTest, ForEachVisitsOnlyFreeObjects) {
  Effect* a = fx.Get<Effect>();
  fx.Get<Effect>();
  a->GetComponent<PoolObject>()->Clear();
  int visited = 0;
  fx.ForEach([&](PoolObject& o) {
    ++visited;
    EXPECT_EQ(o.GetComponent<Effect>(), a);
  });
  EXPECT_EQ(visited, 1);
}

// The match is on the name stored beside the template, "blue", and an unknown name logs and falls
// back to the default. The blue object is still in use at the second Get, so a new one is built
// and shows which template is current.
TEST_F(PoolManagerTest, ApplyConfigPicksTheTemplateByNameOrFallsBack) {
  int defaults = 0, blues = 0;
  PoolDataConfig config;
  config.m_Data = &fx;
  config.m_DefaultTemplate = engine::Template::FromBuilder("Default", [&](engine::GameObject& r) {
    ++defaults;
    r.AddComponent<Effect>();
  });
  config.m_TemplateByConfig = {{engine::Template::FromBuilder("Blue",
                                                              [&](engine::GameObject& r) {
                                                                ++blues;
                                                                r.AddComponent<Effect>();
                                                              }),
                                "blue"}};
  config.ApplyConfig("blue");
  fx.Get<Effect>();
  EXPECT_EQ(blues, 1);
  engine::log::Capture capture;
  config.ApplyConfig("red");
  EXPECT_TRUE(capture.Contains("Couldn't find config red in PoolDataConfig for DeathFX"));
  fx.Get<Effect>();
  EXPECT_EQ(defaults, 1);
}

// The object is already active, so the delayer waits from the moment it is added. Twenty frames of
// 0.05 s make 1 s, twice the delay, and the object is free again without a call to Clear from the
// test.
TEST_F(PoolManagerTest, FreeDelayerReturnsItsObjectAfterItsDelay) {
  Effect* e = fx.Get<Effect>();
  auto& delayer = e->GetGameObject().AddComponent<PoolFreeDelayer>();
  delayer.duration = 0.5f;
  EXPECT_TRUE(delayer.IsWaiting());
  for (int i = 0; i < 20; ++i) loop.Frame(0.05f);
  EXPECT_FALSE(e->GetGameObject().ActiveSelf());
  EXPECT_EQ(manager->FreeCount(fx), 1u);
}

}  // namespace
}  // namespace foundation
