#pragma once
// A home world of bases over a real record, progress rules and resources manager: the world
// built as the game builds it, frames at a fixed step, and stand-ins for PvP, the dot events
// and the road's presentations that record what they are asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_camera_controller.h"
#include "home/diorama_controller.h"
#include "home/diorama_manager.h"
#include "home/diorama_progress.h"
#include "home/diorama_progress_data.h"
#include "home/diorama_tracking.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_pvp_animation_controller.h"
#include "home/diorama_world_controller.h"
#include "home/diorama_world_installer.h"
#include "game/economy/i_currency_manager.h"
#include "game/screens/i_nav_bar_screen.h"
#include "level/i_true_pvp_manager.h"
#include "online/i_attack_flags_source.h"
#include "online/i_pvp_update_manager.h"
#include "support/fake_economy.h"

namespace home::test_support {

using Wallet = ::test_support::FakeWallet;

// One object answers both interfaces, so a change a test makes is seen from either side. PvP
// starts switched off, and the processed attacks are a copy of the list the test filled.
struct Pvp final : level::ITruePvpManager, online::IAttackFlagsSource {
  bool IsFeatureEnabled() const override { return enabled; }
  const level::TruePvpGameplayAttackData* GameplayAttackData() const override { return nullptr; }
  std::vector<level::ChunkLink> GetAttackChunks() override { return {}; }
  void OnOpponentShieldBroken() override { ++shieldsBroken; }
  std::vector<online::ReceivedAttackFlagData> GetProcessedAttacks() const override {
    return processed;
  }
  bool enabled = false;
  int shieldsBroken = 0;
  std::vector<online::ReceivedAttackFlagData> processed;
};

struct DotEvents final : game::IHomeDotEvents {
  void DoEvent(const std::string& name, const std::string& key, const std::string& value) override {
    events.push_back(name + " " + key + " " + value);
  }
  // rfind from position 0 can match only at the very start, so this is a starts-with test: for an
  // entry "open base 3" the prefix "open" counts and "base" does not.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> events;
};

// Each routine logs its name and ends without waiting a frame, so the log gives the order in which
// the steps ran and no step holds the road up.
struct RoadPresentations final : IConstructionRoadPresentations {
  bool HasPlayerProgressedTier() const override { return tierMoved; }
  engine::Routine ShowPiggyRaceStatus() override {
    log.push_back("piggy race");
    co_return;
  }
  engine::Routine TryShowLeagueProgress() override {
    log.push_back("league");
    co_return;
  }
  engine::Routine ShowContactPopup() override {
    log.push_back("contact");
    co_return;
  }
  bool tierMoved = false;
  std::vector<std::string> log;
};

struct Errors final : IErrorTracker {
  void TrackError(const std::string&, const std::string&, const std::string&) override {}
};

// One inner list per base, one number per segment, its cost. Names, materials and prefab links
// carry the base's position, so the second base links to Diorama_1.
inline DioramaProgressionDescriptor Descriptor(std::vector<std::vector<int>> bases) {
  DioramaProgressionDescriptor d;
  int i = 0;
  for (auto& costs : bases) {
    DioramaProgressionStep step;
    step.m_SegmentsResources = costs;
    step.m_DioramaData.m_DioramaName = "Diorama_Name_" + std::to_string(i);
    step.m_DioramaData.m_DioramaMaterials = {"Active_" + std::to_string(i),
                                             "Flat_" + std::to_string(i), ""};
    step.m_DioramaData.m_DioramaPrefabLink = "Diorama_" + std::to_string(i);
    d.m_DioramaProgressionStep.push_back(step);
    ++i;
  }
  d.m_ComingSoonDioramaProgressionStep.m_SegmentsResources = {100, 100, 100};
  return d;
}

class BaseWorld : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  // The default bases let a plain TEST_F use the fixture; a derived fixture can pass its own. The
  // configuration is made from the descriptor, which works because members are initialised in
  // declaration order and the descriptor is declared first.
  explicit BaseWorld(std::vector<std::vector<int>> bases = {{60, 60, 60, 60, 60}, {100, 200, 300}, {400, 400, 400}})
      : descriptor(Descriptor(std::move(bases))),
        configuration(descriptor.GenerateConfiguration()) {
    engine::log::SetConsoleEnabled(false);
    tweens.Attach(loop);
  }
  // Runs before any member is destroyed, so the tweens let go of the loop while it still exists.
  ~BaseWorld() override { tweens.Detach(); }

