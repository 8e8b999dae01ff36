// Zip archives read whole into memory: entry names and entry bytes (stored
// or deflated, CRC checked). Several threads may read one archive at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "kx/writer/zip_reader.h"

// Reads a zip archive from a path into memory and then answers by entry index. kx_zip_open loads
// the file and closes it before kx::ZipReader parses the bytes, so later calls do not touch the
// disk. The handle owns the reader and must stay alive until the last call that uses it has
// returned.
struct KxZipReader {
  std::unique_ptr<kx::ZipReader> reader;
};

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

Result<std::vector<uint8_t>> read_whole_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kx::Error::io(errno);
  std::vector<uint8_t> bytes;
  struct stat info {};
  // The size is only a hint for the reservation; the loop reads until the end of the file, so a
  // failed fstat or a file that grows still works.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      return kx::Error::io(err);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  ::close(fd);
  return bytes;
}

Status check_reader(const KxZipReader* zip) { return kx::capi::check_not_null(zip, "zip reader"); }

}  // namespace

extern "C" {

KX_API KxZipReader* kx_zip_open(const char* path) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxZipReader*> {
    KX_TRY_ASSIGN(std::string_view file, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(std::vector<uint8_t> bytes, read_whole_file(std::string(file)));
    KX_TRY_ASSIGN(std::unique_ptr<kx::ZipReader> reader, kx::ZipReader::open(std::move(bytes)));
    return new KxZipReader{std::move(reader)};
  });
}

KX_API int kx_zip_entry_count(KxZipReader* zip) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY(check_reader(zip));
    return zip->reader->entry_count();
  });
}

KX_API char* kx_zip_entry_name(KxZipReader* zip, int index) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY(check_reader(zip));
    if (index < 0 || static_cast<size_t>(index) >= zip->reader->entry_count()) {
      return kx::Error::invalid_argument("zip entry " + std::to_string(index) + " out of range");
    }
    return kx::capi::to_c_text(zip->reader->entries()[static_cast<size_t>(index)].name);
  });
}

KX_API int kx_zip_entry_data(KxZipReader* zip, int index, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    // Cleared before the remaining checks, so a call that fails on them leaves an empty record
    // instead of old pointers.
    kx::capi::zero_record(out);
    KX_TRY(check_reader(zip));
    // Must come before the cast, which would turn -1 into 18446744073709551615. The upper bound is
    // left to entry_data.
    if (index < 0) return kx::Error::invalid_argument("negative entry index");
    KX_TRY_ASSIGN(std::vector<uint8_t> bytes, zip->reader->entry_data(static_cast<uint64_t>(index)));
    kx::capi::hand_out(out, bytes);
    return kx::ok_status();
  });
}

// A null handle is fine, since delete ignores it.
KX_API void kx_zip_reader_free(KxZipReader* zip) { delete zip; }

}  // extern "C"
