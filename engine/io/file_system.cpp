/*
 * Reads and replaces whole files through POSIX calls, turning failures into log lines and return
 * values. A single write goes to a fresh temp file that is flushed and renamed over its target. A
 * joint write prepares the temps, makes the commit final by writing a journal, and then renames;
 * the recovery routine reads that journal to finish a cut commit, or drops leftover temps when
 * there is none. No state is kept between calls except on the disk, so recovery has to run before
 * the folder's files are read.
 */
#include "engine/io/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/io/i_file_system.h"
#include "engine/log/log.h"

namespace engine::io {
namespace fs = std::filesystem;

namespace {

// Call it right after the failing call: a later library call may overwrite errno.
std::string ErrnoText() {
  return std::strerror(errno);
}

// A write may take fewer bytes than asked: if 100 of 250 are taken, the pointer moves by 100 and
// the loop asks for the remaining 150. An interrupted call is repeated. Empty content succeeds
// without a write.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is durable once its folder is flushed too. This is best effort: a folder that cannot be
// opened or flushed is not reported. An empty path stands for the current folder, as when the
// target is a bare file name.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `path` + ".temp" afresh and flushes it; the temp name is never a link that is followed.
bool WriteTemp(const fs::path& path, std::string_view bytes) {
  fs::path temp = path;
  temp += std::string(kTempSuffix);
  // A missing temp is the normal case, so ENOENT is no failure.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    engine::log::Error("Cannot write {}: {}", temp.string(), ErrnoText());
    return false;
  }
  // O_EXCL makes the open fail if something took the name after the unlink, instead of writing
  // into it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::log::Error("Cannot write {}: {}", temp.string(), ErrnoText());
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok) engine::log::Error("Cannot write {}: {}", temp.string(), ErrnoText());
  if (ok && ::fsync(fd) != 0) {
    engine::log::Error("Cannot flush {}: {}", temp.string(), ErrnoText());
    ok = false;
  }
  // The descriptor is closed on failure as well, but a close error is logged only when nothing
  // failed earlier, so the first cause is the one reported.
  if (::close(fd) != 0 && ok) {
    engine::log::Error("Cannot close {}: {}", temp.string(), ErrnoText());
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

fs::path TempOf(const fs::path& path) {
  fs::path temp = path;
  temp += std::string(kTempSuffix);
  return temp;
}

// The journal's text: one file name a line. Names are plain file names (IsSafeFileName), so a
// line break never occurs inside one.
std::string JournalText(const std::vector<FileWrite>& files) {
  // The first line is the marker that FinishInterruptedCommit checks for. Files a.dat and b.dat
  // give "commit\na.dat\nb.dat\n".
  std::string text = "commit\n";
  for (const FileWrite& f : files) text += f.name + "\n";
  return text;
}

}  // namespace

bool WriteFilesTogether(const fs::path& folder, const std::vector<FileWrite>& files,
                        const CommitStepHook& beforeStep) {
  IgnoreFileSizeSignal();
  if (files.empty()) return true;
  // Every name is checked before the disk is touched, so a bad one leaves no temps behind. The
  // journal's own name is reserved.
  for (const FileWrite& f : files) {
    if (!IsSafeFileName(f.name) || f.name == kCommitJournalName) {
      engine::log::Error("Cannot write {} into {}: not a plain file name", f.name, folder.string());
      return false;
    }
  }
  int step = 0;
  // Numbers the steps when a hook is set. For two files, 0 and 1 write the temps, 2 writes the
  // journal, 3 and 4 rename, and 5 removes the journal. The hook gets the target's path, not the
  // temp's.
  auto allowed = [&](const fs::path& path) {
    if (!beforeStep || beforeStep(step++, path)) return true;
    engine::log::Error("Cannot write {}: {}", path.string(), ErrnoText());
    return false;
  };
  // One rename is atomic by itself, so no journal is needed.
  if (files.size() == 1) {
    const fs::path path = folder / files.front().name;
    return allowed(path) && WriteFileAtomic(path, files.front().bytes);
  }
  if (!CreateDirectories(folder)) return false;
  // Goes over all the files, including those whose temp was not written yet; unlinking a missing
  // one does no harm.
  auto dropTemps = [&] {
    for (const FileWrite& f : files) ::unlink(TempOf(folder / f.name).c_str());
  };
  for (const FileWrite& f : files) {
    const fs::path path = folder / f.name;
    if (!allowed(path) || !WriteTemp(path, f.bytes)) {
      dropTemps();
      return false;
    }
  }
  // The commit point: once the journal is whole on the disk, the new contents are the saved ones.
  const fs::path journal = folder / kCommitJournalName;
  if (!allowed(journal) || !WriteFileAtomic(journal, JournalText(files))) {
    dropTemps();
    return false;
  }
  bool renamed = true;
  for (const FileWrite& f : files) {
    const fs::path path = folder / f.name;
    if (!allowed(path) || ::rename(TempOf(path).c_str(), path.c_str()) != 0) {
      // Committed all the same: the journal still names the rest, and the next start (or the
      // next commit into this folder) finishes it.
      engine::log::Error("Cannot replace {}: {}", path.string(), ErrnoText());
      renamed = false;
      break;
    }
  }
  // The renames are flushed before the journal is removed. Otherwise a crash could keep the
  // removal but lose a rename, and nothing would name the remaining temp.
  SyncFolder(folder);
  // Past the commit point the temps must not be dropped. The recovery tries the remaining renames
  // at once, without asking the hook, and its result becomes the result of the commit.
  if (!renamed) return FinishInterruptedCommit(folder);
  // A journal that stays behind does not undo the success: its temps are already gone, so a later
  // recovery skips the names and removes it.
  if (allowed(journal) && ::unlink(journal.c_str()) == 0) SyncFolder(folder);
  return true;
}

bool FinishInterruptedCommit(const fs::path& folder) {
  const fs::path journal = folder / kCommitJournalName;
  ReadResult read = ReadFileChecked(journal);
  if (read.status == ReadStatus::Missing) {
    // No commit was cut after its commit point; temps of one cut before it are dropped (a lone
    // WriteFileAtomic's stray temp is dropped by its next write the same way).
    for (const std::string& name : ListDirectory(folder)) {
      // The size test spares a file named exactly ".temp", which has no target name in front of
      // the suffix.
      if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) {
        ::unlink((folder / name).c_str());
      }
    }
    return true;
  }
  if (read.status == ReadStatus::Failed) return false;  // logged; tried again at the next start
  std::vector<std::string> names;
  std::string_view text = read.content;
  // The final line break is required because the loop below relies on finding one after each name.
  // The 7 characters removed next are "commit" and its line break.
  bool whole = text.starts_with("commit\n") && text.ends_with("\n");
  if (whole) text.remove_prefix(7);
  while (whole && !text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string name(text.substr(0, end));
    if (!IsSafeFileName(name)) whole = false;
    names.push_back(name);
    text.remove_prefix(end + 1);
  }
  if (!whole) {
    // The journal is written through its own temp and rename, so it is whole or absent; one that
    // is not is no journal of ours and names nothing to finish.
    engine::log::Error("The commit journal {} is damaged; removed", journal.string());
    return RemoveFile(journal);
  }
  bool ok = true;
  // A failure does not stop the loop, so the other files still get their new contents. The journal
  // is then kept, and a later run retries what is left.
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    const fs::path temp = TempOf(path);
    struct stat st {};
    // lstat does not follow links, so a link under the temp name is seen as one and refused below.
    if (::lstat(temp.c_str(), &st) != 0) continue;  // renamed already
    if (!S_ISREG(st.st_mode) || ::rename(temp.c_str(), path.c_str()) != 0) {
      engine::log::Error("Cannot finish the interrupted save of {}: {}", path.string(),
                         S_ISREG(st.st_mode) ? ErrnoText() : std::string("not a regular file"));
      ok = false;
    }
  }
  if (!ok) return false;
  SyncFolder(folder);
  engine::log::Warning("Finished an interrupted save of {} files in {}", names.size(),
                       folder.string());
  // The files are in place even when this fails; the next run finds no temps and tries the removal
  // again.
  if (::unlink(journal.c_str()) != 0) return false;
  SyncFolder(folder);
  return true;
}

