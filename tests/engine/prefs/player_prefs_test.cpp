/*
 * Tests the two key-value stores behind IPlayerPrefs, one that keeps values in memory and one that
 * keeps them in an SQLite file. ExerciseStore checks the rules both share, and a fixture gives
 * each SQLite test its own temporary folder. Several tests close one store and open another on the
 * same path to see what reached the disk, so the inner scopes matter: closing a store writes what
 * is still pending. Others check what happens when the path is unusable: a damaged database is
 * moved aside and replaced, while a folder, link or FIFO in its place makes the store work from
 * memory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/io/data_path.h"
#include "engine/io/file_system.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/prefs/sqlite_player_prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::prefs::IPlayerPrefs;
using engine::prefs::MemoryPlayerPrefs;
using engine::prefs::SqlitePlayerPrefs;

class PrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer;
    // afterwards pattern holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "velmora-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Root = pattern;
    m_File = m_Root / SqlitePlayerPrefs::kFileName;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_Root, ec);
  }
  fs::path m_Root;
  // Only a path: the fixture creates no file, so each test decides what the store finds when it
  // opens.
  fs::path m_File;
};

// The behaviour every store shares, run on both.
void ExerciseStore(IPlayerPrefs& p) {
  EXPECT_EQ(p.GetInt("absent", 7), 7);
  EXPECT_FALSE(p.HasKey("absent"));
  p.SetInt("Haptic", 1);
  p.SetFloat("SoundVolume", 0.35f);
  p.SetString("nakama.token", "abc");
  EXPECT_EQ(p.GetInt("Haptic"), 1);
  EXPECT_EQ(p.GetFloat("SoundVolume"), 0.35f);
  EXPECT_EQ(p.GetString("nakama.token"), "abc");
  // Another type under the key reads as the default.
  EXPECT_EQ(p.GetString("Haptic", "d"), "d");
  // Numbers are not converted between types: the stored 0.35 comes back as the caller's -1, not as
  // 0.
  EXPECT_EQ(p.GetInt("SoundVolume", -1), -1);
  p.SetString("Haptic", "now text");
  EXPECT_EQ(p.GetString("Haptic"), "now text");
  p.DeleteKey("Haptic");
  EXPECT_FALSE(p.HasKey("Haptic"));
  p.DeleteKey("never there");
  // The only Save in this function; the memory test relies on that when it expects SaveCount to be
  // 1.
  EXPECT_TRUE(p.Save());
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("SoundVolume"));
  EXPECT_FALSE(p.HasKey("nakama.token"));
}

TEST(MemoryPrefs, BehavesAsAStore) {
  MemoryPlayerPrefs p;
  ExerciseStore(p);
  EXPECT_EQ(p.SaveCount(), 1);
}

using SqlitePrefs = PrefsFolder;

TEST_F(SqlitePrefs, BehavesAsAStore) {
  SqlitePlayerPrefs p(m_File);
  ASSERT_TRUE(p.IsPersistent());
  ExerciseStore(p);
}

TEST_F(SqlitePrefs, SavedValuesAreReadByTheNextInstance) {
  // The explicit length of 40 keeps the zero byte and the four letters after it, which a plain C
  // string would drop. Used as both key and value, it shows that quotes do not break the SQL and
  // that neither side is cut at the zero.
  const std::string odd = std::string("quote ' and \"; DROP TABLE prefs; --\0tail", 40);
  {
    SqlitePlayerPrefs first(m_File);
    first.SetInt("CurrentShieldCount", 3);
    first.SetFloat("SoundVolume", 0.1f);
    first.SetString("Velmora_SAVE_", R"({"m_Keys":["a"],"m_Values":["1"]})");
    first.SetString(odd, odd);
    first.SetInt("temp", 1);
    ASSERT_TRUE(first.Save());
    // The row for temp is already in the file, so this save has to delete it there; dropping it
    // from memory alone would let it return in reader.
    first.DeleteKey("temp");
    ASSERT_TRUE(first.Save());

    // Saved means visible to another process now, while this one still runs.
    SqlitePlayerPrefs reader(m_File);
    EXPECT_EQ(reader.GetInt("CurrentShieldCount"), 3);
    EXPECT_EQ(reader.GetString(odd), odd);
    EXPECT_FALSE(reader.HasKey("temp"));

    first.SetInt("AtShutdown", 9);  // not saved explicitly: written when the store closes
  }
  SqlitePlayerPrefs next(m_File);
  EXPECT_EQ(next.GetInt("CurrentShieldCount"), 3);
  EXPECT_EQ(next.GetFloat("SoundVolume"), 0.1f);
  EXPECT_EQ(next.GetString("Velmora_SAVE_"), R"({"m_Keys":["a"],"m_Values":["1"]})");
  EXPECT_EQ(next.GetString(odd), odd);
  EXPECT_EQ(next.GetInt("AtShutdown"), 9);
  EXPECT_FALSE(next.HasKey("temp"));
}

TEST_F(SqlitePrefs, DeleteAllReachesTheFile) {
  {
    SqlitePlayerPrefs p(m_File);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    ASSERT_TRUE(p.Save());
    p.DeleteAll();
    // Set after DeleteAll but before the save, so one save carries both: a and b must go while c
    // stays, which fails if the clearing is applied last.
    p.SetInt("c", 3);
    ASSERT_TRUE(p.Save());
  }
  SqlitePlayerPrefs next(m_File);
  EXPECT_FALSE(next.HasKey("a"));
  EXPECT_FALSE(next.HasKey("b"));
  EXPECT_EQ(next.GetInt("c"), 3);
}

TEST_F(SqlitePrefs, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
  const std::string garbage = "this is not a database file, just damaged bytes....";
  // The first case is wrong from its opening bytes. The second starts with the 16 bytes, zero
  // included, that begin a valid database, so the damage only shows further in; its size is 16 +
  // 4080 = 4096 bytes.
  const std::string damagedContents[] = {
      garbage + std::string(4096, 'x'),
      // A real header with a mangled rest.
      std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f'),
  };
  for (const std::string& contents : damagedContents) {
    // Clears the set-aside file and the store left by the previous round, so both contents start
    // from an empty folder.
    fs::remove_all(m_Root);
    fs::create_directories(m_Root);
    {
      std::ofstream out(m_File, std::ios::binary);
      out << contents;
    }
    engine::log::Capture capture;
    {
      SqlitePlayerPrefs p(m_File);
      EXPECT_TRUE(p.IsPersistent());
      ASSERT_TRUE(p.MovedAsideTo().has_value());
      EXPECT_EQ(engine::io::ReadFile(*p.MovedAsideTo()), contents);  // kept, not deleted
      EXPECT_GE(capture.Count(engine::log::Level::Error), 1u);
      EXPECT_TRUE(capture.Contains("moved aside"));
      EXPECT_EQ(p.GetInt("Haptic", 1), 1);
      // Stores 0 while the reads use 1 as fallback, so the check after reopening can tell a saved
      // value from a default.
      p.SetInt("Haptic", 0);
      EXPECT_TRUE(p.Save());
    }
    SqlitePlayerPrefs again(m_File);
    EXPECT_FALSE(again.MovedAsideTo().has_value());
    EXPECT_EQ(again.GetInt("Haptic", 1), 0);
  }
}

TEST_F(SqlitePrefs, DatabaseWithScribbledPagesIsSetAside) {
  {
    SqlitePlayerPrefs p(m_File);
    for (int i = 0; i < 400; ++i) p.SetString("key" + std::to_string(i), std::string(40, 'v'));
    ASSERT_TRUE(p.Save());
  }
  // Must hold before the subtraction below, where a file under 4096 bytes would make the unsigned
  // result wrap. It also ensures that more than 4096 bytes get overwritten.
  ASSERT_GT(fs::file_size(m_File), 8192u);
  {
    // Scribble over everything after the first page (the header stays valid).
    std::fstream f(m_File, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);
    const std::string junk(static_cast<std::size_t>(fs::file_size(m_File)) - 4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  engine::log::Capture capture;
  SqlitePlayerPrefs p(m_File);
  EXPECT_TRUE(p.MovedAsideTo().has_value());
  EXPECT_FALSE(p.HasKey("key1"));
  p.SetInt("fresh", 1);
  EXPECT_TRUE(p.Save());
}

TEST_F(SqlitePrefs, SecondDamageDoesNotOverwriteTheFirstSetAside) {
  for (int i = 0; i < 2; ++i) {
    std::ofstream out(m_File, std::ios::binary | std::ios::trunc);
    out << "garbage number " << i << std::string(2048, 'g');
    // Flushes the bytes to the file; out is still in scope, so without this the store could open
    // it empty.
    out.close();
    SqlitePlayerPrefs p(m_File);
    ASSERT_TRUE(p.MovedAsideTo().has_value());
  }
  EXPECT_TRUE(engine::io::Exists(m_File.string() + ".damaged-1"));
  EXPECT_TRUE(engine::io::Exists(m_File.string() + ".damaged-2"));
}

TEST_F(SqlitePrefs, UnreachableFileFallsBackToMemory) {
  engine::log::Capture capture;
  // The database path is a folder: it cannot be opened, and nothing may be moved away.
  fs::create_directories(m_File);
  SqlitePlayerPrefs p(m_File);
  EXPECT_FALSE(p.IsPersistent());
  EXPECT_FALSE(p.MovedAsideTo().has_value());
  EXPECT_TRUE(engine::io::IsDirectory(m_File));
  p.SetInt("x", 1);
  EXPECT_EQ(p.GetInt("x"), 1);
  // Reads and writes work without a file, but Save returns false so that a caller can tell nothing
  // was kept.
  EXPECT_FALSE(p.Save());
  EXPECT_GE(capture.Count(engine::log::Level::Error), 1u);
}

TEST_F(SqlitePrefs, NonFiniteFloatsReadBackAsThemselves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  {
    SqlitePlayerPrefs p(m_File);
    p.SetFloat("nan", nan);
    p.SetFloat("inf", inf);
    p.SetFloat("-inf", -inf);
    // NaN is unequal to itself, hence isnan; the fallback of 1 shows that the value is not taken
    // for an absent one. SQLite turns a NaN bound as a double into NULL, so this case can break
    // while the infinities still pass.
    EXPECT_TRUE(std::isnan(p.GetFloat("nan", 1.0f)));
    ASSERT_TRUE(p.Save());
  }
  SqlitePlayerPrefs next(m_File);
  EXPECT_TRUE(std::isnan(next.GetFloat("nan", 1.0f)));
  EXPECT_EQ(next.GetFloat("inf"), inf);
  EXPECT_EQ(next.GetFloat("-inf"), -inf);
  MemoryPlayerPrefs memory;
  memory.SetFloat("nan", nan);
  EXPECT_TRUE(std::isnan(memory.GetFloat("nan", 1.0f)));
}

// Rows written by another program (or by hand) with a value of the wrong shape read as absent,
// never as a silent 0.
TEST_F(SqlitePrefs, AStoredValueOfTheWrongShapeReadsAsTheDefault) {
  { SqlitePlayerPrefs create(m_File); }
  {
    // Plain SQLite writes these rows, since the typed setters offer no way to pass them. The store
    // opened and closed just above has already created the prefs table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
    // The second column is the type: the reads below use GetInt for 0 and GetFloat for 1.
    // 4294967296 is 2^32, whose low 32 bits are zero, so simply narrowing it would give 0 instead
    // of the fallback.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('f', 1, 'abc'), ('big', 0, 4294967296),"
                           " ('text', 0, 'x'), ('ok', 0, 5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  engine::log::Capture capture;
  SqlitePlayerPrefs p(m_File);
  EXPECT_EQ(p.GetFloat("f", 2.5f), 2.5f);
  EXPECT_EQ(p.GetInt("big", -1), -1);
  EXPECT_EQ(p.GetInt("text", -1), -1);
  EXPECT_EQ(p.GetInt("ok", -1), 5);
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 3u);
}

// A store that is a link would carry every save outside the data folder.
TEST_F(SqlitePrefs, AStoreThatIsALinkIsRefusedAndTheLinkedFileIsUntouched) {
  const fs::path outside = m_Root / "outside";
  fs::create_directories(outside);
  struct Case {
    const char* name;
    bool hardLink;
  };
  for (const Case c : {Case{"symbolic", false}, Case{"hard", true}}) {
    SCOPED_TRACE(c.name);
    const fs::path target = outside / c.name;
    {
      std::ofstream out(target, std::ios::binary);
      out << "precious";
    }
    // Removes the link itself and not its target. In the first round there is nothing to remove,
    // which is no error.
    fs::remove(m_File);
    if (c.hardLink) {
      fs::create_hard_link(target, m_File);
    } else {
      fs::create_symlink(target, m_File);
    }
    engine::log::Capture capture;
    {
      SqlitePlayerPrefs p(m_File);
      EXPECT_FALSE(p.IsPersistent());
      EXPECT_FALSE(p.MovedAsideTo().has_value());
      p.SetInt("x", 1);
      EXPECT_EQ(p.GetInt("x"), 1);
      EXPECT_FALSE(p.Save());
    }
    EXPECT_TRUE(capture.Contains("is a link to another file; refused"));
    EXPECT_EQ(engine::io::ReadFile(target), "precious");
    // Targets stay from round to round: 1 entry after the symbolic link, 2 after the hard one. A
    // higher count would mean a side file was created next to the target.
    EXPECT_EQ(engine::io::ListDirectory(outside).size(), c.hardLink ? 2u : 1u);
  }
}

TEST_F(SqlitePrefs, ASideFileThatIsALinkIsRemovedAndSavesStillWork) {
  const fs::path outside = m_Root / "outside-journal";
  // The target does not exist, so a write through the link would create it; the check for its
  // absence below shows that none happened.
  fs::create_symlink(outside, m_File.string() + "-journal");
  engine::log::Capture capture;
  {
    SqlitePlayerPrefs p(m_File);
    ASSERT_TRUE(p.IsPersistent());
    p.SetInt("x", 1);
    EXPECT_TRUE(p.Save());
  }
  EXPECT_TRUE(capture.Contains("a link where the store's side file belongs"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
  EXPECT_EQ(SqlitePlayerPrefs(m_File).GetInt("x"), 1);
}

// A FIFO where the store belongs would hold SQLite's open for ever: it is refused at once, and
// the values live in memory for the run.
TEST_F(SqlitePrefs, AStoreThatIsNotARegularFileIsRefusedWithoutBlocking) {
  fs::remove(m_File);
  ASSERT_EQ(::mkfifo(m_File.c_str(), 0600), 0);
  engine::log::Capture capture;
  ::alarm(20);
  // If this open blocks, the 20-second alarm raises SIGALRM, whose default action ends the
  // process, so the run fails instead of hanging. The alarm(0) after it cancels the timer.
  SqlitePlayerPrefs p(m_File);
  ::alarm(0);
  EXPECT_FALSE(p.IsPersistent());
  EXPECT_TRUE(capture.Contains("is not a regular file; refused"));
  p.SetInt("x", 1);
  EXPECT_EQ(p.GetInt("x"), 1);
}

// A save appends to the write-ahead log instead of writing a rollback journal beside the store.
TEST_F(SqlitePrefs, SavesGoThroughTheWriteAheadLog) {
  SqlitePlayerPrefs p(m_File);
  ASSERT_TRUE(p.IsPersistent());
  p.SetInt("x", 1);
  ASSERT_TRUE(p.Save());
  // Checked while p is open, since SQLite normally removes the log when the last connection
  // closes.
  EXPECT_TRUE(fs::exists(m_File.string() + "-wal"));
  EXPECT_FALSE(fs::exists(m_File.string() + "-journal"));
  p.SetInt("x", 2);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(SqlitePlayerPrefs(m_File).GetInt("x"), 2);
}

TEST_F(SqlitePrefs, InDataFolderCreatesTheFolder) {
  engine::io::DataPath data(m_Root / "nested" / "data");
  {
    // Neither nested nor data exists yet. Save is not called either: the value reaches the file
    // when p is destroyed at the end of the scope.
    auto p = SqlitePlayerPrefs::InDataFolder(data);
    p->SetString("k", "v");
  }
  EXPECT_TRUE(engine::io::Exists(data.Resolve(SqlitePlayerPrefs::kFileName)));
  EXPECT_EQ(SqlitePlayerPrefs::InDataFolder(data)->GetString("k"), "v");
}

}  // namespace
