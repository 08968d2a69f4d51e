/*
 * Watches the share of memory still available and raises an event when it falls low. Tick adds up
 * unscaled time and calls Check at intervals; Check lets the injected reader fill a kept string,
 * has AvailableMemoryShare parse it and compares the share with two thresholds. Notify can also be
 * called directly, which leaves the low state as it was.
 */
#include "engine/device/low_memory_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// The kB value of "Key:   123 kB", or nullopt.
std::optional<double> Field(std::string_view text, std::string_view key) {
  for (std::size_t at = 0; at < text.size();) {
    // The last line may lack a newline: min turns npos into the text's end, and `at` then passes
    // it and ends the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Requiring ':' right after the key keeps it from matching a longer key with the same
    // beginning. The size test comes first so that the index is valid.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
    line.remove_prefix(key.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || ptr == line.data() || value < 0) return std::nullopt;
    return static_cast<double>(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<float> AvailableMemoryShare(std::string_view meminfo) {
  const std::optional<double> total = Field(meminfo, "MemTotal");
  const std::optional<double> available = Field(meminfo, "MemAvailable");
  if (!total || !available || *total <= 0.0) return std::nullopt;
  return static_cast<float>(*available / *total);
}

void ReadSystemMeminfo(std::string& out) {
  out.clear();
  // Plain reads into the kept text: a stream would allocate its buffer at every reading.
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char chunk[1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the loop like the end of the file, keeping what was read so far.
    if (n <= 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
}

LowMemoryNotice::LowMemoryNotice(const Time* time, MeminfoReader readMeminfo)
    : m_Time(time), m_ReadMeminfo(std::move(readMeminfo)) {
  // Room for a whole reading (about 1.5 KB on a desktop) from the start.
  m_Meminfo.reserve(4096);
}

void LowMemoryNotice::Notify() {
  engine::log::Warning("Memory: the system reports low memory");
  OnLowMemory.Invoke();
}

void LowMemoryNotice::Tick() {
  if (!m_Time || !m_ReadMeminfo) return;
  m_SinceCheck += m_Time->UnscaledDeltaTime();
  if (m_SinceCheck < kCheckSeconds) return;
  // Starts again from zero instead of subtracting the interval, so a 12-second frame leads to one
  // check, not two.
  m_SinceCheck = 0.0f;
  Check();
}

void LowMemoryNotice::Check() {
  if (!m_ReadMeminfo) return;
  m_Meminfo.clear();
  m_ReadMeminfo(m_Meminfo);
  const std::optional<float> share = AvailableMemoryShare(m_Meminfo);
  // With no usable reading the low state stays as it was.
  if (!share) return;
  // Shares of 0.04, 0.07, 0.04, 0.12, 0.04 notify at the first and the last: 0.07 is not enough to
  // re-arm, 0.12 is.
  if (!m_Low && *share < kLowShare) {
    // Set before Notify, so a handler that calls Check does not notify again.
    m_Low = true;
    Notify();
  } else if (m_Low && *share > kRecoveredShare) {
    m_Low = false;
  }
}

}  // namespace engine
