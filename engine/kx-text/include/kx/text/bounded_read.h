// Decoded stream data read with a ceiling, so that a small stream that
// inflates to gigabytes costs no more than the caller means to use.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {
class Document;
}

namespace kx::text {

// The stream's fully decoded data when it holds at most `max_bytes`;
// nothing when decoding fails, stops before an image filter or would give
// more.
std::optional<SharedBytes> read_stream_bounded(const Document& doc, const Stream& stream, uint64_t max_bytes);
// At most the first `max_bytes` of the decoded data (the rest is never
// made); nothing when decoding fails or stops before an image filter.
std::optional<SharedBytes> read_stream_prefix(const Document& doc, const Stream& stream, uint64_t max_bytes);

}  // namespace kx::text
