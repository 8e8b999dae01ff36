// The objects a full rewrite will write, one record each: the object (or a
// placeholder until it is loaded), where a stream's data lives, a content
// hash for deduplication and the data length that the write batches count.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class Document;

// Keys of objects the writer makes start here: 2^32 + a running serial. In
// the objects it makes, a reference to one of them carries the serial as
// its number and 65535 as its generation; source references of generation
// 65535 name nothing (only free entries have it) and are dropped on load,
// so the two never meet.
inline constexpr uint64_t kCreatedKeyBase = uint64_t{1} << 32;
inline constexpr uint16_t kCreatedGeneration = 65535;

// Where a stream's data lives: in the object, read again from the document
// when written, or the still encoded bytes of a range of the opened file.
enum class DataKind : uint8_t { Held = 0, Reload = 1, FileRange = 2 };

struct OutputRecord {
  DataKind data_kind = DataKind::Held;
  uint64_t range_begin = 0;
  uint64_t range_end = 0;
  // Empty while not loaded (a placeholder), and once handed to the writer.
  std::optional<Object> object;
  uint64_t key = 0;
  uint64_t content_hash = 0;
  uint64_t data_length = 0;

  bool is_placeholder() const { return !object.has_value(); }
  bool is_null() const { return object.has_value() && object->is_null(); }
};

// The key of a reference: a writer-made object's serial above 2^32, else
// the source number; nothing for object 0.
inline std::optional<uint64_t> reference_key(ObjRef ref) {
  if (ref.gen == kCreatedGeneration) return kCreatedKeyBase + ref.num;
  if (ref.num == 0) return std::nullopt;
  return ref.num;
}
inline ObjRef created_reference(uint64_t key) {
  return ObjRef{static_cast<uint32_t>(key - kCreatedKeyBase), kCreatedGeneration};
}

class OutputTable {
 public:
  std::vector<OutputRecord> records;
  std::unordered_map<uint64_t, size_t> index;
  uint64_t created = 0;
  std::optional<uint32_t> excluded;  // the source's Encrypt dictionary

  // A new Held record of a writer-made object; its index.
  size_t add_created(Object object);
  // The record of a source number, appended with `object` (a placeholder
  // when empty) when the number is new; nothing for number 0 and the
  // excluded number.
  std::optional<size_t> add_source(uint32_t num, std::optional<Object> object);
  std::optional<size_t> find(uint64_t key) const;
  // The reference that names the record in the objects the writer makes.
  ObjRef reference_of(size_t record) const;
};

// What loading source objects needs: the document, the budget of held
// stream data and the settings of the save.
struct LoadContext {
  const Document& doc;
  uint64_t memory_budget = uint64_t{64} << 20;
  uint64_t large_stream = uint64_t{64} << 10;
  bool raw_file_streams = true;
  bool garbage = true;
  bool dedup = true;
  std::atomic<uint64_t>* held_bytes = nullptr;  // shared by the loading threads
};

// A loaded source object's record; `failed` is set when the object was too
// damaged to read (it is then null and left out).
struct LoadedRecord {
  OutputRecord record;
  bool failed = false;
};

// Loads source object `num` (edits first; streams stored plainly in the
// file described by their byte range), turns old file structure into null
// when every object is kept, and measures it. Limit errors and bytes that
// cannot be loaded fail it: the copy would silently lack the object.
Result<LoadedRecord> load_source_object(uint32_t num, const LoadContext& ctx);

// The record of a loaded object: hashes, data kind and the held-data budget.
OutputRecord measure_record(Object object, std::optional<std::pair<uint64_t, uint64_t>> raw_range,
                            const LoadContext& ctx);

// A copy of the value with every reference of generation 65535 made null;
// the value itself (shared) when it holds none.
Object drop_reserved_references(const Object& value);
Dict drop_reserved_references(const Dict& dict);

// The content hash of stream data: hash_bytes mixed with the length.
uint64_t content_hash_of(Bytes data);

// The stored data of a record's stream wherever it lives, or nothing.
std::optional<SharedBytes> record_stream_bytes(const OutputRecord& record, const Document& doc);

// The stored data of source object `key` when it is a stream (read without
// filling the object cache), or nothing.
std::optional<SharedBytes> stored_stream_data(const Document& doc, uint64_t key);

}  // namespace kx
