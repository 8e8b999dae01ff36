// Inflating a range of the file into a caller's buffer of known size.
//
// The range is loaded (file_data.h) and inflated in one call, by the
// whole-buffer decoder where it can: loaded bytes stay for the document's
// life, so nothing is gained by feeding the decompressor in slices.
#include "kx/core/filter_inflate.h"
#include "kx/core/stream_data.h"

namespace kx {

Result<InflateRangeResult> inflate_file_range(const FileData& file, StreamRange range, std::span<uint8_t> out) {
  if (range.end < range.start || range.end > file.size()) return Error::invalid_argument("range outside the file");
  KX_TRY_ASSIGN(const Bytes whole, file.range(range.start, range.end - range.start));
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
