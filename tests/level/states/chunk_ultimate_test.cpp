// The ultimate's sub-state of a played chunk: the HUD's bar in normal play, aiming in slow
// motion, firing, canceling, and a chunk that ends while the ultimate runs.

#include <gtest/gtest.h>

#include <memory>

#include "battle/champions/i_champion_ultimates.h"
#include "battle/champions/i_champions_manager.h"
#include "level/states/chunk_states.h"
#include "level/states/i_round_manager.h"
#include "level/states/i_subphase_manager.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

using test_support::CallLog;
using test_support::RecordingParticipants;
using test_support::RecordingTimeScale;

// Drives a ChunkPlayingState on fakes, without a level. The aim, the HUD, the sub-phases and the
// time scale write to one shared log, so the order of calls across them can be read. The HUD fake
// keeps the callbacks it is given and a test calls them in the player's place; firing passes one
// more callback to the aim, which the test calls to end the ultimate. OnEnter must come before a
// press, because it hands over the press callback. The last test enters whole levels to see which
// champion configuration reaches the participants.
struct Champions final : battle::IChampionsManager {
  bool enabled = true;
  bool ready = true;
  int used = 0;
  battle::GameplayChampionsConfiguration SetupChampionsConfigForMatch(
      const game::Match&, const battle::GameplayMobsConfiguration&) override {
    return {};
  }
  battle::ChampionParameters GetChampionParameters(int, int) const override { return {}; }
  bool AreUltimatesEnabled() const override { return enabled; }
  void OnUltimateUsed() override { ++used; }
  bool IsUltimateReady() const override { return ready; }
  float UltimateProgress() const override { return ready ? 1.0f : 0.0f; }
  const battle::GameplayChampionsConfiguration& CurrentConfig() const override { return config; }
  battle::GameplayChampionsConfiguration config;
};

// Never ends by itself: the callback given on firing is stored, and a test calls it whenever it
// wants the ultimate to finish, even after the chunk has ended.
struct Aim final : battle::IChampionUltimateAim {
  explicit Aim(CallLog& log) : log(log) {}
  void UpdateSelectorPosition(engine::Vector2 p) override {
    log.push_back(fmt::format("aim {} {}", p.x, p.y));
  }
  void TriggerUltimate(std::function<void()> finished) override {
    log.push_back("fire");
    onFinished = std::move(finished);
  }
  void Cancel() override {
    log.push_back("cancel");
    // Cleared nowhere else in this fake, so a false value shows that the aim was canceled and not
    // merely fired.
    alive = false;
  }
  bool IsAlive() const override { return alive; }
  CallLog& log;
  std::function<void()> onFinished;
  bool alive = true;
};

// Serves as both the ultimates service and its own HUD, so one object sees the aim being created
// and the bar changing.
struct Ultimates final : battle::IChampionUltimates, battle::IUltimateHud {
  explicit Ultimates(CallLog& log) : log(log) {}
  std::shared_ptr<battle::IChampionUltimateAim> CreateAim(const std::string& name,
                                                          int level) override {
    log.push_back(fmt::format("create {} level {}", name, level));
    // Kept here as well as returned, so a test can reach the aim after the state has let go of it;
    // the next call replaces it.
    aim = std::make_shared<Aim>(log);
    return aim;
  }
  battle::IUltimateHud* Hud() override { return this; }
  battle::IChampionsManager* ChampionsManager() override { return &champions; }
  void ShowNormalState(bool unlocked, std::function<void()> onTriggered) override {
    log.push_back(fmt::format("bar unlocked={}", unlocked));
    press = std::move(onTriggered);
  }
  void ShowUltimate(std::function<void(engine::Vector2)> dragged, std::function<void()> activated,
                    std::function<void()> canceled) override {
    log.push_back("aiming shown");
    // These callbacks stay set after the selector is hidden, which lets a test send a second
    // release to an ultimate that has already fired.
    drag = std::move(dragged);
    activate = std::move(activated);
    cancel = std::move(canceled);
  }
  void HideUltimateSelector() override { log.push_back("aiming hidden"); }

  CallLog& log;
  Champions champions;
  std::shared_ptr<Aim> aim;
  std::function<void()> press;
  std::function<void(engine::Vector2)> drag;
  std::function<void()> activate;
  std::function<void()> cancel;
};

