// Decoding a filter chain piece by piece: the decoded bytes come out in
// reads of any size, so a caller that needs only the start of a stream, or
// only its length, never holds the stream decoded as a whole. Every filter
// of the general-purpose set (deflate and LZW with their predictors,
// run-length, ASCII hex and base-85) decodes as its whole-buffer decoder
// does; each holds a few buffers of fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

class Dict;

class FilterReader {
 public:
  // A reader of `input` as it is (no filter yet). The bytes are borrowed:
  // they must outlive the reader.
  explicit FilterReader(Bytes input);
  FilterReader(FilterReader&&) noexcept;
  FilterReader& operator=(FilterReader&&) noexcept;
  ~FilterReader();

  // Adds a filter after those already added. Its output is cut at `cap`
  // (then, for deflate and LZW with parameters, their predictor is undone).
  // Crypt passes the bytes on. Unknown and image codec filter names are the
  // unsupported errors of `run_filter`.
  Status add(std::string_view name, const Dict* parms, const Limits& limits, uint64_t cap);

  // A lone deflate filter (and its predictor) whose output is counted, not
  // made: reads then tell how many bytes would have come, with the same
  // caps and ends, and write none, at a cost in proportion to the stored
  // bytes. For callers that look at no byte of the data.
  Status add_counted(std::string_view name, const Dict* parms, const Limits& limits, uint64_t cap);

  // Fills the front of `out` and returns the number of bytes written (for
  // a counted filter: counted); 0 means the end. Fails only when memory
  // runs out.
  Result<size_t> read(std::span<uint8_t> out);

  // True when a filter's output was cut at its cap and more would have come.
  bool truncated() const;
  // The same for one filter: `filter` counts the decoding filters added
  // (Crypt excluded) from 0.
  bool truncated_at(size_t filter) const;
  // Bytes decoded so far by all filters together (the work a test can count).
  uint64_t decoded_bytes() const;
  // Stored bytes a counted filter has read so far (0 without one).
  uint64_t counted_input() const;

  class Stage;

 private:
  Bytes input_;
  std::vector<std::unique_ptr<Stage>> stages_;
  std::vector<const Stage*> decoders_;  // one per decoding filter, in order
  const Stage* counted_ = nullptr;
};

}  // namespace kx
