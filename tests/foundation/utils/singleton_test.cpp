/*
 * Contrasts two ways to reach a single component in a scene. One lookup finds an existing
 * component, gives null when there is none and logs when there are several; the other creates its
 * object on first use and returns the same one afterwards.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_middleware.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/audio_components.h"
#include "foundation/settings/performance_adapter.h"
#include "foundation/utils/singleton_mb.h"

namespace {

class Manager : public foundation::SingletonMB<Manager> {
 public:
  int destroyedHook = 0;
  void OnDestroySpecific() override { ++destroyedHook; }
};
class Bridge : public foundation::Singleton<Bridge> {};

TEST(SceneSingletons, LookedUpNeverCreatedOrCreatedOnAPersistentObject) {
  engine::FrameLoop loop;
  auto& scenes = loop.Scenes();
  const std::size_t before = scenes.ObjectCount();
  EXPECT_EQ(Manager::Instance(scenes), nullptr);
  // An unchanged object count shows that the failed lookup left nothing behind in the scene.
  EXPECT_EQ(scenes.ObjectCount(), before);

  Manager& a = scenes.CreateGameObject("A").AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(scenes), &a);
  scenes.CreateGameObject("B").AddComponent<Manager>();
  engine::log::Capture capture;
  // With two managers present the lookup still returns one, and logs a single message.
  EXPECT_NE(Manager::Instance(scenes), nullptr);
  EXPECT_EQ(capture.Count("There is more than one manager of this type in this scene : Manager"),
            1u);

  Bridge& bridge = Bridge::Instance(scenes);
  EXPECT_EQ(&Bridge::Instance(scenes), &bridge);
  EXPECT_EQ(bridge.GetGameObject().Name(), "(singleton) Bridge");
}

}  // namespace
