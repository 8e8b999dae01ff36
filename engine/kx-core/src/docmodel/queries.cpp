// Whole-document queries: encryption facts and permissions, repair state,
// object counts and live objects, file bytes, object and info dictionaries.
#include <algorithm>
#include <unordered_set>

#include "kx/core/doc_queries.h"
#include "kx/core/document.h"
#include "kx/core/parser.h"
#include "kx/core/security.h"
#include "kx/core/xref_repair.h"

namespace kx {

// Answers from the source alone, so edits to the trailer do not change it. The result is empty
// whenever the source does not hold /Encrypt as a reference, since only then is there an object
// number to give.
std::optional<uint32_t> Document::encrypt_dict_number() const {
  const Source& src = source();
  if (!src.encrypt_is_ref()) return std::nullopt;
  return src.encrypt_object();
}

// A locked source counts as encrypted even though it may have no security handler yet.
bool Document::is_encrypted() const {
  const Source& src = source();
  return src.security() != nullptr || src.locked();
}

// A replacement cross-reference table counts as a repair even when the source's own flag is not
// set.
bool Document::was_repaired() const {
  const Source& src = source();
  return src.repaired() || src.replacement_xref() != nullptr;
}

LastXref Document::last_xref() const {
  const Source& src = source();
  if (src.replacement_xref() != nullptr) return LastXref{0, 2};
  return src.last_xref();
}

// The encryption test reads the source, but /Encrypt and /P are looked up through the edits. Any
// missing or unreadable step gives the same empty result as an unencrypted file, so callers cannot
// tell these apart.
std::optional<int32_t> Document::permissions() const {
  if (!is_encrypted()) return std::nullopt;
  Dict t = trailer();
  const Object* encrypt = t.get("Encrypt");
  if (!encrypt) return std::nullopt;
  auto dict = resolve(*encrypt);
  if (!dict.ok() || !dict->is_dict()) return std::nullopt;
  const Object* p = dict->as_dict()->get("P");
  if (!p) return std::nullopt;
  auto value = resolve(*p);
  if (!value.ok()) return std::nullopt;
  // /P is often written unsigned (4294967292 for -4): keep the low 32 bits.
  auto n = to_integer(*value);
  if (!n) return std::nullopt;
  // For example 4294967292 is 0xFFFFFFFC, which becomes -4; a /P already written as -4 keeps the
  // same low 32 bits and also gives -4.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*n)));
}

// This is the highest object number, not the number of live objects: free numbers and gaps are
// included.
uint32_t Document::object_count() const {
  uint32_t count = source().max_object_number();
  if (is_modified()) {
    std::shared_lock lock(edit_lock_);
    // With 10 as the file's highest number and 13 as the next free one, the count is 12. Zero is
    // skipped because subtracting 1 from it would wrap to 4294967295.
    if (edit_.next_object_number != 0) count = std::max(count, edit_.next_object_number - 1);
  }
  return count;
}

namespace {

uint16_t file_generation(const XrefTable& table, uint32_t num) {
  XrefEntry e = table.get(num);
  return e.kind == XrefEntry::kInUse ? e.generation : 0;
}

}  // namespace

// Without overlay edits the list keeps table order, dense entries first and then the sparse ones;
// with them it is rebuilt in ascending order.
std::vector<ObjRef> Document::live_object_numbers() const {
  const XrefTable& table = source().active_table();
  std::vector<ObjRef> live;
  const auto& dense = table.dense();
  // Object 0 heads the free list and is never a live object.
  for (size_t n = 1; n < dense.size(); ++n) {
    const XrefEntry& e = dense[n];
    if (e.kind == XrefEntry::kInUse || e.kind == XrefEntry::kInStream) {
      live.push_back({static_cast<uint32_t>(n), e.kind == XrefEntry::kInUse ? e.generation : uint16_t{0}});
    }
  }
  for (const auto& [n, e] : table.sparse()) {
    if (n != 0 && (e.kind == XrefEntry::kInUse || e.kind == XrefEntry::kInStream)) {
      live.push_back({n, e.kind == XrefEntry::kInUse ? e.generation : uint16_t{0}});
    }
  }
  if (!is_modified()) return live;

  std::shared_lock lock(edit_lock_);
  // A document can be modified with an empty overlay, for instance when only its trailer was
  // edited.
  if (edit_.overlay.empty()) return live;
  std::unordered_set<uint32_t> numbers;
  numbers.reserve(live.size() + edit_.overlay.size());
  for (const ObjRef& r : live) numbers.insert(r.num);
  for (const auto& [n, entry] : edit_.overlay) {
    // A null in the overlay means the object is deleted. File objects 1, 2, 3 with 2 set to null
    // and 7 added give 1, 3, 7.
    if (entry.value.is_null()) {
      numbers.erase(n);
    } else if (n != 0) {
      numbers.insert(n);
    }
  }
  lock.unlock();
  std::vector<uint32_t> sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  live.clear();
  live.reserve(sorted.size());
  // Numbers that exist only in the overlay have no in-use table entry and get generation 0.
  for (uint32_t n : sorted) live.push_back({n, file_generation(table, n)});
  return live;
}

std::optional<SharedBytes> Document::file_range(uint64_t begin, uint64_t end) const {
  const FileData& file = source().file();
  // The bounds are checked here because the copy clamps to the file size and would return a short
  // range instead of failing. An empty range, even at the end of the file, passes.
  if (end < begin || end > file.size()) return std::nullopt;
  auto copy = file.copy_range(begin, end - begin);
  if (!copy.ok()) return std::nullopt;
  return std::move(copy).value();
}

namespace {

std::optional<Dict> dict_of(const Object& value) {
  if (const Dict* d = value.dict_like()) return *d;
  return std::nullopt;
}

// A cross-reference stream is stored in the clear, its /ID included, and
// the loader leaves it so; its dictionary read here must agree. The lexer
// stands just after the dictionary.
bool is_xref_stream(Lexer& lexer, const Dict& dict) {
  if (dict.get_type() != "XRef") return false;
  auto next = lexer.next_token();
  return next && next->kind == TokenKind::Keyword && next->keyword == "stream";
}

// The dictionary of an in-use object parsed at its offset, without locating
// its stream data; nothing on any failure.
std::optional<Dict> dict_from_file(const Source& src, uint32_t num, uint64_t offset) {
  const FileData& file = src.file();
  if (offset >= file.size()) return std::nullopt;
  struct Parsed {
    Object value;
    uint16_t gen = 0;
    bool xref_stream = false;
  };
  // find_object_near reads 2048 bytes back and the byte before them.
  const uint64_t begin = offset > 2049 ? offset - 2049 : 0;
  auto parsed = parse_in_window(file, begin, offset, [&](Bytes view, uint64_t* stopped) -> Result<Parsed> {
    Lexer lexer(view, offset);
    auto header = lexer.read_object_header();
    // The offset in the table may be slightly off, so a header with the wrong number leads to a
    // search nearby before giving up.
    if (!header || header->num != num) {
      auto near = find_object_near(view, offset, num);
      if (near) {
        lexer = Lexer(view, *near);
        header = lexer.read_object_header();
      }
    }
    auto token = header && header->num == num ? lexer.next_token() : std::nullopt;
    // Only a dictionary can be the answer; anything else is left to the loader.
    if (!token || token->kind != TokenKind::DictOpen) {
      *stopped = offset;  // nothing a longer view would change
      return Error::syntax("not a dictionary object", offset);
    }
    KX_TRY_ASSIGN(Object value, Parser::object_from_token(lexer, std::move(*token), src.limits().nesting_limit));
    if (!value.is_dict()) return Error::syntax("not a dictionary object", offset);
    const bool xref_stream = is_xref_stream(lexer, *value.as_dict());
    *stopped = lexer.position();
    // The generation comes from the header actually read, not from the table, and decryption below
    // uses it.
    return Parsed{std::move(value), header->gen, xref_stream};
  });
  if (!parsed.ok()) return std::nullopt;
  Object value = std::move(parsed->value);
  const Security* security = src.security();
  const bool is_encrypt_dict = src.encrypt_is_ref() && src.encrypt_object() == num;
  // Strings in the encryption dictionary are never encrypted, so decrypting them would garble
  // them.
  if (security && security->string_method != CryptMethod::Identity && !is_encrypt_dict && !parsed->xref_stream) {
    security->decrypt_object(num, parsed->gen, value, 0);
  }
  return *value.as_dict();
}

}  // namespace

// Looks in the edits, then the object cache, then parses just the dictionary from the file, and
// uses the full loader only if that yields nothing.
Result<std::optional<Dict>> Document::object_dict(uint32_t num) const {
  const Source& src = source();
  std::optional<Object> known = edited_object(num);
  if (!known) known = src.object_cache().get(num);
  // A value that is a reference stands for what the chain leads to, counted
  // from the object itself as every resolution counts it.
  const Object self = Object::from_ref(ObjRef{num, 0});
  if (known) {
    if (!known->is_ref()) return dict_of(*known);
    KX_TRY_ASSIGN(Object value, resolve(self));
    return dict_of(value);
  }
  // Checked only after the edits and the cache, so values already known are still returned for a
  // locked file.
  if (src.locked()) return Error::password();
  XrefEntry e = src.active_table().get(num);
  if (e.kind == XrefEntry::kInUse) {
    if (auto d = dict_from_file(src, num, e.offset)) return d;
  }
  KX_TRY_ASSIGN(Object value, object(num));
  if (value.is_ref()) {
    KX_TRY_ASSIGN(value, resolve(self));
  }
  return dict_of(value);
}

Result<std::optional<Dict>> Document::info_dict() const {
  Dict t = trailer();
  const Object* info = t.get("Info");
  if (!info) return std::optional<Dict>();
  Result<Object> value = resolve(*info);
  // Only a read failure is reported; other errors and values that are not dictionaries count as
  // having no info.
  if (!value.ok() && value.error().kind() == ErrorKind::Io) return std::move(value).error();
  if (!value.ok() || !value->is_dict()) return std::optional<Dict>();
  return std::optional<Dict>(*value->as_dict());
}

int32_t permissions_value(const PermissionFlags& f) {
  // Bits 7, 8 and 13-32 are always set; bits 1 and 2 never.
  uint32_t v = 0xFFFFF0C0u;
  // Bit n of the specification is shifted by n - 1, so printing, bit 3, is 1 << 2. No flags give
  // -3904 and all flags give -4.
  if (f.print) v |= 1u << 2;
  if (f.edit) v |= 1u << 3;
  if (f.copy) v |= 1u << 4;
  if (f.annotate) v |= 1u << 5;
  if (f.form) v |= 1u << 8;
  if (f.accessibility) v |= 1u << 9;
  if (f.assemble) v |= 1u << 10;
  if (f.print_hq) v |= 1u << 11;
  return static_cast<int32_t>(v);
}

}  // namespace kx
