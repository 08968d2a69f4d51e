#pragma once
// Whole-file helpers for the data folder. Errors are logged and reported by the return value;
// nothing here throws.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// Suffix of the temporary file that WriteFileAtomic writes before renaming it over the target.
inline constexpr std::string_view kTempSuffix = ".temp";

// Replaces the file's content so that a crash at any moment leaves either the old or the new
// content: writes `path + ".temp"`, flushes it to disk, renames it over `path`, flushes the
// folder. Creates missing parent folders. A stray ".temp" from an interrupted write is removed
// first and the temp file is then created exclusively, so a link planted under the temp name is
// never followed (the rename replaces a link at `path` itself, not what it points to). Returns
// false (and logs) on failure; the old content is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// One file of a WriteFilesTogether commit: its name inside the commit's folder and its content.
struct FileWrite {
  std::string name;
  std::string bytes;
};

// Name of the small file that makes a WriteFilesTogether commit final: while it exists, it names
// the temp files that are to replace their targets.
inline constexpr std::string_view kCommitJournalName = "commit.journal";

// Called before each step of a WriteFilesTogether commit with the step's number (from 0) and the
// file it is about to touch; returning false fails that step as a disk error would. Lets a test
// stop a commit anywhere (a failing disk, or a process killed at that step).
using CommitStepHook = std::function<bool(int step, const std::filesystem::path& path)>;

// Replaces several files of one folder so that a crash at any moment leaves either all the old
// contents or all the new ones, once FinishInterruptedCommit has run: every file goes to its
// ".temp" (written and flushed), then the journal naming them is written through its own temp
// and rename (the commit point), then the temps are renamed over their targets and the journal
// is removed. Each file keeps its own content and format; a single file is a WriteFileAtomic.
// Returns false (and logs) when the commit did not happen; the old contents are then untouched.
bool WriteFilesTogether(const std::filesystem::path& folder, const std::vector<FileWrite>& files,
                        const CommitStepHook& beforeStep = {});
// At start, before the folder's files are read: a commit that was cut after its journal was
// written is finished (the temps it names replace their targets), one cut before is dropped
// (its temps are removed). Returns false (and logs) when the folder could not be put in order.
bool FinishInterruptedCommit(const std::filesystem::path& folder);

enum class ReadStatus {
  Ok,       // content holds the whole file
  Missing,  // nothing is stored under the path (or a folder on the way is missing)
  Failed,   // something is there but cannot be read now: rights, an I/O error, too many open
            // files, no memory, a folder in its place. Never to be taken as "nothing stored".
};
struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string content;
  std::string error;  // why, when Failed
};
// The whole file, telling a missing file from one that cannot be read. Failures are logged.
// Only a regular file is read: a folder, a FIFO, a device or a socket in its place is Failed
// ("not a regular file"), and opening never blocks on one.
ReadResult ReadFileChecked(const std::filesystem::path& path);
// The whole file, or nullopt when it does not exist or cannot be read (the latter is logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Makes a write past the process's file-size limit fail with EFBIG, to be logged and retried
// like any other write error, instead of ending the program by SIGXFSZ without a word. Called by
// the program at start and by the writers here, so every user of the file layer has it; a
// handler somebody else installed is left alone.
void IgnoreFileSizeSignal();

bool Exists(const std::filesystem::path& path);
bool IsDirectory(const std::filesystem::path& path);
// Removes one file; true when it is gone afterwards (also when it never existed).
bool RemoveFile(const std::filesystem::path& path);
// Removes a file or a folder with everything inside; true when it is gone afterwards.
bool RemoveAll(const std::filesystem::path& path);
// Renames, replacing the target. False (logged) on failure.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& path);

// Opens a file of the data folder with `flags` (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...)
// without following a link at its name and without blocking on a FIFO or device, and checks
// that what was opened is a regular file. Returns the descriptor (blocking again, close-on-exec),
// or -1 with `error` set: a link, a folder, a FIFO, a device or a socket is refused.
int OpenRegularFile(const std::filesystem::path& path, int flags, std::string* error,
                    int mode = 0644);

// Names (not paths) of the entries directly inside `folder`, sorted; empty when it is missing.
std::vector<std::string> ListDirectory(const std::filesystem::path& folder);

// For a file name that comes from data (a record type, a device id): true when it is one plain
// name: not empty, not "." or "..", no '/', '\\', ':' or control characters, at most 255 bytes.
bool IsSafeFileName(std::string_view name);

}  // namespace engine::io
