// Deflate decoding. Ordinary streams go through zlib's streaming interface
// into buffers that grow in separate chunks (joined once at the end), so a
// damaged stream keeps every byte decoded before the damage and a large one
// is never copied while it grows. When the caller knows the decoded size,
// libdeflate decodes the whole buffer at once and zlib only steps in when
// that does not succeed cleanly.
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "flate_internal.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"

namespace kx {

namespace {

constexpr uint64_t kMinGrowth = 65536;
constexpr uint64_t kMaxChunk = uint64_t{64} << 20;
constexpr size_t kProbeSize = 64;

Error out_of_memory() { return Error::limit("out of memory while inflating"); }

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t saturating_mul(uint64_t a, uint64_t b) { return (b != 0 && a > UINT64_MAX / b) ? UINT64_MAX : a * b; }

// Buffers are addressed with size_t; sizes above it could never be allocated anyway.
size_t to_size(uint64_t n) { return static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX / 2)); }

// One inflater per thread, reused across streams: zlib's state and window
// cost more to allocate than many small streams cost to inflate.
thread_local std::unique_ptr<Inflater> t_spare_inflater;

class PooledInflater {
 public:
  static Result<PooledInflater> acquire(DeflateMode mode) {
    if (t_spare_inflater) {
      std::unique_ptr<Inflater> inflater = std::move(t_spare_inflater);
      inflater->reset(mode);
      return PooledInflater(std::move(inflater));
    }
    KX_TRY_ASSIGN(Inflater fresh, Inflater::create(mode));
    std::unique_ptr<Inflater> inflater(new (std::nothrow) Inflater(std::move(fresh)));
    if (!inflater) return out_of_memory();
    return PooledInflater(std::move(inflater));
  }
  PooledInflater(PooledInflater&&) noexcept = default;
  ~PooledInflater() {
    if (inflater_ && !t_spare_inflater) t_spare_inflater = std::move(inflater_);
  }
  Inflater& operator*() { return *inflater_; }
  Inflater* operator->() { return inflater_.get(); }

 private:
  explicit PooledInflater(std::unique_ptr<Inflater> inflater) : inflater_(std::move(inflater)) {}
  std::unique_ptr<Inflater> inflater_;
};

struct LibdeflateFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
thread_local std::unique_ptr<libdeflate_decompressor, LibdeflateFree> t_libdeflate;

libdeflate_decompressor* thread_libdeflate() {
  if (!t_libdeflate) t_libdeflate.reset(libdeflate_alloc_decompressor());
  return t_libdeflate.get();
}

// Whole-buffer decoding with libdeflate: the output length when the stream
// decoded completely into `out`, nothing otherwise (damage, or more output
// than fits).
std::optional<size_t> libdeflate_whole(std::span<const uint8_t> input, DeflateMode mode, std::span<uint8_t> out) {
  libdeflate_decompressor* d = thread_libdeflate();
  if (!d) return std::nullopt;
  size_t in_used = 0, out_len = 0;
  libdeflate_result rc =
      mode == DeflateMode::Zlib
          ? libdeflate_zlib_decompress_ex(d, input.data(), input.size(), out.data(), out.size(), &in_used, &out_len)
          : libdeflate_deflate_decompress_ex(d, input.data(), input.size(), out.data(), out.size(), &in_used,
                                             &out_len);
  if (rc != LIBDEFLATE_SUCCESS) return std::nullopt;
  return out_len;
}

// Decodes at most 64 bytes past a full buffer: true when the stream had more output.
Result<bool> probe_more_output(Inflater& inflater, std::span<const uint8_t> rest) {
  uint8_t scratch[kProbeSize];
  KX_TRY_ASSIGN(Inflater::Step step, inflater.inflate(rest, scratch));
  return step.status != Inflater::Status::DataError && step.written > 0;
}