struct Rounds final : IRoundManager {
  GameplayRoundConfig round;
  // Hands out its own member, so a test can edit the round between two entries without creating a
  // new one.
  GameplayRoundConfig* CurrentRound() override { return &round; }
  void CreateRound() override {}
  void UpdateRoundAfterMatchmaking() override {}
};

struct SubPhases final : ISubphaseManager {
  explicit SubPhases(CallLog& log) : log(log) {}
  void ChangeSubPhase(game::GameSubPhase s) override {
    log.push_back(fmt::format("sub-phase {}", static_cast<int>(s)));
  }
  CallLog& log;
};

class ChunkUltimateTest : public ::testing::Test {
 protected:
  ChunkUltimateTest() {
    engine::log::SetConsoleEnabled(false);
    // The services below carry no ultimates entry; the state reaches this fake through the
    // participants.
    participants.ultimates = &ultimates;
    battle::ChampionParameters& ally = rounds.round.ChampionsConfig.AllyChampionParameters;
    ally.IsGiant = false;
    ally.TemplateLink = "WarlordChampion";
    // Differs from TemplateLink on purpose of the check: the entry "create WarlordUltimate level
    // 7" shows that the aim is made from this name and the ally's level.
    ally.UltimateTemplate = "WarlordUltimate";
    ally.Level = 7;
    ally.HasUltimate = true;
    LevelStatesServices services;
    services.Participants = &participants;
    services.Rounds = &rounds;
    services.TimeScale = &timeScale;
    state = std::make_unique<ChunkPlayingState>(services);
    state->SetDependencies(subPhases, data);
    // The transitions do nothing, so the state stays where it is and the ultimate can be watched
    // alone.
    state->SetTransitions([] {}, [] {}, [] {});
  }

  bool Logged(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
  }
  bool InUltimate() const {
    // The cast turns the ultimate state's address into that of its IState base, the type the
    // current inner state is held as, so the two pointers can be compared.
    return state->CurrentInnerState() ==
           static_cast<const foundation::IState*>(&state->UltimateState());
  }

  // Declared first because the fakes below bind a reference to it, while the state comes last so
  // that it is destroyed before the things it points to.
  CallLog log;
  RecordingParticipants participants{log};
  Ultimates ultimates{log};
  Rounds rounds;
  RecordingTimeScale timeScale{log};
  SubPhases subPhases{log};
  GamePlayData data;
  std::unique_ptr<ChunkPlayingState> state;
};

TEST_F(ChunkUltimateTest, TheBarShowsOnlyForAnUnlockedUltimate) {
  struct Case {
    bool enabled;
    bool hasUltimate;
    bool unlocked;
  };
  // Both conditions are needed: ultimates enabled and an ally that has one. Either one alone gives
  // unlocked=false.
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    // Without this an entry left by an earlier case could satisfy the check of a later one.
    log.clear();
    ultimates.champions.enabled = c.enabled;
    rounds.round.ChampionsConfig.AllyChampionParameters.HasUltimate = c.hasUltimate;
    state->OnEnter();
    EXPECT_TRUE(Logged(fmt::format("bar unlocked={}", c.unlocked)));
    state->OnExit();
  }
}

TEST_F(ChunkUltimateTest, AimFireAndBackToNormalPlay) {
  state->OnEnter();
  // Calling an empty std::function throws, so the test stops here if the bar was never given a
  // callback.
  ASSERT_TRUE(ultimates.press);
  // With the bar's own entries gone, log[0] is the first thing the press causes.
  log.clear();
  ultimates.press();
  EXPECT_TRUE(InUltimate());
  EXPECT_EQ(log[0], fmt::format("sub-phase {}", static_cast<int>(game::GameSubPhase::ULTIMATE)));
  EXPECT_TRUE(Logged("time scale 0.025 over 0.2"));
  EXPECT_TRUE(Logged("create WarlordUltimate level 7"));
  ASSERT_TRUE(ultimates.activate);
  ultimates.drag({100.0f, 200.0f});
  ultimates.activate();
  EXPECT_TRUE(Logged("aim 100 200"));
  EXPECT_TRUE(Logged("fire"));
  EXPECT_EQ(ultimates.champions.used, 1);
  // Normal time comes back as the last step of firing, not when the ultimate reports its end.
  EXPECT_EQ(log.back(), "time scale 1 over 0.2");
  EXPECT_TRUE(InUltimate());  // until the ultimate reports its end
  ultimates.activate();       // a second release fires nothing
  EXPECT_EQ(ultimates.champions.used, 1);
  ultimates.aim->onFinished();
  EXPECT_FALSE(InUltimate());
  EXPECT_TRUE(Logged("bar unlocked=true"));
}

