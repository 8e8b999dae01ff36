#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "kx/core/filter_inflate.h"

namespace kx {

namespace {

// zlib counts in 32-bit unsigned; larger spans are fed in slices.
constexpr size_t kMaxSlice = size_t{1} << 30;

int window_bits(DeflateMode mode) { return mode == DeflateMode::Zlib ? MAX_WBITS : -MAX_WBITS; }

Error out_of_memory() { return Error::limit("out of memory while inflating"); }

}  // namespace

size_t deflate_data_start(std::span<const uint8_t> data) {
  size_t i = 0;
  while (i < data.size() && (data[i] == '\t' || data[i] == '\n' || data[i] == '\r' || data[i] == ' ')) ++i;
  return i;
}

DeflateMode deflate_mode_of(std::span<const uint8_t> data) {
  if (data.size() >= 2 && (data[0] & 0x0F) == 8 && ((unsigned{data[0]} << 8) | data[1]) % 31 == 0) {
    return DeflateMode::Zlib;
  }
  return DeflateMode::Raw;
}

// The z_stream lives on the heap: zlib's state points back at it, so it must not move.
struct Inflater::State {
  z_stream zs{};
  ~State() { inflateEnd(&zs); }
};

Inflater::Inflater(std::unique_ptr<State> state, DeflateMode mode) : state_(std::move(state)), mode_(mode) {}
Inflater::Inflater(Inflater&&) noexcept = default;
Inflater& Inflater::operator=(Inflater&&) noexcept = default;
Inflater::~Inflater() = default;

Result<Inflater> Inflater::create(DeflateMode mode) {
  std::unique_ptr<State> state(new (std::nothrow) State);
  if (!state) return out_of_memory();
  if (inflateInit2(&state->zs, window_bits(mode)) != Z_OK) {
    // A failed init leaves nothing to end; keep the destructor's inflateEnd harmless.
    state->zs.state = nullptr;
    return out_of_memory();
  }
  return Inflater(std::move(state), mode);
}

Result<Inflater> Inflater::copy() const {
  std::unique_ptr<State> state(new (std::nothrow) State);
  if (!state) return out_of_memory();
  // inflateCopy only reads its source, so several threads may copy one inflater.
  if (inflateCopy(&state->zs, const_cast<z_stream*>(&state_->zs)) != Z_OK) {
    state->zs.state = nullptr;
    return out_of_memory();
  }
  return Inflater(std::move(state), mode_);
}

void Inflater::reset(DeflateMode mode) {
  mode_ = mode;
  inflateReset2(&state_->zs, window_bits(mode));
}

Result<Inflater::Step> Inflater::inflate(std::span<const uint8_t> input, std::span<uint8_t> output) {
  z_stream& zs = state_->zs;
  const uInt in_len = static_cast<uInt>(std::min(input.size(), kMaxSlice));
  const uInt out_len = static_cast<uInt>(std::min(output.size(), kMaxSlice));
  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = in_len;
  zs.next_out = output.data();
  zs.avail_out = out_len;
  const int rc = ::inflate(&zs, Z_NO_FLUSH);
  Step step;
  step.consumed = in_len - zs.avail_in;
  step.written = out_len - zs.avail_out;
  zs.next_in = nullptr;
  zs.next_out = nullptr;
  switch (rc) {
    case Z_OK:
    case Z_BUF_ERROR:  // no progress possible: the caller sees 0 consumed and 0 written
      step.status = Status::Ok;
      break;
    case Z_STREAM_END:
      step.status = Status::StreamEnd;
      break;
    case Z_MEM_ERROR:
      return out_of_memory();
    default:  // Z_DATA_ERROR, Z_NEED_DICT (a preset dictionary PDF cannot supply), Z_STREAM_ERROR
      step.status = Status::DataError;
      break;
  }
  return step;
}

}  // namespace kx
