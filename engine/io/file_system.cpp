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

std::string ErrnoText() {
  return std::strerror(errno);
}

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

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

DiskFileSystem& DiskFileSystem::Instance() {
  static DiskFileSystem instance;
  return instance;
}

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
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
  fs::path temp = path;
  temp += std::string(kTempSuffix);

  // Whatever sits under the temp name (a stray temp, or a link somebody planted) is removed, not
  // opened: the temp file is always a fresh one, created here and nowhere else.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    engine::log::Error("Cannot write {}: {}", temp.string(), ErrnoText());
    return false;
  }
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
  if (::close(fd) != 0 && ok) {
    engine::log::Error("Cannot close {}: {}", temp.string(), ErrnoText());
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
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
  auto fail = [&](std::string error) {
    engine::log::Error("Cannot read {}: {}", path.string(), error);
    result.status = ReadStatus::Failed;
    result.content.clear();
    result.error = std::move(error);
    return std::move(result);
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return fail(ErrnoText());
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail("it is a folder");
  }
  try {
    char buffer[64 * 1024];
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
  if (fs::is_directory(path)) return true;
  engine::log::Error("Cannot create folder {}: {}", path.string(),
                     ec ? ec.message() : std::string("not a folder"));
  return false;
}

std::vector<std::string> ListDirectory(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const fs::directory_entry& e : it) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
  }
  return true;
}

}  // namespace engine::io
