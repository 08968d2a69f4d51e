// The rival's base in the last arena: placed at the match's set-up under the obstacle, at its
// place and without its background, from the rival's data checked first; its shield reported to
// server PvP; a match without a rival leaves the obstacle bare; the wait ends at the first
// set-up or with the component. The zoning of a normal match is the rival base's, else random.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "battle/structures/obstacle_bridge.h"
#include "battle/triggers/trigger_components.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/template.h"
#include "home/diorama_controller.h"
#include "home/diorama_obstacle.h"
#include "home/rival_base_placement.h"
#include "online/i_match_maker.h"
#include "tests/home/base_world_fixture.h"

namespace home {
namespace {

using test_support::BaseWorld;

struct MatchMaker final : online::IMatchMaker {
  const game::Match& CreateMatch(game::GameMode mode, int) override {
    match.GameMode = mode;
    OnMatchMakerSetup.Invoke(match);
    return match;
  }
  const game::Match& CurrentMatch() const override { return match; }
  game::Match match;
};

game::StarRankDioramaProgressPlayerProfile Rival(int index, int segment, int spent, bool shield) {
  auto data = std::make_shared<game::DioramaProgressRivalData>();
  data->SetDioramaIndex(index);
  data->SetDioramaSegmentIndex(segment);
  data->SetDioramaSegmentSpentResources(spent);
  game::StarRankDioramaProgressPlayerProfile rival;
  rival.ProgressData = data;
  rival.HasShield = shield;
  return rival;
}

class Placement : public BaseWorld {
 protected:
  Placement() : BaseWorld({{100}, {100}, {100}, {200, 300, 600, 400}}) {}
  void SetUp() override {
    Build(0, 0, 0);
    c.Bind<online::IMatchMaker>().FromInstance(static_cast<online::IMatchMaker&>(matchMaker));
    engine::GameObject& go = loop.Scenes().CreateGameObject("AttackableDiorama");
    go.GetTransform().SetPosition({0.0f, 0.0f, 300.0f});
    shield = &go.CreateChild("Shield");
    shield->SetActive(false);
    obstacle = &go.AddComponent<DioramaObstacle>();
    obstacle->m_Shield = shield;
    obstacle->m_DioramaProgress = progress.get();
    placement = &go.AddComponent<RivalBasePlacement>();
    placement->Inject(c);
    placement->WaitForMatch(*obstacle);
  }
  void Hit(int damage) {
    obstacle->TakeDamageFromGameController(damage);
    loop.Frame(kDt);
  }

  MatchMaker matchMaker;
  engine::GameObject* shield = nullptr;
  DioramaObstacle* obstacle = nullptr;
  RivalBasePlacement* placement = nullptr;
};

TEST_F(Placement, TheMatchPlacesTheRivalsBaseAtTheObstacleAndMakesItTheTarget) {
  matchMaker.match.Rivals = {Rival(3, 3, 100, false)};
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  DioramaController* base = placement->RivalDiorama();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(&base->GetTransform().Parent()->GetGameObject(), &obstacle->GetGameObject());
  EXPECT_EQ(base->GetTransform().LocalPosition(), engine::Vector3::Zero());
  EXPECT_EQ(base->GetTransform().Position(), (engine::Vector3{0.0f, 0.0f, 300.0f}));
  EXPECT_EQ(base->DioramaIndex(), 3);
  ASSERT_NE(base->m_BackgroundHolder.Get(), nullptr);
  EXPECT_FALSE(base->m_BackgroundHolder.Get()->ActiveSelf());
  ASSERT_TRUE(obstacle->IsInitialized());
  EXPECT_FALSE(obstacle->IsShielded());
  EXPECT_FALSE(placement->IsWaiting());

  // 250 damage: segment 3 (cost 400, 100 spent) emptied, segment 2 (cost 600) at 200.
  Hit(250);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 2);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 200);
  EXPECT_NEAR(base->GetSegmentController(2)->View().FillAmount(), 200.0f / 600.0f, 1e-4f);
  // The rival's own record is the match's: the attack changes only the obstacle's copy.
  EXPECT_EQ(matchMaker.match.Rivals[0].ProgressData->DioramaSegmentIndex(), 3);

  // The wait ended: a later set-up builds no second base.
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  EXPECT_EQ(placement->RivalDiorama(), base);
  int bases = 0;
  for (std::size_t i = 0; i < obstacle->GetGameObject().ChildCount(); ++i) {
    bases += obstacle->GetGameObject().GetChild(i)->GetComponent<DioramaController>() ? 1 : 0;
  }
  EXPECT_EQ(bases, 1);
}

TEST_F(Placement, AShieldedRivalsFirstHitIsReportedToServerPvpOnce) {
  matchMaker.match.Rivals = {Rival(3, 3, 100, true)};
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  ASSERT_TRUE(obstacle->IsShielded());
  Hit(300);
  Hit(300);
  EXPECT_TRUE(shield->ActiveSelf());
  EXPECT_EQ(pvp.shieldsBroken, 1);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 3);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 100);
}

