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
// folder. Creates missing parent folders. A stray ".temp" from an interrupted write is simply
// overwritten. Returns false (and logs) on failure; the old content is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or nullopt when it does not exist or cannot be read (the latter is logged).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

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
