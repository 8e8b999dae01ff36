// Cache files of the installed-font code: read whole when they are regular
// files of a sane size, written through a temporary file and a rename.
#include "cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace kx {

namespace {

// Far above any real cache file; a larger file is not ours and is rebuilt.
constexpr size_t kMaxCacheFileBytes = size_t{256} << 20;

void make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0755);
    if (slash == std::string::npos) break;
  }
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t used = 0;
  while (used < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    used += size_t(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_cache_file(const std::string& path) {
  // Without O_NONBLOCK a FIFO at the cache path would hang the first lookup.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxCacheFileBytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + size_t(n) > kMaxCacheFileBytes) {  // grew while being read
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

bool write_cache_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) make_folders(path.substr(0, slash));
  std::string temporary = path;
  size_t dot = temporary.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) temporary.resize(dot);
  // One temporary per writer: two processes (or two builds in one) sharing
  // a name would interleave their bytes before the rename.
  static std::atomic<uint32_t> serial{0};
  temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
  if (!write_file(temporary, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kx
