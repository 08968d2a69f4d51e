#pragma once
// A game scene for the level states: the real level generator, dispatcher, transporter and
// frame loop, with recording stand-ins for the parties of a chunk, the screens, the rewards,
// the analytics, the time scale and the match maker. Everything they are asked to do goes into
// one call log, in order, so that tests can read the sequence a level went through.

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "collection/i_armory_manager.h"
#include "devtools/i_cheats_manager.h"
#include "foundation/adverts/i_advertising.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/gameplay_state.h"
#include "level/i_flow_difficulty.h"
#include "level/i_level_manager.h"
#include "level/level_datas.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/end_states.h"
#include "level/states/gameplay_playing_state.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_gameplay_tracking.h"
#include "level/states/i_level_rewards.h"
#include "level/states/i_level_screens.h"
#include "level/transit/i_time_scale_manager.h"
#include "level/transit/player_transporter.h"
#include "online/i_match_maker.h"
#include "tests/level/generation/generation_fixture.h"

namespace level::test_support {

using CallLog = std::vector<std::string>;

// The flags are written by fmt as words, so a test looks for entries such as "input true" or
// "center false".
struct RecordingParticipants : IChunkParticipants {
  explicit RecordingParticipants(CallLog& log) : log(log) {}
  void SetPlayerCrowdMode(PlayerCrowdMode mode) override {
    // The mode is logged as its number, so expected entries depend on the order of the
    // PlayerCrowdMode values.
    log.push_back(fmt::format("crowd mode {}", static_cast<int>(mode)));
  }
  void ClearPlayerUnits() override { log.push_back("clear units"); }
  void SetCarrierCenter(bool center) override { log.push_back(fmt::format("center {}", center)); }
  void ReInitializeCarrier() override { log.push_back("reinit carrier"); }
  void SetPlayerInput(bool enabled) override { log.push_back(fmt::format("input {}", enabled)); }
  void SetFreezeShot(bool freeze) override { log.push_back(fmt::format("freeze shot {}", freeze)); }
  void SetDeathTheatrics(bool enabled) override {
    log.push_back(fmt::format("death theatrics {}", enabled));
  }
  void SetUpMobs(const battle::GameplayMobsConfiguration& mobs) override {
    // The player's health comes before the slash and the rival's after it: 100 and 90 when the
    // configuration comes from FakeMobs.
    log.push_back(fmt::format("set up mobs {}/{}", mobs.AllyMobParameters.Health,
                              mobs.EnemyMobParameters.Health));
  }
  // Kept apart from the call log: the champions come with the mobs in every level.
  void SetUpChampions(const battle::GameplayChampionsConfiguration& c) override {
    champions.push_back(c);
  }
  // Null unless a test sets the field, which stands for a level without champion ultimates.
  battle::IChampionUltimates* Ultimates() override { return ultimates; }
  // Kept apart from the call log: every chunk selects one.
  void SelectUnitSpeedConfiguration(const std::string& name) override {
    speedConfigs.push_back(name);
  }
  void InitializeOpponents() override { log.push_back("init opponents"); }
  void DeInitializeOpponents() override { log.push_back("deinit opponents"); }
  void ActivateOpponents(const OpponentUnitMultipliers&, std::function<void()> onDefeatedAll,
                         bool lastOpponentShouldStay) override {
    // The callback is only stored, so the fight lasts until the test calls TouchAndDefeatAll. The
    // multipliers are dropped and anyActive does not change: a test that needs active opponents
    // sets that field itself.
    log.push_back(fmt::format("activate opponents stay={}", lastOpponentShouldStay));
    defeatedAll = std::move(onDefeatedAll);
  }
  void DisableOpponents() override { log.push_back("disable opponents"); }
  bool AnyOpponentActive() const override { return anyActive; }

  // The player touches, then every opponent of the chunk falls.
  void TouchAndDefeatAll() {
    // The touch goes first, so if a handler activates the opponents in response, their callback is
    // already stored when the next line looks for it. With no activation at all the touch is still
    // raised and nothing falls. The callback is not cleared afterwards, so a second call reports
    // the defeat again.
    OnInputDown.Invoke();
    if (defeatedAll) defeatedAll();
  }

