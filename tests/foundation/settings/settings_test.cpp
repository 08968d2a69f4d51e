/*
 * Tests player settings, sound posting, device ranking and quality rows against in-memory
 * services. The settings manager stores the player's choices in the prefs and forwards them to
 * audio and haptics, with remote configuration able to overrule vibration. If audio is not up at
 * Init, its Tick applies the volume later. The performance adapter picks a quality level and
 * copies the matching row into the shared gameplay and engine settings.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_middleware.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/audio_manager.h"
#include "foundation/settings/i_privacy_settings.h"
#include "foundation/settings/performance_adapter.h"
#include "foundation/settings/player_settings_manager.h"

namespace {

using foundation::DeviceInfo;
using foundation::PerformanceAdapter;

// Counts the requests to show the privacy screen and never runs the callback it is given.
struct PrivacyRecorder : foundation::IPrivacySettings {
  void ShowGDPRSettings(const std::function<void()>&) override { ++shown; }
  int shown = 0;
};

// The services are declared before audioManager because its constructor takes references to them.
// Managers built by Make share one set of prefs, so what one stores is seen by the next.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : audioManager(audio, {}, remote) {}
  std::unique_ptr<foundation::PlayerSettingsManager> Make(bool android) {
    return std::make_unique<foundation::PlayerSettingsManager>(prefs, audioManager, audio, haptics,
                                                               remote, privacy, android);
  }
  engine::prefs::MemoryPlayerPrefs prefs;
  engine::audio::AudioMiddleware audio;
  engine::haptics::Haptics haptics;
  foundation::InMemoryRemoteConfig remote;
  PrivacyRecorder privacy;
  foundation::AudioManager audioManager;
};

TEST_F(SettingsTest, FirstAndroidStartTurnsHapticsOffAndAppliesTheVolumeOnceAudioIsUp) {
  audio.SetInitialized(false);
  auto settings = Make(true);
  settings->Init();
  EXPECT_FALSE(settings->IsHapticEnabled());
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(prefs.GetInt("Haptic", -1), 0);
  EXPECT_FALSE(audio.GetGlobalParameter("SoundVolume").has_value());
  // Audio is still down here, so this tick has to leave the volume pending.
  settings->Tick();
  EXPECT_TRUE(settings->IsWaitingForAudio());
  audio.SetInitialized(true);
  settings->Tick();
  // The parameter runs from 0 to 100 while the stored volume is a fraction: full volume gives 100,
  // and 0.3 in the next test gives 30.
  EXPECT_EQ(audio.GetGlobalParameter("SoundVolume"), 100.0f);
  EXPECT_FALSE(settings->IsWaitingForAudio());

  auto desktop = Make(false);
  // Removes the choice stored by the Android manager; otherwise the second one would read it and
  // not its own default.
  prefs.DeleteKey("Haptic");
  desktop->Init();
  EXPECT_TRUE(desktop->IsHapticEnabled());
}

TEST_F(SettingsTest, VolumeChangesAndRemotelyForbiddenVibration) {
  auto settings = Make(false);
  settings->Init();
  settings->ChangeSoundVolume(0.3f);
  EXPECT_FLOAT_EQ(*audio.GetGlobalParameter("SoundVolume"), 30.0f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume"), 0.3f);
  EXPECT_EQ(settings->MusicVolume(), 0.0f);
  EXPECT_TRUE(settings->IsAudioEnabled());

  remote.SetItem("HapticConfiguration", {{"IsVibrationAllowed", false}});
  settings->SetIsHapticEnabled(true);
  // The player's wish is stored even though vibration is forbidden, so only the effective state is
  // off and the choice is not lost.
  EXPECT_EQ(prefs.GetInt("Haptic"), 1);
  EXPECT_FALSE(settings->IsHapticEnabled());
  EXPECT_FALSE(haptics.HapticsEnabled());

  audioManager.PostGameplayChunkCompletedSoundEvent();
  ASSERT_EQ(audio.Posted().size(), 1u);
  EXPECT_EQ(audio.Posted()[0].eventName, "GameplayChunkCompleted");
  EXPECT_EQ(audio.Posted()[0].emitterName, "AudioEventHelper");

  settings->ShowGDPRSettings();
  EXPECT_EQ(privacy.shown, 1);
}

TEST(Quality, DeviceRankingByThresholdPairs) {
  // Level 0 is the strongest result and a larger number means a weaker device.
  const foundation::AutoQualityData data;
  struct Case {
    DeviceInfo device;
    int level;
  };
  const Case cases[] = {
      {{8000, 8, 2500, 8000, true, 60}, 0},   // meets the strongest pair
      {{3000, 4, 1800, 3000, true, 46}, 1},   // the middle pair
      {{8000, 8, 2500, 8000, false, 60}, 2},  // single-threaded: only the first pair
      {{1300, 2, 1500, 1300, true, 41}, 3},   // multithreaded never meets the first pair
      {{100, 1, 100, 100, false, 10}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(data.QualityLevelFor(c.device), c.level);
}

TEST(Quality, RowsAreAppliedToTheGlobalAndEngineSettings) {
  foundation::InMemoryRemoteConfig remote;
  foundation::GeneralSettings general;
  foundation::EngineQualitySettings engineSettings;
  std::vector<PerformanceAdapter::Settings> rows(2);
  rows[0] = {0, 1.0f, 8, 1.5f, 0.5f, true, true, 60, 0};
  // The first field is the quality level, and rows are found by it and not by their index: this
  // row has index 1 but serves level 2. That is why ApplySettings(1) below finds no row.
  rows[1] = {2, 1.0f, 2, 2.0f, 3.0f, false, false, 30, 1};
  // The same values as the last device in the ranking test, which gives level 3.
  const DeviceInfo weak{100, 1, 100, 100, false, 10};
  PerformanceAdapter adapter(general, engineSettings, remote, weak, rows);

  adapter.Initialize();  // no auto quality: level 0 whatever the device
  EXPECT_EQ(engineSettings.qualityLevel, 0);
  EXPECT_EQ(engineSettings.solverIterations, 8);
  EXPECT_FLOAT_EQ(general.ShootMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(general.ShootMultiplierScoreMultiplier, 0.5f);
  EXPECT_TRUE(general.IsZoningEnabled);
  EXPECT_TRUE(general.GameplayParticles);
  EXPECT_EQ(engineSettings.targetFrameRate, 60);
  EXPECT_EQ(engineSettings.vSyncCount, 0);

  adapter.ApplySettings(2);
  EXPECT_EQ(engineSettings.solverIterations, 2);
  EXPECT_FLOAT_EQ(general.ShootMultiplier, 2.0f);
  EXPECT_FALSE(general.GameplayParticles);

  adapter.ApplySettings(1);  // no row: only the engine's level changes
  EXPECT_EQ(engineSettings.qualityLevel, 1);
  EXPECT_FLOAT_EQ(general.ShootMultiplier, 2.0f);
  // 30 is left over from the row for level 2; a level without a row resets nothing.
  EXPECT_EQ(engineSettings.targetFrameRate, 30);

  // The flag is read from the remote item when the level is chosen, so setting it after Initialize
  // still takes effect.
  remote.SetItem("RemoteConfig", {{"useAutoQuality", true}});
  engine::log::Capture capture;
  adapter.ApplyAutoQuality();
  EXPECT_EQ(adapter.GetAutoQuality().QualityLevel(), 3);
  EXPECT_EQ(engineSettings.qualityLevel, 3);
  EXPECT_TRUE(capture.Contains("quality changed to 3"));
  adapter.GetAutoQuality().SetQualityLevel(9);
  // 9 lies beyond the levels the ranking gives, and the level still reads 3.
  EXPECT_EQ(adapter.GetAutoQuality().QualityLevel(), 3);
}

}  // namespace
