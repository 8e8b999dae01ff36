#include <fcntl.h>
#include <sys/mman.h>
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

// A font file mapped read-only, unmapped with its last holder.
struct MappedFontFile : SharedBytes::Run {
  MappedFontFile(const uint8_t* bytes, size_t length) {
    data = bytes;
    size = length;
  }
  MappedFontFile(const MappedFontFile&) = delete;
  MappedFontFile& operator=(const MappedFontFile&) = delete;
  ~MappedFontFile() { ::munmap(const_cast<uint8_t*>(data), size); }
};

// Only the administrator can change it: owned by root and writable by
// nobody else. Such files are installed and replaced by the package
// manager, which writes a new file and renames it over the old one, so a
// mapping of the old file keeps its bytes. A file that anyone else may
// truncate in place is read instead: touching a page past the new end of a
// mapping would kill the process with SIGBUS.
bool only_administrator_writes(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool in_system_font_folder(std::string_view path) {
  if (path.find("/../") != std::string_view::npos) return false;
  for (std::string_view root : {"/usr/share/fonts/", "/usr/local/share/fonts/"}) {
    if (path.substr(0, root.size()) == root) return true;
  }
  return false;
}

Result<SharedBytes> map_or_read_font_file(int fd, bool installed) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Error::io(err);
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if ((size < kMapFontFileFrom && !installed) || size == 0 || size > kMaxFontFileSize || !only_administrator_writes(st)) {
    return read_font_file(fd, size);
  }
  void* base = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (base == MAP_FAILED) return read_font_file(fd, size);
  FdCloser closer(fd);  // the mapping outlives the descriptor
  // Glyphs are read here and there across the file: reading ahead would
  // only bring in pages no page draws.
  ::madvise(base, size_t(size), MADV_RANDOM);
  return SharedBytes::over(std::make_shared<const MappedFontFile>(static_cast<const uint8_t*>(base), size_t(size)));
}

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
  KX_TRY_ASSIGN(SharedBytes bytes, map_or_read_font_file(fd, in_system_font_folder(path)));
  return load(FontData(std::move(bytes)), FontFormat::Sfnt, face_index);
}

}  // namespace kx