// O_NONBLOCK keeps the open from waiting on a FIFO, and fstat checks the opened descriptor rather
// than the path, so the answer holds for the very file returned. The flag is cleared again
// afterwards, so callers get ordinary blocking reads and writes.
int OpenRegularFile(const fs::path& path, int flags, std::string* error, int mode) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    if (error) *error = errno == ELOOP ? "it is a link" : ErrnoText();
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file";
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// Built on the first call and shared by all callers from then on.
DiskFileSystem& DiskFileSystem::Instance() {
  static DiskFileSystem instance;
  return instance;
}

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  // With SA_SIGINFO set the handler sits in the other member of the structure, so the flag is
  // tested before sa_handler is read. Repeated calls stop here as well, since the signal is
  // already ignored.
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  IgnoreFileSizeSignal();
  const fs::path parent = path.parent_path();
  if (!parent.empty() && !CreateDirectories(parent)) return false;
  // Whatever sits under the temp name (a stray temp, or a link somebody planted) is removed, not
  // opened: the temp file is always a fresh one, created here and nowhere else.
  if (!WriteTemp(path, bytes)) return false;
  const fs::path temp = TempOf(path);
  // The temp lies in the target's own folder, so the rename need not copy between file systems.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    engine::log::Error("Cannot replace {}: {}", path.string(), ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(parent);
  return true;
}