  CallLog& log;
  std::function<void()> defeatedAll;
  bool anyActive = false;
  battle::IChampionUltimates* ultimates = nullptr;
  std::vector<battle::GameplayChampionsConfiguration> champions;
  std::vector<std::string> speedConfigs;
};

// Every match: the player's units have 100 health, the rival's 90.
struct FakeMobs : battle::IMobsManager {
  // Returns what the last SetupMobConfigForMatch left behind, or a default configuration before
  // the first one.
  const battle::GameplayMobsConfiguration& CurrentConfigurations() const override {
    return current;
  }
  // The level is passed through but does not change the health, so levels 1 and 10 both give 100.
  battle::MobParameters GetMobParameters(int, int level) const override {
    battle::MobParameters p;
    p.Level = level;
    p.Health = 100;
    return p;
  }
  // The match is ignored. Both sides start from the same parameters and only the rival's health is
  // lowered, so a test that sees the two sides swapped can tell.
  battle::GameplayMobsConfiguration SetupMobConfigForMatch(const game::Match&) override {
    current.AllyMobParameters = GetMobParameters(0, 1);
    current.EnemyMobParameters = GetMobParameters(0, 1);
    current.EnemyMobParameters.Health = 90;
    return current;
  }
  battle::GameplayMobsConfiguration current;
};

// The test plays the user: opening a screen stores its callback, and calling home, failureContinue
// or sequenceEnds acts as the button or the end of the sequence. Opening the same screen again
// replaces the stored callback.
struct RecordingScreens : ILevelScreens {
  explicit RecordingScreens(CallLog& log) : log(log) {}
  void OpenGameScreen(std::function<void()> onHome) override {
    log.push_back("open game screen");
    home = std::move(onHome);
  }
  void CloseGameScreen() override { log.push_back("close game screen"); }
  void OpenPowerUpsSelector() override { log.push_back("open power-ups"); }
  bool ActivatePowerUpsButtons() override { return false; }
  void ClosePowerUpsSelector() override {}
  void OpenFailureScreen(std::function<void()> onContinue) override {
    log.push_back("open failure screen");
    failureContinue = std::move(onContinue);
  }
  void OpenEndLevelSequenceScreen(bool baseProtected, std::function<void()> onEnds) override {
    log.push_back(fmt::format("open end sequence protected={}", baseProtected));
    sequenceEnds = std::move(onEnds);
  }
  void HideEndLevelSequenceScreen(std::function<void()> onHidden) override {
    log.push_back("hide end sequence");
    // Hiding finishes inside the call, so whatever follows the hidden screen is logged right after
    // this entry without a frame being run.
    if (onHidden) onHidden();
  }
  void OpenSuccessScreen(LevelResultScreenProperties properties) override {
    // The coins are read before the properties are moved away on the next line. The success and
    // lose screens share the result field, so it holds the properties of whichever opened last.
    log.push_back(fmt::format("open success screen coins={}", properties.CoinsReward));
    result = std::move(properties);
  }
  void OpenLoseScreen(LevelResultScreenProperties properties) override {
    log.push_back(fmt::format("open lose screen coins={}", properties.CoinsReward));
    result = std::move(properties);
  }

  CallLog& log;
  std::function<void()> home;
  std::function<void()> failureContinue;
  std::function<void()> sequenceEnds;
  LevelResultScreenProperties result;
};

// Coins are added without a log entry and are read from the earned field. Committing and resetting
// only leave an entry: earned keeps its total, so after adding 10, a reset and adding 5 it is 15.
struct RecordingRewards : ILevelRewards {
  explicit RecordingRewards(CallLog& log) : log(log) {}
  void AddCoins(int coins) override { earned += coins; }
  void AddCoinsWithFeedback(int coins) override { earned += coins; }
  int EarnedCoins() const override { return earned; }
  float GetRewardMultiplier(int) const override { return 1.0f; }
  void GiveMinigameReward(float multiplier) override {
    log.push_back(fmt::format("minigame reward x{}", multiplier));
  }
  void OnLevelEnd(bool isBonusLevel) override {
    log.push_back(fmt::format("rewards level end bonus={}", isBonusLevel));
  }
  void CommitRewards() override { log.push_back("commit rewards"); }
  void CommitDeadEnemies(int kills) override { log.push_back(fmt::format("commit kills {}", kills)); }
  void ResetRewards() override { log.push_back("reset rewards"); }
  CallLog& log;
  int earned = 0;
};

// The bar stays still: progress is 0 and UpdateProgress answers false whatever it is given. The
// rewards list is empty unless a test fills it, and InitRewards logs the mode without adding to
// it.
struct RecordingCollector : IEndLevelSequenceRewardsCollector {
  explicit RecordingCollector(CallLog& log) : log(log) {}
  bool CanCollectRewardsFromLevel() const override { return true; }
  float Progress() const override { return 0.0f; }
  const std::vector<CollectableReward>& Rewards() const override { return rewards; }
  void InitRewards(ERewardMode mode) override {
    log.push_back(fmt::format("init bar rewards {}", ToString(mode)));
  }
  void DeInitRewards() override { log.push_back("deinit bar rewards"); }
  void AddRewardProvider(IEndLevelSequenceRewardProvider&) override {}
  void RemoveRewardProvider(IEndLevelSequenceRewardProvider&) override {}
  bool UpdateProgress(int) override { return false; }
  CallLog& log;
  std::vector<CollectableReward> rewards;
};

// Interstitials go to their own list: most tests leave a level without caring for them.
struct RecordingAdverts : foundation::IAdvertising {
  bool IsRewardedVideoAvailable() const override { return false; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> onFinished) override {
    // The refusal comes at once, so a caller waiting for the video goes on in the same call and
    // gets no reward.
    if (onFinished) onFinished(false);
  }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string& placement) override {
    // The placement is recorded although IsInterstitialAvailable answers false, so tests see the
    // request itself and not whether an advert could have played.
    interstitials.push_back(placement);
  }
  std::vector<std::string> interstitials;
};

