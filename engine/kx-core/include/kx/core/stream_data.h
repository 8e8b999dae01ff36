// Getting at the bytes of a stream: its stored data, in place in the file
// when that is possible, and the decoded data of font programs, inflated
// straight out of the file into a buffer of their final size.
//
// The decoding entry points are members of `Document` (document.h):
// raw_stream, object_nocache, decode_stream, decode_stream_shared,
// stream_data and font_file_data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kx/core/file_data.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/object.h"
#include "kx/core/xref.h"
#include "kx/result.h"

namespace kx {

// The stored data of a stream object: the object as loaded (edited, cached
// or read and decrypted), or, in an unencrypted file, the object parsed in
// place with empty data and the file range that holds its data.
struct RawStream {
  Object object;
  std::optional<StreamRange> file_range;

  bool in_file() const { return file_range.has_value(); }
};

// The decoded program of a font-file stream.
struct FontFileData {
  Dict dict;  // a copy of the stream's dictionary
  SharedBytes data;
  std::optional<ImageFilterStop> image_filter;
};

struct InflateRangeResult {
  size_t written = 0;
  bool more_pending = false;  // the buffer filled up and the stream had more
};

// Inflates [range.start, range.end) of the file (leading white space
// skipped, zlib or raw deflate by its header) into `out`. Damaged data keeps
// what was written; when nothing was, the range is inflated again in the
// other mode. Fails when the range does not lie inside the file or memory
// runs out.
Result<InflateRangeResult> inflate_file_range(const FileData& file, StreamRange range, std::span<uint8_t> out);

}  // namespace kx
