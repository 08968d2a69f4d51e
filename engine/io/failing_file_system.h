#pragma once
// A file system for tests: the disk, except that reads or writes of chosen files fail with a
// chosen errno, logged as the disk's own failures are. Paths are compared as given.
//
//   engine::io::FailingFileSystem files;
//   files.FailReads(folder / "PlayerData.data", EACCES);  // "permission denied" from now on
//   files.Heal(folder / "PlayerData.data");               // readable again
//   files.OnCommitStep([](int step, auto&) { if (step == 3) _exit(0); return true; });  // a kill

#include <filesystem>
#include <map>

#include "engine/io/i_file_system.h"

namespace engine::io {

class FailingFileSystem final : public IFileSystem {
 public:
  void FailReads(const std::filesystem::path& path, int error);
  void FailWrites(const std::filesystem::path& path, int error);
  // Reads and writes of the path reach the disk again.
  void Heal(const std::filesystem::path& path);

  ReadResult Read(const std::filesystem::path& path) override;
  bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes) override;
  // The disk's commit; a file whose writes fail fails its step, and the hook (when set) is asked
  // before every step as WriteFilesTogether's own.
  bool WriteTogether(const std::filesystem::path& folder,
                     const std::vector<FileWrite>& files) override;
  void OnCommitStep(CommitStepHook hook) { m_CommitHook = std::move(hook); }

  // Reads asked for the path, failed or not.
  int ReadCount(const std::filesystem::path& path) const;

 private:
  std::map<std::filesystem::path, int> m_ReadErrors;
  std::map<std::filesystem::path, int> m_WriteErrors;
  std::map<std::filesystem::path, int> m_ReadCounts;
  CommitStepHook m_CommitHook;
};

}  // namespace engine::io
