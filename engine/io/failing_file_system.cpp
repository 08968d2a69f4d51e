/*
 * Wraps the real disk functions and lets chosen paths fail with a chosen errno. Two path-keyed
 * tables hold the injected errors; reads and single writes look there first and go to the disk
 * when nothing is listed. A joint write still runs the disk's own commit and injects its errors
 * through the step hook. Read counts are kept apart from the error tables.
 */
#include "engine/io/failing_file_system.h"

#include <cerrno>
#include <cstring>

#include "engine/log/log.h"

namespace engine::io {

void FailingFileSystem::FailReads(const std::filesystem::path& path, int error) {
  m_ReadErrors[path] = error;
}

void FailingFileSystem::FailWrites(const std::filesystem::path& path, int error) {
  m_WriteErrors[path] = error;
}

// Erasing a path that has no error is harmless. The read count stays, so a test can compare counts
// before and after healing.
void FailingFileSystem::Heal(const std::filesystem::path& path) {
  m_ReadErrors.erase(path);
  m_WriteErrors.erase(path);
}

ReadResult FailingFileSystem::Read(const std::filesystem::path& path) {
  // Counted before the lookup, so a read that is made to fail counts too; a new key starts at 0.
  ++m_ReadCounts[path];
  auto it = m_ReadErrors.find(path);
  if (it == m_ReadErrors.end()) return ReadFileChecked(path);
  ReadResult result;
  result.status = ReadStatus::Failed;
  result.error = std::strerror(it->second);
  engine::log::Error("Cannot read {}: {}", path.string(), result.error);
  return result;
}

bool FailingFileSystem::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
  auto it = m_WriteErrors.find(path);
  if (it == m_WriteErrors.end()) return WriteFileAtomic(path, bytes);
  engine::log::Error("Cannot write {}{}: {}", path.string(), kTempSuffix,
                     std::strerror(it->second));
  return false;
}

bool FailingFileSystem::WriteTogether(const std::filesystem::path& folder,
                                      const std::vector<FileWrite>& files) {
  return WriteFilesTogether(folder, files, [this](int step, const std::filesystem::path& path) {
    if (m_CommitHook && !m_CommitHook(step, path)) return false;
    auto it = m_WriteErrors.find(path);
    if (it == m_WriteErrors.end()) return true;
    // The commit logs the refusal with the text of errno, so the chosen error has to be placed
    // there before returning false.
    errno = it->second;
    return false;
  });
}

int FailingFileSystem::ReadCount(const std::filesystem::path& path) const {
  auto it = m_ReadCounts.find(path);
  return it == m_ReadCounts.end() ? 0 : it->second;
}

}  // namespace engine::io
