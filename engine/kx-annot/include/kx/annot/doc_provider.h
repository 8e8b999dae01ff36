// DocProvider: the one way annotation and form code reads and edits a
// document, so that every change lands in the document's undo history.
// Operations 0..16 and 22 are the implementation's; the provided operations
// (17..21, 23..26) are written once on top of them and never overridden.
// 27 and 28 let compound edits take back their own stores on failure; 29
// appends to an array without a copy of it per edit, so that adding
// annotations one by one stays linear; 30 to 32 tell whether a page read
// earlier still stands, so that page tables outlive unrelated edits; 37
// lets a walk over every page read each shared page object once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/page.h"
#include "kx/core/page_sources.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class Document;

// What cached page tables are keyed by: a document id that is never reused
// in the process, and the document's content revision.
struct CacheKey {
  uint64_t doc_id = 0;
  uint64_t revision = 0;

  bool operator==(const CacheKey&) const = default;
};

class DocProvider {
 public:
  virtual ~DocProvider() = default;

  // 0: references followed.
  virtual Result<Object> resolve(const Object& value) const = 0;
  // 1: the stored object, null when missing or unreadable; fails only on
  // errors that end reading (limits, bytes that cannot be read).
  virtual Result<Object> object(uint32_t num, uint16_t gen) const = 0;
  // 2: an undoable store; storing null deletes.
  virtual Status set_object(uint32_t num, uint16_t gen, Object value) const = 0;
  // 3, 4: a new object (generation 0).
  virtual Result<ObjRef> add_object(Object value) const = 0;
  virtual Result<ObjRef> add_stream(Dict dict, Bytes data, bool compress) const = 0;
  // 5: fully decoded data.
  virtual Result<std::vector<uint8_t>> stream_data(const Stream& stream) const = 0;
  // 6, 7
  virtual Dict trailer() const = 0;
  virtual void set_trailer_entry(std::string_view key, Object value) const = 0;
  // 8..11
  virtual uint64_t page_count() const = 0;
  virtual Result<Page> page(uint64_t index) const = 0;
  virtual std::optional<uint64_t> page_index_of(uint32_t num, uint16_t gen) const = 0;
  virtual void touch_page(uint64_t index) const = 0;
  // 12: the bytes of the file the document was opened from.
  virtual Result<Bytes> source_bytes() const = 0;
  // 13, 14: a labelled operation, nesting into an open one.
  virtual void begin_op(std::string_view label) const = 0;
  virtual void end_op() const = 0;
  // 15: none disables caching of page tables.
  virtual std::optional<CacheKey> cache_key() const = 0;
  // 16: stands for the open document while it stays open; never reused.
  virtual uint64_t identity() const = 0;

  // 17: the key's value resolved; null when missing or on failure.
  Object get_resolved(const Dict& dict, std::string_view key) const;
  // 18: the key's value resolved as a dictionary (a stream's dictionary).
  std::optional<Dict> get_dict(const Dict& dict, std::string_view key) const;
  // 19: the trailer's /Root resolved.
  Result<Dict> catalog() const;
  // 20
  std::optional<ObjRef> root_ref() const;
  // 21: stored under /Root's reference, or added and pointed to by /Root.
  Status set_catalog(Dict catalog) const;

  // 22: the page's reference, making direct page dictionaries objects first.
  virtual Result<ObjRef> page_object(uint64_t index) const = 0;

  // 23: the dictionary stored under the number (a stream's dictionary); for
  // an object that is a reference, that of its chain's end as resolve finds
  // it.
  std::optional<Dict> object_dict(uint32_t num, uint16_t gen) const;
  // 24: the decoded data when the value resolves to a stream.
  std::optional<std::vector<uint8_t>> resolve_stream_data(const Object& value) const;
  // 25: a stream keeps its stored data and takes the dictionary; anything
  // else is replaced by the dictionary.
  Status set_dict(uint32_t num, uint16_t gen, Dict dict) const;
  // 26: /Filter, /DecodeParms and /Length are dropped; data over 64 bytes
  // is stored Flate-compressed.
  Status set_stream(uint32_t num, uint16_t gen, Dict dict, Bytes data) const;
  // The stream set_stream stores, added as a new object in one store.
  Result<ObjRef> add_packed_stream(Dict dict, Bytes data) const;

