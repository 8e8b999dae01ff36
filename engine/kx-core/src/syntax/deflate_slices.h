// Raw deflate in slices that can be made at once: each slice is primed with
// the 32 KiB before it, so matches reach back across the cut as in one pass.
// Shared by whole streams and streams made from parts.
#pragma once

#include <zlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/core/worker_pool.h"

namespace kx::deflate_slices {

inline constexpr size_t kSlice = size_t{1} << 20;
inline constexpr size_t kWindow = size_t{32} << 10;
// At most a few pool threads help, so a long save leaves the other cores
// to the window.
inline constexpr size_t kHelpers = 3;
inline constexpr int kLevel = 6;

// The header of a level-6 zlib stream with a 32 KiB window.
inline constexpr uint8_t kZlibHeader[2] = {0x78, 0x9C};

// data[from, end) deflated in slices on the worker pool and appended to out;
// the bytes before `from` (up to a window) prime the first slice. Every
// slice ends on a sync flush except the very last of a stream (`last`).
// adler is the running checksum of everything deflated so far. False when
// zlib fails (memory only).
bool append(Bytes data, size_t from, bool last, std::vector<uint8_t>& out, uLong& adler);

// The same as append, started on the pool while the caller goes on: the
// data is kept until collect() waits for the slices and appends them.
class Started {
 public:
  Started(std::vector<uint8_t> data, size_t from, bool last);
  bool collect(std::vector<uint8_t>& out, uLong& adler);

 private:
  struct State {
    std::vector<uint8_t> data;
    size_t from = 0;
    std::vector<std::vector<uint8_t>> slices;
    std::vector<uLong> adlers;
    std::atomic<bool> failed{false};
  };
  // Declared before the batch, so the batch is finished before its data goes.
  std::unique_ptr<State> state_;
  PendingBatch batch_;
};

// The zlib trailer: the checksum, most significant byte first.
void append_trailer(std::vector<uint8_t>& out, uLong adler);

}  // namespace kx::deflate_slices
