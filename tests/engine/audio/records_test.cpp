// The records of the audio and haptics stand-ins: a long session keeps only the last posts, in
// order, and every kept post still reads its own names, past the room the audio middleware
// makes ahead for them.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_middleware.h"
#include "engine/haptics/haptics.h"

namespace {

using engine::audio::AudioMiddleware;
using engine::haptics::Haptics;

// Long enough to be kept out of the string itself, so the names fill the room made ahead.
std::string LongName(int i) {
  return "Play_A_Sound_Event_Name_Long_Enough_To_Need_Its_Own_Room_" + std::to_string(i);
}

TEST(Records, AudioKeepsTheLastPostsWithTheirNamesPastTheRoomMadeAhead) {
  AudioMiddleware audio;
  const int posts = static_cast<int>(3 * AudioMiddleware::kPostedKept) + 7;
  for (int i = 0; i < posts; ++i) audio.PostEvent(LongName(i), "Emitter_" + std::to_string(i % 5));
  const auto& posted = audio.Posted();
  ASSERT_FALSE(posted.empty());
  ASSERT_LE(posted.size(), AudioMiddleware::kPostedKept);
  const int first = posts - static_cast<int>(posted.size());
  for (std::size_t k = 0; k < posted.size(); ++k) {
    const int i = first + static_cast<int>(k);
    ASSERT_EQ(posted[k].eventName, LongName(i)) << "post " << i;
    ASSERT_EQ(posted[k].emitterName, "Emitter_" + std::to_string(i % 5)) << "post " << i;
  }
  // A name posted again is the same name, not a second one.
  audio.PostEvent(LongName(posts - 1), "Emitter_0");
  EXPECT_EQ(audio.PostedCount(LongName(posts - 1)), 2u);
  EXPECT_EQ(audio.Posted().back().eventName.data(), posted[posted.size() - 2].eventName.data());
}

TEST(Records, HapticsKeepsTheLastPatternsInOrder) {
  Haptics haptics;
  const int plays = static_cast<int>(2 * Haptics::kPlayedKept) + 3;
  for (int i = 0; i < plays; ++i) haptics.PlayPattern(i % 2 == 0 ? "LightImpact" : "HeavyImpact");
  const auto& played = haptics.Played();
  ASSERT_FALSE(played.empty());
  ASSERT_LE(played.size(), Haptics::kPlayedKept);
  EXPECT_EQ(played.back(), "LightImpact");  // the last play, an even one
  const int first = plays - static_cast<int>(played.size());
  for (std::size_t k = 0; k < played.size(); ++k) {
    ASSERT_EQ(played[k], (first + static_cast<int>(k)) % 2 == 0 ? "LightImpact" : "HeavyImpact");
  }
  haptics.SetHapticsEnabled(false);
  EXPECT_FALSE(haptics.PlayPattern("LightImpact"));
  EXPECT_EQ(haptics.Played().size(), played.size());
}

}  // namespace