// Chunk starts and finishes leave no entry, and OnGameStart keeps only the chunk count, so tests
// cannot check the mode or the text through this log.
struct RecordingTracking : IGameplayTracking {
  explicit RecordingTracking(CallLog& log) : log(log) {}
  void LevelStart(const std::string& text) override { log.push_back("level start " + text); }
  void LevelComplete(int score, const std::string& text) override {
    log.push_back(fmt::format("level complete {} {}", score, text));
  }
  void LevelFailed(int score, const std::string& text) override {
    log.push_back(fmt::format("level failed {} {}", score, text));
  }
  void OnGameStart(const std::string&, std::optional<game::GameMode>, int chunks) override {
    log.push_back(fmt::format("game start {} chunks", chunks));
  }
  void OnGameFinished(EndGameReason reason, int score, bool rewarded) override {
    log.push_back(fmt::format("game finished {} {} rewarded={}", ToString(reason), score, rewarded));
  }
  void OnChunkStarted() override {}
  void OnChunkFinished() override {}
  CallLog& log;
};

struct RecordingTimeScale : ITimeScaleManager {
  explicit RecordingTimeScale(CallLog& log) : log(log) {}
  // The change is over within the call, whatever the duration, which only appears in the entry.
  // The entry is written before the callback runs, so anything the callback logs comes after it.
  void AnimateToTimeScale(float scale, float duration, std::function<void()> done) override {
    log.push_back(fmt::format("time scale {} over {}", scale, duration));
    if (done) done();
  }
  CallLog& log;
};

struct RecordingMatchMaker : online::IMatchMaker {
  explicit RecordingMatchMaker(CallLog& log) : log(log) {}
  // The match is one member that each call overwrites, so a reference from an earlier call shows
  // the newest mode and rivals. The rivals are default entries; only their number means something.
  const game::Match& CreateMatch(game::GameMode mode, int rivals) override {
    log.push_back(fmt::format("match {} rivals", rivals));
    match.GameMode = mode;
    match.Rivals.assign(static_cast<std::size_t>(rivals), {});
    return match;
  }
  const game::Match& CurrentMatch() const override { return match; }
  CallLog& log;
  game::Match match;
};

struct RecordingProgression : game::IProgressionManager {
  explicit RecordingProgression(CallLog& log) : log(log) {}
  int Level() const override { return level; }
  int ProgressionIndex() const override { return level; }
  int BonusLevel() const override { return bonusLevel; }
  int ExoticLevel() const override { return 0; }
  bool IsFTUE() const override { return ftue; }
  int ChargeSpeedPercentageLevel() const override { return 0; }
  // Each call is logged, but only a normal level that asks for the increase moves the number: from
  // 3, bonus=false normal=true gives 4, while bonus=true normal=true leaves 3. ProgressionIndex
  // follows the same field.
  void IncreaseLevel(bool isBonusLevel, bool increaseNormal) override {
    log.push_back(fmt::format("increase level bonus={} normal={}", isBonusLevel, increaseNormal));
    if (increaseNormal && !isBonusLevel) ++level;
  }
  CallLog& log;
  int level = 3;
  int bonusLevel = 0;
  bool ftue = false;
};

