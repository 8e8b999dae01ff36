#include "kx/writer/incremental_save.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "kx/core/document.h"
#include "kx/core/security.h"
#include "kx/writer/encrypt_strings.h"
#include "kx/writer/file_id.h"
#include "kx/writer/incremental_check.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/stream_output.h"
#include "kx/writer/text_format.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
namespace {

struct UpdateEntry {
  uint32_t num = 0;
  uint64_t offset = 0;  // of an object packed in an object stream: that stream's number; of a free one: the next free
  bool in_use = false;
  uint16_t gen = 0;     // of a packed object: its index in the stream
  bool packed = false;
};

// An update of at least this many plain objects packs them into object
// streams of at most kPackedPerStream each: restating hundreds of page
// dictionaries for one new annotation each otherwise costs more than the
// annotations. Smaller updates keep every object in the open.
constexpr size_t kPackFrom = 16;
constexpr size_t kPackedPerStream = 400;

// A row of a cross-reference stream: type 0 free, 1 in the file, 2 packed.
void append_stream_row(std::vector<uint8_t>& rows, const UpdateEntry& e, uint32_t width) {
  rows.push_back(e.packed ? 2 : e.in_use ? 1 : 0);
  for (uint32_t i = width; i-- > 0;) rows.push_back(static_cast<uint8_t>(e.offset >> (8 * i)));
  rows.push_back(static_cast<uint8_t>(e.gen >> 8));
  rows.push_back(static_cast<uint8_t>(e.gen & 0xFF));
}

// Whether a deleted object is written as a null object in its place rather
// than as a free entry: when the file holds it packed (qpdf takes a free
// entry for an object packed in an earlier section as damage unless the
// entry's generation moves on, and pypdf, whose lookup goes by generation,
// then keeps reading the packed one), and when the update is a
// cross-reference stream and the file holds it (pypdf skips free rows of
// streams). Every reader reads the null object as it reads a free one.
bool deleted_as_null_object(const XrefEntry& held, bool stream_section) {
  if (held.kind == XrefEntry::kInStream) return true;
  return stream_section && held.kind == XrefEntry::kInUse;
}

// The free entries of a table sorted by number, linked into the free list
// from object 0 (restated at the head) to the last, which ends it.
void link_free_entries(std::vector<UpdateEntry>& sorted) {
  uint64_t next = 0;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (it->in_use) continue;
    it->offset = next;
    next = it->num;
  }
  if (next != 0) sorted.insert(sorted.begin(), UpdateEntry{0, next, false, 65535});
}

// Keys that describe the previous section rather than the document.
constexpr std::string_view kSectionKeys[] = {"F",     "W",      "DL",      "Size",        "Prev",        "Type", "Index",
                                             "Filter", "Length", "XRefStm", "FFilter", "DecodeParms", "FDecodeParms"};

uint64_t old_size(const Dict& trailer) {
  const Object* size = trailer.get("Size");
  if (size == nullptr) return 0;
  if (const std::optional<int64_t> i = size->as_int()) return *i > 0 ? static_cast<uint64_t>(*i) : 0;
  if (const std::optional<double> r = size->as_real()) {
    if (!std::isfinite(*r) || *r <= 0) return 0;
    return *r >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(*r);
  }
  return 0;
}

// The crypt filter a stream names through a /Crypt entry of its chain:
// nothing for the default stream method.
std::optional<std::string> named_crypt_filter(const Dict& dict) {
  const Object* filter = dict.get("Filter");
  std::vector<Object> names;
  if (filter != nullptr && filter->is_name()) names.push_back(*filter);
  if (filter != nullptr && filter->is_array()) names = *filter->as_array();
  size_t j = 0;
  while (j < names.size() && !names[j].is_name("Crypt")) ++j;
  if (j == names.size()) return std::nullopt;
  const Object* parms = dict.get("DecodeParms");
  const Object* parm = nullptr;
  if (parms != nullptr && parms->is_array()) {
    if (j < parms->as_array()->size()) parm = &(*parms->as_array())[j];
  } else if (parms != nullptr && j == 0) {
    parm = parms;
  }
  if (parm == nullptr || !parm->is_dict()) return std::string("Identity");
  if (const std::optional<std::string_view> name = parm->as_dict()->get_name("Name")) return std::string(*name);
  return std::nullopt;
}

