// The list of received attacks: its groups and order, each cell's price and multiplier, the
// attacker's tooltip, and the payment of an attack back, checked before the level starts.

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "online/presentations/presentation_fixture.h"
#include "online/received_attacks_list.h"

namespace online {
namespace {

using rpc::ZyrPvpAttackResult;
using test_support::PresentationFixture;
using test_support::ReceivedAttack;

// A world with two robberies, a defended and a failed attack, all processed and so ready for the
// list. Their times, 100, 300, 200 and 400, are neither in order nor split by kind, so a list that
// keeps the order it was given, or sorts by time alone, fails.
struct ListFixture : PresentationFixture {
  ListFixture() {
    auto robberyOld = ReceivedAttack("rob-old", ZyrPvpAttackResult::SUCCESSFUL, 30);
    robberyOld.CreatedAtUnix = 100;
    auto robberyNew = ReceivedAttack("rob-new", ZyrPvpAttackResult::SUCCESSFUL, 45);
    robberyNew.CreatedAtUnix = 300;
    auto defended = ReceivedAttack("def", ZyrPvpAttackResult::DEFENDED_WITH_SHIELD, 0);
    defended.CreatedAtUnix = 200;
    auto failed = ReceivedAttack("fail", ZyrPvpAttackResult::FAILED, 0);
    failed.CreatedAtUnix = 400;
    TruePvpManager& manager = Manager({robberyOld, robberyNew, defended, failed});
    for (const auto& attack : manager.GetNonProcessedAttacks()) manager.ProcessAttack(attack);
    // The journal line holds the coins at the moment the level starts, which shows whether the
    // price was taken before or after it.
    manager.SetStartGameplayAction([this] { journal.push_back("level started, " + std::to_string(coins.Coins())); });
    container.BindInstance<foundation::IEconomyTracking>(economy);
    container.BindInstance<InternetRequiredNotice>(notice);
    notice.Show = [this] { journal.push_back("internet required"); };
    // The league sets the prices the cells show: 2100 for a robbery in this one, 2800 in league 3.
    pvp.league = 2;
    // The local reference has the same name as the member, so the member needs this-> here.
    this->manager = &manager;
  }

  // Opens the list with all the processed attacks. The optional argument names those that get the
  // badge of a new attack; without it the popup is told of no new ones.
  TruePvpReceivedAttacksPopup& Open(std::optional<std::vector<ReceivedAttackData>> fresh = std::nullopt) {
    auto properties = std::make_shared<TruePvpReceivedAttacksPopupProperties>();
    properties->AllReceivedAttacks = manager->GetProcessedAttacks();
    properties->NewReceivedAttacks = std::move(fresh);
    return *frame->Open<TruePvpReceivedAttacksPopup>(properties);
  }

  // Finds a cell by its attack's id, so tests don't depend on the order of the rows. It returns a
  // reference and has no null to give, so an unknown id throws, which fails the test with the id
  // in its message.
  TruePvpReceivedAttackCell& Cell(TruePvpReceivedAttacksPopup& popup, const std::string& id) {
    for (TruePvpReceivedAttackCell* cell : popup.Cells()) {
      if (cell->AttackData().AttackId == id) return *cell;
    }
    throw std::runtime_error("no cell for " + id);
  }

