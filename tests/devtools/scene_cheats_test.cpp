// The developer components of a scene: the base cheats' values as the container sees them
// (defaults once the scene object is gone), and the activation loop that shows one object of a
// set at a time.

#include "devtools/scene_cheats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"

namespace devtools {
namespace {

// The wrapper holds no values of its own. Reads come from the component's fields while the scene
// object lives and fall back to false or 0 once it is gone.
TEST(DioramaCheats, TheSceneValuesReachTheBaseUntilTheirObjectIsGone) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("DioramaCheats");
  auto& component = go.AddComponent<DioramaCheats>();
  component.Load({{"CHEAT_ShouldStartAtConcreteDiorama", true},
                  {"CHEAT_StartingDioramaIndex", 3},
                  {"CHEAT_ExtraStartingResources", 250},
                  {"CHEAT_ShouldGoToNextDiorama", "yes"}});  // not a bool: kept at false
  SceneDioramaCheats cheats(component);
  EXPECT_TRUE(cheats.ShouldStartAtConcreteDiorama());
  EXPECT_EQ(cheats.StartingDioramaIndex(), 3);
  EXPECT_EQ(cheats.ExtraStartingResources(), 250);
  EXPECT_FALSE(cheats.ShouldGoToNextDiorama());
  // The setter writes through to the component, so the check looks at the component's own field
  // and not at the wrapper's getter.
  cheats.SetExtraCollectedResourcesWhenEnteringMainMenu(40);
  EXPECT_EQ(component.CHEAT_ExtraCollectedResourcesWhenEnteringMainMenu, 40);

  loop.Scenes().Destroy(&go);
  // A frame runs between Destroy and the getters, so the test says nothing about what they return
  // before that frame.
  loop.Frame(0.02f);
  EXPECT_FALSE(cheats.ShouldStartAtConcreteDiorama());
  EXPECT_EQ(cheats.ExtraStartingResources(), 0);
  cheats.SetShouldGoToNextDiorama(true);  // nothing to write to: no effect
  EXPECT_FALSE(cheats.ShouldGoToNextDiorama());
}

TEST(DebugActivationLoop, ShowsOneObjectAtATimeRoundTheSetOnOOrItsButton) {
  engine::FrameLoop loop;
  engine::ui::UISystem ui(loop.Scenes());
  ui.Attach(loop);
  engine::di::Container container;
  container.BindInstance<engine::ui::UISystem>(ui);
  engine::GameObject& root = loop.Scenes().CreateGameObject("Loop");
  // The root stays inactive while the targets are added and the container is injected. The loop
  // component therefore has everything it needs when SetActive(true) starts it.
  root.SetActive(false);
  std::vector<engine::GameObject*> targets;
  auto& activation = root.AddComponent<DebugActivationLoop>();
  for (const char* name : {"A", "B", "C"}) {
    targets.push_back(&loop.Scenes().CreateGameObject(name));
    activation.m_TargetObjects.emplace_back(targets.back());
  }
  activation.Inject(container);
  root.SetActive(true);
  loop.Frame(0.02f);
  // One character stands for each target in the order it was added: its name if active, a dash if
  // not. "-B-" thus proves both that B is shown and that A and C are hidden.
  auto shown = [&] {
    std::string out;
    for (engine::GameObject* t : targets) out += t->ActiveSelf() ? t->Name() : "-";
    return out;
  };
  EXPECT_EQ(shown(), "A--");
  activation.NextObject();
  EXPECT_EQ(shown(), "-B-");
  // The key is held over one frame and released over the next. Two frames pass but the set moves
  // by a single step, from B to C.
  ui.KeyDown(engine::ui::KeyCode::O);
  loop.Frame(0.02f);
  ui.KeyUp(engine::ui::KeyCode::O);
  loop.Frame(0.02f);
  EXPECT_EQ(shown(), "--C");
  activation.NextObject();
  EXPECT_EQ(shown(), "A--") << "round the set";
  // The index is not folded back when the set starts over. Three steps from 0 give 3, and 3 modulo
  // the 3 targets is 0, which is A.
  EXPECT_EQ(activation.CurrentIndex(), 3);
}

}  // namespace
}  // namespace devtools