TEST_F(ChunkUltimateTest, CancelKeepsTheProgressAndNormalTime) {
  state->OnEnter();
  ultimates.press();
  log.clear();
  // Canceling returns to normal play at once, with no end to wait for, and the use counter stays
  // at 0 because nothing was fired.
  ultimates.cancel();
  EXPECT_FALSE(InUltimate());
  EXPECT_TRUE(Logged("cancel"));
  EXPECT_TRUE(Logged("time scale 1 over 0.2"));
  EXPECT_EQ(ultimates.champions.used, 0);
}

TEST_F(ChunkUltimateTest, AChunkEndingDuringTheUltimateIgnoresItsLateEnd) {
  state->OnEnter();
  ultimates.press();
  ultimates.activate();
  // This copy keeps the aim and its stored callback alive after the state has left.
  std::shared_ptr<Aim> running = ultimates.aim;
  state->OnExit();
  EXPECT_FALSE(InUltimate());
  EXPECT_EQ(state->CurrentInnerState(), nullptr);
  log.clear();
  // The callback outlives the chunk, so it has to be harmless by then: an empty log means no bar
  // was shown and no time scale was set.
  running->onFinished();  // the ultimate ends after the chunk
  EXPECT_TRUE(log.empty());

  state->OnEnter();  // aiming when the chunk ends: the aim is destroyed
  ultimates.press();
  // This time the ultimate was never fired. The log was cleared before re-entry, so the "cancel"
  // found below comes from this exit or the steps just before it.
  state->OnExit();
  EXPECT_TRUE(Logged("cancel"));
  EXPECT_FALSE(ultimates.aim->alive);
}

class ChampionsSetUpTest : public test_support::StatesFixture {};

TEST_F(ChampionsSetUpTest, TheRoundsChampionIsAppliedWithTheMobs) {
  // Without a champions manager the ally mob's giant takes the champion's place.
  MakeState({"Plain"}).OnEnter();
  ASSERT_EQ(participants.champions.size(), 1u);
  EXPECT_TRUE(participants.champions[0].AllyChampionParameters.IsGiant);
  EXPECT_EQ(participants.champions[0].AllyChampionParameters.GiantParameters.Health, 100);
  state->OnExit();

  Champions champions;
  champions.config.AllyChampionParameters.IsGiant = false;
  champions.config.AllyChampionParameters.TemplateLink = "WarlordChampion";
  // Unlike the Champions fake, whose set-up returns an empty configuration, this one returns the
  // configuration it holds, so its template can be recognised in what the participants receive.
  struct Manager final : battle::IChampionsManager {
    explicit Manager(const battle::GameplayChampionsConfiguration& c) : config(c) {}
    battle::GameplayChampionsConfiguration SetupChampionsConfigForMatch(
        const game::Match&, const battle::GameplayMobsConfiguration&) override {
      return config;
    }
    battle::ChampionParameters GetChampionParameters(int, int) const override { return {}; }
    bool AreUltimatesEnabled() const override { return false; }
    void OnUltimateUsed() override {}
    bool IsUltimateReady() const override { return false; }
    float UltimateProgress() const override { return 0.0f; }
    const battle::GameplayChampionsConfiguration& CurrentConfig() const override { return config; }
    battle::GameplayChampionsConfiguration config;
  } manager(champions.config);
  // Bound before the second level is made; the first was made without a manager and is the case to
  // compare with.
  container.BindInstance<battle::IChampionsManager>(manager);
  // Drops the first level's entry so that the size of 1 below counts the second level only.
  participants.champions.clear();
  MakeState({"Plain"}).OnEnter();
  ASSERT_EQ(participants.champions.size(), 1u);
  EXPECT_EQ(participants.champions[0].AllyChampionParameters.TemplateLink, "WarlordChampion");
  state->OnExit();
}

}  // namespace
}  // namespace level
