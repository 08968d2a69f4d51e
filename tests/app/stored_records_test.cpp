// A data folder whose records an earlier build wrote (the texts below are what a scripted run of
// three levels left on the disk) boots into the same wallet, stars, progression and base, and
// its records are still stored as they were read: their names and texts do not depend on where
// the classes behind them live.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/i_stars_manager.h"
#include "game/progress/i_progression_manager.h"
#include "home/i_diorama_progress.h"
#include "tests/app/seeded_folder.h"

namespace {

namespace fs = std::filesystem;

// Coins 63, Stars 124, Level 1, BonusLevel 2 and the percentage 17 are asked back from the running
// game below; the other fields are checked only by the comparison of the stored records at the
// end. IsFTUE false starts the game past the first-time experience.
constexpr const char* kPlayer =
    R"({"Coins":63,"Level":1,"BonusLevel":2,"ExoticLevel":0,"Stars":124,"IsFTUE":false,)"
    R"("ChargeSpeedPercentageLevel":17})";
constexpr const char* kBase =
    R"({"Resources":0,"DioramaIndex":2,"DioramaSegmentIndex":0,"DioramaSegmentSpentResources":41,)"
    R"("IsDamaged":false,"DioramaType":"normal","LastDioramaCompletedLevel":1,)"
    R"("LastSegmentCompletedLevel":1})";
// No manager is asked about this record, so only the final comparison guards it. Dates are
// compared as strings, so a time written back in another format fails the test.
constexpr const char* kSeasons =
    R"({"m_EventId":0,"m_State":0,"m_StartingTime":"0001-01-01T00:00:00.0000000",)"
    R"("m_EventDurationInHours":0.0,"m_SeasonPoints":0,"m_CurrentTier":0,"m_ClaimedRewards":{},)"
    R"("m_DailyMissions":{"ShouldMissionsRotate":false,"RefreshTime":"1970-01-01T00:00:00.0000000",)"
    R"("Missions":[]},"m_WeeklyMissions":{"ShouldMissionsRotate":false,)"
    R"("RefreshTime":"1970-01-01T00:00:00.0000000","Missions":[]},"m_SeasonalMissions":)"
    R"({"ShouldMissionsRotate":false,"RefreshTime":"1970-01-01T00:00:00.0000000","Missions":[]},)"
    R"("m_MissionsBonusIteration":0,"m_TotalPoints":0,"m_DailyMissionsCompleted":0,)"
    R"("m_WeeklyMissionsCompleted":0,"m_SeasonalMissionsCompleted":0,"m_DailyMissionsClaimed":0,)"
    R"("m_WeeklyMissionsClaimed":0,"m_SeasonalMissionsClaimed":0,"m_StarsTier":0,)"
    R"("m_MissionsCompleted":0,"m_MissionsClaimed":0})";
// The null UserProfile counts too: in the comparison a member holding null differs from a missing
// one.
constexpr const char* kPiggyRace =
    R"({"m_EventId":0,"m_HasEventBeenPresented":false,"m_State":0,)"
    R"("m_StartingTime":"0001-01-01T00:00:00.0000000","m_EventDurationInHours":0.0,)"
    R"("m_AverageBricksPerDay":13000,"m_LastParticipantsUpdate":"0001-01-01T00:00:00.0000000",)"
    R"("m_OtherParticipants":[],"m_PlayerParticipant":{"IsPlayer":true,"RivalId":-1,"TierIndex":0,)"
    R"("SpentBricksInTier":0,"Velocity":1.0,"VelocityOffset":1.0,"Position":0,"TierProgress":0.0,)"
    R"("UserId":"","UserProfile":null},"m_ExpectedPrize":0,"m_MidEventPotAmount":0,)"
    R"("m_BricksForTier":[],"m_CoinsAddedForTier":[],"m_StarsAddedForTier":[],"m_PrizeShares":[],)"
    R"("m_StarsPrizeForPosition":[],"IsUsingBackend":false})";

// The record of that name in the folder's device directory, decoded; none when missing.
std::optional<nlohmann::json> StoredRecord(const fs::path& dir, const std::string& type) {
  // The first matching directory decides the result and iteration order is unspecified, so this
  // relies on the folder holding a single device directory.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // rfind from position 0 can match only at the start, so it works as a prefix test.
    if (!entry.is_directory() || entry.path().filename().string().rfind("NakamaLocal_", 0) != 0) continue;
    std::ifstream in(entry.path() / (type + ".data"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::string> json = engine::json::Base64Decode(text);
    if (!json) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value instead of throwing. The
    // optional then still holds something, and the mismatch shows up when the caller compares it.
    return nlohmann::json::parse(*json, nullptr, false);
  }
  return std::nullopt;
}

TEST(StoredRecords, AFolderAnEarlierBuildWroteLoadsIntoTheSameGameAndIsStoredBackUnchanged) {
  engine::log::SetConsoleEnabled(false);
  // Seeding boots and closes a game of its own first, because the device directory must exist
  // before these texts can replace its records. Each name becomes a file name, such as
  // PlayerData.data.
  const fs::path dir = test_support::SeededDataFolder(
      "velmora_stored_records", {{"PlayerData", kPlayer},
                                 {"DioramaProgressData", kBase},
                                 {"SeasonsData", kSeasons},
                                 {"PiggyRaceData", kPiggyRace}});
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  {
    // The host lives only in this block, so the files are read back after the game has shut down
    // and can no longer write them.
    app::GameHost host(options, {});
    ASSERT_TRUE(host.Boot());
    // The game scene comes in some frames after Boot, so the managers can't be resolved before
    // these frames have run.
    for (int i = 0; i < 60; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
    engine::di::Container* scene = host.GameScene();
    ASSERT_NE(scene, nullptr);
    auto* coins = scene->TryResolve<game::ICurrencyManager>();
    auto* stars = scene->TryResolve<game::IStarsManager>();
    auto* progression = scene->TryResolve<game::IProgressionManager>();
    auto* base = scene->TryResolve<home::IDioramaProgress>();
    // A fatal check, since all four pointers are dereferenced below.
    ASSERT_TRUE(coins && stars && progression && base);
    EXPECT_EQ(coins->Coins(), 63);
    EXPECT_EQ(stars->Stars(), 124);
    // Level, bonus level and percentage hold different values (1, 2, 17), so a mix-up between
    // these fields would show.
    EXPECT_EQ(progression->Level(), 1);
    EXPECT_EQ(progression->BonusLevel(), 2);
    EXPECT_EQ(progression->ChargeSpeedPercentageLevel(), 17);
    ASSERT_NE(base->Data(), nullptr);
    EXPECT_EQ(base->Data()->DioramaIndex(), 2);
    EXPECT_EQ(base->Data()->DioramaSegmentSpentResources(), 41);
  }
  const struct {
    const char* type;
    const char* text;
  } records[] = {{"PlayerData", kPlayer},
                 {"DioramaProgressData", kBase},
                 {"SeasonsData", kSeasons},
                 {"PiggyRaceData", kPiggyRace}};
  for (const auto& r : records) {
    const std::optional<nlohmann::json> stored = StoredRecord(dir, r.type);
    ASSERT_TRUE(stored.has_value()) << r.type;
    // Parsed values are compared, not raw text: key order and spacing don't matter, but an added,
    // dropped or changed field fails.
    EXPECT_EQ(*stored, nlohmann::json::parse(r.text)) << r.type;
  }
}

}  // namespace
