// Output files of conversions: the seekable byte sink a conversion writes
// to, and the sink that gathers output in memory and spills it past 4 MiB
// into a temporary file beside the target. The target is replaced, whole,
// only when the conversion succeeded; on failure it is left as it was and
// no temporary file stays behind.
//
// Temporary files get names nobody can predict (a random part beside the
// tag, process id and counter) and are created exclusively without
// following links, so a file planted under the name is never written into.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx::conversion {

// A byte sink with a write position: writes land at the position
// (overwriting what lies there when it was moved back) and advance it.
// Every failure is an I/O error.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual Status write_all(std::span<const uint8_t> bytes) = 0;
  Status write_all(std::string_view text) {
    return write_all(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  virtual Result<uint64_t> position() = 0;
  virtual Status seek(uint64_t offset) = 0;
  virtual Status flush() = 0;
};

// Beside `target`: ".<name>.kxpdf-<tag>-<pid>-<counter>-<32 random hex>.tmp".
// The counter is process-wide, so names never repeat within a process.
Result<std::string> temp_output_path(const std::string& target, std::string_view tag);

// An I/O error reading "<action> '<path>': <the wrapped error's text>".
Error with_path_context(const Error& error, std::string_view action, const std::string& path);

// Creates `path` exclusively (no existing file, no link followed) for
// writing, with `mode` less the umask.
Result<int> create_exclusive(const std::string& path, unsigned mode = 0644);

class SpillWriter final : public OutputSink {
 public:
  static constexpr uint64_t kThreshold = uint64_t{4} << 20;
  static constexpr size_t kBufferSize = 65536;

  explicit SpillWriter(std::string target) : target_(std::move(target)) {}
  // Closes and removes a temporary file that was never committed.
  ~SpillWriter() override;
  SpillWriter(const SpillWriter&) = delete;
  SpillWriter& operator=(const SpillWriter&) = delete;

  Status write_all(std::span<const uint8_t> bytes) override;
  using OutputSink::write_all;
  Result<uint64_t> position() override;
  Status seek(uint64_t offset) override;
  Status flush() override;

  const std::string& target() const { return target_; }
  bool in_file_mode() const { return fd_ >= 0; }
  // Set once the output spilled into a temporary file.
  const std::string& temp_path() const { return temp_path_; }
  // The output so far, in memory mode.
  const std::vector<uint8_t>& memory() const { return memory_; }

 private:
  friend Status finish_output(SpillWriter& sink, Status conversion);
  Status switch_to_file();
  Status flush_buffer();
  void discard_file();

  std::string target_;
  std::vector<uint8_t> memory_;
  uint64_t position_ = 0;
  // File mode: the buffer holds the bytes for [buffer_start_, buffer_start_ + buffer_.size()).
  int fd_ = -1;
  std::string temp_path_;
  std::vector<uint8_t> buffer_;
  uint64_t buffer_start_ = 0;
  // File mode: the end of the bytes the sink accepted. A write that failed
  // part way may have put bytes past it into the file; the commit cuts the
  // file here.
  uint64_t end_ = 0;
  bool finished_ = false;
};

// Commits the output when `conversion` succeeded (the target replaced in
// one rename, also from memory, keeping an existing target's permission
// bits), else discards it and returns the conversion's error. Failures read "cannot write" or "cannot replace"
// with the target path.
Status finish_output(SpillWriter& sink, Status conversion);

}  // namespace kx::conversion