// The multiplier stays at 1.5 whatever the results, so values scaled by it can be told from
// unscaled ones. Consecutive wins are not kept.
struct RecordingFlowDifficulty : IFlowDifficulty {
  explicit RecordingFlowDifficulty(CallLog& log) : log(log) {}
  int ConsecutiveWins() const override { return 0; }
  void SetConsecutiveWins(int) override {}
  void OnLevelEnded(int levelIndex, bool isSuccess, bool isBonusLevel) override {
    log.push_back(fmt::format("flow level {} success={} bonus={}", levelIndex, isSuccess, isBonusLevel));
  }
  float GetMultiplier() const override { return 1.5f; }
  void RemoveFlowDifficultyAmount(float) override {}
  int CHEAT_ConsecutiveWins() const override { return 0; }
  void SetCHEAT_ConsecutiveWins(int) override {}
  CallLog& log;
};

// Returns a copy of config, so a test has to fill it before the level is created; later edits do
// not reach a configuration already handed out. The level data given to SetLevelDatas is dropped.
struct FakeLevelManager : ILevelManager {
  void SetLevelDatas(LevelDatas) override {}
  ProgressionSequenceMode GetSequenceMode() const override { return mode; }
  GameplayLevelConfig CreateLevelConfig() override { return config; }
  ProgressionSequenceMode mode = ProgressionSequenceMode::Linear;
  GameplayLevelConfig config;
};

// The flag starts raised, so a test can see it go down. Only the reset is logged;
// SetBonusLevelFlag changes the flag without an entry.
struct FakeBonusLevels : IBonusLevelManager {
  explicit FakeBonusLevels(CallLog& log) : log(log) {}
  bool BonusLevelFlag() const override { return flag; }
  void SetBonusLevelFlag(bool value) override { flag = value; }
  int BonusLevelDuration() const override { return duration; }
  std::vector<ChunkLink> GetBonusLevelDesignChunks() override { return {}; }
  void ResetBonusLevelFlag() override {
    log.push_back("reset bonus flag");
    flag = false;
  }
  CallLog& log;
  bool flag = true;
  int duration = 3;
};

// Shortcuts by key; the last added action of each key runs on Press.
struct RecordingCheats : devtools::ICheatsManager {
  void Init(engine::di::Container&) override {}
  // The ids count up from 1, and a second action on a key takes the place of the first.
  ShortcutId AddShortcut(int key, Action action) override {
    shortcuts[key] = std::move(action);
    return ++lastId;
  }
  // The id is not looked at: whichever action the key holds is dropped.
  void RemoveShortcut(int key, ShortcutId) override { shortcuts.erase(key); }
  void AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer>) override {}
  void RemoveSrDebugOption(const engine::debug::OptionContainer*) override {}
  // Key combinations are not kept. The 0 returned here is never the id of a single-key shortcut,
  // since those start at 1.
  ShortcutId AddShortcut(std::vector<int>, Action) override { return 0; }
  void DoShortcut(const std::vector<int>&) override {}
  bool Press(int key) {
    auto it = shortcuts.find(key);
    if (it == shortcuts.end()) return false;
    // A copy is run, because an action may remove or replace the shortcut of its own key, which
    // would destroy the stored function while it is running.
    Action action = it->second;
    action();
    return true;
  }
  std::map<int, Action> shortcuts;
  int lastId = 0;
};

