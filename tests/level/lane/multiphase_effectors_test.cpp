/*
 * Plays phased lane elements through a whole chunk and checks what changes and when. Each test
 * builds a level design object with its phases under it, gives it to a LevelChunk and sends the
 * chunk's start and completion through the dispatcher, while the frame loop supplies the time. The
 * order matters: load and inject while the root is inactive, activate it, set the design chunk,
 * run one frame, then send the start. Recorders note the warnings, activations, shots and clears,
 * and their times are measured from the start event.
 */
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_templates.h"
#include "level/lane/multiphase_effectors.h"
#include "level/visual/visual_feedback_group.h"

namespace level {
namespace {

// Keeps just the changes that arrive with a reaction. The first layout sets the active state
// without calling ChangeActiveState, so an empty list beside a correct IsActive means the state
// was set silently.
struct RecordingEffector : Effector {
  std::vector<bool> changes;
  void ChangeActiveState(bool a) override { changes.push_back(a); }
};

TEST(MultiphaseEffectorsTest, WarningsAndActivationsComeAtTheirTimes) {
  game::GameEventsDispatcher dispatcher;
  engine::di::Container container;
  container.BindInstance<game::IGameEventsDispatcher>(dispatcher);
  engine::FrameLoop loop;
  // This source finds no template by any name; the design chunk is handed over directly with
  // SetLDChunk instead.
  LevelTemplates templates{[](const std::string&) { return std::nullopt; }};

  engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
  root.SetActive(false);
  auto& ld = root.AddComponent<LevelDesignChunk>();
  engine::GameObject& phases = root.CreateChild("Phases");
  std::vector<RecordingEffector*> effectors;
  // The three phases use the same child names, Wall and Lift, so each phase has to find its own
  // children and not those of a neighbour.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& phase = phases.CreateChild("P" + std::to_string(i));
    effectors.push_back(&phase.CreateChild("Wall").AddComponent<RecordingEffector>());
    phase.CreateChild("Lift").GetTransform().SetLocalPosition({0, 0, 0});
    // The two heights are the lowered and the raised position: a lift rests at -1 while its phase
    // is off and at 0.5 once it is on.
    nlohmann::json fields = {{"m_PhaseTime", 5.0}, {"m_Effectors", {"Wall"}},
                             {"m_Transforms", {"Lift"}}, {"m_MinMaxYPos", {-1.0, 0.5}},
                             {"m_AnimTime", 0.2}};
    // Phase 1 alone has a warning group, so one warning is expected although two phases become
    // active.
    if (i == 1) {
      phase.CreateChild("Warning").AddComponent<VisualFeedbackGroup>();
      fields["m_PreActiveFeedbackGroup"] = "Warning";
    }
    phase.AddComponent<PhaseController>().Load(fields);
  }
  auto& multi = phases.AddComponent<MultiphaseEffectors>();
  multi.Load({{"m_Phases", {"P0", "P1", "P2"}}, {"m_CurrentPhaseID", 0}});
  container.InjectGameObject(root);
  root.SetActive(true);

  // Laid out at creation without the reactions: phase 0 up, the others down.
  EXPECT_TRUE(effectors[0]->IsActive());
  EXPECT_FALSE(effectors[1]->IsActive());
  EXPECT_TRUE(effectors[1]->changes.empty());
  EXPECT_FLOAT_EQ(phases.GetTransform().Find("P1/Lift")->LocalPosition().y, -1.0f);

