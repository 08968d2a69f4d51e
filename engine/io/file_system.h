#pragma once
// Whole-file helpers for the data folder. Errors are logged and reported by the return value;
// nothing here throws.

#include <filesystem>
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

// Names (not paths) of the entries directly inside `folder`, sorted; empty when it is missing.
std::vector<std::string> ListDirectory(const std::filesystem::path& folder);

// For a file name that comes from data (a record type, a device id): true when it is one plain
// name: not empty, not "." or "..", no '/', '\\', ':' or control characters, at most 255 bytes.
bool IsSafeFileName(std::string_view name);

}  // namespace engine::io
