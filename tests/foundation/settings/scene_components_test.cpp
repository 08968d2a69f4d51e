/*
 * Checks scene components that hand their work to services set from outside: two that post sounds
 * for the object they sit on, and one that writes a framerate to the engine settings. The service
 * has to be set before the component is used.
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

TEST(AudioComponents, PostOnTheirObjects) {
  engine::FrameLoop loop;
  engine::audio::AudioMiddleware audio;
  auto& button = loop.Scenes().CreateGameObject("PlayButton");
  auto& sound = button.AddComponent<foundation::AudioEventComponent>();
  sound.SetAudio(audio);
  // Posting without an event name does nothing, so the later indexes start at Click.
  sound.PostSoundEvent();  // no event set
  sound.m_SoundEvent.name = "Click";
  sound.PostSoundEvent();
  auto& target = button.AddComponent<foundation::AudioAnimationEventTarget>();
  target.SetAudio(audio);
  target.PostSoundEvent("Whoosh");
  ASSERT_EQ(audio.Posted().size(), 2u);
  EXPECT_EQ(audio.Posted()[0].eventName, "Click");
  EXPECT_EQ(audio.Posted()[0].emitterName, "PlayButton");
  EXPECT_EQ(audio.Posted()[1].emitterName, "PlayButton");
}

TEST(FramerateSetter, SetsTheFramerateWhenEnabled) {
  engine::FrameLoop loop;
  foundation::EngineQualitySettings engineSettings;
  auto& object = loop.Scenes().CreateGameObject("Fps");
  // Added to an active object, the setter could be enabled before it has its settings and its rate
  // of 30; activating last fixes the order.
  object.SetActive(false);
  auto& setter = object.AddComponent<foundation::FramerateSetter>();
  setter.SetEngineSettings(engineSettings);
  setter.m_Framerate = 30;
  object.SetActive(true);
  EXPECT_EQ(engineSettings.targetFrameRate, 30);
}

}  // namespace
