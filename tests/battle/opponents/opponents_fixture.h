#pragma once
// A scene of enemy bases under one controller: a crowd that records what the bases fire, a
// clock and random draws the test sets, and tuning chosen so that a shot's multiplier is
// exactly its wave-size factor times the average multiplier.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_controller.h"
#include "battle/opponents/opponent_weight_changer.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"
#include "tests/support/fake_progression.h"

namespace battle::test_support {

struct RecordingCrowd : IOpponentCrowd {
  int AddUnit(const Vector3&, const Vector3&, UnitType type) override {
    fired.push_back(type);
    return static_cast<int>(fired.size());
  }
  void ClearUnits() override { ++clears; }
  void ClearUnitsQuietly() override { ++quietClears; }
  int TeamId() const override { return team; }
  int Count(UnitType type) const {
    return static_cast<int>(std::count(fired.begin(), fired.end(), type));
  }
  int team = 1;
  std::vector<UnitType> fired;
  int clears = 0;
  int quietClears = 0;
};

// Floats at `value` of their range; integer draws from `range` when set, else the minimum.
struct ScriptedRandom : foundation::IRandomSource {
  int Range(int minInclusive, int maxExclusive) override {
    return range ? range(minInclusive, maxExclusive) : minInclusive;
  }
  double NextDouble() override { return value; }
  double value = 0.5;
  std::function<int(int, int)> range;
};

// Shot size = charge speed 10 (11 eased by 1.1) x last wait x wave-size factor x average.
inline OpponentData PlainData(float average = 1.0f) {
  OpponentData d;
  d.m_HumanErrorOffset = 1.1f;
  d.m_AverageMultiplier = average;
  d.m_StartFatigueTime = 1000.0f;
  d.m_EndFatigueTime = 2000.0f;
  UnitWaveData wave;
  wave.m_MinMaxWaveSizeMultiplier = {1.0f, 1.0f};
  wave.m_ShotSpeed = 0.1f;
  wave.m_MinMaxWaitTime = {2.0f, 4.0f};  // 3 s at the scripted draw, a first shot after 1.5 s
  wave.m_MinMaxGiants = {0, 0};
  d.m_WavesCollection.push_back({{-1, -1}, {wave}});
  return d;
}

class OpponentsFixture : public ::testing::Test {
 protected:
  OpponentsFixture() {
    engine::log::SetConsoleEnabled(false);
    services.Random = &random;
    services.Progression = &progression;
    services.Now = [this] { return now; };
    services.ShootMultiplier = [] { return 1.0f; };
    services.UnitCount = [](int) { return 10; };
    services.HumanChargeSpeed = [] { return 11.0f; };
    services.ZombifyByChance = [this](int unit) { zombified.push_back(unit); };
  }

  Opponent& MakeOpponent(const std::string& name, int team, int lives = 10,
                         ESpawnPriority priority = ESpawnPriority::LOW) {
    engine::GameObject& go = loop.Scenes().CreateGameObject(name);
    go.SetActive(false);
    go.AddComponent<OpponentBridge>();
    Opponent& o = go.AddComponent<Opponent>();
    o.Load({{"m_Team", team}, {"m_Lives", lives}, {"m_SpawnPriority", static_cast<int>(priority)}});
    go.SetActive(true);
    chunk.Opponents.push_back(&o);
    return o;
  }

  OpponentController& MakeController(OpponentData data = PlainData()) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Controller");
    OpponentController& c = go.AddComponent<OpponentController>();
    c.SetCrowdController(&crowd);
    c.SetServices(services);
    OpponentDataCollection collection;
    collection.m_Entries.push_back({EOpponentDataType::EASY, std::move(data)});
    c.SetDataCollection(std::move(collection));
    c.Initialize([this] { return chunk; });
    return c;
  }

  void Activate(OpponentController& c, bool lastShouldStay = false) {
    c.ActivateOpponents(
        {1.0f, 1.0f, 0.0f}, [this] { ++defeatedCalls; }, lastShouldStay);
  }

  // Moves the clock on and runs the controller's frame.
  void Frame(OpponentController& c, float seconds) {
    now += seconds;
    c.Update();
  }

  RecordingCrowd crowd;
  ScriptedRandom random;
  ::test_support::FakeProgression progression{3};
  OpponentServices services;
  OpponentChunk chunk;
  float now = 0.0f;
  int defeatedCalls = 0;
  std::vector<int> zombified;
  SpawnPriorityOverride spawnOverride;
  // Last, so that the scene goes before the crowd and services its objects use.
  engine::FrameLoop loop;
};

}  // namespace battle::test_support
