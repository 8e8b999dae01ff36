// Lookups against the opened file alone: references, the catalog, a stored
// dictionary, and the warning list.
#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/core/xref_repair.h"

namespace kx {

const XrefTable& Source::active_table() const {
  const XrefTable* r = replacement_xref_.get();
  return r ? *r : xref_;
}

Result<Object> Source::resolve(const Object& obj) const {
  auto ref = obj.as_ref();
  if (!ref) return obj;
  KX_TRY_ASSIGN(Object value, load_object(ref->num));
  // The value fetched by the 32nd further lookup is not examined.
  for (uint32_t further = 0; value.is_ref();) {
    KX_TRY_ASSIGN(value, load_object(value.as_ref()->num));
    if (++further == kMaxReferenceChain) return Error::limit("reference chain too long");
  }
  return value;
}

std::vector<Name> Source::resolve_names(std::span<const Object> items) const {
  std::vector<Name> names;
  names.reserve(items.size());
  for (const Object& item : items) {
    auto value = resolve(item);
    if (!value.ok() || !value->is_name()) continue;
    names.push_back(*value->bytes_payload());
  }
  return names;
}

Result<Dict> Source::catalog() const {
  const Object* root = trailer().get("Root");
  if (!root) return Error::syntax("trailer has no /Root");
  KX_TRY_ASSIGN(Object value, resolve(*root));
  if (const Dict* d = value.dict_like()) return *d;
  return Object::type_error(value, "catalog dictionary");
}

std::optional<Dict> Source::object_dict(uint32_t num) const {
  // An object whose value is a reference stands for what the chain leads
  // to, as resolve has it, bounds and all.
  auto through_chain = [&]() -> std::optional<Dict> {
    Result<Object> value = resolve(Object::from_ref(ObjRef{num, 0}));
    if (!value.ok()) return std::nullopt;
    if (const Dict* d = value->dict_like()) return *d;
    return std::nullopt;
  };
  if (auto cached = object_cache_.get(num)) {
    if (cached->is_ref()) return through_chain();
    if (const Dict* d = cached->dict_like()) return *d;
    return std::nullopt;
  }
  XrefEntry e = active_table().get(num);
  if (e.kind != XrefEntry::kInUse || e.offset >= file_.size()) return std::nullopt;
  uint16_t gen = 0;
  bool reference = false;
  objects_parsed_.fetch_add(1, std::memory_order_relaxed);
  auto obj = parse_in_window(file_, e.offset, e.offset, [&](Bytes view, uint64_t* stopped) -> Result<Object> {
    Lexer lexer(view, e.offset);
    auto h = lexer.read_object_header();
    auto token = h && h->num == num ? lexer.next_token() : std::nullopt;
    if (token && token->kind == TokenKind::Integer) {
      // Perhaps a reference: the whole load tells.
      reference = true;
      *stopped = e.offset;
      return Error::syntax("not a dictionary object", e.offset);
    }
    if (!token || token->kind != TokenKind::DictOpen) {
      *stopped = e.offset;  // a header or an opening that a longer view would not change
      return Error::syntax("not a dictionary object", e.offset);
    }
    gen = h->gen;
    auto parsed = Parser::object_from_token(lexer, std::move(*token), limits_.nesting_limit);
    *stopped = lexer.position();
    return parsed;
  });
  if (reference) return through_chain();
  if (!obj.ok() || !obj->is_dict()) return std::nullopt;
  Object value = std::move(obj).value();
  decrypt_loaded(num, gen, value);
  return std::move(*value.dict_mut());
}

void Source::warn(std::string message) const {
  std::lock_guard lock(warnings_lock_);
  if (warnings_.size() < kMaxWarnings) warnings_.push_back(std::move(message));
}

std::vector<std::string> Source::warnings() const {
  std::lock_guard lock(warnings_lock_);
  return warnings_;
}

void Source::drop_caches() const {
  object_cache_.clear();
  std::unordered_map<uint32_t, std::shared_ptr<const ObjectStream>> old;
  std::lock_guard lock(object_stream_lock_);
  old.swap(object_stream_cache_);
}

}  // namespace kx