  LevelChunk chunk(container, templates);
  chunk.SetLDChunk(&ld);
  loop.Frame(0.02f);  // the loop subscribes when it starts
  std::vector<std::pair<int, double>> warnings, activations;
  multi.OnPhaseWarning.Add([&](int p) { warnings.push_back({p, loop.GetTime().TimeSinceStart()}); });
  multi.OnPhaseActivated.Add(
      [&](int p) { activations.push_back({p, loop.GetTime().TimeSinceStart()}); });
  const double start = loop.GetTime().TimeSinceStart();
  dispatcher.TriggerOnStartChunk(&chunk);
  // Long enough for the changes at 5 s and 10 s but short of a third at 15 s, so exactly two
  // activations are expected.
  for (int i = 0; i < 560; ++i) loop.Frame(0.02f);  // 11.2 s

  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].first, 1);
  // The warning leads its phase by 2 s: phase 1 is due at 5 s and warns at 3 s.
  EXPECT_NEAR(warnings[0].second - start, 3.0, 0.05);
  // Phase 0 is missing from the list because it was already current when the object was laid out;
  // the events tell of changes after that.
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].first, 1);
  EXPECT_NEAR(activations[0].second - start, 5.0, 0.05);
  EXPECT_EQ(activations[1].first, 2);
  EXPECT_NEAR(activations[1].second - start, 10.0, 0.1);
  // On at 5 s when phase 1 begins, off at 10 s when phase 2 takes over.
  EXPECT_EQ(effectors[1]->changes, (std::vector<bool>{true, false}));
  // Phase 2 began at about 10 s and its move takes 0.2 s, so by 11.2 s the lift has reached its
  // upper height.
  EXPECT_FLOAT_EQ(phases.GetTransform().Find("P2/Lift")->LocalPosition().y, 0.5f);
  dispatcher.TriggerOnCompletedChunk(&chunk);
  EXPECT_FALSE(multi.IsLoopRunning());
  // The design chunk lives in the loop's scene, so the chunk lets go of it before the locals are
  // destroyed.
  chunk.SetLDChunk(nullptr);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

// An empty phase list is reported on waking. The start event and a second of frames must then pass
// without moving the current phase from 0.
TEST(MultiphaseEffectorsTest, WithoutPhasesItIsRefusedAndItsChunkStillPlays) {
  game::GameEventsDispatcher dispatcher;
  engine::di::Container container;
  container.BindInstance<game::IGameEventsDispatcher>(dispatcher);
  engine::FrameLoop loop;
  LevelTemplates templates{[](const std::string&) { return std::nullopt; }};
  engine::log::Capture log;
  engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
  root.SetActive(false);
  auto& ld = root.AddComponent<LevelDesignChunk>();
  auto& multi = root.CreateChild("Phases").AddComponent<MultiphaseEffectors>();
  multi.Load({{"m_Phases", nlohmann::json::array()}});
  container.InjectGameObject(root);
  root.SetActive(true);
  EXPECT_TRUE(log.Contains("no phases; nothing changes"));
  LevelChunk chunk(container, templates);
  chunk.SetLDChunk(&ld);
  loop.Frame(0.02f);
  dispatcher.TriggerOnStartChunk(&chunk);
  for (int i = 0; i < 10; ++i) loop.Frame(0.1f);
  EXPECT_EQ(multi.CurrentPhase(), 0);
  chunk.SetLDChunk(nullptr);
}

}  // namespace
}  // namespace level

#include "battle/opponents/i_opponent_brain.h"
#include "battle/opponents/i_opponent_controller.h"

