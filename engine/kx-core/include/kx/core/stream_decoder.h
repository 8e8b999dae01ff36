// Reading a stream's decoded data piece by piece, with the caps of the
// document's pipeline. The filters run in step with the reads (FilterReader),
// so a caller that looks at the data as it passes (the inspection) never
// holds it whole.
//
// The outcome is that of `run_filter_chain` without size hints: the same
// caps, the same truncation warning and the same errors, reported by the
// read that meets them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "kx/core/filter_pipeline.h"
#include "kx/result.h"

namespace kx {

class StreamDecoder {
 public:
  // What the caller wants of the data: its bytes, or only how long it is
  // (then a chain of one deflate filter is counted, not decoded: the reads
  // write nothing, and the cost follows the stored bytes).
  enum class Use : uint8_t { Bytes, Length };

  // A decoder over `stream`'s data through `chain`; `ctx` must outlive it.
  // Decoding stops in front of the first image codec filter.
  StreamDecoder(const FilterContext& ctx, const Stream& stream, std::span<const FilterSpec> chain, uint64_t ceiling,
                Use use = Use::Bytes);
  StreamDecoder(StreamDecoder&&) noexcept;
  StreamDecoder& operator=(StreamDecoder&&) noexcept;
  ~StreamDecoder();

  // Writes decoded bytes at the front of `out` and returns how many. A read
  // that learns a filter's cap (counting its input a piece at a time, then
  // passing again over what was handed out) returns 0 before the end;
  // `finished` tells the end.
  Result<size_t> read(std::span<uint8_t> out);
  bool finished() const;

  // The image codec filter in front of which decoding stops, if any.
  const std::optional<ImageFilterStop>& image_filter() const;
  // Bytes decoded so far: handed out, counted and read again.
  uint64_t work() const;
  // What that cost: `work`, or for a counted chain the stored bytes read.
  uint64_t cost() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx
