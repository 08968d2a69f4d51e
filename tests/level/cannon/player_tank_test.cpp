/*
 * Builds a tank around a cannon holder and checks which top mesh it picks for a cannon and when it
 * shows itself at all. The mesh follows the position of the cannon's card in the armory's list,
 * matched by the card's reference id. A cannon reaches the tank either straight through SetUp or
 * from the cannon manager when the game phase begins. The remote item and the forced flag have to
 * be set before the tank is activated, which MakeTank takes care of.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cannon_fixture.h"
#include "collection/i_armory_manager.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/economy/i_card_data.h"
#include "level/cannon/cannon.h"
#include "level/cannon/player_tank.h"
#include "support/fake_progression.h"

namespace {

using level::PlayerTank;
using level::test_support::CannonFixture;

struct CannonCard : game::ICardData {
  explicit CannonCard(int ref) : ref(ref) {}
  // Differs from the reference id on purpose: card 3 has id 103, so a lookup by the wrong one
  // finds nothing.
  int Id() const override { return 100 + ref; }
  int ReferenceId() const override { return ref; }
  game::CardType Type() const override { return game::CardType::Cannon; }
  int Level() const override { return 1; }
  int MaxLevel() const override { return 10; }
  std::string CardNameKey() const override { return "cannon"; }
  int ref;
};

struct Armory : collection::IArmoryManager {
  const game::ICardData* GetSelectedCard(game::CardType) const override { return nullptr; }
  bool IsCardTypeAvailable(game::CardType) const override { return true; }
  std::vector<const game::ICardData*> GetCards(game::CardType) const override {
    // The order 5, 3, 9 is unsorted so that position and id order disagree: cannon 3 is at index
    // 1. The pointers lead into this object's own array and last as long as it does.
    return {&cards[0], &cards[1], &cards[2]};
  }
  CannonCard cards[3] = {CannonCard(5), CannonCard(3), CannonCard(9)};
};

struct Remote : foundation::IRemoteConfigReader {
  const nlohmann::json* FindItem(std::string_view name) const override {
    auto it = items.find(std::string(name));
    // The pointer leads into the map and dies when its item is erased or the map is cleared.
    return it == items.end() ? nullptr : &it->second;
  }
  std::map<std::string, nlohmann::json> items;
};

struct PlayerTankTest : ::testing::Test, CannonFixture {
  PlayerTank& MakeTank(bool remoteOn, bool forced) {
    if (remoteOn) remote.items["PlayerTankConfiguration"] = {{"IsTankEnabled", true}};
    engine::GameObject& go = loop.Scenes().CreateGameObject("Tank");
    go.SetActive(false);
    engine::GameObject& parent = go.CreateChild("CannonParent");
    engine::GameObject& holder = parent.CreateChild("Holder");
    holder.CreateChild("CannonVisual");
    base = &holder.CreateChild("CannonBase");
    PlayerTank& tank = go.AddComponent<PlayerTank>();
    tank.m_ShouldForceTanks = forced;
    tank.m_CannonParent = &parent.GetTransform();
    tank.m_TopMeshList = {"Top_A", "Top_B", "Top_C"};
    tank.SetDependencies(nullptr, {&bus, &cannons, &armory, &progression, &remote});
    go.SetActive(true);
    Frames(1);  // Start
    return tank;
  }

  Armory armory;
  Remote remote;
  test_support::FakeProgression progression;
  // Must stay declared before the manager, which is built from it and from the progression above.
  level::CannonConfigs configs{std::vector<level::CannonConfig>{}};
  level::CannonManager cannons{nullptr, configs, &progression};
  engine::GameObject* base = nullptr;
};

TEST_F(PlayerTankTest, TheTopIsTheMeshOfTheCannonsCardAndTheBaseIsHidden) {
  PlayerTank& tank = MakeTank(/*remoteOn=*/true, /*forced=*/false);
  ASSERT_TRUE(tank.IsEnabled());
  struct Case {
    int cannonId;
    const char* mesh;
  };
  // Cannon 3 is the second card and gets Top_B, cannon 9 is the third and gets Top_C. Cannon 7 has
  // no card and falls back to the first mesh.
  for (const Case& c : {Case{3, "Top_B"}, Case{9, "Top_C"}, Case{7, "Top_A"}}) {
    level::Cannon cannon(c.cannonId, "Cannon", 1.0f);
    tank.SetUp(&cannon);
    EXPECT_EQ(tank.TopMesh(), c.mesh) << "cannon " << c.cannonId;
  }
  EXPECT_FALSE(base->ActiveSelf());

  // Entering the game sets it up with the equipped cannon.
  cannons.EquipCannon(std::make_shared<level::Cannon>(9, "Cannon", 1.0f));
  // The loop left the tank on Top_A, so Top_C can only come from the phase change.
  bus.SetPhase(game::GamePhase::GAME);
  EXPECT_EQ(tank.TopMesh(), "Top_C");
}

TEST_F(PlayerTankTest, TheTankShowsOnlyWhenTheRemoteItemOrTheCheatSaysSo) {
  struct Case {
    bool remote, forced, shown;
  };
  for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
    // The remote is shared by the cases, so an item left from one would enable the next tank
    // whatever its own flags say.
    remote.items.clear();
    PlayerTank& tank = MakeTank(c.remote, c.forced);
    EXPECT_EQ(tank.IsEnabled(), c.shown);
    // MakeTank activates the object, so when it is found inactive the tank has hidden itself.
    EXPECT_EQ(tank.GetGameObject().ActiveSelf(), c.shown);
  }
}

}  // namespace