// The output of the chunked inflate before it is joined.
class ChunkedOutput {
 public:
  // The first chunk is a vector so that a stream fitting in it needs no copy.
  Status start(size_t first_size) {
    try {
      first_.resize(first_size);
    } catch (const std::exception&) {
      return out_of_memory();
    }
    current_ = first_.data();
    current_size_ = first_size;
    return {};
  }

  uint8_t* free_space() { return current_ + current_used_; }
  size_t free_size() const { return current_size_ - current_used_; }
  void wrote(size_t n) { current_used_ += n; }
  uint64_t total() const { return done_ + current_used_; }

  Status add_chunk(size_t size) {
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[size]);
    if (!chunk) return out_of_memory();
    seal_current();
    current_ = chunk.get();
    current_size_ = size;
    current_used_ = 0;
    try {
      more_.push_back({std::move(chunk), 0});
    } catch (const std::exception&) {
      return out_of_memory();
    }
    return {};
  }

  Result<std::vector<uint8_t>> join() {
    seal_current();
    if (more_.empty()) {
      first_.resize(first_used_);
      if (first_.capacity() - first_used_ > first_used_ / 4 + kMinGrowth) first_.shrink_to_fit();
      return std::move(first_);
    }
    std::vector<uint8_t> out;
    try {
      out.reserve(to_size(done_));
      out.insert(out.end(), first_.data(), first_.data() + first_used_);
      std::vector<uint8_t>().swap(first_);
      for (Chunk& c : more_) {
        out.insert(out.end(), c.bytes.get(), c.bytes.get() + c.used);
        c.bytes.reset();
      }
    } catch (const std::exception&) {
      return out_of_memory();
    }
    return out;
  }

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t used;
  };

  // Records how much of the current chunk is used before moving on.
  void seal_current() {
    if (current_ == nullptr) return;
    if (more_.empty()) {
      first_used_ = current_used_;
    } else {
      more_.back().used = current_used_;
    }
    done_ += current_used_;
    current_ = nullptr;
    current_size_ = current_used_ = 0;
  }

  std::vector<uint8_t> first_;
  size_t first_used_ = 0;
  std::vector<Chunk> more_;
  uint8_t* current_ = nullptr;
  size_t current_size_ = 0;
  size_t current_used_ = 0;
  uint64_t done_ = 0;
};

}  // namespace