TEST_F(Placement, MatchesWithoutARivalBaseOrOfAnotherModeAreLogged) {
  struct Case {
    const char* name;
    game::GameMode mode;
    bool withRival;
    bool withBase;
    const char* error;
    bool placed;
  };
  const Case cases[] = {
      {"no rival", game::GameMode::Normal, false, false, "Missing a rival to show its diorama", false},
      {"rival without a base", game::GameMode::Normal, true, false, "Missing a rival to show its diorama", false},
      {"bonus level", game::GameMode::Bonus, true, true, "type of level that shouldn't be shown", true},
  };
  // Only the placements made below listen.
  engine::Destroy(obstacle->GetGameObject());
  loop.Frame(kDt);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine::GameObject& go = loop.Scenes().CreateGameObject(k.name);
    auto& target = go.AddComponent<DioramaObstacle>();
    target.m_DioramaProgress = progress.get();
    auto& place = go.AddComponent<RivalBasePlacement>();
    place.Inject(c);
    place.WaitForMatch(target);
    matchMaker.match.Rivals.clear();
    if (k.withRival) {
      matchMaker.match.Rivals.push_back(Rival(1, 0, 50, false));
      if (!k.withBase) matchMaker.match.Rivals.back().ProgressData.reset();
    }
    engine::log::Capture log;
    matchMaker.CreateMatch(k.mode, k.withRival ? 1 : 0);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(k.error));
    EXPECT_EQ(place.RivalDiorama() != nullptr, k.placed);
    EXPECT_EQ(target.IsInitialized(), k.placed);
    EXPECT_FALSE(place.IsWaiting());
    engine::Destroy(go);
    loop.Frame(kDt);
  }
}

TEST_F(Placement, RivalDataOutsideItsBaseIsCheckedBeforeTheBaseIsBuilt) {
  matchMaker.match.Rivals = {Rival(3, 9, 5000, false)};
  engine::log::Capture log;
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  ASSERT_NE(placement->RivalDiorama(), nullptr);
  // Segment 9 of 4 is read as the last, its spend within its cost (400): shown full, nothing
  // past the base's segments.
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentIndex(), 3);
  EXPECT_EQ(obstacle->RivalData().DioramaSegmentSpentResources(), 400);
  EXPECT_EQ(placement->RivalDiorama()->SegmentCount(), 4);
  EXPECT_NEAR(placement->RivalDiorama()->GetSegmentController(3)->View().FillAmount(), 1.0f, 1e-4f);
  EXPECT_GE(log.Count(engine::log::Level::Error), 2u);
}

TEST_F(Placement, OnATemplateItWaitsByItselfWhenItWakes) {
  engine::Destroy(obstacle->GetGameObject());
  loop.Frame(kDt);
  // Built inactive and injected, as a template is instantiated.
  engine::GameObject& go = loop.Scenes().CreateGameObject("AttackableDioramaTemplate");
  go.SetActive(false);
  auto& target = go.AddComponent<DioramaObstacle>();
  target.m_DioramaProgress = progress.get();
  auto& place = go.AddComponent<RivalBasePlacement>();
  place.Inject(c);
  EXPECT_FALSE(place.IsWaiting());
  go.SetActive(true);
  EXPECT_TRUE(place.IsWaiting());
  matchMaker.match.Rivals = {Rival(3, 3, 100, false)};
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  EXPECT_NE(place.RivalDiorama(), nullptr);
  EXPECT_TRUE(target.IsInitialized());
}

TEST_F(Placement, AChunkGoneBeforeItsMatchLeavesNoSubscriber) {
  ASSERT_TRUE(placement->IsWaiting());
  engine::Destroy(obstacle->GetGameObject());
  loop.Frame(kDt);
  matchMaker.match.Rivals = {Rival(3, 3, 100, false)};
  matchMaker.CreateMatch(game::GameMode::Normal, 1);  // would reach the destroyed placement
  SUCCEED();
}

