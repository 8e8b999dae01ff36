#include "kx/writer/output_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kx {

Status FileSink::write_through(Bytes bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::io(errno);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return {};
}

Status FileSink::write(Bytes bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) {
    KX_TRY(flush());
    if (bytes.size() >= kBufferSize) return write_through(bytes);
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return {};
}

Status FileSink::flush() {
  Status written = write_through(buffer_);
  buffer_.clear();
  return written;
}

Result<uint64_t> FileSink::copy_unloaded(const FileData& file, uint64_t from,
                                         const std::function<Status(uint64_t)>& copied) {
  // The kernel writes at the descriptor's offset: what is buffered goes first.
  KX_TRY(flush());
  // Each piece starts on its way to the disk while the next is copied, so
  // that the sync before the file replaces its target has less left to
  // wait for. Only a start: durability still rests on that sync.
  return file.copy_to_descriptor(fd_, from, [&](uint64_t done) -> Status {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    return copied ? copied(done) : Status{};
  });
}

}  // namespace kx