namespace filters {

uint64_t first_inflate_buffer(uint64_t input_size, uint64_t cap, bool exact_size, uint64_t size_hint) {
  uint64_t s = exact_size ? size_hint : saturating_add(saturating_mul(input_size, 4), 256);
  return std::max<uint64_t>(std::min(cap, s), 1);
}

Result<InflateOutcome> inflate_to_vec(std::span<const uint8_t> input, DeflateMode mode, uint64_t cap,
                                      uint64_t first_size) {
  KX_TRY_ASSIGN(PooledInflater inflater, PooledInflater::acquire(mode));
  ChunkedOutput out;
  KX_TRY(out.start(to_size(first_size)));
  InflateOutcome outcome;
  size_t pos = 0;
  for (;;) {
    if (out.free_size() == 0) {
      const uint64_t total = out.total();
      if (total >= cap) {
        KX_TRY_ASSIGN(bool more, probe_more_output(*inflater, input.subspan(pos)));
        outcome.truncated = more;
        outcome.finished = true;
        break;
      }
      KX_TRY(out.add_chunk(to_size(std::min({std::max(total, kMinGrowth), cap - total, kMaxChunk}))));
    }
    KX_TRY_ASSIGN(Inflater::Step step,
                  inflater->inflate(input.subspan(pos), {out.free_space(), out.free_size()}));
    pos += step.consumed;
    out.wrote(step.written);
    if (step.status == Inflater::Status::StreamEnd) {
      outcome.finished = true;
      break;
    }
    if (step.status == Inflater::Status::DataError) break;
    if (step.consumed == 0 && step.written == 0) {
      // Input exhausted or truncated (the buffer still had room).
      outcome.finished = true;
      break;
    }
  }
  KX_TRY_ASSIGN(outcome.data, out.join());
  if (outcome.data.size() > cap) {
    // Only a zero cap lets the (at least one byte) first buffer exceed it.
    outcome.data.resize(to_size(cap));
    outcome.truncated = true;
  }
  return outcome;
}

Result<InflateOutcome> inflate_exact(std::span<const uint8_t> input, DeflateMode mode, uint64_t cap,
                                     uint64_t size_hint) {
  // Predictor rows carry one more byte each than the size the caller knows
  // of, so the buffer gets a little room beyond the hint.
  const uint64_t hint = std::max<uint64_t>(size_hint, 1);
  const uint64_t size = std::min(cap, saturating_add(hint, hint / 16 + 4096));
  std::vector<uint8_t> buf;
  try {
    buf.resize(to_size(size));
  } catch (const std::exception&) {
    return out_of_memory();
  }
  if (std::optional<size_t> n = libdeflate_whole(input, mode, buf)) {
    buf.resize(*n);
    InflateOutcome outcome;
    outcome.data = std::move(buf);
    outcome.finished = true;
    return outcome;
  }
  buf = {};
  return inflate_to_vec(input, mode, cap, first_inflate_buffer(input.size(), cap, true, size_hint));
}

Result<FilterOutput> flate_decode_with(std::span<const uint8_t> input, uint64_t cap, bool exact_size,
                                       uint64_t size_hint, bool whole_buffer_first) {
  input = input.subspan(deflate_data_start(input));
  DeflateMode mode = deflate_mode_of(input);
  auto run = [&](DeflateMode m) -> Result<InflateOutcome> {
    if (whole_buffer_first && exact_size) return inflate_exact(input, m, cap, size_hint);
    return inflate_to_vec(input, m, cap, first_inflate_buffer(input.size(), cap, exact_size, size_hint));
  };
  KX_TRY_ASSIGN(InflateOutcome first, run(mode));
  if (!first.finished && first.data.empty()) {
    // Nothing came out and the data was not accepted: it may be in the other mode.
    KX_TRY_ASSIGN(first, run(other_deflate_mode(mode)));
  }
  return FilterOutput{std::move(first.data), first.truncated};
}

Result<InflateIntoResult> inflate_into_streaming(std::span<const uint8_t> input, DeflateMode mode,
                                                 std::span<uint8_t> output) {
  KX_TRY_ASSIGN(PooledInflater inflater, PooledInflater::acquire(mode));
  InflateIntoResult result;
  size_t pos = 0;
  for (;;) {
    if (result.written == output.size()) {
      KX_TRY_ASSIGN(result.more_pending, probe_more_output(*inflater, input.subspan(pos)));
      result.finished = true;
      break;
    }
    KX_TRY_ASSIGN(Inflater::Step step, inflater->inflate(input.subspan(pos), output.subspan(result.written)));
    pos += step.consumed;
    result.written += step.written;
    if (step.status == Inflater::Status::StreamEnd || (step.consumed == 0 && step.written == 0)) {
      result.finished = true;
      break;
    }
    if (step.status == Inflater::Status::DataError) break;
  }
  return result;
}

}  // namespace filters

Result<FilterOutput> flate_decode(std::span<const uint8_t> input, uint64_t cap, bool exact_size,
                                  uint64_t size_hint) {
  return filters::flate_decode_with(input, cap, exact_size, size_hint, true);
}

Result<InflateIntoResult> inflate_into(std::span<const uint8_t> input, DeflateMode mode, std::span<uint8_t> output) {
  if (!output.empty()) {
    if (std::optional<size_t> n = libdeflate_whole(input, mode, output)) {
      InflateIntoResult result;
      result.written = *n;
      result.finished = true;
      return result;
    }
  }
  return filters::inflate_into_streaming(input, mode, output);
}

}  // namespace kx
