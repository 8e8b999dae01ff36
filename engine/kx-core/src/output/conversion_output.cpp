/*
 * Writes a conversion's output so that the target appears only when complete. SpillWriter collects
 * bytes in memory and, once they would pass kThreshold, moves them to a temporary file in the
 * target's folder, with a small buffer in front. finish_output must be called to publish the
 * result: it writes out what is pending, sets the mode, syncs, and renames the file over the
 * target. A failed conversion, or a writer destroyed unfinished, removes the temporary file and
 * leaves the target as it was.
 */
#include "kx/core/conversion_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "kx/core/random.h"

namespace kx::conversion {

namespace {

// Tells apart names made by one process. Relaxed order is enough, since only the uniqueness of
// each value matters.
std::atomic<uint64_t> g_temp_counter{0};

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated, and a zero return is an error because it would otherwise loop
// forever.
Status write_fully(int fd, uint64_t offset, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::io(errno);
    }
    if (n == 0) return Error::io("write accepted no bytes");
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return {};
}

// A file that replaces an existing one is made readable by its owner alone
// until it takes over the target's bits; a new one gets 0644 less the umask.
std::optional<mode_t> existing_mode(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Keeps the permission bits together with set-user-ID, set-group-ID and sticky.
  return info.st_mode & 07777;
}

unsigned creation_mode(const std::string& target) { return existing_mode(target) ? 0600 : 0644; }

}  // namespace

// The file sits beside the target so that the final rename stays within one folder. For
// "out/a.pdf" and tag "part" the result is "out/.a.pdf.kxpdf-part-", then process id, counter, 32
// hex digits and ".tmp".
Result<std::string> temp_output_path(const std::string& target, std::string_view tag) {
  uint8_t random[16];
  KX_TRY(random_bytes(random));
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : random) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  const std::filesystem::path path(target);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") name = "out";
  const uint64_t counter = g_temp_counter.fetch_add(1, std::memory_order_relaxed);
  return (folder / ("." + name + ".kxpdf-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter) + "-" + hex + ".tmp"))
      .string();
}

Error with_path_context(const Error& error, std::string_view action, const std::string& path) {
  return Error::io(std::string(action) + " '" + path + "': " + error.message());
}

Result<int> create_exclusive(const std::string& path, unsigned mode) {
  // O_EXCL makes an existing name an error, so no other file is ever opened or truncated, and
  // O_NOFOLLOW rejects a symbolic link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return with_path_context(Error::io(errno), "cannot create", path);
  return fd;
}

SpillWriter::~SpillWriter() {
  if (!finished_) discard_file();
}

// Does nothing in memory mode. Resetting fd_ makes a second call harmless.
void SpillWriter::discard_file() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_path_.c_str());
  }
}

// Members change only after the memory has been written out, so a failure up to there leaves the
// writer in memory mode with its bytes intact.
Status SpillWriter::switch_to_file() {
  KX_TRY_ASSIGN(std::string path, temp_output_path(target_, "part"));
  KX_TRY_ASSIGN(int fd, create_exclusive(path, creation_mode(target_)));
  Status written = write_fully(fd, 0, memory_.data(), memory_.size());
  if (!written) {
    ::close(fd);
    ::unlink(path.c_str());
    return with_path_context(written.error(), "cannot write", target_);
  }
  fd_ = fd;
  temp_path_ = std::move(path);
  end_ = memory_.size();
  // The position may lie inside the bytes already written, after a seek back, so the buffer starts
  // there and not at end_.
  buffer_start_ = position_;
  buffer_.reserve(kBufferSize);
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<uint8_t>().swap(memory_);
  return {};
}

// The buffer is emptied only after a full write, so a failure keeps both its bytes and their
// offset.
Status SpillWriter::flush_buffer() {
  if (buffer_.empty()) return {};
  Status s = write_fully(fd_, buffer_start_, buffer_.data(), buffer_.size());
  if (!s) return with_path_context(s.error(), "cannot write", target_);
  buffer_start_ += buffer_.size();
  buffer_.clear();
  return {};
}