ReadResult ReadFileChecked(const fs::path& path) {
  ReadResult result;
  // Drops content read so far, so a failed result never carries half a file.
  auto fail = [&](std::string error) {
    engine::log::Error("Cannot read {}: {}", path.string(), error);
    result.status = ReadStatus::Failed;
    result.content.clear();
    result.error = std::move(error);
    return std::move(result);
  };
  // Non-blocking, so that a FIFO or a device in the file's place is refused instead of hanging.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // The result still has its initial status, Missing. ENOTDIR means that a part of the path is a
    // file, so nothing can be stored below it.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return fail(ErrnoText());
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // The text is taken before close, which may change errno.
    std::string error = ErrnoText();
    ::close(fd);
    return fail(std::move(error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
  }
  try {
    char buffer[64 * 1024];
    // Reads until end of file instead of trusting the size from fstat, so a file that grows
    // meanwhile is still read to its end.
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        std::string error = ErrnoText();
        ::close(fd);
        return fail(std::move(error));
      }
      if (n == 0) break;
      result.content.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return fail("out of memory");
  }
  ::close(fd);
  result.status = ReadStatus::Ok;
  return result;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  ReadResult result = ReadFileChecked(path);
  if (result.status != ReadStatus::Ok) return std::nullopt;
  return std::move(result.content);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  // An error while checking also gives false, so false does not prove that the path is free.
  return fs::exists(path, ec);
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool RemoveFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    engine::log::Error("Cannot remove {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

bool RemoveAll(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) {
    engine::log::Error("Cannot remove {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

bool Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    engine::log::Error("Cannot rename {} to {}: {}", from.string(), to.string(), ec.message());
    return false;
  }
  return true;
}

bool CreateDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The outcome is judged by whether the folder is there, not by the call's result, which is also
  // false when the folder already existed.
  if (fs::is_directory(path)) return true;
  engine::log::Error("Cannot create folder {}: {}", path.string(),
                     ec ? ec.message() : std::string("not a folder"));
  return false;
}

std::vector<std::string> ListDirectory(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A folder that cannot be opened gives an empty list as well, without a log line.
  if (ec) return names;
  for (const fs::directory_entry& e : it) names.push_back(e.path().filename().string());
  // The system returns entries in no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char ch : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would pass for a control
    // character; as unsigned it is 195 and accepted.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
  }
  return true;
}

}  // namespace engine::io
