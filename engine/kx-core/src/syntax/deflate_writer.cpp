/*
 * Builds a zlib stream from parts of any size, compressing full batches in the background while
 * the caller produces more. The front of pending_ holds primed_ bytes that are already compressed
 * and serve only as history; new data follows them. At most one batch is in flight, and finish
 * compresses the rest and hands the output over, so it ends the writer's use.
 */
#include "kx/core/deflate_writer.h"

#include <algorithm>
#include <iterator>

#include "deflate_slices.h"

namespace kx {

namespace {

// Batches of many slices keep the pool's helpers busy between the caller's
// turns at producing data; small next to a large raster.
constexpr size_t kBatch = deflate_slices::kSlice * 32;

}  // namespace

DeflateWriter::DeflateWriter()
    : out_(std::begin(deflate_slices::kZlibHeader), std::end(deflate_slices::kZlibHeader)),
      adler_(adler32(0, nullptr, 0)) {}

DeflateWriter::~DeflateWriter() = default;

void DeflateWriter::append(Bytes part) {
  while (!part.empty() && !failed_) {
    if (pending_.capacity() < primed_ + kBatch) pending_.reserve(primed_ + kBatch);
    const size_t room = primed_ + kBatch - pending_.size();
    const size_t take = std::min(room, part.size());
    pending_.insert(pending_.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(take));
    part = part.subspan(take);
    // A batch starts only when exactly full; a smaller rest waits for the next part or for finish.
    if (pending_.size() == primed_ + kBatch) start_batch();
  }
}

void DeflateWriter::collect_started() {
  if (started_ && !started_->collect(out_, adler_)) failed_ = true;
  started_.reset();
}

void DeflateWriter::start_batch() {
  // The earlier batch is collected first, which keeps the output and the checksum in stream order.
  collect_started();
  if (failed_) return;
  // The batch's last window primes the next one.
  const size_t keep = std::min(pending_.size(), deflate_slices::kWindow);
  std::vector<uint8_t> next;
  next.reserve(keep + kBatch);
  // The tail must be copied before pending_ is moved into the batch below.
  next.insert(next.end(), pending_.end() - static_cast<std::ptrdiff_t>(keep), pending_.end());
  started_ = std::make_unique<deflate_slices::Started>(std::move(pending_), primed_, false);
  pending_ = std::move(next);
  primed_ = keep;
}

std::optional<std::vector<uint8_t>> DeflateWriter::finish() {
  collect_started();
  // Runs even with no new bytes, since the last slice writes the block that closes the stream.
  if (!failed_ && !deflate_slices::append(pending_, primed_, true, out_, adler_)) failed_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
  if (failed_) return std::nullopt;
  deflate_slices::append_trailer(out_, adler_);
  return std::move(out_);
}

}  // namespace kx
