#pragma once
// Small catalogues and stand-ins for the collection's tests.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collection/card_config.h"
#include "collection/i_armory_base_progress.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "level/i_flow_difficulty.h"

namespace collection::test_support {

// The id feeds the reference id, name key and tracking names, so cards with different ids never
// share them: id 1 gives reference 101 and key card_1. Tests that expect a name must register that
// key in their localization. The defaults are a price of 1500 and a maximum level of 50.
inline CardConfig Card(
    int id, game::CardType type, int unlockSegment, int initialPrice = 1500, int percent = 10,
    int maxLevel = 50,
    game::UnlockConditionType condition = game::UnlockConditionType::UnlockDioramaSection) {
  CardConfig c;
  c.Id = id;
  c.m_CardType = type;
  c.m_ReferenceId = id + 100;
  c.m_UnlockCondition = game::UnlockCondition(condition, unlockSegment);
  c.m_CardProgressionConfig = CardProgressionConfig(maxLevel, initialPrice, percent);
  c.m_VisualConfig.m_NameKey = "card_" + std::to_string(id);
  c.m_VisualConfig.m_TrackingName = "track_" + std::to_string(id);
  c.m_CardTrackingItemType = "item_" + std::to_string(id);
  return c;
}

// Cannons 1 (segment 0), 2 (segment 3); mobs 10 (segment 0), 11 (segment 5); champion 20
// (segment 0).
inline ArmoryCardsConfig SmallCatalogue() {
  ArmoryCardsConfig c;
  c.m_Cannons = {Card(1, game::CardType::Cannon, 0), Card(2, game::CardType::Cannon, 3, 2000)};
  c.m_Mobs = {Card(10, game::CardType::Mob, 0), Card(11, game::CardType::Mob, 5)};
  c.m_Champions = {Card(20, game::CardType::Champion, 0)};
  return c;
}

struct FakeBase : IArmoryBaseProgress {
  int TotalSegmentIndex() const override { return segment; }
  int DioramaIndex() const override { return 4; }
  std::string DioramaType() const override { return "farm"; }
  // Tests set this to move the base forward; the other two answers stay fixed.
  int segment = 0;
};

struct RecordingTracking : foundation::ITrackingManager {
  void TrackCustomEvent(const std::string& name,
                        const std::map<std::string, std::string>& properties) override {
    // Events are kept in call order, repeats included, so tests can check both sequence and count.
    events.emplace_back(name, properties);
  }
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

struct FakeFlowDifficulty : level::IFlowDifficulty {
  int ConsecutiveWins() const override { return 0; }
  void SetConsecutiveWins(int) override {}
  void OnLevelEnded(int, bool, bool) override {}
  // A multiplier of 1 leaves whatever it scales unchanged.
  float GetMultiplier() const override { return 1.0f; }
  // The removed amounts are only recorded and do not alter the multiplier above.
  void RemoveFlowDifficultyAmount(float difficulty) override { removed.push_back(difficulty); }
  int CHEAT_ConsecutiveWins() const override { return 0; }
  void SetCHEAT_ConsecutiveWins(int) override {}
  std::vector<float> removed;
};

}  // namespace collection::test_support
