// Scenes by index, kept objects, finding, the hierarchy and templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::Component;
using engine::FrameLoop;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::Vector3;

// Exercises a SceneManager through the FrameLoop that owns it: loads and unloads are requested
// first and carried out by a later Frame, so the tests check the state on both sides of that call.
// The fixture registers two small scenes by index, and the load tests tell them apart by the
// objects their builders create. The remaining tests build hierarchies directly in the active
// scene and check searches, sibling order, reparenting and JSON templates. Refused or malformed
// requests are recognised by their log text, held in a Capture.
constexpr float kDt = 1.0f / 60.0f;

class Marker : public Component {
 public:
  int value = 0;
  // Snapshot of injected taken in Awake. It ends up true only if the injection callback ran before
  // Awake; setting injected later leaves it false.
  bool awokeInjected = false;
  bool injected = false;
  void Awake() override { awokeInjected = injected; }
  // A missing "m_Value" falls back to 0.
  void Load(const nlohmann::json& data) override { value = data.value("m_Value", 0); }
};
class Other : public Component {};

class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    engine::log::SetConsoleEnabled(false);
    // The builder runs when the scene is loaded, not here, so no BootObject exists until a test
    // loads scene 0 and runs a frame.
    scenes.RegisterScene(0, "Boot", [](Scene& s) { s.CreateGameObject("BootObject"); });
    scenes.RegisterScene(
        1, "Game", [](Scene& s) { s.CreateGameObject("GameObjectA").AddComponent<Marker>(); });
  }
  FrameLoop loop;
  // Refers into loop, so it must stay declared after it: members are initialised in declaration
  // order.
  engine::SceneManager& scenes = loop.Scenes();
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
  scenes.LoadScene(0);
  EXPECT_EQ(scenes.Find("BootObject"), nullptr) << "a load takes effect at the next frame";
  loop.Frame(kDt);
  GameObject* boot = scenes.Find("BootObject");
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(scenes.GetActiveScene().BuildIndex(), 0);
  GameObject& kept = scenes.CreateGameObject("Kept");
  GameObject& keptChild = kept.CreateChild("KeptChild");
  engine::DontDestroyOnLoad(&kept);
  engine::DontDestroyOnLoad(&keptChild);  // not a root: refused, stays with its parent
  // Handles rather than pointers, because the load destroys boot and a raw pointer could not be
  // asked whether its object is gone.
  Handle<GameObject> hBoot(boot), hKept(kept);

  auto op = scenes.LoadScene(1);
  loop.Frame(kDt);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(hBoot) << "the old scene's objects are destroyed";
  ASSERT_TRUE(hKept);
  EXPECT_TRUE(hKept->ActiveInHierarchy());
  // Keeping an object moves it to a scene of its own, which the single load does not replace.
  EXPECT_EQ(&hKept->GetScene(), &scenes.DontDestroyOnLoadScene());
  EXPECT_EQ(kept.GetTransform().Find("KeptChild"), &keptChild.GetTransform());
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Game");
  // The count is 1 for "Game" alone: the scene of kept objects is not listed.
  EXPECT_EQ(scenes.LoadedScenes().size(), 1u);
}

TEST_F(SceneManagerTest, AdditiveLoadWaitsUntilActivationIsAllowed) {
  scenes.LoadScene(0);
  loop.Frame(kDt);
  auto op = scenes.LoadSceneAsync(1, /*additive=*/true);
  ASSERT_NE(op, nullptr);
  // Must come before the first frame, or the load would activate at once.
  op->SetAllowSceneActivation(false);
  int completed = 0;
  op->OnCompleted.Add([&](engine::AsyncOperation& o) {
    ++completed;
    // This search skips inactive objects and runs inside the completion callback, so the new scene
    // is already populated and active when listeners hear of it.
    EXPECT_NE(o.LoadedScene()->FindObjectOfType<Marker>(), nullptr) << "objects already woke";
  });
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  auto later = scenes.LoadSceneAsync(0, true);  // queued behind the held load
  loop.RunFrames(5, kDt);
  EXPECT_FALSE(op->IsDone());
  // Progress stops at 0.9 while activation is held and reaches 1 only once the scene is in place.
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(later->IsDone()) << "a held load holds back the ones after it";
  EXPECT_EQ(scenes.FindObjectOfType<Marker>(true), nullptr) << "nothing built before activation";

  op->SetAllowSceneActivation(true);
  // One frame is enough for both: the released load activates, and the one queued behind it
  // follows in the same frame.
  loop.Frame(kDt);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(scenes.GetActiveScene().BuildIndex(), 0) << "additive does not change the active scene";
  EXPECT_NE(scenes.Find("BootObject"), nullptr);
  EXPECT_NE(scenes.Find("GameObjectA"), nullptr);
  EXPECT_TRUE(later->IsDone());
  // Boot, Game and a second Boot: an additive load of a scene that is already loaded adds another
  // copy.
  EXPECT_EQ(scenes.LoadedScenes().size(), 3u);

  auto unload = scenes.UnloadSceneAsync(1);
  loop.Frame(kDt);
  EXPECT_TRUE(unload->IsDone());
  EXPECT_EQ(scenes.Find("GameObjectA", true), nullptr);
}

