// The records one action changes reach the device together: a purchase's transaction id and its
// coins, whatever moment a kill or a failing disk cuts the save at; records that did not change
// are not written again.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "collection/purchase_manager.h"
#include "engine/log/log.h"
#include "save_fixture.h"

namespace {

using collection::PurchaseTransactionsData;
using test_support::SaveWorld;

// The save world with the shop's record of granted transactions beside the player's.
struct GrantWorld : SaveWorld {
  GrantWorld() { Register(); }
  void Reboot() {
    transactions.reset();
    Boot();
    Register();
  }
  void Register() {
    transactions = std::make_unique<PurchaseTransactionsData>();
    dataManager->AddDataToSystem(*transactions);
  }
  // A pack of coins granted under a transaction id, as the purchase flow does in one frame.
  void Grant(const std::string& id, int coins) {
    transactions->Add(id);
    player->SetCoins(player->Coins() + coins);
  }
  std::unique_ptr<PurchaseTransactionsData> transactions;
};

TEST(GrantCommit, AKillAtAnyStepOfTheSaveKeepsTheIdAndTheCoinsTogether) {
  int granted = 0;
  int lost = 0;
  for (int killAt = 0; killAt < 12; ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    GrantWorld w;
    ASSERT_TRUE(w.LoadAll());
    w.Frame();
    const int before = w.player->Coins();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      w.files.OnCommitStep([killAt](int step, const std::filesystem::path&) {
        if (step == killAt) ::_exit(0);
        return true;
      });
      w.Grant("t-1", 2500);
      w.Frame();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    w.Reboot();
    ASSERT_TRUE(w.LoadAll());
    const bool idKept = w.transactions->Contains("t-1");
    const bool coinsKept = w.player->Coins() == before + 2500;
    // An id without its coins would make a redelivery grant nothing: the pack would be lost.
    EXPECT_EQ(idKept, coinsKept) << "coins " << w.player->Coins();
    idKept ? ++granted : ++lost;
  }
  EXPECT_GT(granted, 0);
  EXPECT_GT(lost, 0) << "some kills came before the commit point";
}

TEST(GrantCommit, ADiskFailingTheSecondRecordWritesNeitherAndBothStayDue) {
  GrantWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.Frame();
  w.files.FailWrites(w.FileOf("PurchaseTransactionsData"), ENOSPC);
  w.Grant("t-2", 2500);
  w.Frame();
  EXPECT_TRUE(w.dataManager->IsDirty(*w.player));
  EXPECT_TRUE(w.dataManager->IsDirty(*w.transactions));
  const std::string stored = engine::json::Base64Decode(w.RawFile("PlayerData")).value_or("");
  EXPECT_NE(stored.find("\"Coins\":1500"), std::string::npos) << stored;
  bool saved = false;
  w.dataManager->WhenSaved([&] { saved = true; });
  w.Frame();
  EXPECT_FALSE(saved) << "nothing that waits for the grant's save runs before it";
  w.files.Heal(w.FileOf("PurchaseTransactionsData"));
  for (int i = 0; i < 40 && !saved; ++i) w.Frame();
  EXPECT_TRUE(saved);
  w.Reboot();
  ASSERT_TRUE(w.LoadAll());
  EXPECT_TRUE(w.transactions->Contains("t-2"));
  EXPECT_EQ(w.player->Coins(), 4000);
}

// At most one write per record per frame, and none for a record whose text is what the device
// already holds (a setter that stores the same value, a record saved for nothing).
TEST(GrantCommit, UnchangedRecordsAreNotWrittenAgain) {
  GrantWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.Frame();
  int writes = 0;
  w.files.OnCommitStep([&](int step, const std::filesystem::path&) {
    writes += step == 0;
    return true;
  });
  for (int i = 0; i < 5; ++i) {
    w.player->SetCoins(w.player->Coins());
    w.transactions->Save();
    w.Frame();
  }
  EXPECT_EQ(writes, 0);
  w.player->SetCoins(7);
  w.player->SetCoins(8);
  w.Frame();
  EXPECT_EQ(writes, 1);
  w.Reboot();
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.player->Coins(), 8);
}

}  // namespace
