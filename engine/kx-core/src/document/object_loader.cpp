// Loading objects: the cache, the entry of the active table, the parse at a
// file offset or in an object stream, and the lazy repair by scanning.
#include <string>

#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/core/xref_repair.h"

namespace kx {
namespace {

// Set while this thread builds a table by scanning: its own loads must not
// start another repair.
thread_local bool t_scanning = false;

struct ScanningMark {
  bool previous = t_scanning;
  ScanningMark() { t_scanning = true; }
  ~ScanningMark() { t_scanning = previous; }
};

}  // namespace

Result<Object> Source::load_object(uint32_t num) const {
  if (auto cached = object_cache_.get(num)) return std::move(*cached);
  auto loaded = load_from_table(active_table(), num, 0, true);
  if (loaded.ok()) {
    object_cache_.insert(num, *loaded);
    return loaded;
  }
  // A file changed on disk fails the load rather than reading as null.
  if (loaded.error().ends_reading()) return loaded;
  object_cache_.insert(num, Object());
  return Object();
}

Result<Object> Source::load_from_table(const XrefTable& table, uint32_t num, uint32_t depth, bool fallback) const {
  if (depth > limits_.nesting_limit) return Error::limit("object loading nested too deeply");
  const XrefEntry e = table.get(num);
  Result<Object> result = Object();
  if (e.kind == XrefEntry::kInUse) {
    auto parsed = parse_object_at(table, num, e.offset, depth, false);
    if (parsed.ok()) {
      result = std::move(parsed->object);
    } else {
      result = std::move(parsed).error();
    }
  } else if (e.kind == XrefEntry::kInStream) {
    result = load_from_object_stream(table, num, e, depth);
  } else if (e.kind == XrefEntry::kFree) {
    if (!fallback) return Object();
    const XrefTable* replacement = replacement_xref_.get();
    if (num != 0 && !t_scanning && replacement && replacement != &table) {
      return load_from_table(*replacement, num, depth, false);
    }
    if (num == 0 || rebuilt_ || replacement || t_scanning) return Object();
    const XrefTable& scanned = scan_xref_.get_or_build([this] { return build_scanned_table(); });
    const XrefEntry s = scanned.get(num);
    if (s.kind != XrefEntry::kInUse && s.kind != XrefEntry::kInStream) return Object();
    warn("object " + std::to_string(num) + " is marked free but is referenced: found by scanning");
    return load_from_table(scanned, num, depth, false);
  } else {
    return Object();
  }

  if (result.ok()) return result;
  if (result.error().ends_reading() || !fallback || rebuilt_ || t_scanning) return result;
  const XrefTable& replacement = replacement_xref_.get_or_build([this] { return build_scanned_table(); });
  if (&replacement == &table) return result;
  return load_from_table(replacement, num, depth, false);
}

Result<Object> Source::load_nested(const XrefTable& table, uint32_t num, uint32_t depth) const {
  if (&table != &active_table()) return load_from_table(table, num, depth, false);
  if (auto cached = object_cache_.get(num)) return std::move(*cached);
  if (depth > limits_.nesting_limit) return Error::limit("object loading nested too deeply");
  auto loaded = load_from_table(table, num, depth, false);
  if (loaded.ok()) object_cache_.insert(num, *loaded);
  return loaded;
}

namespace {

// What the parse of an object at a file offset found before its stream data.
struct ObjectHead {
  Bytes view;            // the window it was read from
  uint64_t header = 0;   // where its header stands
  uint64_t after = 0;    // just after the object (for a stream: its dictionary)
  uint16_t gen = 0;
  Object object;
};

// The search for a header near the offset reads 2048 bytes before it, and
// the byte before those.
constexpr uint64_t kSearchBefore = 2048 + 1;

Result<ObjectHead> read_object_head(const FileData& file, uint32_t num, uint64_t offset, uint32_t nesting_limit) {
  const uint64_t begin = offset > kSearchBefore ? offset - kSearchBefore : 0;
  return parse_in_window(file, begin, offset, [&](Bytes view, uint64_t* stopped) -> Result<ObjectHead> {
    uint64_t pos = offset;
    bool found = false;
    if (offset < view.size()) {
      Lexer probe(view, offset);
      auto h = probe.read_object_header();
      found = h && h->num == num;
    }
    if (!found) {
      auto near = find_object_near(view, offset, num);
      if (!near) {
        *stopped = offset;  // the search stays 2048 bytes from the offset: a longer view finds nothing more
        return Error::syntax("object " + std::to_string(num) + " not found", offset);
      }
      pos = *near;
    }
    Lexer lexer(view, pos);
    auto header = lexer.read_object_header();
    if (!header) {
      *stopped = pos;
      return Error::syntax("bad object header", pos);
    }
    const uint64_t after_header = lexer.position();
    auto token = lexer.next_token();
    if (!token) return Error::syntax("unexpected end of data", after_header);
    KX_TRY_ASSIGN(Object obj, Parser::object_from_token(lexer, std::move(*token), nesting_limit));
    *stopped = lexer.position();
    return ObjectHead{view, pos, lexer.position(), header->gen, std::move(obj)};
  });
}

}  // namespace

Result<ParsedObject> Source::parse_object_at(const XrefTable& table, uint32_t num, uint64_t offset, uint32_t depth,
                                             bool raw_range_only) const {
  objects_parsed_.fetch_add(1, std::memory_order_relaxed);
  KX_TRY_ASSIGN(ObjectHead head, read_object_head(file_, num, offset, limits_.nesting_limit));
  const uint16_t gen = head.gen;
  Object obj = std::move(head.object);

  ParsedObject out;
  if (obj.is_dict()) {
    Lexer after(head.view, head.after);
    if (after.eat_keyword("stream")) {
      const Dict& dict = *obj.as_dict();
      std::optional<int64_t> length;
      if (const Object* l = dict.get("Length")) {
        if (auto ref = l->as_ref()) {
          auto target = load_nested(table, ref->num, depth + 1);
          if (target.ok()) length = target->to_integer();
        } else {
          length = l->to_integer();
        }
      }
      // Only the end of data whose length is confirmed needs loading here.
      KX_TRY_ASSIGN(Bytes view, stream_extent_view(file_, head.view, head.after, length, UINT64_MAX));
      Lexer lexer(view, head.after);
      auto range = stream_data_range(lexer, length.has_value(), length.value_or(0), endstreams_.get());
      if (!range) return Error::syntax("bad stream", head.header);
      const uint64_t size = range->end - range->start;
      if (size > limits_.byte_limit) return Error::limit("stream too large");
      Stream stream;
      stream.dict = dict;
      if (raw_range_only && !security_) {
        out.raw_range = *range;
      } else {
        // Loaded blocks never change, so the stream reads them in place.
        KX_TRY_ASSIGN(stream.data, file_.share_range(range->start, size));
      }
      out.object = Object::from_stream(std::move(stream));
      if (!is_encrypt_object(num)) decrypt_loaded(num, gen, out.object);
      return out;
    }
  }
  if (!is_encrypt_object(num)) decrypt_loaded(num, gen, obj);
  out.object = std::move(obj);
  return out;
}

XrefTable Source::build_scanned_table() const {
  ScanningMark mark;
  auto all = file_.all();
  if (!all.ok()) return xref_;
  auto rebuild = Xref::rebuild_by_scan(*all, limits_.nesting_limit, limits_.count_limit, endstreams_.get());
  if (!rebuild.ok()) return xref_;
  XrefTable table = std::move(rebuild->table);
  for (const auto& e : xref_.trailer) {
    if (!table.trailer.get(e.key.view())) table.trailer.insert_name(e.key, e.value);
  }
  struct Triple {
    uint32_t num;
    uint32_t index;
    uint32_t stream;
  };
  std::vector<Triple> triples;
  for (uint32_t s : rebuild->object_streams) {
    auto stream = object_stream(table, s, 0);
    if (!stream.ok()) continue;
    const auto& entries = (*stream)->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      triples.push_back({entries[i].first, static_cast<uint32_t>(i), s});
    }
  }
  for (const auto& t : triples) {
    if (table.get(t.num).kind == XrefEntry::kNone && t.num < limits_.count_limit) {
      table.set(t.num, XrefEntry::in_stream(t.stream, t.index), true);
    }
  }
  // The catalog the open read stays the document's while the scan finds it
  // a dictionary: the trailer the scan prefers (the last in the file, maybe
  // damaged or junk past the end) must not swap it, and the form and pages
  // read through it, under a reader after the open.
  const Object* root = xref_.trailer.get("Root");
  if (const std::optional<ObjRef> ref = root != nullptr ? root->as_ref() : std::nullopt) {
    const Result<Object> catalog = load_from_table(table, ref->num, 0, false);
    if (catalog.ok() && catalog->dict_like() != nullptr) table.trailer.set("Root", *root);
  }
  std::unordered_map<uint32_t, std::shared_ptr<const ObjectStream>> old;
  {
    std::lock_guard lock(object_stream_lock_);
    old.swap(object_stream_cache_);
  }
  return table;
}

}  // namespace kx
