// Reading a file whose cross-reference data cannot be trusted: a scan for
// object headers and trailers, the table rebuilt from it, and the search for
// an object header near a slightly wrong offset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/core/xref.h"
#include "kx/result.h"

namespace kx {

struct ScannedObject {
  uint32_t num = 0;
  uint16_t gen = 0;
  uint64_t offset = 0;  // first digit of the object number
};

struct ScanResult {
  std::vector<ScannedObject> objects;     // file order; numbers may repeat
  std::vector<Dict> trailers;             // file order
  std::vector<uint32_t> object_streams;   // numbers of /Type /ObjStm objects
  std::optional<ObjRef> catalog;          // the last /Type /Catalog object
};

struct RebuiltXref {
  XrefTable table;
  std::vector<uint32_t> object_streams;
};

// `Xref::scan_objects` and `Xref::rebuild_by_scan` (declared with `Xref`)
// return these.

// The position of the header of object `num` nearest to `offset`, looking
// no further than 2048 bytes either way.
std::optional<uint64_t> find_object_near(Bytes file, uint64_t offset, uint32_t num);

}  // namespace kx
