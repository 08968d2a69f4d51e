// The local player's profile: defaults and the device cache at start, the background fetch
// retried every 3 s until answered, and edits the server validates.

#include <gtest/gtest.h>

#include <optional>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/localization/i_localization.h"
#include "online/player_profile_manager.h"

namespace online {
namespace {

// Answers inside the call itself, so a test can check the result right after a tick or an edit. A
// fetch fails as long as no answer is set; an update is recorded and gets whatever answer the test
// has prepared.
struct FakeProfileServer final : IProfileServerApi {
  bool IsInternetReachable() const override { return reachable; }
  void GetPlayerProfile(std::function<void(const rpc::GetPlayerProfileResp&)> onSuccess, OnFail onFail) override {
    ++fetches;
    if (fetchAnswer) {
      onSuccess(*fetchAnswer);
    } else {
      onFail(std::make_exception_ptr(std::runtime_error("no answer")));
    }
  }
  void UpdatePlayerProfile(const rpc::UpdatePlayerProfileReq& request,
                           std::function<void(const rpc::UpdatePlayerProfileResp&)> onSuccess, OnFail) override {
    updates.push_back(request);
    onSuccess(updateAnswer);
  }
  bool reachable = true;
  int fetches = 0;
  std::optional<rpc::GetPlayerProfileResp> fetchAnswer;
  rpc::UpdatePlayerProfileResp updateAnswer;
  std::vector<rpc::UpdatePlayerProfileReq> updates;
};

// Only the name varies. The country is FR, unlike the NO of the cached profile, so a test can see
// which of the two is in use.
rpc::PlayerProfile ServerProfile(const std::string& name) {
  rpc::PlayerProfile p;
  p.DisplayName = name;
  p.AvatarId = "AvatarsFemale_3";
  p.CountryCode = "FR";
  return p;
}

class PlayerProfileTest : public ::testing::Test {
 protected:
  // The country list mixes both line endings and a line that can't be parsed; neither may spoil
  // the other countries. The title set here is the default name the tests expect.
  PlayerProfileTest() : avatars("France;FR\nNorway;NO\r\nbroken line\n") {
    engine::log::SetConsoleEnabled(false);
    localization.Set("MatchMaker_Title2", "Player");
  }
  // Starts a manager over the current state of the server, preferences and time. Initialize reads
  // the cache and may fetch at once, so a test prepares these before it calls this.
  PlayerProfileManager& Make() {
    manager = std::make_unique<PlayerProfileManager>(&server, prefs, &localization, avatars, "analytics-7",
                                                     [this] { return seconds; });
    manager->Initialize();
    return *manager;
  }
  FakeProfileServer server;
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::InMemoryLocalization localization;
  AvatarSpriteService avatars;
  double seconds = 0.0;
  std::unique_ptr<PlayerProfileManager> manager;
};

TEST_F(PlayerProfileTest, AFirstStartOfflineUsesTheDefaultsAndRetriesEveryThreeSeconds) {
  // Unreachable at the start, so Initialize makes no fetch and the defaults stay in use.
  server.reachable = false;
  PlayerProfileManager& profile = Make();
  EXPECT_EQ(profile.PlayerProfile().UserId, "analytics-7");
  EXPECT_EQ(profile.PlayerProfile().Name, "Player");
  EXPECT_TRUE(profile.IsDefaultName(profile.PlayerProfile().Name));
  EXPECT_EQ(profile.PlayerProfile().AvatarId, "AvatarsGenericMale_0");
  EXPECT_EQ(profile.PlayerProfile().CountryCode, "");
  // An empty country code has no flag of its own and gets the international one.
  EXPECT_EQ(profile.PlayerProfile().Flag, "International");
  EXPECT_TRUE(profile.PlayerProfile().IsPlayer);
  server.reachable = true;
  // The connection is back, but the 3 s since the start aren't over, so the tick must not fetch
  // yet.
  seconds = 2.9;
  profile.Tick();
  EXPECT_EQ(server.fetches, 0);
  seconds = 3.0;
  profile.Tick();
  EXPECT_EQ(server.fetches, 1);  // failed: once more 3 s later
  // The next wait runs from the failed fetch at 3.0, so 5.9 is too early and 6.0 is due.
  seconds = 5.9;
  profile.Tick();
  EXPECT_EQ(server.fetches, 1);
  server.fetchAnswer = rpc::GetPlayerProfileResp{ServerProfile("Ilsa")};
  seconds = 6.0;
  profile.Tick();
  EXPECT_EQ(server.fetches, 2);
  EXPECT_EQ(profile.PlayerProfile().Name, "Ilsa");
  // Far past another 3 s: an answer with a name ends the retries.
  seconds = 20.0;
  profile.Tick();
  EXPECT_EQ(server.fetches, 2);
}

// The empty name rejects the whole answer, not just the name: the flag stays Norway although the
// server said FR. The answer still counts as one, so the single fetch made at the start is the
// last.
TEST_F(PlayerProfileTest, AnEmptyServerNameKeepsTheCachedProfileButEndsTheRetries) {
  prefs.SetString(PlayerProfileManager::CachedUserProfileKey,
                  R"({"UserId":"u-1","Name":"Cached","AvatarId":"AvatarsMale_2","CountryCode":"NO","IsPlayer":true})");
  server.fetchAnswer = rpc::GetPlayerProfileResp{ServerProfile("")};
  PlayerProfileManager& profile = Make();
  EXPECT_EQ(profile.PlayerProfile().Name, "Cached");
  EXPECT_EQ(profile.PlayerProfile().Flag, "Norway");
  EXPECT_TRUE(profile.IsSynced());
  seconds = 10.0;
  profile.Tick();
  EXPECT_EQ(server.fetches, 1);
}

TEST_F(PlayerProfileTest, ARefusedEditChangesNothingAndAnAcceptedOneIsCachedAndAnnounced) {
  // An answer with an empty profile ends the retries and leaves the defaults, so that later
  // changes can only come from the edits.
  server.fetchAnswer = rpc::GetPlayerProfileResp{};
  PlayerProfileManager& profile = Make();
  int updates = 0;
  profile.OnPlayerProfileDataUpdated.Add([&] { ++updates; });
  engine::log::Capture capture;
  server.updateAnswer.Result = rpc::UpdatePlayerProfileResult::INVALID_DISPLAY_NAME;
  // Empty until the callback runs, which tells a refusal from a callback that never came.
  std::optional<bool> ok;
  profile.UpdateUserProfile("", "AvatarsMale_1", "FR", [&](bool r) { ok = r; });
  EXPECT_EQ(ok, false);
  EXPECT_TRUE(capture.Contains("Profile update error: INVALID_DISPLAY_NAME"));
  EXPECT_EQ(profile.PlayerProfile().Name, "Player");

  server.updateAnswer.Result = rpc::UpdatePlayerProfileResult::SUCCESS;
  server.updateAnswer.PlayerProfile_ = ServerProfile("Ilsa");
  profile.UpdateUserProfile("Ilsa", "AvatarsFemale_3", "FR", [&](bool r) { ok = r; });
  EXPECT_EQ(ok, true);
  // The refused edit announced nothing, so this is the accepted one alone.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(profile.PlayerProfile().Name, "Ilsa");
  EXPECT_NE(prefs.GetString(PlayerProfileManager::CachedUserProfileKey).find("\"Name\":\"Ilsa\""), std::string::npos);
  // The edit with the empty name was sent too: the server judges names, not the manager.
  ASSERT_EQ(server.updates.size(), 2u);
  EXPECT_FALSE(server.updates[1].AvatarUrl);

  // Without a connection the edit fails at once, and no third request goes out or waits for later.
  server.reachable = false;
  profile.UpdateUserProfile("Other", "", "", [&](bool r) { ok = r; });
  EXPECT_EQ(ok, false);
  EXPECT_EQ(server.updates.size(), 2u);
}

TEST_F(PlayerProfileTest, AvatarsAndFlagsFallBackToTheFirstGenericAvatarAndInternational) {
  EXPECT_EQ(avatars.GetAvatarSprite("AvatarsFemale_4"), "AvatarsFemale_4");
  // An id that isn't known gets the same avatar as an empty one, so there is a picture to show in
  // both cases.
  EXPECT_EQ(avatars.GetAvatarSprite("Portrait_4"), "AvatarsGenericMale_0");
  EXPECT_EQ(avatars.GetAvatarSprite(""), "AvatarsGenericMale_0");
  EXPECT_EQ(avatars.GetFlagSprite("FR"), "France");
  EXPECT_EQ(avatars.GetFlagSprite("ZZ"), "International");
  // The list is parsed in the constructor, so the capture has to exist before it. The line has
  // three fields where a name and a code are expected; it is logged and doesn't throw.
  engine::log::Capture capture;
  AvatarSpriteService broken("a;b;c\n");
  EXPECT_TRUE(capture.Contains("Couldn't parse Country Name and Country Code: a;b;c"));
}

}  // namespace
}  // namespace online
