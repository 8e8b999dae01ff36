/*
 * Builds dictionary, stream and catalog helpers for DocProvider on a few primitives such as
 * resolve, object and set_object, and forwards those primitives to a core document in
 * DocumentProvider. Lookups that return an Object or an optional turn failures into null or
 * nullopt, while those that return a Result or Status pass them on. ProviderOp brackets a run of
 * edits as one operation: unless commit is reached before it is destroyed, the operations are
 * abandoned down to the depth at which it started.
 */
#include "kx/annot/doc_provider.h"

#include "kx/annot/pdf_values.h"
#include "kx/core/document.h"
#include "kx/core/object_update.h"
#include "kx/core/page_sources.h"
#include "kx/core/page_tree.h"

namespace kx {
namespace {

// Stored stream data up to this size is written plain: deflate would not
// pay for its header and checksum.
constexpr size_t kPlainStreamLimit = 64;

// Kept plain in memory and deflated when saved: appearances are remade on
// every edit and drawn at once, so deflating each one would be paid for
// again and again, and undone by every render.
Object packed_stream(Dict dict, Bytes data) {
  // These keys describe the encoding of the data the dictionary had before. Left in, they would
  // have readers decode plain bytes or rely on an old length.
  dict.remove("Filter");
  dict.remove("DecodeParms");
  dict.remove("Length");
  Stream stream;
  // The bytes are copied, so the caller's buffer need not outlive the call.
  stream.data = SharedBytes::copy_of(data);
  // The limit itself still counts as small: 64 bytes stay plain, 65 are deflated on saving.
  stream.deflate_when_written = data.size() > kPlainStreamLimit;
  stream.dict = std::move(dict);
  return Object::from_stream(std::move(stream));
}

}  // namespace

// A missing key, a null value and a reference that fails to resolve all read as null here. Code
// that must tell them apart calls resolve itself, as catalog does.
Object DocProvider::get_resolved(const Dict& dict, std::string_view key) const {
  const Object* value = dict.get(key);
  if (value == nullptr) return Object::null();
  Result<Object> resolved = resolve(*value);
  return resolved.ok() ? std::move(resolved).value() : Object::null();
}

// The result is a copy, so a change to it reaches the document only when the caller stores it
// back.
std::optional<Dict> DocProvider::get_dict(const Dict& dict, std::string_view key) const {
  const Object value = get_resolved(dict, key);
  if (const Dict* d = value.dict_like()) return *d;
  return std::nullopt;
}

Result<Dict> DocProvider::catalog() const {
  // The trailer comes by value and root points into it, so the copy has to live as long as the
  // pointer is used.
  const Dict t = trailer();
  const Object* root = t.get("Root");
  if (root == nullptr) return Error::syntax("trailer has no /Root");
  KX_TRY_ASSIGN(const Object value, resolve(*root));
  if (const Dict* d = value.dict_like()) return *d;
  return Error::syntax("catalog is not a dictionary");
}

std::optional<ObjRef> DocProvider::root_ref() const { return trailer().get_ref("Root"); }

// A catalog that the trailer refers to is replaced under its own number, which keeps other
// references to it valid. Without such a reference a new object is added and Root is pointed at
// it.
Status DocProvider::set_catalog(Dict catalog) const {
  if (const std::optional<ObjRef> root = root_ref()) {
    return set_object(root->num, root->gen, Object::from_dict(std::move(catalog)));
  }
  // The object is added first, so a failed add leaves the trailer's Root as it was.
  KX_TRY_ASSIGN(const ObjRef added, add_object(Object::from_dict(std::move(catalog))));
  set_trailer_entry("Root", Object::from_ref(added));
  return ok_status();
}

std::optional<Dict> DocProvider::object_dict(uint32_t num, uint16_t gen) const {
  Result<Object> value = object(num, gen);
  // A reference stands for what its chain leads to, as resolve has it.
  if (value.ok() && value->is_ref()) value = resolve(Object::from_ref(ObjRef{num, gen}));
  if (!value.ok()) return std::nullopt;
  if (const Dict* d = value->dict_like()) return *d;
  return std::nullopt;
}

// nullopt covers a failed resolve, a value that is not a stream and data that cannot be read.
std::optional<std::vector<uint8_t>> DocProvider::resolve_stream_data(const Object& value) const {
  Result<Object> resolved = resolve(value);
  if (!resolved.ok() || !resolved->is_stream()) return std::nullopt;
  Result<std::vector<uint8_t>> data = stream_data(*resolved->as_stream());
  if (!data.ok()) return std::nullopt;
  return std::move(data).value();
}

// Reads the whole stream and then cuts it, so max_bytes bounds the result and not the work.
// DocumentProvider passes the limit on to the document instead.
Result<std::vector<uint8_t>> DocProvider::stream_data_prefix(const Stream& stream, size_t max_bytes) const {
  KX_TRY_ASSIGN(std::vector<uint8_t> data, stream_data(stream));
  if (data.size() > max_bytes) data.resize(max_bytes);
  return data;
}

// Swaps the dictionary only: an object that is a stream keeps its data, which a plain set_object
// with a dictionary would lose. The old object is read first, and a failed read returns before
// anything is written.
Status DocProvider::set_dict(uint32_t num, uint16_t gen, Dict dict) const {
  KX_TRY_ASSIGN(const Object old, object(num, gen));
  if (const Stream* stream = old.as_stream()) {
    return set_object(num, gen, Object::from_stream(stream->with_dict(std::move(dict))));
  }
  return set_object(num, gen, Object::from_dict(std::move(dict)));
}

// The data must come unencoded, since packed_stream drops any Filter the dictionary names and
// stores the bytes as they are.
Status DocProvider::set_stream(uint32_t num, uint16_t gen, Dict dict, Bytes data) const {
  return set_object(num, gen, packed_stream(std::move(dict), data));
}

Result<ObjRef> DocProvider::add_packed_stream(Dict dict, Bytes data) const {
  return add_object(packed_stream(std::move(dict), data));
}

Result<Object> DocumentProvider::resolve(const Object& value) const { return doc_.resolve(value); }

// An object that cannot be read counts as null, except for errors that end reading, which have to
// reach the caller. The generation is ignored and the number alone finds the object.
Result<Object> DocumentProvider::object(uint32_t num, uint16_t) const {
  Result<Object> value = doc_.object(num);
  if (value.ok() || value.error().ends_reading()) return value;
  return Object::null();
}

Status DocumentProvider::set_object(uint32_t num, uint16_t gen, Object value) const {
  return doc_.set_object(num, gen, std::move(value));
}

Result<ObjRef> DocumentProvider::add_object(Object value) const { return doc_.add_object(std::move(value)); }

Result<ObjRef> DocumentProvider::add_stream(Dict dict, Bytes data, bool compress) const {
  return doc_.add_stream(std::move(dict), data, compress);
}

Result<std::vector<uint8_t>> DocumentProvider::stream_data(const Stream& stream) const {
  return doc_.stream_data(stream);
}

Result<std::vector<uint8_t>> DocumentProvider::stream_data_prefix(const Stream& stream, size_t max_bytes) const {
  return doc_.stream_data_prefix(stream, max_bytes);
}

Dict DocumentProvider::trailer() const { return doc_.trailer(); }

void DocumentProvider::set_trailer_entry(std::string_view key, Object value) const {
  doc_.set_trailer_entry(key, std::move(value));
}

uint64_t DocumentProvider::page_count() const { return doc_.page_count(); }

Result<Page> DocumentProvider::page(uint64_t index) const { return doc_.page(index); }

std::optional<uint64_t> DocumentProvider::page_index_of(uint32_t num, uint16_t) const {
  return doc_.page_index_of(num);
}

void DocumentProvider::touch_page(uint64_t index) const { doc_.touch_page(index); }

Result<Bytes> DocumentProvider::source_bytes() const { return doc_.source().file().all(); }

void DocumentProvider::begin_op(std::string_view label) const { doc_.begin_op(label); }

void DocumentProvider::end_op() const { doc_.end_op(); }

// The revision is part of the key, so a result cached under one revision does not match once the
// document has moved to another.
std::optional<CacheKey> DocumentProvider::cache_key() const { return CacheKey{doc_.id(), doc_.revision()}; }

// The document id, not the object's address: a freed document's address
// is soon another document's, its id never is.
uint64_t DocumentProvider::identity() const { return doc_.id(); }

void DocumentProvider::warn(std::string message) const { doc_.warn(std::move(message)); }

void DocumentProvider::mark_redacted() const { doc_.mark_redactions_applied(); }

Result<std::vector<uint8_t>> DocumentProvider::stream_data_whole(const Stream& stream) const {
  return doc_.stream_data_whole(stream);
}

// Gives one entry per page, in page order. A page without a reference still takes its place as
// nullopt, so that positions stay equal to page indices.
std::optional<std::vector<std::optional<ObjRef>>> DocumentProvider::page_refs() const {
  const std::shared_ptr<const PageList> list = doc_.page_list();
  std::vector<std::optional<ObjRef>> refs;
  refs.reserve(list->size());
  // A stand-in reads as an empty page whatever its reference holds.
  for (const PageEntry& entry : *list) refs.push_back(entry.is_placeholder ? std::nullopt : entry.reference);
  return refs;
}

Result<ObjRef> DocumentProvider::page_object(uint64_t index) const { return doc_.promote_page(index); }

uint32_t DocumentProvider::op_depth() const { return doc_.op_depth(); }

void DocumentProvider::abandon_ops_to(uint32_t depth) const { doc_.abandon_ops_to(depth); }

Result<bool> DocumentProvider::append_array_item(uint32_t num, uint16_t, std::string_view key, Object item) const {
  // The kx:: qualifier reaches the free function; without it, lookup would stop at this member of
  // the same name.
  return kx::append_array_item(doc_, num, key, std::move(item));
}

Result<Page> DocumentProvider::page_with_sources(uint64_t index, std::optional<PageSources>& sources) const {
  return kx::page_with_sources(doc_, index, sources);
}

bool DocumentProvider::sources_current(const PageSources& sources) const {
  return kx::sources_current(doc_, sources);
}

PageSources DocumentProvider::restamp(PageSources sources) const { return kx::restamp(doc_, std::move(sources)); }

// The depth is taken in the initialiser, before begin_op, so it is the level outside this
// operation. An operation started at depth 1 is abandoned back to 1, together with any still open
// inside it.
ProviderOp::ProviderOp(const DocProvider& provider, std::string_view label)
    : provider_(provider), outer_depth_(provider.op_depth()) {
  provider_.begin_op(label);
}

// An early return, such as one made by KX_TRY, gets here with open_ still set and so gives up the
// edits made since the start.
ProviderOp::~ProviderOp() {
  if (open_) provider_.abandon_ops_to(outer_depth_);
}

// open_ is cleared so that the destructor leaves the finished operation alone. A second commit
// does nothing, which keeps each begin_op paired with one end_op.
void ProviderOp::commit() {
  if (!open_) return;
  open_ = false;
  provider_.end_op();
}

}  // namespace kx
