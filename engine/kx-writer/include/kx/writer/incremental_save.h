// The incremental update: the bytes appended to the opened file so that it
// holds every object edited since it was opened (deleted ones as free
// entries), a cross-reference section of the same form as the file's last
// one, and a trailer that chains back with /Prev, with an /ID of the file's
// own first half and a new second one (an encrypted file without an /ID is
// left without). The file's own bytes are never changed; objects keep
// their numbers and generations, and in an encrypted file they are
// encrypted with the file's own key.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/result.h"

namespace kx {

class Document;

struct IncrementalUpdate {
  std::vector<uint8_t> bytes;  // empty when nothing was edited
};

// The update to append to the document's file, or the refusal
// "cannot save incrementally: {}", a limit error, or an I/O error of the
// random source (AES). Reads the document, changes nothing.
Result<IncrementalUpdate> save_incremental(const Document& doc);

}  // namespace kx
