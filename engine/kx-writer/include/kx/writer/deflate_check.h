// Whether a stream's stored deflate data runs to its proper end. The
// decoders keep what comes before damage without a word, so a stream whose
// data breaks off reads as if whole; copied as stored into a rewritten
// file, it would take the damage along, and checkers such as qpdf refuse it.
#pragma once

#include <cstdint>

#include "kx/core/shared_bytes.h"

namespace kx {

enum class DeflateEnd : uint8_t {
  Whole,      // the deflate stream ends, with its checksum in zlib form
  Damaged,    // refused (corrupt codes, a bad checksum) or cut short
  Unchecked,  // it decodes to more than the limit: not read to its end
};

// The end of the deflate data at the front of `stored`, after leading white
// space, read in the form the decoders choose (zlib when the header says so,
// else raw, the other form tried when the first gives nothing). Nothing is
// kept of the output; bytes after the end are ignored.
DeflateEnd deflate_end(Bytes stored, uint64_t limit);

}  // namespace kx