Status write_stream_object(std::string& out, const Stream& stream, uint32_t num, uint16_t gen,
                           const Security* security) {
  Dict dict = stream.dict;
  dict.remove("Length");
  std::vector<uint8_t> sealed_data;
  Bytes data = stream.data.span();
  const std::optional<std::vector<uint8_t>> packed = deferred_deflate(stream, dict);
  if (packed) data = *packed;
  if (security != nullptr) {
    const bool clear_metadata = dict.get_type() == "Metadata" && !security->encrypt_metadata;
    if (!clear_metadata) {
      const std::optional<std::string> filter = named_crypt_filter(dict);
      KX_TRY_ASSIGN(sealed_data,
                    security->encrypt_stream(num, gen, data, filter, dict.get_type() == "EmbeddedFile"));
      data = sealed_data;
    }
    KX_TRY_ASSIGN(dict, encrypt_dict_strings(dict, *security, num, gen, 1));
  }
  Dict framed = Dict::with_capacity(dict.size() + 1);
  framed.set("Length", Object::from_int(static_cast<int64_t>(data.size())));
  for (const DictEntry& e : dict) framed.insert_name(e.key, e.value);
  if (!write_dict(out, framed, identity_mapper(), 1)) return nesting_error();
  out += "\nstream\n";
  out.append(as_chars(data));
  out += "\nendstream";
  return {};
}

void append_index_runs(Array& index, const std::vector<UpdateEntry>& entries) {
  for (size_t i = 0; i < entries.size();) {
    size_t j = i + 1;
    while (j < entries.size() && entries[j].num == entries[j - 1].num + 1) ++j;
    index.push_back(Object::from_int(entries[i].num));
    index.push_back(Object::from_int(static_cast<int64_t>(j - i)));
    i = j;
  }
}

// Cross-reference stream object `num` over entries sorted by number, with
// /Size; the update's own section adds /Prev and the trailer's keys.
Status append_xref_stream(std::string& out, uint32_t num, const std::vector<UpdateEntry>& sorted, uint64_t size,
                          std::optional<uint64_t> prev, const Dict* trailer_keys) {
  uint64_t max_offset = 0;
  for (const UpdateEntry& e : sorted) max_offset = std::max(max_offset, e.offset);
  const uint32_t width = xref_field_width(max_offset);
  std::vector<uint8_t> rows;
  rows.reserve(sorted.size() * (3 + width));
  for (const UpdateEntry& e : sorted) append_stream_row(rows, e, width);
  const std::vector<uint8_t> packed = zlib_compress(rows, 6);
  Array index;
  append_index_runs(index, sorted);
  Dict dict;
  dict.set("Type", Object::from_name(Name::intern("XRef")));
  dict.set("Size", Object::from_int(static_cast<int64_t>(size)));
  dict.set("Index", Object::from_array(std::move(index)));
  dict.set("W", Object::from_array({Object::from_int(1), Object::from_int(width), Object::from_int(2)}));
  if (prev) dict.set("Prev", Object::from_int(static_cast<int64_t>(*prev)));
  if (trailer_keys != nullptr) {
    for (const DictEntry& e : *trailer_keys) dict.insert_name(e.key, e.value);
  }
  dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  dict.set("Length", Object::from_int(static_cast<int64_t>(packed.size())));
  append_decimal(out, num);
  out += " 0 obj\n";
  if (!write_dict(out, dict, identity_mapper(), 1)) return nesting_error();
  out += "\nstream\n";
  out.append(as_chars(Bytes(packed.data(), packed.size())));
  out += "\nendstream\nendobj\n";
  return {};
}

// A dictionary with its strings encrypted except its own /Contents.
Result<Dict> seal_all_but_contents(const Dict& dict, const Security& security, uint32_t num, uint16_t gen) {
  Dict out = Dict::with_capacity(dict.size());
  for (const DictEntry& e : dict) {
    if (e.key.view() == "Contents") {
      out.insert_name(e.key, e.value);
      continue;
    }
    KX_TRY_ASSIGN(Object sealed, encrypt_object_strings(e.value, security, num, gen, 1));
    out.insert_name(e.key, std::move(sealed));
  }
  return out;
}

// Where "%PDF-" starts. Readers count the offsets of a file with bytes
// before its header from the header, so the update's offsets are too.
Result<uint64_t> header_offset(const FileData& file) {
  KX_TRY_ASSIGN(Bytes head, file.range(0, 4096));
  const std::string_view text = as_chars(head);
  const size_t at = text.find("%PDF-");
  return at == std::string_view::npos ? 0 : at;
}

// The update is a new revision: its /ID keeps the file's own first half
// and gets a new second one. A file without a first half gets a new pair
// (not the rewrite's fingerprint, which would load every block of a file
// the update copies without reading it), unless it is encrypted: revisions
// 2 to 4 derive the key from /ID[0], an empty string when there is none,
// so an /ID added now would lock readers out.
Status renew_id(Dict& trailer, bool encrypted) {
  std::optional<std::string> first = first_id_string(trailer);
  if (!first && encrypted) return {};
  if (!first) {
    KX_TRY_ASSIGN(first, new_id_half());
  }
  KX_TRY_ASSIGN(const std::string second, new_id_half());
  trailer.set("ID", Object::from_array({Object::new_string(*first), Object::new_string(second)}));
  return {};
}

}  // namespace