Status SpillWriter::write_all(std::span<const uint8_t> bytes) {
  if (finished_) return Error::io("output already finished");
  if (fd_ < 0) {
    const uint64_t end = position_ + bytes.size();
    // Overwriting in the middle does not shrink the output: with 100 bytes held, 20 bytes written
    // at 40 end at 60 and the size stays 100. A sum that wraps counts as UINT64_MAX and forces
    // file mode.
    const uint64_t size = std::max<uint64_t>(memory_.size(), end < position_ ? UINT64_MAX : end);
    if (size > kThreshold) {
      KX_TRY(switch_to_file());
    } else {
      if (memory_.size() < size) memory_.resize(static_cast<size_t>(size));
      if (!bytes.empty()) std::memcpy(memory_.data() + position_, bytes.data(), bytes.size());
      position_ = end;
      return {};
    }
  }
  // File mode: the buffer always ends at the write position.
  if (buffer_.size() + bytes.size() > kBufferSize) {
    KX_TRY(flush_buffer());
    // A piece at least as large as the buffer goes straight to the file. The flush before it
    // leaves the buffer empty, so buffer_start_ can move to the new position.
    if (bytes.size() >= kBufferSize) {
      Status s = write_fully(fd_, position_, bytes.data(), bytes.size());
      if (!s) return with_path_context(s.error(), "cannot write", target_);
      position_ += bytes.size();
      buffer_start_ = position_;
      end_ = std::max(end_, position_);
      return {};
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  position_ += bytes.size();
  end_ = std::max(end_, position_);
  return {};
}

Result<uint64_t> SpillWriter::position() { return position_; }

Status SpillWriter::seek(uint64_t offset) {
  if (fd_ >= 0) {
    // Pending bytes belong to the old offset and must be written before buffer_start_ moves.
    KX_TRY(flush_buffer());
    buffer_start_ = offset;
  } else if (offset > memory_.size()) {
    // Memory mode writes only where bytes are: a hole is filled with zeros.
    if (offset > kThreshold) {
      position_ = memory_.size();
      KX_TRY(switch_to_file());
      // No zeros are written here: once bytes land at the offset, the file system reads the gap
      // before them as zeros.
      buffer_start_ = offset;
    } else {
      memory_.resize(static_cast<size_t>(offset));
    }
  }
  position_ = offset;
  return {};
}

Status SpillWriter::flush() { return fd_ >= 0 ? flush_buffer() : Status{}; }

Status finish_output(SpillWriter& sink, Status conversion) {
  if (sink.finished_) return Error::io("output already finished");
  // Set before any step that can fail, so every outcome is final: later writes are refused and the
  // destructor leaves the file to this function.
  sink.finished_ = true;
  const std::string& target = sink.target_;
  if (!conversion) {
    sink.discard_file();
    return conversion;
  }
  if (sink.fd_ < 0) {
    // Even output held in memory goes through a temporary file, so a failed
    // write never leaves a truncated target behind.
    KX_TRY_ASSIGN(std::string path, temp_output_path(target, "part"));
    Result<int> fd = create_exclusive(path, creation_mode(target));
    if (!fd) return with_path_context(fd.error(), "cannot write", target);
    sink.fd_ = *fd;
    sink.temp_path_ = std::move(path);
    Status s = write_fully(sink.fd_, 0, sink.memory_.data(), sink.memory_.size());
    std::vector<uint8_t>().swap(sink.memory_);
    if (!s) {
      sink.discard_file();
      return with_path_context(s.error(), "cannot write", target);
    }
  } else if (Status s = sink.flush_buffer(); !s) {
    sink.discard_file();
    return s;
  } else if (::ftruncate(sink.fd_, static_cast<off_t>(sink.end_)) != 0) {
    // Bytes of a write that failed part way would follow the output.
    const int err = errno;
    // errno was copied first because the close and unlink in here may overwrite it.
    sink.discard_file();
    return with_path_context(Error::io(err), "cannot write", target);
  }
  // The target's mode is applied last, once the contents are complete; until then a replacement
  // stays at 0600.
  if (const std::optional<mode_t> mode = existing_mode(target); mode && ::fchmod(sink.fd_, *mode) != 0) {
    const int err = errno;
    sink.discard_file();
    return with_path_context(Error::io(err), "cannot write", target);
  }
  // Syncing before the rename keeps the target's name from pointing at contents that have not
  // reached the disk.
  if (::fsync(sink.fd_) != 0) {
    const int err = errno;
    sink.discard_file();
    return with_path_context(Error::io(err), "cannot write", target);
  }
  const int fd = sink.fd_;
  // The descriptor is given up before close, so that nothing closes the same number again, even
  // when close reports an error.
  sink.fd_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(sink.temp_path_.c_str());
    return with_path_context(Error::io(err), "cannot write", target);
  }
  // rename replaces the target in one step: a reader opening it sees either the old file or the
  // complete new one.
  if (::rename(sink.temp_path_.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(sink.temp_path_.c_str());
    return with_path_context(Error::io(err), "cannot replace", target);
  }
  return {};
}

}  // namespace kx::conversion