TEST_F(SceneManagerTest, UnregisteredSceneIsLoggedError) {
  engine::log::Capture capture;
  // An unknown index yields no operation at all, so a caller that uses the result must check it
  // for null.
  EXPECT_EQ(scenes.LoadScene(7), nullptr);
  EXPECT_TRUE(capture.Contains("not registered"));
}

TEST_F(SceneManagerTest, FindByTypeAndNameIncludingInactiveDescendants) {
  GameObject& root = scenes.CreateGameObject("Root");
  GameObject& a = root.CreateChild("A");
  GameObject& b = a.CreateChild("B");
  auto& m1 = b.AddComponent<Marker>();
  GameObject& c = root.CreateChild("C");
  auto& m2 = c.AddComponent<Marker>();
  // Leaves m1 on B inactive through its parent and m2 on C active, so a search shows by its answer
  // whether it looks at inactive objects.
  a.SetActive(false);

  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m2) << "inactive branch skipped";
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m1) << "depth-first in sibling order";
  EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&m1, &m2}));
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(scenes.FindObjectOfType<Marker>(), &m2);
  EXPECT_EQ(scenes.FindObjectOfType<Other>(true), nullptr);
  EXPECT_EQ(scenes.Find("B"), nullptr);
  EXPECT_EQ(scenes.Find("B", true), &b);
  // Transform::Find follows a path of names, while FindInChildren below looks for one name at any
  // depth. Both reach B although it is inactive.
  EXPECT_EQ(root.GetTransform().Find("A/B"), &b.GetTransform());
  EXPECT_EQ(root.FindInChildren("B"), &b);
  // The search upwards begins with the object itself, so B's own Transform is found before that of
  // A.
  EXPECT_EQ(b.GetComponentInParent<engine::Transform>(), &b.GetTransform());
  EXPECT_EQ(m1.GetComponent<Marker>(), &m1);
}

TEST_F(SceneManagerTest, SiblingIndexOperations) {
  GameObject& p = scenes.CreateGameObject("P");
  for (const char* n : {"a", "b", "c", "d"}) p.CreateChild(n);
  // Joins the child names in sibling order, so that one short string shows the whole arrangement.
  auto names = [&] {
    std::string s;
    for (std::size_t i = 0; i < p.GetTransform().ChildCount(); ++i) {
      s += p.GetTransform().GetChild(i)->GetGameObject().Name();
    }
    return s;
  };
  engine::Transform& c = *p.GetTransform().Find("c");
  EXPECT_EQ(c.GetSiblingIndex(), 2u);
  c.SetAsFirstSibling();
  EXPECT_EQ(names(), "cabd");
  c.SetAsLastSibling();
  EXPECT_EQ(names(), "abdc");
  // The index counts with c already taken out: "abdc" without c is "abd", and inserting at 1 gives
  // "acbd".
  c.SetSiblingIndex(1);
  EXPECT_EQ(names(), "acbd");
  // With four children the last valid index is 3, so 99 puts c at the end.
  c.SetSiblingIndex(99);
  EXPECT_EQ(names(), "abdc") << "clamped";
  EXPECT_EQ(p.GetTransform().GetChild(9), nullptr);

  // Root objects have a sibling order in their scene too.
  GameObject& q = scenes.CreateGameObject("Q");
  q.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(scenes.GetActiveScene().GetRootGameObjects().front(), &q);
}

