/*
 * Runs screens in a real frame loop and UI frame, over services whose state a test can read and
 * change directly. ScreensScene owns all of it: its constructor binds the services, builds the
 * layered frame, installs the screens and initializes the frame, in that order. A test then opens
 * screens through `frame` and moves time on with Step, Frame or Until. The PvP and profile fakes
 * record what the screens send and keep the callback, so the test decides when an answer arrives
 * and what it says.
 */
#pragma once
// A game scene's corner for the PvP screens: a frame loop, a UI frame with popup layers, a
// container holding a match maker, a PvP manager whose feature, attack kind and price a test
// sets, coins, stars, a player profile, and the collection's row of matchmaking decks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collection/matchmaking_decks.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "events/champions_league/i_champions_league_screens.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"
#include "game/economy/i_currency_manager.h"
#include "online/i_player_profile_manager.h"
#include "online/i_server_manager.h"
#include "online/i_true_pvp_manager.h"
#include "online/match_maker.h"
#include "online/player_profile_manager.h"
#include "online/pvp/pvp_fakes.h"
#include "online/pvp_screens.h"
#include "support/fake_economy.h"
#include "support/fake_league.h"
#include "support/layered_ui_frame.h"
#include "support/no_economy_tracking.h"

namespace online::test_support {

// Server PvP as the screens see it: on or off, the attack being played, the price of a direct
// attack, and the attacks started.
class ScreensPvp final : public ITruePvpManager {
 public:
  bool enabled = true;
  std::optional<TruePvpAttackType> attack;
  // The attacked rival's mob card (none: the rival shows no card).
  std::shared_ptr<const game::ICardData> rivalCard;
  int directAttackCost = 1000;
  // User ids in the order of the calls. Nothing in this class clears the list, so a test with
  // several rounds sees the total.
  std::vector<std::string> attacked;

  bool IsFeatureEnabled() const override { return enabled; }
  // Both getters go through PvpAttackData, so the level's view and the screens' view of the attack
  // cannot differ.
  const level::TruePvpGameplayAttackData* GameplayAttackData() const override { return PvpAttackData(); }
  std::vector<level::ChunkLink> GetAttackChunks() override { return {}; }
  void SetStartGameplayAction(std::function<void()> action) override { startGameplay = std::move(action); }
  std::function<void()> startGameplay;
  std::vector<ReceivedAttackData> GetProcessedAttacks() const override { return {}; }
  std::vector<rpc::ZyrPvpReceivedAttack> GetNonProcessedAttacks() const override { return {}; }
  void ProcessAttack(const rpc::ZyrPvpReceivedAttack&) override {}
  void Sync() override {}
  void GetPlayerData(const std::string& userId, std::function<void(std::optional<rpc::ZyrPlayerData>)> done) override {
    asked.push_back(userId);
    // Only the latest callback is kept: a second request replaces one that was not answered.
    playerDataAnswer = std::move(done);
  }
  std::vector<std::string> asked;
  std::function<void(std::optional<rpc::ZyrPlayerData>)> playerDataAnswer;
  // Returns false and records nothing, so `attacked` is filled by the other overload alone.
  bool Attack(const ReceivedAttackData&) override { return false; }
  void Attack(const rpc::ZyrPlayerData& player, TruePvpAttackType) override {
    // A player without data is recorded as an empty id, so the call still counts.
    attacked.push_back(player.PlayerData_ ? player.PlayerData_->UserId : std::string());
  }
  // The data is filled in again on each call, so a change to `attack` or `rivalCard` shows at the
  // next read. Every caller gets a pointer to the same m_Data, which the next call overwrites; it
  // is mutable because this method is const.
  const TruePvpGameplayAttackData* PvpAttackData() const override {
    if (!attack) return nullptr;
    m_Data.AttackType = *attack;
    m_Data.RivalData.UserProfile.Name = "Attacked";
    m_Data.RivalData.GameplayArmoryData.MobCardData = rivalCard;
    return &m_Data;
  }
  void ClearGameplayAttackData() override { attack.reset(); }
  int GetRewardMultiplier(TruePvpAttackType) const override { return 1; }
  // One price for all attack types, read at the time of the call, so a test can change it between
  // opening a screen and pressing its button.
  int GetAttackCost(TruePvpAttackType) const override { return directAttackCost; }
  bool HasNextOpponent() const override { return false; }
  game::StarRankDioramaProgressPlayerProfile PopNextOpponent() override { return {}; }
  game::StarRankDioramaProgressPlayerProfile GenerateOfflineOpponent() override {
    game::StarRankDioramaProgressPlayerProfile rival;
    rival.UserProfile.Name = "Offline";
    return rival;
  }

 private:
  mutable TruePvpGameplayAttackData m_Data;
};

// The local profile, with the edits it was sent; the answer waits for Answer().
class ScreensProfiles final : public IPlayerProfileManager {
 public:
  // The id "me" matches ScreensServer::UserId(), so the profile and the signed-in user are the
  // same player.
  game::UserProfile profile{"me", "Bramble", "AvatarsGenericMale_1", "FR", true, "AvatarsGenericMale_1", "France"};
  struct Edit {
    std::string name, avatarId;
  };
  std::vector<Edit> edits;
  std::function<void(bool)> pending;