  // Places the record, then builds the world over it.
  void Build(int index = 0, int segment = 0, int spent = 0) {
    // The record is filled before the rules are built over it, since their constructor pulls an
    // out-of-range position back into range: with the default costs, 70 spent in a segment of 60
    // becomes 59.
    data.SetDioramaIndex(index);
    data.SetDioramaSegmentIndex(segment);
    data.SetDioramaSegmentSpentResources(spent);
    progress = std::make_unique<DioramaProgress>(data, configuration);
    manager = std::make_unique<DioramaManager>(data, *progress, pvpUpdate, coins);
    c.Bind<IDioramaProgress>().FromInstance(static_cast<IDioramaProgress&>(*progress));
    c.Bind<IDioramaManager>().FromInstance(static_cast<IDioramaManager&>(*manager));
    c.Bind<level::ITruePvpManager>().FromInstance(static_cast<level::ITruePvpManager&>(pvp));
    c.Bind<online::IAttackFlagsSource>().FromInstance(static_cast<online::IAttackFlagsSource&>(pvp));
    c.Bind<game::IHomeDotEvents>().FromInstance(static_cast<game::IHomeDotEvents&>(dots));
    c.Bind<IConstructionRoadPresentations>().FromInstance(
        static_cast<IConstructionRoadPresentations&>(road));
    c.Bind<engine::anim::TweenManager>().FromInstance(tweens);
    c.Bind<DioramaProgressionDescriptor>().FromInstance(descriptor);
    instantiator = std::make_unique<DioramaInstantiator>(c, *progress, descriptor);
    c.Bind<DioramaInstantiator>().FromInstance(*instantiator);
    world = &BuildDioramaWorld(loop.Scenes().GetActiveScene(), c);
    camera = world->m_DioramaCameraController.Get();
    panel = world->m_ConstructionPanel.Get();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(kDt);
  }
  // Rounds instead of truncating: in float, 0.5 / kDt can come out a hair under 30 and would then
  // lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
  // Runs the routine on the world until it ends or `maxSeconds` pass; the seconds it took.
  float Run(engine::Routine routine, float maxSeconds = 60.0f) {
    // Needs Build first, since world is null until then. A routine that never ends runs for about
    // 3600 frames at the default limit and returns nearly maxSeconds.
    engine::RoutineHandle h = world->StartCoroutine(std::move(routine));
    int frames = 0;
    while (h.IsRunning() && frames < static_cast<int>(maxSeconds / kDt)) {
      loop.Frame(kDt);
      ++frames;
    }
    return static_cast<float>(frames) * kDt;
  }
  // Call it after Build, with a base that is present in the world and a segment that base has.
  DioramaVisualSegment& Segment(int base, int s) {
    return world->FindDiorama(base)->GetSegmentController(s)->View();
  }

  // Destroyed in reverse: the scene's objects go first, while what they use still lives.
  engine::prefs::MemoryPlayerPrefs prefs;
  Errors errors;
  DioramaProgressData data{&prefs, &errors};
  DioramaProgressionDescriptor descriptor;
  DioramaProgressionConfiguration configuration;
  online::DefaultPvpUpdateManager pvpUpdate;
  Wallet coins;
  Pvp pvp;
  DotEvents dots;
  RoadPresentations road;
  std::unique_ptr<DioramaProgress> progress;
  std::unique_ptr<DioramaManager> manager;
  std::unique_ptr<DioramaInstantiator> instantiator;
  engine::di::Container c;
  engine::anim::TweenManager tweens;
  engine::FrameLoop loop;
  // Borrowed from the scene, which owns the objects; null until Build.
  DioramaWorldController* world = nullptr;
  DioramaCameraController* camera = nullptr;
  DioramaConstructionSequence* panel = nullptr;
};

}  // namespace home::test_support
