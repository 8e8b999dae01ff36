// Inflating a range of the file into a caller's buffer of known size.
//
// The file is held in memory rather than mapped (file_data.h), so there are
// no file pages to hand back to the system as the inflater passes them, and
// nothing is gained by feeding the decompressor in slices: the range is
// inflated in one call, by the whole-buffer decoder where it can.
#include "kx/core/filter_inflate.h"
#include "kx/core/stream_data.h"

namespace kx {

Result<InflateRangeResult> inflate_file_range(const FileData& file, StreamRange range, std::span<uint8_t> out) {
  const Bytes bytes = file.bytes();
  if (range.end < range.start || range.end > bytes.size()) return Error::invalid_argument("range outside the file");
  const Bytes whole = bytes.subspan(static_cast<size_t>(range.start), static_cast<size_t>(range.end - range.start));
  const Bytes body = whole.subspan(deflate_data_start(whole));
  const DeflateMode mode = deflate_mode_of(body);
  KX_TRY_ASSIGN(InflateIntoResult r, inflate_into(body, mode, out));
  // Damage before any output: the header test chose wrongly; try the other mode.
  if (r.written == 0 && !r.finished) {
    KX_TRY_ASSIGN(r, inflate_into(body, other_deflate_mode(mode), out));
  }
  return InflateRangeResult{r.written, r.more_pending};
}

}  // namespace kx
