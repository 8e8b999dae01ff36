/*
 * Compresses a buffer as independent slices on the worker pool and joins them in order into one
 * deflate stream with one checksum. append waits for the slices, while Started returns at once and
 * delivers in collect; both run deflate_one per slice and then append_slices. Each task writes
 * only its own output and checksum slot, so the failure flag is the one thing the tasks write in
 * common.
 */
#include "deflate_slices.h"

#include <algorithm>
#include <atomic>

#include "kx/core/worker_pool.h"

namespace kx::deflate_slices {

namespace {

// One slice as raw deflate, ended on a byte boundary (a sync flush) unless
// it ends the stream.
bool deflate_slice(Bytes data, size_t begin, size_t end, bool last, std::vector<uint8_t>& out, uLong& adler) {
  z_stream z{};
  // The negative window bits ask zlib for raw deflate, without header or trailer, since those
  // belong to the joined stream and not to a slice.
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  if (begin > 0) {
    // A slice near the start has less history: one beginning at byte 1000 is primed with 1000
    // bytes, one at 1 MiB with the full 32 KiB.
    const size_t window = std::min(begin, kWindow);
    ok = deflateSetDictionary(&z, data.data() + begin - window, static_cast<uInt>(window)) == Z_OK;
  }
  if (ok) {
    const auto length = static_cast<uLong>(end - begin);
    // The bound of one pass plus the sync flush's empty stored block.
    out.resize(deflateBound(&z, length) + 16);
    z.next_in = const_cast<Bytef*>(data.data() + begin);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // For a sync flush, output space must be left over: a full buffer could mean that zlib still
    // holds flushed bytes, and the next slice would then follow an incomplete one.
    ok = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    out.resize(out.size() - z.avail_out);
    // Starts from the initial checksum, not the running one, which is not known yet while slices
    // run at once; append_slices combines them.
    adler = adler32(adler32(0, nullptr, 0), data.data() + begin, static_cast<uInt>(length));
  }
  deflateEnd(&z);
  return ok;
}

size_t slice_count(size_t length, bool last) {
  // An empty last slice still closes the stream with its final block.
  return std::max<size_t>((length + kSlice - 1) / kSlice, last ? 1 : 0);
}

void deflate_one(Bytes data, size_t from, bool last, size_t count, size_t i, std::vector<uint8_t>& out, uLong& adler,
                 std::atomic<bool>& failed) {
  const size_t begin = from + i * kSlice;
  const size_t end = std::min(data.size(), begin + kSlice);
  if (!deflate_slice(data, begin, end, last && i + 1 == count, out, adler)) failed.store(true);
}

void append_slices(Bytes data, size_t from, const std::vector<std::vector<uint8_t>>& slices,
                   const std::vector<uLong>& adlers, std::vector<uint8_t>& out, uLong& adler) {
  size_t total = out.size();
  for (const auto& slice : slices) total += slice.size();
  out.reserve(total);
  for (size_t i = 0; i < slices.size(); ++i) {
    out.insert(out.end(), slices[i].begin(), slices[i].end());
    // The cut must match the one in deflate_one, because adler32_combine needs the exact
    // uncompressed length of the slice it adds.
    const size_t begin = from + i * kSlice;
    const size_t slice_length = std::min(data.size(), begin + kSlice) - begin;
    adler = adler32_combine(adler, adlers[i], static_cast<z_off_t>(slice_length));
  }
}

}  // namespace

// from must not exceed data.size(), or the subtraction wraps. On failure out and adler are left as
// they were.
bool append(Bytes data, size_t from, bool last, std::vector<uint8_t>& out, uLong& adler) {
  const size_t count = slice_count(data.size() - from, last);
  std::vector<std::vector<uint8_t>> slices(count);
  std::vector<uLong> adlers(count, 0);
  std::atomic<bool> failed{false};
  parallel_for_helped(count, kHelpers,
                      [&](size_t i) { deflate_one(data, from, last, count, i, slices[i], adlers[i], failed); });
  if (failed.load()) return false;
  append_slices(data, from, slices, adlers, out, adler);
  return true;
}

Started::Started(std::vector<uint8_t> data, size_t from, bool last) : state_(std::make_unique<State>()) {
  State* const state = state_.get();
  state->data = std::move(data);
  state->from = from;
  const size_t count = slice_count(state->data.size() - from, last);
  // The slots are sized before the batch starts; resizing them later would move them under the
  // running tasks.
  state->slices.resize(count);
  state->adlers.resize(count, 0);
  batch_ = parallel_start(count, kHelpers, [state, last, count](size_t i) {
    deflate_one(state->data, state->from, last, count, i, state->slices[i], state->adlers[i], state->failed);
  });
}

bool Started::collect(std::vector<uint8_t>& out, uLong& adler) {
  // The wait comes first: until it returns, the tasks may still be writing the slices and the
  // failure flag read below.
  batch_.finish();
  const State& state = *state_;
  if (state.failed.load()) return false;
  append_slices(state.data, state.from, state.slices, state.adlers, out, adler);
  return true;
}

void append_trailer(std::vector<uint8_t>& out, uLong adler) {
  // A checksum of 0x11E60398 is appended as 11, E6, 03, 98.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
}

}  // namespace kx::deflate_slices