  // Keeps each transaction as one line of text: placement, sub-placement or "-", amount and
  // balance, as in "level_start_pvp/Revenge -2100 400". The other two arguments are ignored.
  struct Economy final : foundation::IEconomyTracking {
    void TrackTransaction(const std::string& placement, const std::optional<std::string>& subPlacement,
                          const std::string&, std::int64_t amount, std::int64_t balance,
                          const std::optional<foundation::TransactionCost>&) override {
      events.push_back(placement + "/" + subPlacement.value_or("-") + " " + std::to_string(amount) + " " +
                       std::to_string(balance));
    }
    std::vector<std::string> events;
  } economy;
  InternetRequiredNotice notice;
  std::vector<std::string> journal;
  TruePvpManager* manager = nullptr;
};

TEST(ReceivedAttacksList, RobberiesThenRepelledAttacksNewestFirstWithTheirHeadersAndRevengedCells) {
  ListFixture f;
  // Only the id is filled in, so the badge has to be matched by id and not by comparing whole
  // attacks.
  ReceivedAttackData gone;
  gone.AttackId = "rob-old";
  TruePvpReceivedAttacksPopup& popup = f.Open(std::vector<ReceivedAttackData>{gone});
  // The names of the rows show the headers among the cells, while Cells() below holds the cells
  // alone; together they fix both the grouping and the order.
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < popup.ContentRoot()->ChildCount(); ++i) {
    rows.push_back(popup.ContentRoot()->GetChild(i)->Name());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"AttackedHeader", "AttackedCell", "AttackedCell", "DefendedHeader",
                                            "DefendedCell", "DefendedCell"}));
  std::vector<std::string> order;
  for (TruePvpReceivedAttackCell* cell : popup.Cells()) order.push_back(cell->AttackData().AttackId);
  // The kind comes before the time: "fail" is the newest at 400 but follows both robberies, of 300
  // and 100. Within each group the newer attack is first.
  EXPECT_EQ(order, (std::vector<std::string>{"rob-new", "rob-old", "fail", "def"}));
  EXPECT_TRUE(f.Cell(popup, "rob-old").m_NewBadge.Get()->ActiveSelf());
  EXPECT_FALSE(f.Cell(popup, "rob-new").m_NewBadge.Get()->ActiveSelf());
  EXPECT_EQ(f.Cell(popup, "rob-new").m_InfoText.Get()->GetText(), "Stole 45 bricks");
  EXPECT_EQ(f.Cell(popup, "def").m_InfoText.Get()->GetText(), "Broke a shield");
  EXPECT_EQ(f.Cell(popup, "fail").m_InfoText.Get()->GetText(), "Failed");
}

TEST(ReceivedAttacksList, InLeagueTwoARobberyCosts2100ForX3AndARepelledAttack1500ForX2) {
  ListFixture f;
  f.coins.AddCoins(2100);
  TruePvpReceivedAttacksPopup& popup = f.Open();
  TruePvpReceivedAttackCell& revenge = f.Cell(popup, "rob-new");
  EXPECT_EQ(revenge.m_AttackCostText.Get()->GetText(), "<sprite index=0> 2100");
  EXPECT_EQ(revenge.m_MultiplierText.Get()->GetText(), "x3");
  // Coins equal to the price: the button can be pressed.
  EXPECT_TRUE(revenge.m_AttackButton.Get()->Interactable());
  EXPECT_FALSE(revenge.m_AttackButtonDisableState.Get()->ActiveSelf());
  TruePvpReceivedAttackCell& counter = f.Cell(popup, "def");
  EXPECT_EQ(counter.m_AttackCostText.Get()->GetText(), "<sprite index=0> 1500");
  EXPECT_EQ(counter.m_MultiplierText.Get()->GetText(), "x2");

  // Now 2099 coins, one short of the price. The cell is then told to check again, and the button
  // and its disabled look must change together.
  f.coins.RemoveCoins(1);
  revenge.RefreshAffordability();
  EXPECT_FALSE(revenge.m_AttackButton.Get()->Interactable());
  EXPECT_TRUE(revenge.m_AttackButtonDisableState.Get()->ActiveSelf());
}

// An attack back with 2500 coins: the level starts while all of them are still there, then 2100
// are taken and 400 remain.
TEST(ReceivedAttacksList, AnAttackBackStartsItsLevelThenTakesThePrice) {
  ListFixture f;
  f.coins.AddCoins(2500);
  TruePvpReceivedAttacksPopup& popup = f.Open();
  f.Cell(popup, "rob-new").OnAttackButtonClick();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"level started, 2500"}));
  EXPECT_EQ(f.coins.Coins(), 400);
  // The amount spent is negative and the balance is the one after the payment.
  EXPECT_EQ(f.economy.events, (std::vector<std::string>{"level_start_pvp/Revenge -2100 400"}));
  ASSERT_NE(f.manager->PvpAttackData(), nullptr);
  EXPECT_EQ(f.manager->PvpAttackData()->AttackType, TruePvpAttackType::Revenge);
  // The attack keeps the id of the one it answers, which ties the revenge to its robbery.
  EXPECT_EQ(f.manager->PvpAttackData()->AssociatedAttackId, std::optional<std::string>("rob-new"));
  // The popup is checked after a step, not right after the click.
  f.Step(1, false);
  EXPECT_FALSE(f.frame->IsOpen<TruePvpReceivedAttacksPopup>());
}