// The game's attackable base template, built through the registry the level's templates use:
// one base answers for the arena, it waits for the match by itself, its authored shield shows
// on a shielded rival's first hit, and the end sequence finds the bridge that makes it the
// target of the attacker's units.
TEST_F(Placement, TheGamesAttackableBaseTemplateIsTheRealTarget) {
  engine::Destroy(obstacle->GetGameObject());
  loop.Frame(kDt);
  std::ifstream file("assets/levels/platforms/AttackableDioramaTemplate.json");
  ASSERT_TRUE(file.good());
  engine::ComponentRegistry registry;
  battle::RegisterTriggerComponents(registry);
  RegisterRivalBaseComponents(registry);
  const engine::Template templ =
      engine::Template::FromJson("AttackableDioramaTemplate", nlohmann::json::parse(file), registry);
  engine::log::Capture log;
  // The simulation the game scene binds for the bridge; the base goes before it does.
  battle::MovementController movement(loop.GetTime());
  battle::GameController simulation(movement, loop.GetTime());
  c.BindInstance<battle::GameController>(simulation);
  engine::GameObject* go = c.InstantiatePrefab(loop.Scenes(), templ);
  ASSERT_NE(go, nullptr);
  const std::unique_ptr<engine::GameObject, std::function<void(engine::GameObject*)>> base(
      go, [this](engine::GameObject* g) { loop.Scenes().DestroyImmediate(g); });
  const std::vector<IDioramaObstacle*> bases = go->GetComponents<IDioramaObstacle>();
  ASSERT_EQ(bases.size(), 1u);
  auto* target = go->GetComponent<DioramaObstacle>();
  auto* place = go->GetComponent<RivalBasePlacement>();
  ASSERT_TRUE(target && place);
  EXPECT_TRUE(place->IsWaiting());
  engine::GameObject* authoredShield = target->m_Shield.Get();
  ASSERT_NE(authoredShield, nullptr);
  EXPECT_FALSE(authoredShield->ActiveSelf());

  matchMaker.match.Rivals = {Rival(3, 3, 100, true)};
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  ASSERT_NE(place->RivalDiorama(), nullptr);
  EXPECT_TRUE(bases.front()->IsShielded());
  bases.front()->OnEndLevelSequenceStarted();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  // The simulation's damage reaches the base through the bridge the end sequence set up.
  auto* bridge = go->GetComponent<battle::ObstacleBridge>();
  ASSERT_NE(bridge, nullptr);
  bridge->TakeDamageFromGameController(300);
  loop.Frame(kDt);
  EXPECT_TRUE(authoredShield->ActiveSelf());
  EXPECT_EQ(pvp.shieldsBroken, 1);
}

TEST_F(Placement, AuthoredFieldsOfTheBaseThatCannotBeUsedAreLogged) {
  engine::Destroy(obstacle->GetGameObject());
  loop.Frame(kDt);
  struct Case {
    const char* json;
    const char* error;  // nullptr: read without complaint
  };
  const Case cases[] = {
      // Older templates still say whether the base is shielded; the match decides that now.
      {R"({"m_IsShielded": true})", nullptr},
      {R"({"m_Shield": 3})", "m_Shield must be a string"},
      {R"({"m_Shield": "Nowhere"})", "no shield at 'Nowhere'"},
      {R"({"m_DamageSfxEvent": false})", "m_DamageSfxEvent must be a string"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    engine::log::Capture log;
    engine::GameObject& go = loop.Scenes().CreateGameObject("Base");
    go.SetActive(false);
    auto& base = go.AddComponent<DioramaObstacle>();
    base.Load(nlohmann::json::parse(k.json));
    go.SetActive(true);
    EXPECT_EQ(log.Count(engine::log::Level::Error), k.error ? 1u : 0u);
    if (k.error) {
      EXPECT_TRUE(log.Contains(k.error));
    }
    EXPECT_EQ(base.m_Shield.Get(), nullptr);
    EXPECT_FALSE(base.IsShielded());
    EXPECT_EQ(base.m_DamageSfxEvent, "Diorama_Damage");
    engine::Destroy(go);
    loop.Frame(kDt);
  }
}

// ---- zoning ----

struct Zoning final : IDioramaZoning {
  bool SetZoning(const std::string& name) override {
    calls.push_back(name);
    return name.rfind("Zoning_", 0) == 0;
  }
  void SetRandomZoning() override { calls.push_back("random"); }
  std::vector<std::string> calls;
};

class ZoningFixture : public BaseWorld {
 protected:
  ZoningFixture() {
    for (std::size_t i = 0; i < descriptor.m_DioramaProgressionStep.size(); ++i) {
      descriptor.m_DioramaProgressionStep[i].m_DioramaData.m_DioramaMaterials.m_DioramaZoningData =
          i == 2 ? "Lost" : "Zoning_" + std::to_string(i);
    }
  }
  MatchMaker matchMaker;
  Zoning zoning;
};

TEST_F(ZoningFixture, ANormalMatchTakesTheRivalBasesZoningAnyOtherARandomOne) {
  struct Case {
    const char* name;
    game::GameMode mode;
    int rivalBase;  // -1: no rival
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"normal", game::GameMode::Normal, 1, {"Zoning_1"}},
      {"boss", game::GameMode::Boss, 1, {"random"}},
      {"bonus, no rival", game::GameMode::Bonus, -1, {"random"}},
      // Past the authored bases the coming-soon base names no zoning.
      {"coming soon", game::GameMode::Normal, 40, {"random"}},
      {"unknown zoning", game::GameMode::Normal, 2, {"Lost", "random"}},
      {"normal without a rival", game::GameMode::Normal, -1, {"random"}},
  };
  DioramaZoningProvider provider(matchMaker, descriptor, zoning);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    zoning.calls.clear();
    matchMaker.match.Rivals.clear();
    if (k.rivalBase >= 0) matchMaker.match.Rivals.push_back(Rival(k.rivalBase, 0, 0, false));
    matchMaker.CreateMatch(k.mode, k.rivalBase >= 0 ? 1 : 0);
    EXPECT_EQ(zoning.calls, k.calls);
  }
  provider.Dispose();
  zoning.calls.clear();
  matchMaker.CreateMatch(game::GameMode::Normal, 1);
  EXPECT_TRUE(zoning.calls.empty());
}

}  // namespace
}  // namespace home