class StatesFixture : public GenerationFixture {
 protected:
  StatesFixture() {
    container.BindInstance<game::IGameEventsDispatcher>(dispatcher);
    // Rebind puts this progression in place of an existing binding of the interface instead of
    // adding a second one, so the level a test sets here is the one that is resolved.
    container.Rebind<game::IProgressionManager>().FromInstance(stateProgression);
    container.BindInstance<ILevelManager>(levelManager);
    container.BindInstance<IBonusLevelManager>(bonusLevels);
    container.BindInstance<IFlowDifficulty>(flow);
    container.BindInstance<ILevelRewards>(rewards);
    container.BindInstance<IGameplayTracking>(tracking);
    container.BindInstance<IChunkParticipants>(participants);
    container.BindInstance<ILevelScreens>(screens);
    container.BindInstance<IEndLevelSequenceRewardsCollector>(collector);
    container.BindInstance<foundation::IAdvertising>(adverts);
    container.BindInstance<ITimeScaleManager>(timeScale);
    container.BindInstance<online::IMatchMaker>(matchMaker);
    // The loop's own scheduler is bound, so tasks the state starts move on only when the test runs
    // frames.
    container.BindInstance<engine::TaskScheduler>(loop.Tasks());
    container.BindInstance<devtools::ICheatsManager>(cheats);
    container.BindInstance<battle::IMobsManager>(mobs);
    // Phases go both to the log, as numbers, and to their own list. Sub-phases go only to a list,
    // so they never show up between two log entries.
    dispatcher.OnGamePhaseChanged.Add([this](game::GamePhase p) {
      log.push_back(fmt::format("phase {}", static_cast<int>(p)));
      phases.push_back(p);
    });
    dispatcher.OnGameSubPhaseChanged.Add([this](game::GameSubPhase s) { subPhases.push_back(s); });
    // Two more chunks for tests to name in MakeState, told apart by the string each one carries.
    assets["Bonus"] = TestChunk(nlohmann::json::array({"BONUS_CHUNK"}));
    assets["Multi"] = TestChunk(nlohmann::json::array({"MULTI_FACTION_CHUNK"}));
  }

  // The scene's generator and the transporter that carries the cannon, then the state the
  // game flow makes, whose way home is recorded.
  GameplayState& MakeState(std::vector<std::string> chunks, bool bonus = false) {
    // The level's configuration is filled and the generator made first, since the transporter is
    // then handed to that generator. The state comes last, when the scene it will play in is
    // complete.
    LevelGenerator& generator = MakeLevel(std::move(chunks), bonus);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Transporter");
    PlayerTransporter& transporter = go.AddComponent<PlayerTransporter>();
    PlayerTransporterSettings fast;
    fast.m_MoveSpeed = 20.0f;
    transporter.SetSettings(fast);
    // The first argument is null because this scene has only a transporter to offer.
    generator.SetPlayers(nullptr, &transporter);
    return MakeGameplayState();
  }

  // The level's chunks and the scene's generator, before the player's side is made.
  LevelGenerator& MakeLevel(std::vector<std::string> chunks, bool bonus = false) {
    // The names are appended, so a second call in the same test lengthens the level: "Plain" and
    // then "Bonus" gives both chunks in that order. The bonus flag, in contrast, is that of the
    // last call.
    for (const std::string& name : chunks) levelManager.config.LevelChunks.push_back({name});
    levelManager.config.IsBonusLevel = bonus;
    return MakeGenerator();
  }

  GameplayState& MakeGameplayState() {
    // A second call destroys the previous state, so references returned earlier must not be used
    // after it.
    state = std::make_unique<GameplayState>(container);
    state->SetTransitions([this] { log.push_back("gameplay finished"); });
    return *state;
  }

  void RunSeconds(float seconds) {
    // The division is cut to a whole number and one frame is added, so rounding cannot leave the
    // run short: a quotient of 59.99 gives 60 frames, and 0 seconds still runs one.
    loop.RunFrames(static_cast<std::int64_t>(seconds / kDt) + 1, kDt);
  }

  // The whole entry has to match, values included: "input true" is found, "input" alone is not.
  bool Logged(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
  }
  // Index of the first entry, or -1.
  int IndexOf(const std::string& entry) const {
    // Comparing two indices gives the order of two calls. A missing entry gives -1, which is below
    // every real index, so a test of order also has to make sure that the earlier entry exists.
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
  }

  // Declared before the recorders, which keep a reference to it: members are built in this order
  // and destroyed in reverse, so the log outlives everything that writes to it.
  CallLog log;
  std::vector<game::GamePhase> phases;
  std::vector<game::GameSubPhase> subPhases;
  game::GameEventsDispatcher dispatcher;
  RecordingProgression stateProgression{log};
  FakeLevelManager levelManager;
  FakeBonusLevels bonusLevels{log};
  RecordingFlowDifficulty flow{log};
  RecordingRewards rewards{log};
  RecordingTracking tracking{log};
  RecordingParticipants participants{log};
  RecordingScreens screens{log};
  RecordingCollector collector{log};
  RecordingAdverts adverts;
  RecordingTimeScale timeScale{log};
  RecordingMatchMaker matchMaker{log};
  RecordingCheats cheats;
  FakeMobs mobs;
  std::unique_ptr<GameplayState> state;
};

}  // namespace level::test_support
