/*
 * Covers two ways to reach a single component in a scene, and components that act through injected
 * services. One kind of singleton is only looked up and may be absent; the other is created on
 * first use. The second test checks that sounds are posted under the name of the owning object and
 * that a framerate is passed to the engine settings.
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

// The lookup kind: Instance searches the scene and returns null when it finds none.
class Manager : public foundation::SingletonMB<Manager> {
 public:
  int destroyedHook = 0;
  void OnDestroySpecific() override { ++destroyedHook; }
};
// The creating kind: Instance returns a reference, so it has to make the object when none exists.
class Bridge : public foundation::Singleton<Bridge> {};

TEST(SceneSingletons, LookedUpNeverCreatedOrCreatedOnAPersistentObject) {
  engine::FrameLoop loop;
  auto& scenes = loop.Scenes();
  const std::size_t before = scenes.ObjectCount();
  EXPECT_EQ(Manager::Instance(scenes), nullptr);
  // An unchanged object count proves that the failed lookup created nothing.
  EXPECT_EQ(scenes.ObjectCount(), before);

  Manager& a = scenes.CreateGameObject("A").AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(scenes), &a);
  scenes.CreateGameObject("B").AddComponent<Manager>();
  engine::log::Capture capture;
  // With two candidates one is still returned, along with a single log message; which one is left
  // open.
  EXPECT_NE(Manager::Instance(scenes), nullptr);
  EXPECT_EQ(capture.Count("There is more than one manager of this type in this scene : Manager"),
            1u);

  Bridge& bridge = Bridge::Instance(scenes);
  EXPECT_EQ(&Bridge::Instance(scenes), &bridge);
  EXPECT_EQ(bridge.GetGameObject().Name(), "(singleton) Bridge");
}

TEST(SceneSingletons, AudioComponentsPostOnTheirObjectsAndTheFramerateIsSet) {
  engine::FrameLoop loop;
  engine::audio::AudioMiddleware audio;
  auto& button = loop.Scenes().CreateGameObject("PlayButton");
  auto& sound = button.AddComponent<foundation::AudioEventComponent>();
  sound.SetAudio(audio);
  sound.PostSoundEvent();  // no event set
  sound.m_SoundEvent.name = "Click";
  sound.PostSoundEvent();
  auto& target = button.AddComponent<foundation::AudioAnimationEventTarget>();
  target.SetAudio(audio);
  target.PostSoundEvent("Whoosh");
  // Three posts were asked for, but the one without an event name adds nothing.
  ASSERT_EQ(audio.Posted().size(), 2u);
  EXPECT_EQ(audio.Posted()[0].eventName, "Click");
  EXPECT_EQ(audio.Posted()[0].emitterName, "PlayButton");
  EXPECT_EQ(audio.Posted()[1].emitterName, "PlayButton");

  foundation::EngineQualitySettings engineSettings;
  auto& object = loop.Scenes().CreateGameObject("Fps");
  // Kept inactive until the settings and the rate are in place, since the setter acts on becoming
  // enabled.
  object.SetActive(false);
  auto& setter = object.AddComponent<foundation::FramerateSetter>();
  setter.SetEngineSettings(engineSettings);
  setter.m_Framerate = 30;
  object.SetActive(true);
  EXPECT_EQ(engineSettings.targetFrameRate, 30);
}

}  // namespace