TEST_F(SceneManagerTest, SetParentKeepsWorldPositionAndRefusesCycles) {
  engine::log::Capture capture;
  GameObject& p = scenes.CreateGameObject("P");
  p.GetTransform().SetLocalPosition({10, 0, 0});
  p.GetTransform().SetLocalScale({2, 2, 2});
  p.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  GameObject& c = scenes.CreateGameObject("C");
  // C sits 4 world units from P. Under P's scale of 2 that becomes a local distance of 4 / 2 = 2;
  // P's rotation changes only the direction, hence the check on magnitude.
  c.GetTransform().SetPosition({10, 0, 4});
  c.GetTransform().SetParent(&p.GetTransform());
  Vector3 w = c.GetTransform().Position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, 4, 1e-4);
  EXPECT_NEAR(c.GetTransform().LocalPosition().Magnitude(), 2.0f, 1e-4) << "in parent units";
  p.GetTransform().SetLocalPosition({0, 0, 0});
  // P is now at the origin, so C's world distance from it is still 2 * 2 = 4.
  EXPECT_NEAR(c.GetTransform().Position().Magnitude(), 4.0f, 1e-4) << "moves with its parent";

  // C is already a child of P, so this would close a loop. The call is logged and P stays a root.
  p.GetTransform().SetParent(&c.GetTransform());
  EXPECT_TRUE(capture.Contains("descendant"));
  EXPECT_EQ(p.Parent(), nullptr);

  p.SetActive(false);
  EXPECT_FALSE(c.ActiveInHierarchy());
  c.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(c.ActiveInHierarchy()) << "out from under an inactive parent";
}

TEST_F(SceneManagerTest, JsonTemplateBuildsRegisteredComponentsOnly) {
  // Opened before the template is made, so it catches messages from both parsing and
  // instantiating.
  engine::log::Capture capture;
  engine::ComponentRegistry registry;
  registry.Register<Marker>("Marker");
  auto tree = nlohmann::json::parse(R"({
    "name": "Gate", "layer": 8, "position": [1, 2, 3],
    "components": [{"type": "Marker", "m_Value": 5}, {"type": "NotAType"}, {"nope": 1}],
    "children": [{"name": "Hidden", "active": false, "components": [{"type": "Marker", "m_Value": 9}]},
                 {"name": "Bad", "scale": "big"}]
  })");
  auto tmpl = engine::Template::FromJson("Gate", tree, registry);
  GameObject& parent = scenes.CreateGameObject("Parent");
  GameObject* go = engine::Instantiate(tmpl, parent.GetTransform(), [](GameObject& root) {
    // The search includes the root itself and, with true, the inactive "Hidden" child, so both
    // Markers are injected.
    for (Marker* m : root.GetComponentsInChildren<Marker>(true)) m->injected = true;
  });
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Parent(), &parent);
  EXPECT_EQ(go->Name(), "Gate");
  EXPECT_EQ(go->Layer(), 8);
  EXPECT_EQ(go->GetTransform().LocalPosition(), Vector3(1, 2, 3));
  ASSERT_NE(go->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(go->GetComponent<Marker>()->value, 5);
  EXPECT_TRUE(go->GetComponent<Marker>()->awokeInjected) << "injected before Awake";
  GameObject* hidden = go->FindInChildren("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->ActiveSelf());
  // Data is loaded even into an inactive object, as the 9 below shows, while Awake waits for
  // activation.
  EXPECT_FALSE(hidden->GetComponent<Marker>()->IsAwake());
  EXPECT_EQ(hidden->GetComponent<Marker>()->value, 9);
  // The two bad component entries and the bad scale are each reported and skipped; the valid
  // Marker beside them keeps its value of 5.
  EXPECT_TRUE(capture.Contains("Unknown component type 'NotAType'"));
  EXPECT_TRUE(capture.Contains("no \"type\""));
  EXPECT_TRUE(capture.Contains("\"scale\" must be an array"));
  EXPECT_NE(go->FindInChildren("Bad"), nullptr) << "the rest of the tree is still built";
}

}  // namespace