  const game::UserProfile& PlayerProfile() const override { return profile; }
  void UpdateUserProfile(const std::string& name, const std::string& avatarId, const std::string&,
                         std::function<void(bool)> done) override {
    // The edit is only noted here; `profile` keeps its old values until Answer(true).
    edits.push_back({name, avatarId});
    pending = std::move(done);
  }
  std::string GetDefaultName() const override { return "Player"; }
  void Answer(bool ok) {
    // The callback is moved out and `pending` cleared before it runs, so an edit sent from inside
    // the callback keeps its own pending answer.
    auto done = std::move(pending);
    pending = nullptr;
    if (ok) {
      // The last edit is applied before the callback, so a screen that reads the profile there
      // sees the new values. Answer(true) needs at least one recorded edit, as back() on an empty
      // vector is undefined.
      profile.Name = edits.back().name;
      profile.AvatarId = edits.back().avatarId;
    }
    if (done) done(ok);
  }
};

// The game server as the screens see it: the local player is signed in as "me".
struct ScreensServer final : IServerManager {
  // The start is reported at once, inside the call, so no test has to wait for a server.
  void StartServer(std::function<void()> onServerStarted) override { onServerStarted(); }
  std::string UserId() const override { return "me"; }
};

using ScreensLeague = ::test_support::FakeLeague;

struct ScreensLeagueScreens final : events::IChampionsLeagueScreens {
  void ShowOverview() override { ++overviews; }
  std::string LeagueIconSmall(std::int32_t leagueId) const override { return "cup_" + std::to_string(leagueId); }
  int overviews = 0;
};

struct ScreensScene {
  ScreensScene() : ui(loop.Scenes()) {
    ui.Attach(loop);
    loop.GetTime().SetFixedDeltaTime(1.0f / 60.0f);
    localization.Set("MatchMaker_Title1", "Searching for an opponent");
    localization.Set("MatchMaker_Title3", "VS");
    localization.Set("MatchMaker_Title4", "LIVE BATTLE");
    // Each card name key is its own translation, so a test can compare a shown card name with
    // CardNameKey().
    for (const auto& card : armory.cards) localization.Set(card->CardNameKey(), card->CardNameKey());
    container.BindInstance<engine::Time>(loop.GetTime());
    container.BindInstance<foundation::ILocalization>(localization);
    container.BindInstance<IMatchMaker>(matchMaker);
    container.BindInstance<ITruePvpManager>(pvp);
    container.BindInstance<game::ICurrencyManager>(coins);
    container.BindInstance<game::IStarsManager>(stars);
    container.BindInstance<foundation::IEconomyTracking>(economyTracking);
    container.BindInstance<IPlayerProfileManager>(profiles);
    container.BindInstance<IServerManager>(server);
    container.BindInstance<collection::IArmoryManager>(armory);
    container.BindInstance<AvatarSpriteService>(avatars);
    container.BindInstance<events::IChampionsLeagueManager>(league);
    container.BindInstance<events::IChampionsLeagueScreens>(leagueScreens);
    container.Bind<collection::IMatchmakingDecksFactory>().FromMethod(
        [](engine::di::Container&) { return std::make_unique<collection::MatchmakingDecksFactory>(nullptr); });
    frame = &::test_support::BuildLayeredFrame(loop, ui, container, {foundation::ELayerId::Screens, foundation::ELayerId::Popups, foundation::ELayerId::Toast});
    container.BindInstance<foundation::UIFrame>(*frame);
    InstallPvpScreens(container);
    frame->Initialize();
  }
  // Every screen found what it requires, as in the game scene.
  ~ScreensScene() {
    // This runs before any member is destroyed, so the container can still be asked. ADD_FAILURE
    // does not return or throw, which makes it usable in a destructor, and it fails a test whose
    // own expectations all passed.
    if (const auto* missing = container.FirstMissingBinding()) ADD_FAILURE() << missing->what();
  }
  void Step(float seconds) {
    // The added half rounds to the nearest frame: 0.1 s gives 6.5, cut to 6. Without it a product
    // just under a whole number would lose a frame.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frame() {
    loop.Frame(1.0f / 60.0f);
    now += 1.0f / 60.0f;
  }
  // Frames until `done` or `limit` seconds; the time it took.
  float Until(const std::function<bool()>& done, float limit = 10.0f) {
    // `done` is tested before the first frame, so a condition that already holds returns 0. A
    // result of at least `limit` means the wait ran out.
    const float start = now;
    while (!done() && now - start < limit) Frame();
    return now - start;
  }

  // The services outlive the scene, as the project's services outlive a game scene.
  foundation::InMemoryLocalization localization;
  MatchMaker matchMaker{nullptr};
  ScreensPvp pvp;
  ::test_support::FakeWallet coins;
  FakeStars stars;
  ::test_support::NoEconomyTracking economyTracking;
  ScreensProfiles profiles;
  ScreensServer server;
  FakeArmory armory;
  AvatarSpriteService avatars;
  ScreensLeague league;
  ScreensLeagueScreens leagueScreens;
  // Members are destroyed in reverse order: container, UI, loop, then the services above. The loop
  // must also stay above `ui`, whose constructor takes loop.Scenes().
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  engine::di::Container container;
  foundation::UIFrame* frame = nullptr;
  float now = 0.0f;
};

}  // namespace online::test_support
