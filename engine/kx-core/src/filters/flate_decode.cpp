// Deflate decoding. Ordinary streams go through zlib's streaming interface,
// so a damaged stream keeps every byte decoded before the damage. The output
// starts in a per-thread scratch buffer and goes on in one buffer reserved
// from the ratio seen there. A stream that outgrows that reservation is
// counted to its end (or its cap) and decoded again into a buffer of
// exactly its length: a large stream is never copied while it grows, and
// its output is never held twice, so a bomb costs its cap and no more.
// When the caller knows the decoded size, libdeflate decodes the whole
// buffer at once and zlib steps in when that does not succeed cleanly
// (libdeflate reads a few corrupt codes that zlib rejects, so on damaged
// data it may decode further; on intact data both agree).
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "decode_sink.h"
#include "flate_internal.h"
#include "kx/core/decode_budget.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"
#include "kx/wrapping.h"

namespace kx {

namespace {

constexpr size_t kProbeSize = 64;

Error out_of_memory() { return Error::limit("out of memory while inflating"); }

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

// The second pass over a stream whose output was counted: the counted
// bytes decoded again from the start into one buffer of that size. zlib
// decodes the same bytes every time, so this equals the output counted.
Result<std::vector<uint8_t>> inflate_counted(Inflater& inflater, std::span<const uint8_t> input,
                                             DeflateMode mode, filters::DecodeSink& sink) {
  KX_TRY_ASSIGN(std::vector<uint8_t> out, sink.exact_buffer(sink.total()));
  inflater.reset(mode);
  size_t pos = 0, written = 0;
  while (written < out.size()) {
    KX_TRY_ASSIGN(Inflater::Step step,
                  inflater.inflate(input.subspan(pos), std::span<uint8_t>(out).subspan(written)));
    pos += step.consumed;
    written += step.written;
    if (step.status != Inflater::Status::Ok || (step.consumed == 0 && step.written == 0)) break;
  }
  out.resize(written);
  return out;
}

}  // namespace

namespace filters {

Result<InflateOutcome> inflate_to_vec(std::span<const uint8_t> input, DeflateMode mode, uint64_t cap,
                                      std::optional<uint64_t> known_size) {
  KX_TRY_ASSIGN(PooledInflater inflater, PooledInflater::acquire(mode));
  DecodeSink out(cap, "out of memory while inflating");
  KX_TRY(out.start(known_size));
  InflateOutcome outcome;
  size_t pos = 0;
  for (;;) {
    std::span<uint8_t> room = out.room();
    if (room.empty()) {
      if (out.total() >= cap) {
        KX_TRY_ASSIGN(bool more, probe_more_output(*inflater, input.subspan(pos)));
        outcome.truncated = more;
        outcome.finished = true;
        break;
      }
      KX_TRY(out.grow(pos, input.size()));
      room = out.room();
    }
    KX_TRY_ASSIGN(Inflater::Step step, inflater->inflate(input.subspan(pos), room));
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
  if (out.counted_only()) {
    KX_TRY_ASSIGN(outcome.data, inflate_counted(*inflater, input, mode, out));
  } else {
    KX_TRY_ASSIGN(outcome.data, out.finish());
  }
  if (outcome.data.size() > cap) {
    // Only a zero cap lets the (at least one byte) first buffer exceed it.
    outcome.data.resize(filters::to_buffer_size(cap));
    outcome.truncated = true;
  }
  return outcome;
}

Result<InflateOutcome> inflate_exact(std::span<const uint8_t> input, DeflateMode mode, uint64_t cap,
                                     uint64_t size_hint) {
  // PNG predictor rows carry one more byte each than the size the caller
  // knows of (callers then allow a cap above the hint), so the buffer gets
  // room beyond the hint for rows of 4 bytes and more.
  const uint64_t hint = std::max<uint64_t>(size_hint, 1);
  const uint64_t size = std::min(cap, saturating_add(hint, hint / 4 + 4096));
  DecodeCharge charge;
  KX_TRY(charge.to(size));
  std::vector<uint8_t> buf;
  try {
    buf.resize(filters::to_buffer_size(size));
  } catch (const std::exception&) {
    return out_of_memory();
  }
  if (std::optional<size_t> n = libdeflate_whole(input, mode, buf)) {
    buf.resize(*n);
    charge.keep();
    InflateOutcome outcome;
    outcome.data = std::move(buf);
    outcome.finished = true;
    return outcome;
  }
  buf = std::vector<uint8_t>();  // {} would keep its capacity through the inflation below
  return inflate_to_vec(input, mode, cap, size_hint);
}

Result<FilterOutput> flate_decode_with(std::span<const uint8_t> input, uint64_t cap, bool exact_size,
                                       uint64_t size_hint, bool whole_buffer_first) {
  input = input.subspan(deflate_data_start(input));
  DeflateMode mode = deflate_mode_of(input);
  auto run = [&](DeflateMode m) -> Result<InflateOutcome> {
    if (whole_buffer_first && exact_size) return inflate_exact(input, m, cap, size_hint);
    return inflate_to_vec(input, m, cap, exact_size ? std::optional<uint64_t>(size_hint) : std::nullopt);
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
