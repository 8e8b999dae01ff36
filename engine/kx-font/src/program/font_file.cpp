#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "kx/font/font_data.h"
#include "kx/font/font_program.h"

namespace kx {

namespace {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

Result<SharedBytes> read_font_file(int fd, uint64_t size) {
  FdCloser closer(fd);
  if (size > kMaxFontFileSize) return Error::font("font file too large");
  std::vector<uint8_t> buffer;
  try {
    // One byte more than the metadata says, so a file that has not grown
    // is read to its end without a second allocation.
    buffer.resize(size_t(size) + 1);
  } catch (const std::bad_alloc&) {
    return Error::font("font file too large to read into memory");
  }
  size_t used = 0;
  for (;;) {
    if (used == buffer.size()) {
      if (used > kMaxFontFileSize) break;
      try {
        buffer.resize(std::min<size_t>(buffer.size() * 2, kMaxFontFileSize + 1));
      } catch (const std::bad_alloc&) {
        return Error::font("font file too large to read into memory");
      }
    }
    ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::io(errno);
    }
    if (n == 0) break;
    used += size_t(n);
  }
  if (used > kMaxFontFileSize) return Error::font("font file too large");
  buffer.resize(used);
  return SharedBytes::adopt(std::move(buffer));
}

Result<FontProgramPtr> FontProgram::from_file(const std::string& path, uint32_t face_index) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::io(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Error::io(err);
  }
  KX_TRY_ASSIGN(SharedBytes bytes, read_font_file(fd, uint64_t(st.st_size)));
  return load(FontData(std::move(bytes)), FontFormat::Sfnt, face_index);
}

}  // namespace kx