namespace level {
namespace {

// Stamps each call with the loop's time. The time pointer is read without a check, so it must be
// set before the first shot or clear. The shot count is enough to tell the waves apart, as they
// have 2 and 3.
struct RecordingBrain : battle::IOpponentBrain {
  std::vector<std::pair<int, double>> shots;  // {m_ShotsNumber, time}
  std::vector<double> clears;
  const engine::Time* time = nullptr;
  void ForceShoot(const battle::UnitWaveData& wave) override {
    shots.push_back({wave.m_ShotsNumber, time->TimeSinceStart()});
  }
  void Clear() override { clears.push_back(time->TimeSinceStart()); }
};

struct FakeController : battle::IOpponentController {
  RecordingBrain brain;
  void Initialize(CurrentChunkSource) override {}
  void DeInitialize() override {}
  void ActivateOpponents(const battle::UnitMultipliers&, std::function<void()>, bool) override {}
  void DisableOpponents() override {}
  bool IsActive() const override { return true; }
  int TeamId() const override { return 1; }
  // The interface asks for a changeable brain from a const method, hence the cast. It is well
  // defined because the controller itself is not a const object.
  battle::IOpponentBrain* Brain() const override { return const_cast<RecordingBrain*>(&brain); }
};

// Phase 1 has two waves, fired in turn each time it becomes current; every change clears the
// shots under way first, and nothing is fired before the first change.
TEST(MultiphaseEffectorsTest, EachChangeClearsTheShotsAndAPhaseFiresItsWavesInTurn) {
  game::GameEventsDispatcher dispatcher;
  engine::di::Container container;
  container.BindInstance<game::IGameEventsDispatcher>(dispatcher);
  engine::FrameLoop loop;
  LevelTemplates templates{[](const std::string&) { return std::nullopt; }};
  engine::log::Capture log;
  auto& controller = loop.Scenes().CreateGameObject("Enemy").AddComponent<FakeController>();
  controller.brain.time = &loop.GetTime();

  engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
  root.SetActive(false);
  auto& ld = root.AddComponent<LevelDesignChunk>();
  engine::GameObject& phases = root.CreateChild("Phases");
  // P0 has no waves, so each return to it clears the shots and fires nothing.
  phases.CreateChild("P0").AddComponent<PhaseController>().Load({{"m_PhaseTime", 1.0}});
  auto& waving = phases.CreateChild("P1").AddComponent<PhaseController>();
  // The third wave has a negative speed and is dropped on loading. The log numbers waves from 0
  // and calls it wave 2; the two usable ones stay in order.
  waving.Load({{"m_PhaseTime", 1.0},
               {"m_UnitWaveData",
                {{{"m_ShotsNumber", 2}, {"m_MinMaxGiants", {0, 1}}},
                 {{"m_ShotsNumber", 3}},
                 {{"m_ShotSpeed", -1.0}}}}});
  auto& multi = phases.AddComponent<MultiphaseEffectors>();
  multi.Load({{"m_Phases", {"P0", "P1"}}});
  container.InjectGameObject(root);
  root.SetActive(true);
  EXPECT_TRUE(log.Contains("wave 2 has an unusable m_ShotSpeed; left out"));
  ASSERT_EQ(waving.m_UnitWaveData.size(), 2u);

  LevelChunk chunk(container, templates);
  chunk.SetLDChunk(&ld);
  loop.Frame(0.02f);
  const double start = loop.GetTime().TimeSinceStart();
  dispatcher.TriggerOnStartChunk(&chunk);
  // P1 comes at 1 s and fires 2 shots, P0 at 2 s, P1 again at 3 s with its next wave of 3, and P0
  // at 4 s. That makes four clears but two waves, and shows the sequence wrapping from the last
  // phase to the first.
  for (int i = 0; i < 210; ++i) loop.Frame(0.02f);  // 4.2 s: changes at 1, 2, 3 and 4 s

  ASSERT_EQ(controller.brain.clears.size(), 4u);
  ASSERT_EQ(controller.brain.shots.size(), 2u);
  EXPECT_EQ(controller.brain.shots[0].first, 2);
  EXPECT_NEAR(controller.brain.shots[0].second - start, 1.0, 0.05);
  EXPECT_EQ(controller.brain.shots[1].first, 3);
  EXPECT_NEAR(controller.brain.shots[1].second - start, 3.0, 0.05);
  EXPECT_EQ(multi.WavesFired(), 2);
  dispatcher.TriggerOnCompletedChunk(&chunk);
  root.SetActive(false);
  // The totals are looked for after the object is switched off, and they match the brain's own
  // records: 4 clears and 2 shots.
  EXPECT_TRUE(log.Contains("Lane: phases Phases changed 4 times and fired 2 enemy waves"));
  chunk.SetLDChunk(nullptr);
}

}  // namespace
}  // namespace level
