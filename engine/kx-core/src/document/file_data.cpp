#include "kx/core/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace kx {
namespace {

// Closes the descriptor on every path out of `FileData::open`.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

constexpr size_t kGrowStep = size_t{1} << 20;

}  // namespace

Result<FileData> FileData::open(const std::string& path) {
  FdGuard fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (fd.fd < 0) return Error::io(errno);
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) return Error::io(errno);
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > SIZE_MAX / 2) {
    return Error::limit("file too large to read into memory");
  }
  // Sized from fstat, but read until EOF: the file may shrink or grow while
  // it is read, and what was read is what the document sees from now on.
  std::vector<uint8_t> buffer;
  size_t filled = 0;
  try {
    buffer.resize(static_cast<size_t>(st.st_size));
    for (;;) {
      if (filled == buffer.size()) buffer.resize(buffer.size() + kGrowStep);
      ssize_t got = ::read(fd.fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        return Error::io(errno);
      }
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    buffer.resize(filled);
    buffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return Error::limit("file too large to read into memory");
  }
  return FileData(SharedBytes::adopt(std::move(buffer)));
}

SharedBytes FileData::copy_range(uint64_t start, uint64_t length) const {
  Bytes all = bytes();
  if (start >= all.size()) return SharedBytes::copy_of(Bytes{});
  uint64_t n = std::min<uint64_t>(length, all.size() - start);
  return SharedBytes::copy_of(all.subspan(static_cast<size_t>(start), static_cast<size_t>(n)));
}

}  // namespace kx
