// Where a written file goes: a growable buffer in memory, or a file behind a
// 64 KiB buffer. Both receive exactly the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual Status write(Bytes bytes) = 0;
  // Everything written reaches its destination.
  virtual Status flush() = 0;
  // Writes `file` from `from` to its end without loading it where this sink
  // can (see FileData::copy_to_descriptor); returns the offset it reached,
  // from which the caller writes the rest. Memory never can.
  virtual Result<uint64_t> copy_unloaded(const FileData& /*file*/, uint64_t from,
                                         const std::function<Status(uint64_t)>& /*copied*/) {
    return from;
  }
};

class MemorySink final : public OutputSink {
 public:
  explicit MemorySink(size_t reserve = 0) { bytes_.reserve(reserve); }
  Status write(Bytes bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return {};
  }
  Status flush() override { return {}; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Writes to an open descriptor (not owned) through a buffer of 64 KiB: a
// system call per 64 KiB costs nothing beside copying the bytes, and a
// larger buffer would be a large part of what a small file's save holds.
class FileSink final : public OutputSink {
 public:
  static constexpr size_t kBufferSize = size_t{64} << 10;
  explicit FileSink(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  Status write(Bytes bytes) override;
  Status flush() override;
  Result<uint64_t> copy_unloaded(const FileData& file, uint64_t from,
                                 const std::function<Status(uint64_t)>& copied) override;

 private:
  Status write_through(Bytes bytes);
  int fd_;
  std::vector<uint8_t> buffer_;
};

}  // namespace kx
