// A zlib stream made from data handed over in parts, the same format as a
// stream deflated whole: parts gather into batches deflated in slices on the
// worker pool, so a large raster never needs to be held uncompressed.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

namespace deflate_slices {
class Started;
}

class DeflateWriter {
 public:
  DeflateWriter();
  ~DeflateWriter();
  DeflateWriter(const DeflateWriter&) = delete;
  DeflateWriter& operator=(const DeflateWriter&) = delete;
  void append(Bytes part);
  // The whole stream; nullopt when deflating failed (memory only). The
  // writer is spent afterwards.
  std::optional<std::vector<uint8_t>> finish();

 private:
  // Starts the full batch on the pool and goes on filling the next one, so
  // producing data and deflating it overlap.
  void start_batch();
  void collect_started();

  // The window the next batch is primed with, then the batch itself.
  std::vector<uint8_t> pending_;
  size_t primed_ = 0;
  std::unique_ptr<deflate_slices::Started> started_;
  std::vector<uint8_t> out_;
  uLong adler_;
  bool failed_ = false;
};

}  // namespace kx