  // 27: the number of open operations.
  virtual uint32_t op_depth() const = 0;
  // 28: closes the operations above `depth`, reverting their stores.
  virtual void abandon_ops_to(uint32_t depth) const = 0;
  // 29: appends the item to the direct array under `key` of the dictionary
  // stored under the number, as an undoable edit; false, changing nothing,
  // when the object holds no such array.
  virtual Result<bool> append_array_item(uint32_t num, uint16_t gen, std::string_view key, Object item) const = 0;
  // 30: the page with what it was read from (see PageSources); `sources`
  // stays empty when the provider cannot tell or the document changed
  // during the read.
  virtual Result<Page> page_with_sources(uint64_t index, std::optional<PageSources>& sources) const = 0;
  // 31: whether none of what the sources name changed since.
  virtual bool sources_current(const PageSources& sources) const = 0;
  // 32: the same sources with the stamps and page-tree state of now.
  virtual PageSources restamp(PageSources sources) const = 0;
  // 33: kept among the document's warnings.
  virtual void warn(std::string message) const = 0;
  // 34: the engine document behind the provider, for the decoders that read
  // one (images as the renderer decodes them); none for other providers.
  virtual const Document* engine_document() const { return nullptr; }
  // 35: the document now holds an applied redaction, whose removed content
  // stays in the file's bytes: it must be written whole from now on.
  virtual void mark_redacted() const {}
  // 36: fully decoded data, failing where the decode would go on past what
  // it cannot read; for providers that cannot tell, `stream_data`.
  virtual Result<std::vector<uint8_t>> stream_data_whole(const Stream& stream) const { return stream_data(stream); }
  // 37: the first max_bytes of the decoded data, decoding no further where
  // the provider can stop early.
  virtual Result<std::vector<uint8_t>> stream_data_prefix(const Stream& stream, size_t max_bytes) const;
  // 38: per page in order, the reference `page` reads the page's dictionary
  // through; none for a direct dictionary and a stand-in page. Providers
  // that cannot tell without reading every page give nothing at all.
  virtual std::optional<std::vector<std::optional<ObjRef>>> page_refs() const { return std::nullopt; }
};

// The provider of an engine document; the document must outlive it.
class DocumentProvider final : public DocProvider {
 public:
  explicit DocumentProvider(const Document& doc) : doc_(doc) {}

  Result<Object> resolve(const Object& value) const override;
  Result<Object> object(uint32_t num, uint16_t gen) const override;
  Status set_object(uint32_t num, uint16_t gen, Object value) const override;
  Result<ObjRef> add_object(Object value) const override;
  Result<ObjRef> add_stream(Dict dict, Bytes data, bool compress) const override;
  Result<std::vector<uint8_t>> stream_data(const Stream& stream) const override;
  Result<std::vector<uint8_t>> stream_data_prefix(const Stream& stream, size_t max_bytes) const override;
  Dict trailer() const override;
  void set_trailer_entry(std::string_view key, Object value) const override;
  uint64_t page_count() const override;
  Result<Page> page(uint64_t index) const override;
  std::optional<uint64_t> page_index_of(uint32_t num, uint16_t gen) const override;
  void touch_page(uint64_t index) const override;
  Result<Bytes> source_bytes() const override;
  void begin_op(std::string_view label) const override;
  void end_op() const override;
  std::optional<CacheKey> cache_key() const override;
  uint64_t identity() const override;
  Result<ObjRef> page_object(uint64_t index) const override;
  uint32_t op_depth() const override;
  void abandon_ops_to(uint32_t depth) const override;
  Result<bool> append_array_item(uint32_t num, uint16_t gen, std::string_view key, Object item) const override;
  Result<Page> page_with_sources(uint64_t index, std::optional<PageSources>& sources) const override;
  bool sources_current(const PageSources& sources) const override;
  PageSources restamp(PageSources sources) const override;
  void warn(std::string message) const override;
  const Document* engine_document() const override { return &doc_; }
  void mark_redacted() const override;
  Result<std::vector<uint8_t>> stream_data_whole(const Stream& stream) const override;
  std::optional<std::vector<std::optional<ObjRef>>> page_refs() const override;

 private:
  const Document& doc_;
};

// One compound edit: an operation nested into whatever is open. `commit`
// closes it keeping its stores; leaving the scope without committing takes
// back every store made inside it, so a failed compound edit leaves neither
// a history step nor stray objects.
class ProviderOp {
 public:
  ProviderOp(const DocProvider& provider, std::string_view label);
  ProviderOp(const ProviderOp&) = delete;
  ProviderOp& operator=(const ProviderOp&) = delete;
  ~ProviderOp();

  void commit();

 private:
  const DocProvider& provider_;
  uint32_t outer_depth_;
  bool open_ = true;
};

// The undo label of edits made outside any operation.
inline constexpr std::string_view kEditLabel = "edit";

}  // namespace kx
