/*
 * Runs the save layer end to end through SaveWorld, offline: a test plants a stored file or a disk
 * failure, loads, changes a record, ticks frames and compares the live record with the bytes on
 * disk. Two small records stand in where the player record does not fit, one for collections and
 * one for the base index. Many tests guard one rule: a stored copy that cannot be used is neither
 * taken as missing nor written over with defaults.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/log/log.h"
#include "foundation/save/player_data.h"
#include "save_fixture.h"

namespace {

using foundation::BaseData;
using foundation::PlayerData;
using test_support::SaveWorld;

// When the file does not decode, the returned text is not JSON either, so a parse of it throws and
// the test fails clearly.
std::string ReadDecoded(const SaveWorld& w, const std::string& key) {
  return engine::json::Base64Decode(w.RawFile(key)).value_or("<not base64>");
}

// A record whose constructor fills a list, as records with default collections do.
class ListRecord : public foundation::Record<ListRecord> {
 public:
  // Also the storage key: the tests plant this record's file under "ListRecord".
  static constexpr const char* kTypeName = "ListRecord";
  static constexpr const char* kFullTypeName = "Tests.ListRecord";
  std::vector<int> Items{1, 2, 3};
  // The longer list wins and a tie keeps this record's own. The cast needs other to be a
  // ListRecord. Save marks the result as due for writing.
  void MergeWith(BaseData& other) override {
    auto& o = static_cast<ListRecord&>(other);
    if (o.Items.size() > Items.size()) Items = o.Items;
    Save();
  }
  void InitFromDefaults() override { Items = {1, 2, 3}; }
  nlohmann::ordered_json ToJson() const override { return {{"Items", Items}}; }
  void PopulateFromJson(const nlohmann::ordered_json& json) override {
    // JSON without Items leaves the list as it is. When it is there, a new vector is assigned, so
    // [7] replaces the default 1, 2, 3 and is not added to it.
    if (json.contains("Items")) {
      Items = json.at("Items").get<std::vector<int>>();
      Save();
    }
  }
};

// Stands in for the base record so that an account switch can be checked.
class BaseRecord : public foundation::Record<BaseRecord> {
 public:
  // The key under which the base record is stored; the handler has to recognise the base index by
  // it although this class is another type.
  static constexpr const char* kTypeName = "DioramaProgressData";
  static constexpr const char* kFullTypeName = "Tests.DioramaProgressData";
  int DioramaIndex = 0;
  void MergeWith(BaseData&) override {}
  void InitFromDefaults() override { DioramaIndex = 0; }
  nlohmann::ordered_json ToJson() const override { return {{"DioramaIndex", DioramaIndex}}; }
  void PopulateFromJson(const nlohmann::ordered_json& json) override {
    if (json.contains("DioramaIndex")) DioramaIndex = json.at("DioramaIndex").get<int>();
  }
};

// Loading with nothing stored gives the defaults and one tracked grant of 1500 coins. The file
// appears with the first frame, not during the load.
TEST(PlayerRecord, FirstStartWritesDefaultsOnceAsBase64Json) {
  SaveWorld w;
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.player->Coins(), 1500);
  EXPECT_TRUE(w.player->IsFTUE());
  EXPECT_EQ(w.player->Level(), 0);
  ASSERT_EQ(w.tracking->Transactions().size(), 1u);
  EXPECT_EQ(w.tracking->Transactions()[0].amount, 1500);
  EXPECT_EQ(w.tracking->Transactions()[0].placement, "seeding");

  EXPECT_FALSE(engine::io::Exists(w.FileOf("PlayerData")));
  w.Frame();
  const nlohmann::json stored = nlohmann::json::parse(ReadDecoded(w, "PlayerData"));
  EXPECT_EQ(stored, nlohmann::json::parse(R"({"Coins":1500,"Level":0,"BonusLevel":0,
      "ExoticLevel":0,"Stars":0,"IsFTUE":true,"ChargeSpeedPercentageLevel":0})"));
  // Compares the exact text, so a change in field order or spacing would show here, while the
  // parsed comparison above ignores both.
  EXPECT_EQ(w.RawFile("PlayerData"), engine::json::Base64Encode(w.player->ToJson().dump()));

  // A second start finds the record and does not seed coins again.
  w.player->SetCoins(321);
  w.Frame();
  w.Boot();
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.player->Coins(), 321);
  // Boot made a new tracking object, so an empty list means that this start seeded nothing.
  EXPECT_TRUE(w.tracking->Transactions().empty());
}

// INT_MIN is the edge case: its absolute value, 2147483648, does not fit in an int, so it must
// load as INT_MAX, 2147483647. The plain 40 shows that a valid value stays as it is.
TEST(PlayerRecord, NegativeStoredCoinsLoadAsTheirAbsoluteValueAndAreWrittenBack) {
  struct Case {
    int stored;
    int loaded;
  };
  for (const Case c : {Case{-250, 250}, Case{INT_MIN, INT_MAX}, Case{40, 40}}) {
    SaveWorld w;
    w.WriteStoredJson("PlayerData", nlohmann::json{{"Coins", c.stored}, {"IsFTUE", false}}.dump());
    ASSERT_TRUE(w.LoadAll());
    EXPECT_EQ(w.player->Coins(), c.loaded);
    EXPECT_FALSE(w.player->IsFTUE());
    w.Frame();
    // The corrected value reaches the file with the frame after the load, so the next start reads
    // a positive number.
    EXPECT_EQ(nlohmann::json::parse(ReadDecoded(w, "PlayerData"))["Coins"], c.loaded);
  }
}

// Each text is valid Base64 and fails later: a wrong type after a good field, text that is no
// JSON, a number too large for an int, and an array in place of an object. In the first, Coins 5
// comes before the bad Level, so coins at 1500 prove that a half-read record is not kept.
TEST(SaveHandler, CorruptStoredTextKeepsDefaultsAndIsNeverWrittenOver) {
  for (const std::string& corrupt :
       {std::string("{\"Coins\": 5, \"Level\": \"abc\"}"), std::string("this is not json"),
        std::string("{\"Coins\": 1e20}"), std::string("[1,2]")}) {
    SaveWorld w;
    w.WriteStoredJson("PlayerData", corrupt);
    const std::string before = w.RawFile("PlayerData");
    engine::log::Capture capture;
    ASSERT_TRUE(w.LoadAll());  // the boot still completes
    EXPECT_EQ(w.player->Coins(), 1500);
    EXPECT_EQ(w.player->Level(), 0);
    // A dirty record would be written by the next frame, and the defaults would replace the stored
    // text.
    EXPECT_FALSE(w.dataManager->IsDirty(*w.player));
    EXPECT_EQ(capture.Count("[Data] Persistence.PlayerData json parse error\n"), 1u);
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_EQ(w.RawFile("PlayerData"), before);
    // The stored text is kept aside and the server copy protected until reconciled.
    const auto aside = w.storage->LocalFolder() / "PlayerData.corrupt";
    // The kept copy is the decoded text, while the record's own file keeps its Base64 form.
    EXPECT_EQ(engine::io::ReadFile(aside).value_or(""), corrupt);
    EXPECT_TRUE(w.storage->IsCloudWriteHeld("PlayerData"));
    // The key stays listed until a server copy has been merged, which cannot happen offline.
    EXPECT_EQ(w.handler->UnreconciledKeys().count("PlayerData"), 1u);
  }
}

// Loading must ignore the .temp file, and the next save must succeed although that name is already
// taken.
TEST(SaveHandler, AnInterruptedReplaceLeavesThePreviousCopyReadable) {
  SaveWorld w;
  w.WriteStoredJson("PlayerData", R"({"Coins":777})");
  // A crash after the temporary file was written and before it replaced the copy.
  ASSERT_TRUE(engine::io::WriteFileAtomic(w.FileOf("PlayerData").string() + ".temp", "garbage"));
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.player->Coins(), 777);
  w.player->SetCoins(778);
  w.Frame();
  EXPECT_EQ(nlohmann::json::parse(ReadDecoded(w, "PlayerData"))["Coins"], 778);
}

// Checks three ways into a record: loading, creating one from text, and merging. The list starts
// as 1, 2, 3, so appending would show at once, for example as 1, 2, 3, 7 after the load.
TEST(SaveHandler, LoadingAndMergingReplaceCollectionsInsteadOfAppending) {
  SaveWorld w;
  ListRecord list;
  w.dataManager->AddDataToSystem(list);
  w.WriteStoredJson("ListRecord", R"({"Items":[7]})");
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(list.Items, std::vector<int>{7});

  auto created = w.dataManager->CreateFromRawData(foundation::RecordTypeOf<ListRecord>(),
                                                  R"({"Items":[5,6]})");
  EXPECT_EQ(static_cast<ListRecord&>(*created).Items, (std::vector<int>{5, 6}));

  // Merge of the two stored copies, then into the live record.
  const std::string merged = w.handler->Merge(foundation::RecordTypeOf<ListRecord>(),
                                              R"({"Items":[8]})", R"({"Items":[9,9]})");
  // Of the two copies, [9,9] is longer than [8] and wins; merged into the live record it also
  // beats the loaded [7]. Merge therefore changes the live record as well as returning text.
  EXPECT_EQ(list.Items, (std::vector<int>{9, 9}));
  EXPECT_EQ(nlohmann::json::parse(merged)["Items"], nlohmann::json::parse("[9,9]"));
}

// Live coins start at 100. The first merge can read only the second text, so 900 wins; the next
// can read only 50, which loses to the live 900. A result of 900, below the 1500 a new record
// starts with, shows that no default record took the place of the broken side.
TEST(SaveHandler, MergeLeavesOutAnUnreadableSideInsteadOfTakingItAsEmpty) {
  SaveWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.player->SetCoins(100);
  const auto& type = foundation::RecordTypeOf<PlayerData>();
  engine::log::Capture capture;
  const std::string a = w.handler->Merge(type, "{broken", R"({"Coins":900})");
  EXPECT_EQ(w.player->Coins(), 900);
  EXPECT_EQ(nlohmann::json::parse(a)["Coins"], 900);
  const std::string b = w.handler->Merge(type, R"({"Coins":50})", "[1,");
  EXPECT_EQ(w.player->Coins(), 900);
  EXPECT_EQ(nlohmann::json::parse(b)["Coins"], 900);
  // One error for each broken text; the readable side of each merge logs none.
  EXPECT_EQ(capture.Count("json parse error"), 2u);
  EXPECT_TRUE(capture.Contains("[Data] Persistence.PlayerData merging!"));
}

// Four objects come in and two have registered records. The others are skipped by name, which also
// keeps a key such as "../../escape" from becoming a path.
TEST(SaveHandler, AccountSwitchWritesOnlyRegisteredRecordsAndTheBaseIndexBackup) {
  SaveWorld w;
  BaseRecord base;
  w.dataManager->AddDataToSystem(base);
  ASSERT_TRUE(w.LoadAll());
  engine::log::Capture capture;
  w.dataManager->OverrideStorageAndDeInit({
      {"PlayerData", "PlayerData", "u", R"({"Coins":42})", "v1"},
      {"PlayerData", "DioramaProgressData", "u", R"({"DioramaIndex":4})", "v2"},
      {"PlayerData", "../../escape", "u", "{}", "v3"},
      {"PlayerData", "Unknown", "u", "{}", "v4"},
  });
  // The new account's values go straight to the files, with no frame needed, and their versions
  // are remembered with them.
  EXPECT_EQ(nlohmann::json::parse(ReadDecoded(w, "PlayerData"))["Coins"], 42);
  EXPECT_EQ(w.storage->LastSeenVersion("PlayerData"), "v1");
  // The fallback of -1 makes a backup that was never written show as a failure.
  EXPECT_EQ(w.prefs.GetInt("dioramaIndexBackup", -1), 4);
  EXPECT_EQ(capture.Count("is not a registered record; skipped"), 2u);
  EXPECT_FALSE(engine::io::Exists(w.storage->LocalFolder() / "Unknown.data"));
  // After the switch the manager holds no records and the write retry is stopped, so the old
  // account's values cannot be saved over the new ones.
  EXPECT_TRUE(w.dataManager->DataByTypes().empty());
  EXPECT_FALSE(w.handler->WriterRetry().IsRunning());
}

// Offline, nothing but the device holds the change: a failed local write keeps the record due,
// tried again with a growing pause (one error each time, never every frame), until it succeeds.
TEST(SaveHandler, AFailedLocalWriteOfflineStaysDueUntilTheDiskTakesIt) {
  SaveWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.Frame();
  // The premise of the test: with a reachable server the change would have a second place to go.
  ASSERT_FALSE(w.server->IsInternetReachable() && w.server->IsUserAuthenticated());
  w.files.FailWrites(w.FileOf("PlayerData"), EIO);
  engine::log::Capture capture;
  w.player->SetCoins(3);
  // 60 frames are one second. A retry on each frame would log about 60 errors; with a growing
  // pause there are between 3 and 8.
  for (int i = 0; i < 60; ++i) EXPECT_NO_THROW(w.Frame());
  EXPECT_TRUE(w.dataManager->IsDirty(*w.player));
  const std::size_t errors = capture.Count("Writing 1 records failed");
  EXPECT_GE(errors, 3u);
  EXPECT_LE(errors, 8u) << "the pause grows";
  // A failed write must leave the previous copy whole, still with 1500 coins.
  EXPECT_NE(ReadDecoded(w, "PlayerData").find("\"Coins\":1500"), std::string::npos);
  w.files.Heal(w.FileOf("PlayerData"));
  // The pause has grown by now, so the next try may take a while: up to 130 frames, a little over
  // two seconds, and the loop stops as soon as the record is saved.
  for (int i = 0; i < 130 && w.dataManager->IsDirty(*w.player); ++i) w.Frame();
  EXPECT_FALSE(w.dataManager->IsDirty(*w.player));
  EXPECT_NE(ReadDecoded(w, "PlayerData").find("\"Coins\":3"), std::string::npos);
}

// A copy that is there but cannot be read must not be taken as "nothing stored": first-start
// values written over it would lose the player's progress.
TEST(SaveHandler, AnUnreadableRecordIsNotWrittenOverAndIsMergedOnceItCanBeRead) {
  // Errors that say the file could not be opened or read, unlike ENOENT, which says it is not
  // there. Each must be handled as an existing copy.
  for (const int error : {EACCES, EIO, EMFILE, ENOMEM}) {
    SCOPED_TRACE(std::strerror(error));
    SaveWorld w;
    w.WriteStoredJson("PlayerData", R"({"Coins":777,"Level":5,"IsFTUE":false})");
    const std::string stored = w.RawFile("PlayerData");
    w.files.FailReads(w.FileOf("PlayerData"), error);
    engine::log::Capture capture;
    ASSERT_TRUE(w.LoadAll());  // the start goes on
    EXPECT_NE(w.player->Coins(), 777);
    // Seeding coins would treat this player as new.
    EXPECT_TRUE(w.tracking->Transactions().empty());  // no first-start seeding
    // The record must not be due after the load, or the next frame would try to save values that
    // lack the stored progress.
    EXPECT_FALSE(w.dataManager->IsDirty(*w.player));
    EXPECT_TRUE(capture.Contains(std::string("Cannot read ") + w.FileOf("PlayerData").string() +
                                 ": " + std::strerror(error)));
    EXPECT_TRUE(capture.Contains("Persistence.PlayerData could not be read from the device"));
    EXPECT_TRUE(w.storage->IsLocalCopyUnreadable("PlayerData"));

    // What the session changes is not saved over the unreadable copy, nor sent to the server.
    w.player->SetCoins(100);
    w.player->SetStars(4);
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_EQ(w.RawFile("PlayerData"), stored);
    // The server is protected too, since the session's values do not include the unread copy.
    EXPECT_FALSE(w.storage->CanWriteToCloud("PlayerData", true));
    // A direct write is refused with runtime_error, so a caller cannot take it for a success.
    EXPECT_THROW(w.storage->WriteToLocal("PlayerData", "{}"), std::runtime_error);
    EXPECT_EQ(w.RawFile("PlayerData"), stored);

    // Still unreadable at the next try; readable at the one after: both copies are kept.
    w.Frame(15.0f);
    // The 15 s frame reaches the handler's next try, which fails again and must leave the file
    // unchanged.
    EXPECT_EQ(w.RawFile("PlayerData"), stored);
    w.files.Heal(w.FileOf("PlayerData"));
    w.Frame(15.0f);
    w.Frame();
    EXPECT_FALSE(w.storage->IsLocalCopyUnreadable("PlayerData"));
    EXPECT_TRUE(w.handler->UnreadableKeys().empty());
    // Traced per field: 777 stored coins beat the session's 100, level 5 comes from the file, and
    // the 4 stars set in the session are kept because the file has none.
    EXPECT_EQ(w.player->Coins(), 777);
    EXPECT_EQ(w.player->Level(), 5);
    EXPECT_EQ(w.player->Stars(), 4);
    EXPECT_FALSE(w.player->IsFTUE());
    // The merged record must also be on disk, or a restart would lose the stars.
    const nlohmann::json saved = nlohmann::json::parse(ReadDecoded(w, "PlayerData"));
    EXPECT_EQ(saved["Coins"], 777);
    EXPECT_EQ(saved["Stars"], 4);
  }
}

// The disk recovers between two starts instead of within one, so no merge takes place; the second
// start simply loads the file.
TEST(SaveHandler, ARecordUnreadableAtOneStartLoadsAtTheNext) {
  SaveWorld w;
  w.WriteStoredJson("PlayerData", R"({"Coins":321,"IsFTUE":false})");
  const std::string stored = w.RawFile("PlayerData");
  w.files.FailReads(w.FileOf("PlayerData"), EIO);
  ASSERT_TRUE(w.LoadAll());
  w.player->SetCoins(5);
  w.Frame();
  // Shutdown writes what is due, which makes it the last chance to overwrite the copy; it must
  // hold back as well.
  w.dataManager->Dispose();  // the last write at shutdown
  EXPECT_EQ(w.RawFile("PlayerData"), stored);

  w.files.Heal(w.FileOf("PlayerData"));
  w.Boot();
  ASSERT_TRUE(w.LoadAll());
  // The 5 coins set while the copy was unreadable were never stored, so the old 321 come back.
  EXPECT_EQ(w.player->Coins(), 321);
  EXPECT_TRUE(w.tracking->Transactions().empty());
}

// The record folder, or the temporary names beside a record, planted as links to somewhere
// else: nothing outside the data folder is written.
TEST(SaveHandler, LinksInTheDataFolderNeverCarryWritesOutOfIt) {
  {
    SaveWorld w;
    const std::filesystem::path outside = w.dir.Path() / "outside";
    ASSERT_TRUE(engine::io::CreateDirectories(outside));
    ASSERT_TRUE(engine::io::WriteFileAtomic(outside / "PlayerData.data", "precious"));
    const std::filesystem::path data = w.dir.Path() / "data";
    // Moves the data folder one level down, so that "outside" lies beside it and is still removed
    // with the temporary folder. The storage sees the new path, as LocalFolder below is built from
    // it.
    w.dataPath = engine::io::DataPath(data);
    ASSERT_TRUE(engine::io::CreateDirectories(data));
    // The link takes the place of the record folder before anything is loaded. Its target holds a
    // file with a record's name, so a write, a copy kept aside or a cleanup that followed the link
    // would change it.
    std::filesystem::create_symlink(outside, w.storage->LocalFolder());
    engine::log::Capture capture;
    ASSERT_TRUE(w.LoadAll());
    w.player->SetCoins(9);
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_THROW(w.storage->WriteToLocal("PlayerData", "{}"), std::invalid_argument);
    // Keeping a text aside and clearing the data must both stop at the link without throwing.
    w.storage->KeepAside("PlayerData", "text");
    w.dataManager->ClearData();
    EXPECT_TRUE(capture.Contains("leads out of the data folder"));
    // The listing catches added or removed files, and the next check catches changed contents.
    EXPECT_EQ(engine::io::ListDirectory(outside), std::vector<std::string>{"PlayerData.data"});
    EXPECT_EQ(engine::io::ReadFile(outside / "PlayerData.data"), "precious");
  }
  {
    SaveWorld w;
    const std::filesystem::path outside = w.dir.Path() / "outside.txt";
    ASSERT_TRUE(engine::io::WriteFileAtomic(outside, "precious"));
    // Here the folder is real and the links sit at the temporary names used while a record or a
    // kept copy is replaced. Opening such a name for writing would follow the link and overwrite
    // its target.
    ASSERT_TRUE(engine::io::CreateDirectories(w.storage->LocalFolder()));
    const auto folder = w.storage->LocalFolder();
    std::filesystem::create_symlink(outside, folder / "PlayerData.data.temp");
    std::filesystem::create_symlink(outside, folder / "PlayerData.corrupt.temp");
    w.WriteStoredJson("PlayerData", "not json");
    ASSERT_TRUE(w.LoadAll());  // kept aside as PlayerData.corrupt
    EXPECT_EQ(engine::io::ReadFile(folder / "PlayerData.corrupt"), "not json");
    // This write is accepted: the bad text has been kept aside, unlike an unreadable copy, which
    // refuses direct writes.
    w.storage->WriteToLocal("PlayerData", R"({"Coins":1})");
    EXPECT_EQ(w.storage->ReadFromLocal("PlayerData"), R"({"Coins":1})");
    EXPECT_EQ(engine::io::ReadFile(outside), "precious");
  }
}

// The folder name contains the device id. The same folder after the preferences are emptied means
// the id was recovered from elsewhere; a new id would point to an empty folder and start the
// player over.
TEST(SaveHandler, ALostPreferenceStoreKeepsThePlayersRecords) {
  SaveWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.player->SetCoins(4321);
  w.Frame();
  const auto folder = w.storage->LocalFolder();
  w.prefs.DeleteAll();  // the store was damaged, moved aside and replaced by an empty one
  w.Boot();
  ASSERT_TRUE(w.LoadAll());
  EXPECT_EQ(w.storage->LocalFolder(), folder);
  EXPECT_EQ(w.player->Coins(), 4321);
  // No seeding, so the start found the existing record.
  EXPECT_TRUE(w.tracking->Transactions().empty());
}

TEST(SaveHandler, CleanLocalDataRemovesOnlyThisDevicesFolder) {
  SaveWorld w;
  ASSERT_TRUE(w.LoadAll());
  w.Frame();
  // A second device's folder beside this one, with the same prefix. Cleaning must match the full
  // folder name and not just that prefix.
  const auto otherDevice = w.dir.Path() / "NakamaLocal_other";
  ASSERT_TRUE(engine::io::WriteFileAtomic(otherDevice / "PlayerData.data", "e30="));
  w.dataManager->ClearData();
  EXPECT_FALSE(engine::io::Exists(w.storage->LocalFolder()));
  EXPECT_TRUE(engine::io::Exists(otherDevice / "PlayerData.data"));
  EXPECT_EQ(home::DioramaProgressData::GetBackUp(w.prefs), 0);
}

}  // namespace
