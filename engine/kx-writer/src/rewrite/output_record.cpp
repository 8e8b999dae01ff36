/*
 * Turns objects of the source document into the records of an output table and finds their stream
 * data again later. load_source_object settles which form of an object counts, strips references
 * that carry the created generation, and has measure_record decide where the stream data stays: in
 * memory, as a range of the file, or to be reloaded. record_stream_bytes follows that same choice
 * when the bytes are wanted. The table keys source records by object number and created ones from
 * kCreatedKeyBase up, so one index serves both.
 */
#include "kx/writer/output_record.h"

#include <bit>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/writer/file_fingerprint.h"

namespace kx {
namespace {

// The walk stops at the first hit. Below 512 levels it reports nothing found, so a reference
// nested deeper than that stays in place.
bool holds_reserved_reference(const Object& value, uint32_t depth) {
  if (depth > 512) return false;
  if (const std::optional<ObjRef> r = value.as_ref()) return r->gen == kCreatedGeneration;
  if (const Array* items = value.as_array()) {
    for (const Object& item : *items) {
      if (holds_reserved_reference(item, depth + 1)) return true;
    }
    return false;
  }
  if (const Dict* dict = value.dict_like()) {
    for (const DictEntry& e : *dict) {
      if (holds_reserved_reference(e.value, depth + 1)) return true;
    }
  }
  return false;
}

// A reserved reference becomes a null object. Only containers that hold one somewhere are rebuilt;
// the others are returned as they are.
Object without_reserved(const Object& value, uint32_t depth) {
  if (const std::optional<ObjRef> r = value.as_ref()) return r->gen == kCreatedGeneration ? Object() : value;
  if (depth > 512 || !holds_reserved_reference(value, depth)) return value;
  if (const Array* items = value.as_array()) {
    Array out;
    out.reserve(items->size());
    for (const Object& item : *items) out.push_back(without_reserved(item, depth + 1));
    return Object::from_array(std::move(out));
  }
  // Neither a reference nor an array, yet it holds a reserved reference, so it must be a
  // dictionary or a stream and dict_like() cannot be null. The loop walks the original's entries
  // while it sets those of the copy.
  Object copy = value;
  Dict* dict = copy.kind() == ObjKind::Stream ? &copy.stream_mut()->dict : copy.dict_mut();
  for (const DictEntry& e : value.dict_like()->entries()) dict->set(e.key.view(), without_reserved(e.value, depth + 1));
  return copy;
}

// Cross-reference streams, object streams and the linearization dictionary describe the layout of
// the file that was read, which a rewritten file does not share.
bool is_old_file_structure(const Object& object) {
  if (const Stream* s = object.as_stream()) {
    const std::optional<std::string_view> type = s->dict.get_type();
    return type == "XRef" || type == "ObjStm";
  }
  if (const Dict* d = object.as_dict()) return d->get("Linearized") != nullptr;
  return false;
}

}  // namespace

size_t OutputTable::add_created(Object object) {
  OutputRecord r;
  r.object = std::move(object);
  r.key = kCreatedKeyBase + created++;
  records.push_back(std::move(r));
  index.emplace(records.back().key, records.size() - 1);
  return records.size() - 1;
}

// The position is claimed in the index before the record exists: with 5 records, a new number is
// given 5 and the push_back then fills it. A number already present returns its old position, and
// the object passed in is dropped.
std::optional<size_t> OutputTable::add_source(uint32_t num, std::optional<Object> object) {
  if (num == 0 || (excluded && *excluded == num)) return std::nullopt;
  const auto [it, inserted] = index.emplace(num, records.size());
  if (!inserted) return it->second;
  OutputRecord r;
  r.object = std::move(object);
  r.key = num;
  records.push_back(std::move(r));
  return it->second;
}

std::optional<size_t> OutputTable::find(uint64_t key) const {
  const auto it = index.find(key);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

// Source objects are always referred to with generation 0, whatever generation they had in the
// file.
ObjRef OutputTable::reference_of(size_t record) const {
  const uint64_t key = records[record].key;
  return key >= kCreatedKeyBase ? created_reference(key) : ObjRef{static_cast<uint32_t>(key), 0};
}

Object drop_reserved_references(const Object& value) { return without_reserved(value, 0); }

Dict drop_reserved_references(const Dict& dict) {
  Object wrapped = Object::from_dict(dict);
  return *without_reserved(wrapped, 0).as_dict();
}

// The length is mixed in above bit 16: 3 bytes of data XOR the hash with 3 << 17 = 393216.
uint64_t content_hash_of(Bytes data) { return hash_bytes(data) ^ std::rotl(uint64_t{data.size()}, 17); }

OutputRecord measure_record(Object object, std::optional<std::pair<uint64_t, uint64_t>> raw_range,
                            const LoadContext& ctx) {
  OutputRecord r;
  const Stream* stream = object.as_stream();
  if (stream == nullptr) {
    r.object = std::move(object);
    return r;
  }
  if (raw_range) {
    const FileData& file = ctx.doc.source().file();
    const auto [begin, end] = *raw_range;
    // The order is checked before the subtraction, since an unsigned end - begin with begin 10 and
    // end 4 would wrap to a huge length.
    if (end >= begin && end <= file.size()) {
      r.data_kind = DataKind::FileRange;
      r.range_begin = begin;
      r.range_end = end;
      r.data_length = end - begin;
      if (ctx.dedup) {
        Result<Bytes> bytes = file.range(begin, end - begin);
        r.content_hash = content_hash_of(bytes.ok() ? *bytes : Bytes());
      }
    } else {
      r.data_kind = DataKind::Reload;
      if (ctx.dedup) r.content_hash = content_hash_of({});
    }
    r.object = std::move(object);
    return r;
  }
  const uint64_t n = stream->data.size();
  r.data_length = n;
  if (ctx.dedup) r.content_hash = content_hash_of(stream->data.span());
  if (n >= ctx.large_stream && ctx.held_bytes != nullptr) {
    // Adding before comparing keeps parallel loads from claiming the same free bytes. With a
    // budget of 100 and 80 held, a stream of 30 makes 110, takes its 30 back and is left to be
    // reloaded.
    const uint64_t total = ctx.held_bytes->fetch_add(n, std::memory_order_relaxed) + n;
    if (total > ctx.memory_budget) {
      ctx.held_bytes->fetch_sub(n, std::memory_order_relaxed);
      r.data_kind = DataKind::Reload;
      // The dictionary stays, and the length and hash were taken from the real data above, so the
      // record can still be compared with others.
      Object dropped = Object::from_stream(Stream{stream->dict, SharedBytes()});
      r.object = std::move(dropped);
      return r;
    }
  }
  r.object = std::move(object);
  return r;
}

Result<LoadedRecord> load_source_object(uint32_t num, const LoadContext& ctx) {
  const Document& doc = ctx.doc;
  const Source& src = doc.source();
  LoadedRecord loaded;
  std::optional<Object> object = doc.edited_object(num);
  std::optional<std::pair<uint64_t, uint64_t>> range;
  if (!object) object = src.object_cache().get(num);
  // Raw ranges are used only without encryption, because the bytes of an encrypted file would be
  // copied still sealed. A failed parse here is no error; the ordinary load below gets its turn.
  if (!object && ctx.raw_file_streams && src.security() == nullptr) {
    const XrefTable& table = src.active_table();
    const XrefEntry entry = table.get(num);
    if (entry.kind == XrefEntry::kInUse) {
      Result<ParsedObject> parsed = src.parse_object_at(table, num, entry.offset, 0, true);
      if (parsed.ok()) {
        object = std::move(parsed->object);
        if (parsed->raw_range) range = std::make_pair(parsed->raw_range->start, parsed->raw_range->end);
      }
    }
  }
  if (!object) {
    // Without the reader's fallbacks first, so that a broken object is
    // known as such even when a fallback then finds nothing.
    Result<Object> direct = src.load_from_table(src.active_table(), num, 0, false);
    // Only an error that ends reading stops the load. Any other leaves the object to the
    // fallbacks, and to null if they find nothing either.
    if (!direct.ok() && direct.error().ends_reading()) return std::move(direct).error();
    if (direct.ok() && !direct->is_null()) {
      object = std::move(*direct);
    } else {
      Result<Object> read = src.load_from_table(src.active_table(), num, 0, true);
      if (!read.ok() && read.error().ends_reading()) return std::move(read).error();
      object = read.ok() ? std::move(*read) : Object();
      // An object that is simply null in the file has not failed: the direct load must have gone
      // wrong and the fallbacks must have found nothing.
      loaded.failed = !direct.ok() && object->is_null();
    }
  }
  if (!ctx.garbage && is_old_file_structure(*object)) {
    object = Object();
    range.reset();
  }
  loaded.record = measure_record(drop_reserved_references(*object), range, ctx);
  loaded.record.key = num;
  return loaded;
}

std::optional<SharedBytes> stored_stream_data(const Document& doc, uint64_t key) {
  // Created objects have no counterpart in the source. The other keys began as 32-bit object
  // numbers, so the cast loses nothing.
  if (key >= kCreatedKeyBase) return std::nullopt;
  Result<Object> object = doc.object_nocache(static_cast<uint32_t>(key));
  if (!object.ok() || !object->is_stream()) return std::nullopt;
  return object->as_stream()->data;
}

std::optional<SharedBytes> record_stream_bytes(const OutputRecord& record, const Document& doc) {
  if (!record.object || !record.object->is_stream()) return std::nullopt;
  switch (record.data_kind) {
    case DataKind::Held:
      return record.object->as_stream()->data;
    case DataKind::Reload:
      return stored_stream_data(doc, record.key);
    case DataKind::FileRange: {
      const FileData& file = doc.source().file();
      if (record.range_end < record.range_begin || record.range_end > file.size()) return std::nullopt;
      Result<SharedBytes> copy = file.copy_range(record.range_begin, record.range_end - record.range_begin);
      if (!copy.ok()) return std::nullopt;
      return *copy;
    }
  }
  return std::nullopt;
}

}  // namespace kx
