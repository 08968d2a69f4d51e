/*
 * Exercises the file layer on a real disk: atomic writes, commits of several files, checked reads,
 * opening of regular files, and the rules for names and paths. Most tests get a private folder
 * from the fixture, prepare a state in it such as a stray temp, a link or a FIFO, run io calls on
 * it and read the folder back. Failures come from the file system itself, from FailingFileSystem,
 * which fails chosen paths, or from a forked child that runs under a limit or ends midway. Log
 * captures show which errors were reported.
 */
#include "engine/io/file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/io/data_path.h"
#include "engine/io/failing_file_system.h"
#include "engine/log/log.h"

namespace {

namespace fs = std::filesystem;
namespace io = engine::io;

// Each test gets a new folder of its own, removed with its contents afterwards, so no test sees
// files left by another.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-io-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer;
    // pattern then holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed cleanup through ec instead of throwing out of
    // TearDown.
    fs::remove_all(m_Root, ec);
  }
  fs::path m_Root;
};

using FileSystem = TempFolder;

TEST_F(FileSystem, AtomicWriteReplacesContentAndLeavesNoTemp) {
  // The folder "sub" does not exist yet, so the first write also has to create it.
  const fs::path file = m_Root / "sub" / "PlayerData.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "first"));
  // The explicit length keeps the NUL byte: 6 + 1 + 6 = 13. Built from the bare literal, the
  // string would end after "second" and the test would not cover binary content.
  ASSERT_TRUE(io::WriteFileAtomic(file, std::string("second\0binary", 13)));
  EXPECT_EQ(io::ReadFile(file), std::string("second\0binary", 13));
  EXPECT_FALSE(io::Exists(fs::path(file.string() + ".temp")));
  EXPECT_EQ(io::ListDirectory(file.parent_path()), std::vector<std::string>{"PlayerData.data"});
}

TEST_F(FileSystem, InterruptedWriteLeavesTheOldContentAndTheNextWriteSucceeds) {
  const fs::path file = m_Root / "Record.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "good"));
  // A crash between writing the temp file and renaming it leaves a stray, partial temp.
  {
    // The enclosing block closes the stream, so the partial bytes are in the file before the next
    // write meets it.
    std::ofstream stray(file.string() + ".temp", std::ios::binary);
    stray << "half-writ";
  }
  EXPECT_EQ(io::ReadFile(file), "good");
  ASSERT_TRUE(io::WriteFileAtomic(file, "better"));
  EXPECT_EQ(io::ReadFile(file), "better");
  EXPECT_FALSE(io::Exists(file.string() + ".temp"));
}

TEST_F(FileSystem, FailedWriteKeepsOldContentAndIsLogged) {
  engine::log::Capture capture;
  // The temp path is taken by a folder, so the temp file cannot be created.
  const fs::path file = m_Root / "Blocked.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "old"));
  fs::create_directory(file.string() + ".temp");
  EXPECT_FALSE(io::WriteFileAtomic(file, "new"));
  EXPECT_EQ(io::ReadFile(file), "old");
  EXPECT_GE(capture.Count(engine::log::Level::Error), 1u);
}

// A link planted under the temp name (or under the file's own name) must not carry the write to
// the file it points to.
TEST_F(FileSystem, AtomicWriteNeverFollowsALinkUnderTheTempOrTheFileName) {
  const fs::path outside = m_Root / "outside.txt";
  ASSERT_TRUE(io::WriteFileAtomic(outside, "precious"));
  const fs::path folder = m_Root / "data";
  ASSERT_TRUE(io::CreateDirectories(folder));
  const fs::path file = folder / "PlayerData.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "old"));
  fs::create_symlink(outside, file.string() + ".temp");
  EXPECT_TRUE(io::WriteFileAtomic(file, "new"));
  EXPECT_EQ(io::ReadFile(outside), "precious");
  EXPECT_EQ(io::ReadFile(file), "new");
  // symlink_status looks at the link itself. A plain exists would follow it and report a dangling
  // link as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".temp")));

  // A dangling link names a file that would be created outside.
  const fs::path created = m_Root / "created-outside";
  fs::create_symlink(created, file.string() + ".temp");
  EXPECT_TRUE(io::WriteFileAtomic(file, "newer"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(created)));

  const fs::path linked = folder / "Linked.data";
  fs::create_symlink(outside, linked);
  EXPECT_TRUE(io::WriteFileAtomic(linked, "mine"));
  EXPECT_EQ(io::ReadFile(outside), "precious");
  // The link itself was replaced by a regular file, which is why "mine" did not reach outside.txt.
  EXPECT_FALSE(fs::is_symlink(linked));
}

