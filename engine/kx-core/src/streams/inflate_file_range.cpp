// Inflating a range of the file into a caller's buffer of known size.
//
// The file is held in memory rather than mapped (file_data.h), so there are
// no file pages to hand back to the system as the inflater passes them; the
// bounded slices keep each decompressor call short all the same.
#include <algorithm>

#include "kx/core/filter_inflate.h"
#include "kx/core/stream_data.h"

namespace kx {
namespace {

constexpr size_t kSliceBytes = size_t{1} << 20;
constexpr size_t kProbeBytes = 64;

}  // namespace

Result<InflateRangeResult> inflate_file_range(const FileData& file, StreamRange range, std::span<uint8_t> out) {
  const Bytes bytes = file.bytes();
  if (range.end < range.start || range.end > bytes.size()) return Error::invalid_argument("range outside the file");
  const Bytes whole = bytes.subspan(static_cast<size_t>(range.start), static_cast<size_t>(range.end - range.start));
  const Bytes body = whole.subspan(deflate_data_start(whole));
  const DeflateMode mode = deflate_mode_of(body);
  KX_TRY_ASSIGN(Inflater inflater, Inflater::create(mode));

  InflateRangeResult result;
  size_t consumed = 0;
  for (;;) {
    if (result.written == out.size()) {
      uint8_t probe[kProbeBytes];
      KX_TRY_ASSIGN(Inflater::Step step, inflater.inflate(body.subspan(consumed), probe));
      result.more_pending = step.status != Inflater::Status::DataError && step.written > 0;
      return result;
    }
    const Bytes slice = body.subspan(consumed, std::min(kSliceBytes, body.size() - consumed));
    KX_TRY_ASSIGN(Inflater::Step step, inflater.inflate(slice, out.subspan(result.written)));
    consumed += step.consumed;
    result.written += step.written;
    if (step.status == Inflater::Status::StreamEnd) return result;
    if (step.status == Inflater::Status::DataError) break;
    if (step.consumed == 0 && step.written == 0) return result;
  }
  if (result.written > 0) return result;
  KX_TRY_ASSIGN(InflateIntoResult again, inflate_into(body, other_deflate_mode(mode), out));
  return InflateRangeResult{again.written, again.more_pending};
}

}  // namespace kx