Result<IncrementalUpdate> save_incremental(const Document& doc, const IncrementalOptions& options) {
  if (const std::optional<std::string_view> refusal = incremental_refusal(doc)) {
    return Error::unsupported("cannot save incrementally: " + std::string(*refusal));
  }
  const std::vector<Document::EditedObject> edited = doc.edited_objects();
  if (edited.empty() && !doc.is_trailer_edited()) return IncrementalUpdate{};

  const FileData& file = doc.source().file();
  KX_TRY_ASSIGN(const uint64_t shift, header_offset(file));
  // Offsets of the update's objects count from the header.
  const uint64_t base = file.size() - shift;
  std::string out;
  if (file.size() == 0) {
    out += '\n';
  } else {
    KX_TRY_ASSIGN(Bytes last, file.range(file.size() - 1, 1));
    if (last.empty() || (last[0] != '\n' && last[0] != '\r')) out += '\n';
  }

  const LastXref last = doc.last_xref();
  const Security* security = doc.is_encrypted() ? doc.security() : nullptr;
  const std::optional<uint32_t> encrypt_num = doc.encrypt_dict_number();
  std::vector<UpdateEntry> entries;
  entries.reserve(edited.size() + 1);
  std::vector<WrittenObject> written;
  written.reserve(edited.size());
  // Plain objects of generation 0 may go into object streams, except in an
  // encrypted file (whose object streams would need the file's key) and in
  // an update that fills an object's /Contents after writing.
  const auto packable = [&](const Document::EditedObject& obj) {
    return security == nullptr && !options.plain_contents_object && obj.gen == 0 && !obj.value.is_null() &&
           !obj.value.is_stream();
  };
  const bool pack = size_t(std::count_if(edited.begin(), edited.end(), packable)) >= kPackFrom;
  std::vector<ObjStmMember> members;
  for (const Document::EditedObject& obj : edited) {
    if (obj.value.is_null() && !deleted_as_null_object(doc.source().active_table().get(obj.num), last.kind == 1)) {
      // The free entry keeps the object's own generation: readers that key
      // entries by generation (pypdf) otherwise find the earlier entry for
      // "num gen R" and show the deleted object. Numbers are never reused
      // (new objects are numbered above every one in use), so the next
      // generation the entry would announce is never needed.
      entries.push_back({obj.num, 0, false, obj.gen});
      continue;
    }
    if (pack && packable(obj)) {
      ObjStmMember member{obj.num, {}};
      if (!write_object(member.text, obj.value, identity_mapper(), 0)) return nesting_error();
      members.push_back(std::move(member));
      continue;
    }
    const uint64_t offset = base + out.size();
    written.push_back({obj.num, obj.gen, out.size()});
    append_decimal(out, obj.num);
    out += ' ';
    append_decimal(out, obj.gen);
    out += " obj\n";
    const Security* seal = (encrypt_num && *encrypt_num == obj.num) ? nullptr : security;
    if (const Stream* stream = obj.value.as_stream()) {
      KX_TRY(write_stream_object(out, *stream, obj.num, obj.gen, seal));
    } else if (seal != nullptr && obj.value.is_dict() && options.plain_contents_object == obj.num) {
      KX_TRY_ASSIGN(Dict sealed, seal_all_but_contents(*obj.value.as_dict(), *seal, obj.num, obj.gen));
      if (!write_dict(out, sealed, identity_mapper(), 0)) return nesting_error();
    } else if (seal != nullptr) {
      KX_TRY_ASSIGN(Object sealed, encrypt_object_strings(obj.value, *seal, obj.num, obj.gen, 0));
      if (!write_object(out, sealed, identity_mapper(), 0)) return nesting_error();
    } else if (!write_object(out, obj.value, identity_mapper(), 0)) {
      return nesting_error();
    }
    out += "\nendobj\n";
    entries.push_back({obj.num, offset, true, obj.gen});
  }

  Dict kept = doc.trailer();
  for (std::string_view key : kSectionKeys) kept.remove(key);
  KX_TRY(renew_id(kept, doc.is_encrypted()));
  const uint64_t prev = last.offset >= shift ? last.offset - shift : last.offset;
  const uint64_t size_before = old_size(doc.trailer());
  uint64_t highest = 0;
  for (const UpdateEntry& e : entries) highest = std::max<uint64_t>(highest, uint64_t{e.num} + 1);
  for (const ObjStmMember& m : members) highest = std::max<uint64_t>(highest, uint64_t{m.num} + 1);
  // New numbers for the update's own objects: its object streams, then a
  // cross-reference stream.
  uint64_t next_number = std::max({size_before, highest, uint64_t{doc.object_count()} + 1});

  std::vector<UpdateEntry> packed_entries;
  for (size_t first = 0; first < members.size(); first += kPackedPerStream) {
    const size_t end = std::min(members.size(), first + kPackedPerStream);
    if (next_number > UINT32_MAX) return Error::limit("too many objects");
    const uint32_t stream_num = static_cast<uint32_t>(next_number++);
    // Packed objects are found through this number: an object made after
    // the save must never take it.
    doc.note_used_number(stream_num);
    const StreamText packed =
        build_object_stream(std::span<const ObjStmMember>(members.data() + first, end - first), true);
    entries.push_back({stream_num, base + out.size(), true, 0});
    append_decimal(out, stream_num);
    out += " 0 obj\n";
    std::string dict = "<</Length ";
    append_decimal(dict, packed.data.size());
    dict += packed.dict.substr(2);
    out += dict;
    out += "\nstream\n";
    out.append(as_chars(Bytes(packed.data.data(), packed.data.size())));
    out += "\nendstream\nendobj\n";
    for (size_t i = first; i < end; ++i) {
      packed_entries.push_back({members[i].num, stream_num, true, static_cast<uint16_t>(i - first), true});
    }
  }
  if (!members.empty()) highest = std::max(highest, next_number);
  uint64_t xref_offset = base + out.size();

  if (last.kind == 1) {
    const uint64_t x = next_number;
    if (x > UINT32_MAX) return Error::limit("too many objects");
    entries.push_back({static_cast<uint32_t>(x), xref_offset, true, 0});
    entries.insert(entries.end(), packed_entries.begin(), packed_entries.end());
    std::sort(entries.begin(), entries.end(), [](const UpdateEntry& a, const UpdateEntry& b) { return a.num < b.num; });
    KX_TRY(append_xref_stream(out, static_cast<uint32_t>(x), entries, x + 1, prev, &kept));
  } else {
    // A table cannot list packed objects: a cross-reference stream the
    // trailer names by /XRefStm does (a hybrid section), so readers without
    // object streams keep the objects' earlier versions.
    std::optional<uint64_t> hidden_offset;
    if (!packed_entries.empty()) {
      if (next_number > UINT32_MAX) return Error::limit("too many objects");
      const uint32_t hidden_num = static_cast<uint32_t>(next_number++);
      highest = std::max(highest, next_number);
      hidden_offset = base + out.size();
      entries.push_back({hidden_num, *hidden_offset, true, 0});
      std::sort(packed_entries.begin(), packed_entries.end(),
                [](const UpdateEntry& a, const UpdateEntry& b) { return a.num < b.num; });
      KX_TRY(append_xref_stream(out, hidden_num, packed_entries, std::max(size_before, highest), std::nullopt,
                                nullptr));
      xref_offset = base + out.size();
    }
    std::sort(entries.begin(), entries.end(), [](const UpdateEntry& a, const UpdateEntry& b) { return a.num < b.num; });
    link_free_entries(entries);
    out += "xref\n";
    for (size_t i = 0; i < entries.size();) {
      size_t j = i + 1;
      while (j < entries.size() && entries[j].num == entries[j - 1].num + 1) ++j;
      append_decimal(out, entries[i].num);
      out += ' ';
      append_decimal(out, j - i);
      out += '\n';
      for (; i < j; ++i) {
        const UpdateEntry& e = entries[i];
        if (e.in_use && e.offset > 9999999999ull) return Error::limit("file too large for a classic xref table");
        append_padded_decimal(out, e.offset, 10);
        out += ' ';
        append_padded_decimal(out, e.gen, 5);
        out += e.in_use ? " n\r\n" : " f\r\n";
      }
    }
    Dict dict;
    dict.set("Size", Object::from_int(static_cast<int64_t>(std::max(size_before, highest))));
    dict.set("Prev", Object::from_int(static_cast<int64_t>(prev)));
    if (hidden_offset) dict.set("XRefStm", Object::from_int(static_cast<int64_t>(*hidden_offset)));
    for (const DictEntry& e : kept) dict.insert_name(e.key, e.value);
    out += "trailer\n";
    if (!write_dict(out, dict, identity_mapper(), 1)) return nesting_error();
    out += '\n';
  }
  out += "startxref\n";
  append_decimal(out, xref_offset);
  out += "\n%%EOF\n";
  return IncrementalUpdate{std::vector<uint8_t>(out.begin(), out.end()), std::move(written)};
}

}  // namespace kx