TEST_F(FileSystem, CheckedReadTellsMissingFromUnreadable) {
  ASSERT_TRUE(io::WriteFileAtomic(m_Root / "file", "text"));
  ASSERT_TRUE(io::CreateDirectories(m_Root / "folder"));
  struct Case {
    fs::path path;
    io::ReadStatus status;
  };
  const Case cases[] = {
      {m_Root / "file", io::ReadStatus::Ok},
      {m_Root / "absent", io::ReadStatus::Missing},
      {m_Root / "absent" / "x", io::ReadStatus::Missing},
      {m_Root / "file" / "x", io::ReadStatus::Missing},  // a file where a folder should be
      {m_Root / "folder", io::ReadStatus::Failed},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the counts apart: one error for a Failed read, none for
    // Missing, which is an ordinary outcome.
    engine::log::Capture capture;
    const io::ReadResult r = io::ReadFileChecked(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(capture.Count(engine::log::Level::Error), c.status == io::ReadStatus::Failed ? 1u : 0u)
        << c.path;
  }
  EXPECT_EQ(io::ReadFileChecked(m_Root / "file").content, "text");

  io::FailingFileSystem files;
  // The file on disk stays intact; only reads made through this object fail, until Heal lifts the
  // failure.
  files.FailReads(m_Root / "file", EIO);
  engine::log::Capture capture;
  const io::ReadResult failed = files.Read(m_Root / "file");
  EXPECT_EQ(failed.status, io::ReadStatus::Failed);
  EXPECT_TRUE(failed.content.empty());
  EXPECT_TRUE(capture.Contains("Cannot read " + (m_Root / "file").string()));
  files.Heal(m_Root / "file");
  EXPECT_EQ(files.Read(m_Root / "file").content, "text");
  // The failed read counts too: one failure plus one success makes 2.
  EXPECT_EQ(files.ReadCount(m_Root / "file"), 2);
}

// Past the file-size limit the kernel sends SIGXFSZ, which by default ends the program without a
// line in the log. Run in a child that starts from the default action, as a fresh program does.
TEST_F(FileSystem, AWritePastTheFileSizeLimitFailsAndIsLoggedInsteadOfKillingTheProgram) {
  const fs::path file = m_Root / "Big.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "old"));
  // The size limit and the signal action belong to the whole process, so they are changed in a
  // child and the other tests keep theirs.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit {};
    limit.rlim_cur = 4096;
    limit.rlim_max = RLIM_INFINITY;
    // Each exit code names the check that failed: 10 the limit could not be set, 11 the write
    // claimed success, 12 the log lacks the reason, 13 the old content is gone. _exit ends the
    // child on the spot, so it does not go on to run the remaining tests as a second copy of the
    // program.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    engine::log::Capture capture;
    // 64 * 1024 is 65536 bytes against a limit of 4096, so the write is bound to run past it.
    const bool written = io::WriteFileAtomic(file, std::string(64 * 1024, 'x'));
    if (written) ::_exit(11);
    if (!capture.Contains("File too large")) ::_exit(12);
    if (io::ReadFile(file) != "old") ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Checked before the exit code, since a child killed by a signal has none to read.
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(io::ReadFile(file), "old");
  EXPECT_FALSE(io::Exists(file.string() + ".temp"));
}

TEST_F(FileSystem, ReadMissingIsEmptyWithoutErrorAndFolderHelpersWork) {
  engine::log::Capture capture;
  EXPECT_EQ(io::ReadFile(m_Root / "missing"), std::nullopt);
  EXPECT_EQ(io::ReadFile(m_Root), std::nullopt);  // a folder is not a file
  // Two reads but one error: the missing file is silent, the folder is reported.
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);

  const fs::path folder = m_Root / "a" / "b";
  EXPECT_TRUE(io::CreateDirectories(folder));
  EXPECT_TRUE(io::IsDirectory(folder));
  ASSERT_TRUE(io::WriteFileAtomic(folder / "z", "1"));
  ASSERT_TRUE(io::WriteFileAtomic(folder / "y", "2"));
  // The names come back in order, although z was written before y.
  EXPECT_EQ(io::ListDirectory(folder), (std::vector<std::string>{"y", "z"}));
  EXPECT_TRUE(io::RemoveFile(folder / "y"));
  EXPECT_TRUE(io::RemoveFile(folder / "y"));  // already gone
  EXPECT_TRUE(io::Rename(folder / "z", folder / "x"));
  EXPECT_EQ(io::ReadFile(folder / "x"), "1");
  EXPECT_TRUE(io::RemoveAll(m_Root / "a"));
  EXPECT_FALSE(io::Exists(m_Root / "a"));
  EXPECT_TRUE(io::ListDirectory(m_Root / "a").empty());
}

