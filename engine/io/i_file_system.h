#pragma once
// The whole-file reads and writes that the savers of the data folder go through, so that a test
// can make the disk fail under them (FailingFileSystem). DiskFileSystem is the real one.

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/io/file_system.h"

namespace engine::io {

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // As ReadFileChecked.
  virtual ReadResult Read(const std::filesystem::path& path) = 0;
  // As WriteFileAtomic.
  virtual bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes) = 0;
  // As WriteFilesTogether.
  virtual bool WriteTogether(const std::filesystem::path& folder,
                             const std::vector<FileWrite>& files) = 0;
};

class DiskFileSystem final : public IFileSystem {
 public:
  // The instance savers use when given none; it holds no state.
  static DiskFileSystem& Instance();

  ReadResult Read(const std::filesystem::path& path) override { return ReadFileChecked(path); }
  bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes) override {
    return WriteFileAtomic(path, bytes);
  }
  bool WriteTogether(const std::filesystem::path& folder,
                     const std::vector<FileWrite>& files) override {
    return WriteFilesTogether(folder, files);
  }
};

}  // namespace engine::io
