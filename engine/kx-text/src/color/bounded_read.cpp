/*
 * Decodes a stream through its filter chain under a byte ceiling, either cutting the result to the
 * ceiling or refusing a stream that exceeds it; the refusing read is built on the cutting one.
 */
#include "kx/text/bounded_read.h"

#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"

namespace kx::text {

std::optional<SharedBytes> read_stream_prefix(const Document& doc, const Stream& stream, uint64_t max_bytes) {
  Result<std::vector<FilterSpec>> chain = doc.stream_filters(stream.dict);
  if (!chain) return std::nullopt;
  Result<DecodedStream> decoded = doc.apply_filters(stream, *chain, max_bytes, false);
  if (!decoded || decoded->image_filter) return std::nullopt;
  SharedBytes bytes = std::move(decoded->data).take_shared();
  // This cut holds the ceiling whatever length the filters hand back.
  if (bytes.size() > max_bytes) bytes = SharedBytes::copy_of(bytes.span().first(max_bytes));
  return bytes;
}

// At UINT64_MAX no extra byte is asked for, since adding one would wrap the ceiling to 0.
std::optional<SharedBytes> read_stream_bounded(const Document& doc, const Stream& stream, uint64_t max_bytes) {
  // One byte past the ceiling tells a stream that fits from one cut short.
  const uint64_t ceiling = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
  std::optional<SharedBytes> bytes = read_stream_prefix(doc, stream, ceiling);
  if (!bytes || bytes->size() > max_bytes) return std::nullopt;
  return bytes;
}

}  // namespace kx::text
