/*
 * Checks how the opponents' brain drives AI players: it launches them, steps them on their own
 * timer and releases them when the round ends. A recording shot takes the place of the real one
 * and keeps the order of the calls it gets. AI players join the chunk before the controller is
 * made and activated, and time then passes through Advance for one player or Frame for the whole
 * controller.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/opponents/ai_player.h"
#include "tests/battle/opponents/opponents_fixture.h"

namespace battle {
namespace {

using test_support::OpponentsFixture;
using test_support::PlainData;

// Only the input, charge and fire calls go into the list; the crowd and the multiplier are kept as
// last set.
struct RecordingShot : IAIPlayerShot {
  void SetCrowdController(IOpponentCrowd* c) override { crowd = c; }
  void ForceInputDown() override { calls.push_back("down"); }
  void ForceInputUp() override { calls.push_back("up"); }
  void StartCharge() override { calls.push_back("charge"); }
  void FireAllUnits() override { calls.push_back("fire"); }
  void SetCurrentChargeSpeedMultiplier(float m) override { multiplier = m; }
  IOpponentCrowd* crowd = nullptr;
  std::vector<std::string> calls;
  float multiplier = 0.0f;
};

class AIPlayerTest : public OpponentsFixture {
 protected:
  AIPlayer& MakeAIPlayer() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("AI");
    go.GetTransform().SetLocalPosition({1.0f, 0.5f, 20.0f});
    AIPlayer& ai = go.AddComponent<AIPlayer>();
    ai.SetShot(&shot);
    chunk.AIPlayers.push_back(&ai);
    return ai;
  }
  RecordingShot shot;
};

TEST_F(AIPlayerTest, LaunchedWithTheBrainItPressesHalfASecondLaterAndStepsOnItsOwnTimer) {
  MakeOpponent("A", 1);
  AIPlayer& ai = MakeAIPlayer();
  OpponentController& c = MakeController(PlainData(1.0f));
  Activate(c);
  EXPECT_EQ(shot.crowd, &crowd);
  EXPECT_EQ(shot.calls, (std::vector<std::string>{"charge"}));
  // Advancing the player alone runs its launch delay without moving the brain's step timer.
  ai.Advance(0.4f);
  EXPECT_TRUE(ai.IsLaunchPending());
  ai.Advance(0.1f);
  EXPECT_EQ(shot.calls, (std::vector<std::string>{"charge", "down", "charge"}));

  random.value = 1.0;  // the step's far end, and the longest waits
  // The move timer is half a wait (here 2 s of 2..4 at the first draw of 0.5: 1.5 s).
  Frame(c, 1.6f);
  EXPECT_EQ(shot.calls.back(), "fire");
  // With the draw at 1.0 the step ends at x = 5, while y and z keep the position the player was
  // made at.
  EXPECT_FLOAT_EQ(ai.PendingMovement().x, 5.0f);
  EXPECT_FLOAT_EQ(ai.PendingMovement().y, 0.5f);
  EXPECT_FLOAT_EQ(ai.PendingMovement().z, 20.0f);
  EXPECT_FLOAT_EQ(shot.multiplier, c.Brain()->GetUnitMultiplier());
  const auto fires = [&] { return std::count(shot.calls.begin(), shot.calls.end(), "fire"); };
  Frame(c, 1.9f);  // next step after half of the longest wait, 2 s
  EXPECT_EQ(fires(), 1);
  // Together 2.1 s have passed since the last step, just over the 2 s wait, so exactly one more
  // shot is fired.
  Frame(c, 0.2f);
  EXPECT_EQ(fires(), 2);
}

TEST_F(AIPlayerTest, TheRoundsEndReleasesTheShotAndAStopKeepsTheAIPlayersGoing) {
  Opponent& a = MakeOpponent("A", 1);
  AIPlayer& ai = MakeAIPlayer();
  OpponentController& c = MakeController();
  Activate(c);
  c.Brain()->Stop();
  EXPECT_TRUE(ai.IsLaunchPending());  // stopping the brain leaves AI players alone
  Activate(c);
  // The only base falls, which ends the round: the pending launch is cancelled and the input let
  // go.
  a.TakeDamageFromGameController(100'000);
  EXPECT_FALSE(ai.IsLaunchPending());
  EXPECT_EQ(shot.calls.back(), "up");
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(AIPlayerTest, AnAIPlayerDestroyedWithItsChunkIsDroppedFromTheBrain) {
  MakeOpponent("A", 1);
  AIPlayer& ai = MakeAIPlayer();
  OpponentController& c = MakeController();
  Activate(c);
  engine::GameObject& go = ai.GetGameObject();
  loop.Scenes().DestroyImmediate(&go);
  // Four seconds cover several due steps. From here ai and go are dangling and must not be used;
  // the shots fired show that the brain itself went on.
  for (int i = 0; i < 40; ++i) Frame(c, 0.1f);  // steps that would reach the gone carrier
  EXPECT_FALSE(crowd.fired.empty());
}

}  // namespace
}  // namespace battle
