// The steps of reading a classic cross-reference section, shared by the
// reader over bytes in memory and the reader over a lazily loaded file.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/core/xref.h"

namespace kx {

// The table whose "xref" keyword stands at `offset` and its trailer, read
// from `file` (a view that may end before the file's `file_size`), without
// the /XRefStm stream; `stopped` is set to the end of the trailer dictionary.
Result<XrefSection> read_table_body(Bytes file, uint64_t offset, const Limits& limits, uint64_t file_size,
                                    uint64_t* stopped);
// The offset of a hybrid file's /XRefStm section, when inside the file.
std::optional<uint64_t> hybrid_stream_offset(const XrefSection& section, uint64_t file_size);
// The stream's entries fill numbers the table lacks or frees.
void merge_hybrid_stream(XrefSection& section, const XrefSection& extra);

}  // namespace kx
