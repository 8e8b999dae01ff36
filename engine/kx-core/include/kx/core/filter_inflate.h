// Driving the deflate decompressor: the choice between zlib-wrapped and raw
// deflate, an incremental inflater for callers that decode piece by piece,
// and inflation into a caller's fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "kx/result.h"

namespace kx {

enum class DeflateMode : uint8_t { Zlib, Raw };

inline DeflateMode other_deflate_mode(DeflateMode mode) {
  return mode == DeflateMode::Zlib ? DeflateMode::Raw : DeflateMode::Zlib;
}

// Number of leading TAB, LF, CR and space bytes (only these four), which
// some writers put in front of deflate data.
size_t deflate_data_start(std::span<const uint8_t> data);

// Zlib when the data starts with a valid zlib header (at least two bytes,
// compression method 8, header check divisible by 31), else raw deflate.
DeflateMode deflate_mode_of(std::span<const uint8_t> data);

// An incremental deflate decompressor over zlib's streaming interface.
class Inflater {
 public:
  enum class Status : uint8_t {
    Ok,          // progress made, or none possible yet (input exhausted / output full)
    StreamEnd,   // the compressed stream ended
    DataError,   // corrupt data: no further output can come
  };
  struct Step {
    size_t consumed = 0;  // input bytes taken
    size_t written = 0;   // output bytes produced
    Status status = Status::Ok;
  };

  // Fails with a limit error when the decompressor's state cannot be allocated.
  static Result<Inflater> create(DeflateMode mode);

  Inflater(Inflater&&) noexcept;
  Inflater& operator=(Inflater&&) noexcept;
  ~Inflater();

  // One decompression call: takes input from the front of `input` and
  // writes to the front of `output`. Fails only when memory runs out.
  Result<Step> inflate(std::span<const uint8_t> input, std::span<uint8_t> output);

  // An inflater that goes on from this one's place in its stream (its
  // window and state copied), for readers that return to a mark. Fails
  // with a limit error when the copy cannot be allocated.
  Result<Inflater> copy() const;

  // Starts over on a new stream in the given mode, keeping the allocated state.
  void reset(DeflateMode mode);

  DeflateMode mode() const { return mode_; }

 private:
  struct State;
  explicit Inflater(std::unique_ptr<State> state, DeflateMode mode);

  std::unique_ptr<State> state_;
  DeflateMode mode_;
};

struct InflateIntoResult {
  size_t written = 0;         // bytes written at the front of the buffer
  bool finished = false;      // decompression ended (stream end, no progress, or buffer full)
  bool more_pending = false;  // the buffer filled up and the stream had more output
};

// Inflates `input` (no white space skipping, the mode as given) into the
// caller's buffer. Corrupt data stops without `finished`; when the buffer
// fills, a probe of at most 64 bytes decides `more_pending`. Bytes of the
// buffer past `written` may have been overwritten. Fails only when memory
// runs out.
Result<InflateIntoResult> inflate_into(std::span<const uint8_t> input, DeflateMode mode,
                                       std::span<uint8_t> output);

}  // namespace kx
