// The incremental update: the bytes appended to the opened file so that it
// holds every object edited since it was opened (deleted ones as free
// entries), a cross-reference section of the same form as the file's last
// one (a table gains a cross-reference stream named by /XRefStm when the
// update packs plain objects into object streams: from 16 of them, outside
// encrypted files and updates that fill a /Contents after writing), and a
// trailer that chains back with /Prev, with an /ID of the file's
// own first half and a new second one (an encrypted file without an /ID is
// left without). The file's own bytes are never changed; objects keep
// their numbers and generations, and in an encrypted file they are
// encrypted with the file's own key.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/result.h"

namespace kx {

class Document;

// Where one object of the update begins: its "num gen obj" line, counted
// in the update's own bytes.
struct WrittenObject {
  uint32_t num = 0;
  uint16_t gen = 0;
  uint64_t position = 0;
};

struct IncrementalUpdate {
  std::vector<uint8_t> bytes;          // empty when nothing was edited
  std::vector<WrittenObject> objects;  // in writing order; deleted and packed objects have none
};

struct IncrementalOptions {
  // An object whose own /Contents string is written as held, never
  // encrypted: a signature dictionary, whose digits are filled in after
  // writing and which readers take from the file's bytes as they stand.
  std::optional<uint32_t> plain_contents_object;
};

// The update to append to the document's file, or the refusal
// "cannot save incrementally: {}", a limit error, or an I/O error of the
// random source (AES). Reads the document, changes nothing.
Result<IncrementalUpdate> save_incremental(const Document& doc, const IncrementalOptions& options = {});

}  // namespace kx