TEST(SafeFileName, RefusesAnythingButOnePlainName) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The NUL case passes its length, 5, because a bare literal would shrink to "nul" and leave
  // nothing to test. The last name has 256 characters, one more than the 255 that Linux file
  // systems commonly allow. The backslash and colon cases are refused although Linux itself
  // accepts both characters in a name.
  const Case cases[] = {
      {"PlayerData", true},
      {"NakamaLocal_3f2a-99", true},
      {"Piggy Race.data", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../etc", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:", false},
      {std::string("nul\0x", 5), false},
      {"line\nbreak", false},
      {"tab\t", false},
      {std::string(256, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(io::IsSafeFileName(c.name), c.safe) << "name: " << c.name;
  }
}

TEST(DataPathTest, DefaultRootFollowsXdgThenHome) {
  // The values are copied into strings because the setenv calls below may invalidate what getenv
  // returned. Afterwards the pointers serve only to tell whether each variable was set at all.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(io::DataPath::DefaultRoot("game"), fs::path("/xdg/data/game"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/tester", 1);
  // A relative XDG_DATA_HOME is ignored, so the root falls back to .local/share under HOME.
  EXPECT_EQ(io::DataPath::DefaultRoot("game"), fs::path("/home/tester/.local/share/game"));
  // A variable that was unset is unset again, not left as an empty string. The checks above use
  // EXPECT, which does not return on failure, so this restoring code is still reached.
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  if (oldHome) {
    ::setenv("HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  io::DataPath path("/data");
  EXPECT_EQ(path.Resolve("prefs.sqlite"), fs::path("/data/prefs.sqlite"));
}

TEST_F(TempFolder, DataPathContainsOnlyWhatResolvesInsideIt) {
  const fs::path root = m_Root / "data";
  ASSERT_TRUE(io::CreateDirectories(root / "NakamaLocal_a"));
  ASSERT_TRUE(io::CreateDirectories(m_Root / "elsewhere"));
  // The sibling "data-other" begins with the same text as "data", so comparing paths as plain
  // string prefixes would wrongly place it inside.
  ASSERT_TRUE(io::CreateDirectories(m_Root / "data-other"));
  // Of these three links one leads out of the root, one stays within it, and one points to a file
  // outside that does not exist. Where a path ends up decides the answer, not how it is spelled.
  fs::create_symlink(m_Root / "elsewhere", root / "NakamaLocal_link");
  fs::create_symlink(root / "NakamaLocal_a", root / "NakamaLocal_inner");
  fs::create_symlink(m_Root / "elsewhere" / "db", root / "store.sqlite");
  const io::DataPath data(root);
  struct Case {
    fs::path path;
    bool inside;
  };
  // A path need not exist to be inside: "not-yet/x" is accepted, so a caller can ask before
  // creating it.
  const Case cases[] = {
      {root, true},
      {root / "NakamaLocal_a", true},
      {root / "NakamaLocal_a" / "PlayerData.data", true},
      {root / "not-yet" / "x", true},
      {root / "NakamaLocal_inner" / "PlayerData.data", true},
      {root / "NakamaLocal_link", false},
      {root / "NakamaLocal_link" / "PlayerData.data", false},
      {root / "store.sqlite", false},  // a dangling link to a file elsewhere
      {root / ".." / "elsewhere", false},
      {m_Root / "data-other", false},
  };
  for (const Case& c : cases) EXPECT_EQ(data.Contains(c.path), c.inside) << c.path;

  // A data folder that is itself a link is the user's choice: what lies in it is inside.
  fs::create_symlink(root, m_Root / "data-link");
  const io::DataPath linked(m_Root / "data-link");
  EXPECT_TRUE(linked.Contains(m_Root / "data-link" / "NakamaLocal_a"));
  // Accepting a linked root does not loosen the check below it: a link in the folder that leads
  // elsewhere is still outside.
  EXPECT_FALSE(linked.Contains(m_Root / "data-link" / "NakamaLocal_link"));
}

// A commit of three files killed before each of its steps (in a child process, as a kill at that
// moment would leave the disk), then put in order at the next start: the folder holds all the old
// contents or all the new ones, never a mix, and no temp is left.
TEST_F(FileSystem, ACommitKilledAtAnyStepLeavesAllOldOrAllNewAfterTheNextStart) {
  const std::vector<io::FileWrite> oldFiles = {{"Coins.data", "old coins"},
                                               {"Transactions.data", "old ids"},
                                               {"Cards.data", "old cards"}};
  const std::vector<io::FileWrite> newFiles = {{"Coins.data", "new coins"},
                                               {"Transactions.data", "new ids"},
                                               {"Cards.data", "new cards"}};
  int steps = 0;
  // This first commit only counts how often the callback runs; returning true lets it go on. The
  // count sets the range of the loop below.
  ASSERT_TRUE(io::WriteFilesTogether(m_Root / "count", newFiles, [&](int, const fs::path&) {
    ++steps;
    return true;
  }));
  ASSERT_GE(steps, 8) << "three temps, the journal, three renames, the journal's removal";
  int sawOld = 0;
  int sawNew = 0;
  // The loop tries steps + 1 values while a commit makes only that many calls less one, so at
  // least one round matches no step and runs the commit to its end.
  for (int killAt = 0; killAt <= steps; ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    const fs::path folder = m_Root / ("kill" + std::to_string(killAt));
    ASSERT_TRUE(io::WriteFilesTogether(folder, oldFiles));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      io::WriteFilesTogether(folder, newFiles, [&](int step, const fs::path&) {
        // _exit skips destructors and buffered output, so nothing gets tidied up and the disk
        // stays as it was at this step.
        if (step == killAt) ::_exit(0);
        return true;
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Plays the part of the next start: it has to settle whatever the child left before the folder
    // is read.
    ASSERT_TRUE(io::FinishInterruptedCommit(folder));
    std::map<std::string, std::string> contents;
    // The whole folder goes into the map, so a leftover temp or journal shows up as an extra key
    // and makes the map differ from both expected sets.
    for (const std::string& name : io::ListDirectory(folder)) {
      // An unreadable file becomes "?", which matches neither set, so the comparison fails instead
      // of an exception being thrown.
      contents[name] = io::ReadFile(folder / name).value_or("?");
    }
    std::map<std::string, std::string> allOld, allNew;
    for (const auto& f : oldFiles) allOld[f.name] = f.bytes;
    for (const auto& f : newFiles) allNew[f.name] = f.bytes;
    EXPECT_TRUE(contents == allOld || contents == allNew);
    sawOld += contents == allOld;
    sawNew += contents == allNew;
  }
  // Both outcomes have to occur. If one were missing, the kills would all have landed on the same
  // side of the point where a commit starts to count as done, and half of the promise would be
  // untested.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

// A disk that fails the second file's temp: nothing of the commit is visible, and a later commit
// succeeds.
TEST_F(FileSystem, ACommitWhoseSecondWriteFailsChangesNothing) {
  const fs::path folder = m_Root / "records";
  ASSERT_TRUE(io::WriteFilesTogether(folder, {{"A.data", "a1"}, {"B.data", "b1"}}));
  io::FailingFileSystem files;
  files.FailWrites(folder / "B.data", ENOSPC);
  engine::log::Capture log;
  EXPECT_FALSE(files.WriteTogether(folder, {{"A.data", "a2"}, {"B.data", "b2"}}));
  EXPECT_TRUE(log.Contains("No space left on device"));
  // A.data comes first in the list, yet it keeps "a1": no file is replaced while another of the
  // same commit can still fail to be written.
  EXPECT_EQ(io::ReadFile(folder / "A.data"), "a1");
  EXPECT_EQ(io::ReadFile(folder / "B.data"), "b1");
  // The exact listing also shows that no temp or journal stayed behind.
  EXPECT_EQ(io::ListDirectory(folder), (std::vector<std::string>{"A.data", "B.data"}));
  files.Heal(folder / "B.data");
  EXPECT_TRUE(files.WriteTogether(folder, {{"A.data", "a2"}, {"B.data", "b2"}}));
  EXPECT_EQ(io::ReadFile(folder / "B.data"), "b2");
}

// A FIFO, a folder or a device where a file of the data folder belongs is refused at once (a
// FIFO opened for reading without O_NONBLOCK would wait for a writer for ever), with one error.
TEST_F(FileSystem, SpecialFilesAreRefusedWithoutBlocking) {
  const fs::path fifo = m_Root / "PlayerData.data";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(m_Root / "folder.data");
  ::alarm(20);  // a hang fails the test instead of holding the suite
  for (const fs::path& path : {fifo, m_Root / "folder.data", fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    engine::log::Capture log;
    const io::ReadResult read = io::ReadFileChecked(path);
    EXPECT_EQ(read.status, io::ReadStatus::Failed);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    std::string error;
    // Opening for append has to refuse the same paths as reading does, with a negative result and
    // the reason in error.
    EXPECT_LT(io::OpenRegularFile(path, O_WRONLY | O_APPEND, &error), 0);
    EXPECT_FALSE(error.empty());
  }
  ::alarm(0);
}

TEST_F(FileSystem, OpeningARegularFileNeverFollowsALink) {
  const fs::path target = m_Root / "elsewhere.txt";
  ASSERT_TRUE(io::WriteFileAtomic(target, "keep"));
  const fs::path link = m_Root / "events.jsonl";
  fs::create_symlink(target, link);
  std::string error;
  // O_CREAT does not change the outcome: the link is refused, not followed and not replaced,
  // unlike in an atomic write.
  EXPECT_LT(io::OpenRegularFile(link, O_WRONLY | O_APPEND | O_CREAT, &error), 0);
  EXPECT_EQ(error, "it is a link");
  // The file does not exist yet, so O_CREAT makes it. The descriptor belongs to the caller, who
  // has to close it.
  const int fd = io::OpenRegularFile(m_Root / "fresh.jsonl", O_WRONLY | O_APPEND | O_CREAT, &error);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocking again once checked";
  ::close(fd);
  EXPECT_EQ(io::ReadFile(target), "keep");
}

}  // namespace
