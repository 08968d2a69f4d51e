// Sound: every effect is synthesised the same on every run and is audible; the middleware
// hands what is posted to its player; the SDL2_mixer player writes what it plays through SDL's
// file driver, scaled by the volume parameter, nothing at volume 0 or before a volume is set,
// and without a device the game goes on silent with one info line.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/audio/audio_middleware.h"
#include "engine/audio/mixer_player.h"
#include "engine/audio/sound_synth.h"
#include "engine/log/log.h"
#include "tests/support/fresh_folder.h"

namespace {

using engine::audio::AudioMiddleware;
using engine::audio::MixerPlayer;
using engine::audio::SoundEffect;

std::filesystem::path Fresh(const std::string& name) {
  return ::test_support::FreshFolder("velmora_sound_" + name);
}

TEST(SoundSynth, EveryEffectIsShortAudibleAndTheSameEachTime) {
  for (SoundEffect e : engine::audio::kAllSoundEffects) {
    SCOPED_TRACE(engine::audio::SoundEffectName(e));
    const auto samples = engine::audio::Synthesize(e);
    const double seconds = static_cast<double>(samples.size()) / engine::audio::kSampleRate;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 1.5);
    const int peak = std::abs(*std::max_element(samples.begin(), samples.end(), [](auto a, auto b) {
      return std::abs(a) < std::abs(b);
    }));
    EXPECT_GT(peak, 3000);
    EXPECT_EQ(samples, engine::audio::Synthesize(e));
    EXPECT_EQ(engine::audio::SoundEffectFromName(engine::audio::SoundEffectName(e)), e);
  }
  // The shot and the coin do not sound alike.
  EXPECT_NE(engine::audio::Synthesize(SoundEffect::Shot), engine::audio::Synthesize(SoundEffect::Coin));
  const std::string wav = engine::audio::WavBytes({1, -1, 2});
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.size(), 44u + 6u);
}

class RecordingPlayer : public engine::audio::ISoundPlayer {
 public:
  void Play(const std::string& e) override { played.push_back(e); }
  void SetGlobalParameter(const std::string& n, float v) override { parameters.emplace_back(n, v); }
  std::vector<std::string> played;
  std::vector<std::pair<std::string, float>> parameters;
};

TEST(AudioMiddleware, HandsWhatIsPostedToItsPlayerAndTheParametersSetBeforeIt) {
  AudioMiddleware audio;
  audio.SetGlobalParameter("SoundVolume", 30.0f);
  audio.PostEvent("before", "Cannon");  // recorded, not played: no player yet
  RecordingPlayer player;
  audio.SetPlayer(&player);
  ASSERT_EQ(player.parameters.size(), 1u);
  EXPECT_EQ(player.parameters[0], std::make_pair(std::string("SoundVolume"), 30.0f));
  audio.PostEvent("Play_Cannon_Shoot", "Cannon");
  audio.PostEvent("Play_UI", audio.RegisterEmitter("ui"));
  audio.SetPlayer(nullptr);
  audio.PostEvent("after", "Cannon");
  EXPECT_EQ(player.played, (std::vector<std::string>{"Play_Cannon_Shoot", "Play_UI"}));
  EXPECT_EQ(audio.Posted().size(), 4u);
}

// Runs the player on SDL's file driver and returns the bytes it wrote.
std::string PlayToFile(const std::string& name, std::optional<float> volume) {
  const std::filesystem::path dir = Fresh(name);
  const std::filesystem::path file = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto player = MixerPlayer::Open(dir / "cache", [](const std::string&) { return SoundEffect::Coin; },
                                    "SoundVolume");
    EXPECT_NE(player, nullptr);
    if (!player) return {};
    if (volume) player->SetGlobalParameter("SoundVolume", *volume);
    player->Play("anything");
    player->Play("again at once");  // the same effect within the repeat time: left out
    EXPECT_EQ(player->Started(), volume && *volume > 0.0f ? 1 : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(std::filesystem::exists(dir / "cache" / "coin.wav"));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Silent(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

TEST(MixerPlayer, WritesWhatItPlaysScaledByTheVolumeAndNothingAtZero) {
  const std::string loud = PlayToFile("loud", 100.0f);
  ASSERT_GT(loud.size(), 1000u) << "the file driver wrote nothing";
  EXPECT_FALSE(Silent(loud));
  const std::string zero = PlayToFile("zero", 0.0f);
  ASSERT_GT(zero.size(), 1000u);
  EXPECT_TRUE(Silent(zero));
  // No volume set yet: nothing is heard either.
  EXPECT_TRUE(Silent(PlayToFile("unset", std::nullopt)));
}

TEST(MixerPlayer, WithoutADeviceTheGameRunsSilentWithOneInfoLine) {
  engine::log::Capture capture;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto player = MixerPlayer::Open(Fresh("none"), {}, "SoundVolume");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(capture.Count("the game runs silent"), 1u);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 0u);
}

TEST(MixerPlayer, ACorruptCachedSoundIsMadeAgainInMemory) {
  engine::log::Capture capture;
  const std::filesystem::path dir = Fresh("corrupt");
  std::filesystem::create_directories(dir / "cache");
  std::ofstream(dir / "cache" / "shot.wav") << "not a wave file";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
  {
    auto player = MixerPlayer::Open(dir / "cache", [](const std::string&) { return SoundEffect::Shot; },
                                    "SoundVolume");
    ASSERT_NE(player, nullptr);
    player->SetGlobalParameter("SoundVolume", 100.0f);
    player->Play("Play_Cannon_Shoot");
    EXPECT_EQ(player->Started(), 1);
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(capture.Count("cannot be read"), 1u);
}

}  // namespace
