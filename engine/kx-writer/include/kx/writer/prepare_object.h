// Turning one planned object into the bytes that go into the file: its text
// with references renumbered, or a stream's dictionary text and its data
// after the save's compression and encryption. Runs on the worker pool, one
// call per object, many at once; the document is only read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/core/security.h"
#include "kx/result.h"
#include "kx/writer/file_writer.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/save_options.h"

namespace kx {

// Streams whose re-encoding would decode more than this are written as they
// are stored: a few small bombs must not make a save hold gigabytes.
inline constexpr uint64_t kMaxRecodeBytes = uint64_t{64} << 20;

// How one object is encrypted, or absent for none.
struct OutputEncryption {
  std::shared_ptr<const Security> security;
  uint32_t num = 0;  // the object's output number; generation 0
  // Strings of plain objects (off with object streams, whose data is
  // encrypted whole). Streams are always encrypted.
  bool encrypt_strings = true;
};

// What becomes of a stream whose stored deflate data breaks off before its
// end: copied as stored, or written as what it decodes to (re-encoded with
// FlateDecode, or plain under compression=none), as the readers show it.
enum class DamagedDeflate : uint8_t { Copy, Recover };

// The object ready for the file. `raw_range` is the stream's encoded data in
// the source file (the stream's own data is then empty). Errors: the
// nesting error, and the random source failing under AES.
Result<PreparedObject> prepare_output_object(const Document& doc, const Object& object,
                                             std::optional<FileByteRange> raw_range, const RefMapper& mapper,
                                             CompressionMode compression,
                                             const std::optional<OutputEncryption>& encryption,
                                             DamagedDeflate damaged = DamagedDeflate::Copy);

// A copy of a stream whose data is the document's stored data of `key`
// again; fails with an I/O error when it can no longer be read as a stream.
Result<Object> object_for_output(const Document& doc, uint64_t key, const Object& object);

// The header version for a catalog: the file's, raised to the catalog's
// /Version when that is higher; (1, 7) when the major is not 1 or 2.
PdfVersion output_version(const Document& doc, const Object& catalog);

// Every reference in the object, depth first in stored order (a stream's
// /Length left out); nothing below 512 levels.
void gather_object_references(const Object& object, std::vector<ObjRef>& out);

// The page records of the indexes, in their order, read in parallel; the
// first error stops the rest.
Result<std::vector<Page>> collect_pages(const Document& doc, const std::vector<uint64_t>& indexes);

}  // namespace kx
