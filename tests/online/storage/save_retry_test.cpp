/*
 * Drives a save-retry handler with simulated time and checks that a queued record is written only
 * when a 15-second boundary coincides with permission for a cloud write. The save callback
 * collects record names and the permission callback reads `allowed` by reference, so permission
 * can change between ticks.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/save/player_data.h"
#include "online/nakama_log.h"
#include "online/storage/save_retry_handler.h"

namespace {

TEST(SaveRetry, RetriesAtTheFirstBoundaryAtWhichACloudWriteIsAllowed) {
  engine::Time time;
  online::NakamaLog log;
  std::vector<std::string> saved;
  bool allowed = false;
  online::SaveRetryHandler retry(
      time, log, [&](foundation::BaseData& d) { saved.push_back(d.GetRecordType().name); },
      [&](const std::string& key) { return allowed && key == "PlayerData"; });
  foundation::PlayerData player;
  retry.AddToRetry(player);  // not running yet: ignored
  EXPECT_EQ(retry.QueuedCount(), 0u);
  retry.Start();
  engine::log::Capture capture;
  engine::log::SetLevel(engine::log::Level::Debug);  // the retry's lines are per-save detail
  retry.AddToRetry(player);
  retry.AddToRetry(player);
  EXPECT_EQ(retry.QueuedCount(), 1u);
  EXPECT_TRUE(capture.Contains("[Nakama] Persistence.PlayerData added to retry"));

  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      time.BeginFrame(0.5f);
      retry.Tick();
    }
  };
  run(30);  // 15 s: a boundary, but no cloud write allowed
  EXPECT_TRUE(saved.empty());
  allowed = true;
  // These 29 frames of 0.5 s bring the clock to 29.5 s, and the single frame after them reaches 30
  // s.
  run(29);
  EXPECT_TRUE(saved.empty());  // allowed, but the next boundary is not reached
  run(1);
  EXPECT_EQ(saved, std::vector<std::string>{"PlayerData"});
  EXPECT_TRUE(capture.Contains("Retrying to write. PlayerData"));
  EXPECT_EQ(retry.QueuedCount(), 0u);

  retry.AddToRetry(player);
  // Stopping empties the queue, and adds are then ignored as they were before the start.
  retry.Stop();
  EXPECT_EQ(retry.QueuedCount(), 0u);
  retry.AddToRetry(player);
  EXPECT_EQ(retry.QueuedCount(), 0u);
  // Keeps the Debug level from carrying over into later tests in this process.
  engine::log::SetLevel(engine::log::Level::Info);
}

}  // namespace