TEST(ReceivedAttacksList, TappingAnAttackersAvatarAsksTheServerForThatPlayerOnly) {
  ListFixture f;
  TruePvpReceivedAttacksPopup& popup = f.Open();
  TruePvpReceivedAttackCell& cell = f.Cell(popup, "def");
  ASSERT_NE(cell.m_RivalButton.Get(), nullptr);
  cell.m_RivalButton.Get()->onClick.Invoke();
  ASSERT_EQ(f.pvp.server.playerRequests.size(), 1u);
  EXPECT_EQ(f.pvp.server.playerRequests[0].UserIds, std::vector<std::string>{cell.AttackData().Rival.UserId});
  // Without this the comparison above would also hold for two empty ids.
  EXPECT_FALSE(cell.AttackData().Rival.UserId.empty());
  EXPECT_EQ(f.manager->PvpAttackData(), nullptr) << "a look at the attacker starts no attack";
}

// The cell was drawn at 2100 and its button is active, yet the click works out the price again.
// With 2100 coins and a price of 2800 it must stop before the level starts, leave the popup open
// and redraw the cell at the new price.
TEST(ReceivedAttacksList, APriceThatRoseWhileTheListWasOpenStartsNothingAndSpendsNothing) {
  ListFixture f;
  f.coins.AddCoins(2100);
  TruePvpReceivedAttacksPopup& popup = f.Open();
  TruePvpReceivedAttackCell& revenge = f.Cell(popup, "rob-new");
  ASSERT_TRUE(revenge.m_AttackButton.Get()->Interactable());
  f.pvp.league = 3;  // promoted meanwhile: 2800 now
  revenge.OnAttackButtonClick();
  EXPECT_TRUE(f.journal.empty()) << "no level may start unpaid";
  EXPECT_EQ(f.coins.Coins(), 2100);
  EXPECT_EQ(f.manager->PvpAttackData(), nullptr);
  EXPECT_TRUE(f.economy.events.empty());
  EXPECT_TRUE(f.frame->IsOpen<TruePvpReceivedAttacksPopup>());
  EXPECT_EQ(revenge.m_AttackCostText.Get()->GetText(), "<sprite index=0> 2800");
  EXPECT_TRUE(revenge.m_AttackButtonDisableState.Get()->ActiveSelf());
}

// The coins cover the price of 1500 easily, so only the missing attack can stop this one.
TEST(ReceivedAttacksList, AnAttackTheServerDroppedOpensTheInternetNoticeAndKeepsTheCoins) {
  ListFixture f;
  f.coins.AddCoins(5000);
  TruePvpReceivedAttacksPopup& popup = f.Open();
  TruePvpReceivedAttackCell& counter = f.Cell(popup, "def");
  rpc::ZyrPvpSyncResp reply;
  reply.Enabled = true;
  // The sync is asked for first and answered second. The cell still holds the attack it was drawn
  // with, so the click has to look it up in the manager again.
  f.manager->Sync();
  f.pvp.server.Answer(reply);  // the server no longer lists any attack
  counter.OnAttackButtonClick();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"internet required"}));
  EXPECT_EQ(f.coins.Coins(), 5000);
}

// The four attacks are answered one by one, each through attack, start and end of its level, and
// only then must the widget hide. The processed attacks alone don't decide it, since the list was
// made of them from the start.
TEST(ReceivedAttacksHomeWidget, IsVisibleOnlyWhileAnAttackIsStillToAnswer) {
  ListFixture f;
  engine::GameObject& object = f.loop.Scenes().CreateGameObject("Widget");
  auto& widget = object.AddComponent<ReceivedAttacksHomeScreenWidget>();
  // The component is created without its dependencies, and injection supplies them, so it comes
  // before the first question to the widget.
  f.container.InjectGameObject(object);
  EXPECT_TRUE(widget.IsVisible());
  for (const ReceivedAttackData& attack : f.manager->GetProcessedAttacks()) {
    ASSERT_TRUE(f.manager->Attack(attack));
    f.manager->OnGameplayStart();
    f.manager->OnGameplayEnd(0);
  }
  EXPECT_FALSE(widget.IsVisible());
  // The click works even when the widget reports itself hidden: visibility doesn't guard the
  // opening.
  widget.OnClicked();
  EXPECT_TRUE(f.frame->IsOpen<TruePvpReceivedAttacksPopup>());
}

}  // namespace
}  // namespace online
