// The open document: one opened file (`Source`) plus everything that changes
// while it is open, the edit state first. Every engine component receives a
// document by shared reference (`DocPtr`) and reads through it.
//
// One document is used by many threads at once (render threads, text
// extraction, the editing thread). Locks, in the order they nest:
//   1. the edit lock (reader-writer, around the EditState);
//   2. inside it, either the page-count lock alone, or the page-list lock
//      and inside that the lock of the untyped page numbers; the list of
//      retired sources is also locked inside the edit lock;
//   3. a Source's own locks (object-cache shards, object-stream cache,
//      warnings) may be taken while document locks are held, never the
//      reverse.
// std::shared_mutex is not re-entrant: code that runs while the edit lock
// is held (edit operations, replace_source) calls only the lock-free
// accessors (source(), limits(), is_modified(), ...) and the `_locked`
// helpers, never edited_object(), trailer() or resolve().
//
// Where the member functions live. One class, defined in several areas:
//   src/docmodel  record, queries, resolution, snapshots, invalidate_page_tree
//   src/pages     page tree and page records (types in kx/core/page_tree.h,
//                 kx/core/page.h)
//   src/streams   filter pipeline and stream data (types in
//                 kx/core/filter_pipeline.h, kx/core/decode_reader.h,
//                 kx/core/stream_data.h)
//   src/edit      object store, undo history, page revisions, page
//                 operations (types in kx/core/edit_state.h)
// The engineers of src/pages and src/streams own the declarations of their
// sections below and may adjust their signatures; the types they name are
// only declared here, so callers include the area's header as well.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kx/core/caller_stop.h"
#include "kx/core/edit_state.h"
#include "kx/core/object.h"
#include "kx/core/page_node_kids.h"
#include "kx/core/shared_bytes.h"
#include "kx/core/source.h"
#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

class Document;
using DocPtr = std::shared_ptr<Document>;

// Defined by the page tree (kx/core/page_tree.h) and page records (kx/core/page.h).
struct PageList;
struct PageSpot;
struct Page;
// Defined by the filter pipeline (kx/core/filter_pipeline.h), the content
// reader (kx/core/decode_reader.h) and stream data (kx/core/stream_data.h).
struct FilterSpec;
struct DecodedStream;
class DecodeReader;
struct RawStream;
struct FontFileData;
// Receives a page's content a piece at a time (kx/core/page.h).
class ContentSink;
// The clock and time slice of the inspection's progress reports (kx/core/check_progress.h).
struct InspectProgressTiming;
struct InspectCounts;

struct PdfVersion {
  uint8_t major = 1;
  uint8_t minor = 4;
  bool operator==(const PdfVersion&) const = default;
};

// The page-tree caches of a document. Each member has its own lock; see the
// lock order above. Filled and read by the page tree (src/pages), emptied
// by Document::invalidate_page_tree.
struct PageTreeCaches {
  mutable std::shared_mutex list_lock;
  std::shared_ptr<const PageList> list;
  // Serialises building the page list; other callers wait for the builder.
  std::mutex list_build;
  mutable std::shared_mutex count_lock;
  std::optional<uint64_t> count;
  // Listed pages with a reference but without /Type /Page, published with
  // the list; replaced as a whole.
  mutable std::shared_mutex untyped_lock;
  std::shared_ptr<const std::unordered_set<uint32_t>> untyped_page_numbers;
  // Raised by every invalidation; a build started under an older value
  // publishes nothing.
  std::atomic<uint64_t> generation{0};
  // Kids read by lookups that followed the counts instead of the list; past
  // a budget the list is built, so that visiting every page one by one costs
  // no more than one walk.
  std::atomic<uint64_t> lookup_reads{0};
  // The kids' counts of the nodes those lookups passed.
  NodeKidsCache node_kids;
};

class Document : public std::enable_shared_from_this<Document> {
  struct Private {};

 public:
  // Use from_source, new_empty or snapshot.
  Document(Private, std::shared_ptr<const Source> source);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  // ===== Making documents (src/docmodel/document.cpp) ========================
  static DocPtr from_source(std::unique_ptr<Source> source);
  static DocPtr from_source(std::shared_ptr<const Source> source);
  // The built-in minimal file: a catalog, an empty page tree, no pages.
  static Result<DocPtr> new_empty(const Limits& limits = Limits::defaults());
  // A new document sharing the file and caches, with its own copy of the
  // edits; refused while an operation is open.
  Result<DocPtr> snapshot() const;
  // Switches to a freshly opened source (after the file was rewritten); the
  // previous source stays alive until the document is released.
  void replace_source(std::unique_ptr<Source> source);
  // Empties the current source's object and object-stream caches.
  void drop_caches() const;

  // ===== Lock-free state ======================================================
  // The current source. Valid while the document lives (also after a
  // replace_source, which retires rather than frees the previous one).
  const Source& source() const { return *source_.load(std::memory_order_acquire); }
  std::shared_ptr<const Source> source_shared() const;
  uint64_t id() const { return id_; }
  uint64_t revision() const { return revision_.load(std::memory_order_acquire); }
  uint64_t page_tree_generation() const { return page_caches_.generation.load(std::memory_order_acquire); }
  bool is_modified() const { return modified_.load(std::memory_order_acquire); }
  const Limits& limits() const { return source().limits(); }
  PdfVersion version() const { return {source().version_major(), source().version_minor()}; }
  // Encrypted and opened without a usable key.
  bool needs_password() const { return source().locked(); }

  // ===== The edit state (src/docmodel/document.cpp) ===========================
  // The edit lock and the state it guards. Readers hold the read side,
  // writers the write side, and then set the modified flag and the revision
  // with the helpers below before releasing it.
  std::shared_mutex& edit_lock() const { return edit_lock_; }
  EditState& edit_state_locked() const { return edit_; }
  // Caller holds the write side: the modified flag from the edit state.
  void refresh_modified_locked() const { modified_.store(edit_.has_edits(), std::memory_order_release); }
  // Raises the revision by one; returns the new value.
  uint64_t bump_revision() const { return revision_.fetch_add(1, std::memory_order_acq_rel) + 1; }
  // Records that an edit applied a redaction: the content it removed is
  // still in the file's bytes, so the document is only ever written whole.
  // Undo does not clear it and snapshots carry it; a new source (a reload,
  // a save over the file) starts without it, as without the edits.
  void mark_redactions_applied() const;
  bool holds_applied_redactions() const;

  // ===== Resolution (src/docmodel/resolve.cpp) ================================
  // The overlay's value for the number, or nothing; no lock when unmodified.
  std::optional<Object> edited_object(uint32_t num) const;
  // The overlay's value, else the file's object; references not followed.
  Result<Object> object(uint32_t num) const;
  // The value with references followed (overlay first, then the file; at
  // most 32 further lookups after the first).
  Result<Object> resolve(const Object& obj) const;
  // `resolve` without filling the object cache (`object_nocache` for each
  // lookup), for reads of many objects that are each used once.
  Result<Object> resolve_nocache(const Object& obj) const;
  // The key's value resolved: a dictionary, or a stream's dictionary; else
  // nothing (errors discarded).
  std::optional<Dict> get_dict(const Dict& dict, std::string_view key) const;
  // The key's value resolved; null when missing; resolution errors returned.
  Result<Object> get_resolved(const Dict& dict, std::string_view key) const;
  // The edited trailer when there is one, else the active table's trailer.
  Dict trailer() const;
  // The trailer's /Root resolved; a stream's dictionary counts.
  Result<Dict> catalog() const;
  // Warnings recorded on the current source, in order (at most 256).
  void warn(std::string message) const { source().warn(std::move(message)); }
  void warn_text(std::string_view message) const { source().warn(std::string(message)); }
  std::vector<std::string> warnings() const { return source().warnings(); }

  // ===== Whole-document queries (src/docmodel/queries.cpp, consistency_check.cpp) =======
  const Security* security() const { return source().security(); }
  // The /Encrypt dictionary's number when the trailer refers to it.
  std::optional<uint32_t> encrypt_dict_number() const;
  bool is_encrypted() const;
  // Repaired at open, or a table rebuilt by scanning since.
  bool was_repaired() const;
  // The newest cross-reference section; kind 2 once the table was rebuilt.
  LastXref last_xref() const;
  // The /P value of the encryption dictionary; nothing when not encrypted.
  std::optional<int32_t> permissions() const;
  // The highest object number in use (file or edits).
  uint32_t object_count() const;
  // Every object number in use with its generation, ascending.
  std::vector<ObjRef> live_object_numbers() const;
  // True when the file the document was opened from changed on disk since
  // (files loaded as they are read; see file_data.h).
  bool source_changed_on_disk() const { return source().file().changed_on_disk(); }
  // A copy of [begin, end) of the file; nothing when the range is not inside
  // it or cannot be loaded (the file changed on disk).
  std::optional<SharedBytes> file_range(uint64_t begin, uint64_t end) const;
  // An object's dictionary (a stream's dictionary), reading as little of the
  // file as possible; for an object that is a reference, that of its chain's
  // end as resolve finds it (failing where resolve fails); nothing for other
  // kinds.
  Result<std::optional<Dict>> object_dict(uint32_t num) const;
  // A copy of the trailer's /Info dictionary, or nothing; fails when it
  // cannot be loaded.
  Result<std::optional<Dict>> info_dict() const;
  // Loads every object, decodes every stream and builds every page,
  // recording each problem once as a warning; returns the number of problems.
  // `progress` (done, total) answers whether to go on. Decoded stream data
  // is checked as it passes, never held, up to the inspection budget of the
  // limits; each stream or page content left undecoded then is a problem.
  uint64_t inspect(const std::function<bool(uint64_t, uint64_t)>& progress) const;
  // The same with the timing of its progress reports given (kx/core/check_progress.h); `counts`,
  // when given, receives what the run did.
  uint64_t inspect(const std::function<bool(uint64_t, uint64_t)>& progress, const InspectProgressTiming& timing,
                   InspectCounts* counts) const;

  // ===== Page-tree caches (src/docmodel/page_caches.cpp) ======================
  PageTreeCaches& page_caches() const { return page_caches_; }
  // Drops the cached page list, page count and untyped page numbers and
  // raises the page-tree generation. May be called under the edit lock.
  void invalidate_page_tree() const;

  // ===== Page tree (src/pages) ================================================
  std::shared_ptr<const PageList> page_list() const;
  uint64_t page_count() const;
  // The same, asking `stop` while a damaged or lying tree is flattened;
  // a stop fails with its error and caches nothing.
  Result<std::shared_ptr<const PageList>> page_list(const CallerStop& stop) const;
  Result<uint64_t> page_count(const CallerStop& stop) const;
  std::vector<std::optional<ObjRef>> page_refs() const;
  // Where page `index` is: from the list when it is built, else found by the
  // counts on the way down when the file is intact and the counts add up,
  // else from the list built now. Nothing for an index beyond the pages.
  std::optional<PageSpot> page_spot(uint64_t index) const;
  Result<std::optional<PageSpot>> page_spot(uint64_t index, const CallerStop& stop) const;
  std::optional<uint64_t> declared_page_count(const Object& kid) const;
  bool probe_single_page_kids(std::span<const Object> kids, std::span<const size_t> positions) const;
  uint64_t count_kid_pages(std::span<const Object> kids) const;

  // ===== Page records (src/pages) =============================================
  Result<Page> page(uint64_t index) const;
  Result<Page> page(uint64_t index, const CallerStop& stop) const;
  std::optional<Rect> resolve_rect(const std::optional<Object>& value) const;
  Result<DecodeReader> page_content_streams(const Page& page) const;
  Result<std::vector<uint8_t>> page_content_bytes(const Page& page) const;
  // The same content handed to `sink` a piece at a time, never held whole;
  // false when the sink asked to stop.
  Result<bool> page_content_to(const Page& page, ContentSink& sink) const;

  // ===== Page revisions (src/edit/page_revisions.cpp, kx/core/page_revisions.h)
  // A stamp that grows whenever something page `index` draws from changes;
  // the global epoch for a direct page or an index beyond the pages.
  uint64_t page_revision(uint64_t index) const;
  // Moves the page's revision for changes its dependency list misses.
  void touch_page(uint64_t index) const;
  // Moves every page's revision. Caller holds the edit lock for writing.
  void reset_derived_state() const;

  // ===== Page operations (src/edit/page_ops*.cpp, kx/core/page_ops.h) =========
  // Each is one undoable step with its own label; a failure changes nothing
  // (inside a caller's open operation, it takes back only its own stores).
  Result<ObjRef> insert_page(std::optional<uint64_t> position, const Object& page) const;
  Status delete_page(uint64_t index) const;
  Status rearrange_pages(std::span<const uint64_t> order) const;
  Result<ObjRef> promote_page(uint64_t index) const;
  // The page-tree root, created (with the catalog's /Pages) when missing.
  Result<ObjRef> ensure_pages_root() const;
  // A copy of a node or page dictionary stored under `num`.
  Result<Dict> page_node_dict(uint32_t num) const;
  // The node listing the page and the page's index in its /Kids.
  Result<std::pair<ObjRef, size_t>> find_page_parent(uint32_t page_num) const;
  // Adds `delta` to /Count of the node and every ancestor.
  Status adjust_page_counts(ObjRef node, int64_t delta) const;
  // Splits the node when it holds more than 32 kids, upward as needed.
  Status split_page_node(ObjRef node, uint32_t depth) const;
  // A new /Type /Pages node under `parent` holding `kids`; the kids' /Parent
  // is pointed at it.
  Result<ObjRef> new_page_tree_node(ObjRef parent, std::span<const Object> kids) const;

  // ===== Filter pipeline (src/streams) ========================================
  // The stream's filter chain; references resolve through the edits.
  Result<std::vector<FilterSpec>> stream_filters(const Dict& stream_dict) const;
  // The chain run up to the first image codec filter; `ceiling` bounds each
  // filter's output (UINT64_MAX: none); `size_hint` enables the font-program
  // hint and the direct inflate of the final filter.
  Result<DecodedStream> apply_filters(const Stream& stream, std::span<const FilterSpec> chain, uint64_t ceiling,
                                      bool size_hint) const;
  std::optional<uint64_t> expected_image_size(const Dict& stream_dict) const;
  std::optional<uint32_t> colorspace_components(const Object& colorspace) const;
  std::optional<uint64_t> font_length_sum(const Dict& stream_dict) const;

  // ===== Stream data (src/streams) ============================================
  Result<RawStream> raw_stream(uint32_t num) const;
  // The object without filling the object cache; load failures other than
  // exceeded limits and unloadable bytes read as null.
  Result<Object> object_nocache(uint32_t num) const;
  Result<DecodedStream> decode_stream(const Stream& stream) const;
  Result<DecodedStream> decode_stream_shared(const Stream& stream) const;
  Result<std::vector<uint8_t>> stream_data(const Stream& stream) const;
  // The same, failing where the decode would warn (damaged data, output cut
  // at a cap): for edits that must see every byte, such as redaction.
  Result<std::vector<uint8_t>> stream_data_whole(const Stream& stream) const;
  // The first `max_bytes` decoded bytes (fewer when the data is shorter),
  // the filters stopped there: for readers that use no more, so a stream
  // that decodes to gigabytes costs them only its beginning.
  Result<std::vector<uint8_t>> stream_data_prefix(const Stream& stream, size_t max_bytes) const;
  Result<std::optional<FontFileData>> font_file_data(uint32_t num) const;

  // ===== Object store (src/edit) ==============================================
  // Every change lands in the edit overlay or the edited trailer and is
  // recorded into the open operation; with none open, a store is its own
  // step labelled "edit".
  // Stores an object; the generation is not kept (the overlay is keyed by
  // number). Refused at number 0, at or beyond the count limit, and for a
  // reference to itself; a refused store changes nothing.
  Status set_object(uint32_t num, uint16_t gen, Object value) const;
  // For a document nobody else sees yet, being filled (a page copy): a
  // store with set_object's checks but no undo record and no page-tree
  // check, so the caller stores the page tree and the trailer's /Root last.
  Status fill_object(uint32_t num, Object value) const;
  // A new object (generation 0) holding the value. Fails, storing nothing
  // and handing out no number, when the numbers reach the count limit.
  Result<ObjRef> add_object(Object value) const;
  // A new stream of the unfiltered data, deflated when `compress` is set.
  Result<ObjRef> add_stream(Dict dict, Bytes data, bool compress) const;
  // The next unused object number; numbers are never handed out twice,
  // save through give_back_numbers.
  uint32_t allocate_object_number() const;
  // Where the numbering stood, for give_back_numbers.
  struct NumberMark {
    uint32_t next = 0;  // as edit state's next_object_number
    uint64_t handed_out = 0;
  };
  NumberMark number_mark() const;
  // After the stores made since `mark` were reverted: the numbers handed
  // out since are handed out again, when all of them went to this thread
  // and none holds an object. The caller vouches that nothing it called
  // keeps one (a reverted operation's caches are stale by their revision).
  // Returns whether the numbers were given back.
  bool give_back_numbers(const NumberMark& mark) const;
  // Keeps new object numbers above `num`: a number the document uses
  // (as a page's reference) although no object holds it yet.
  void note_used_number(uint32_t num) const;
  // Sets a trailer key (a null value removes it).
  void set_trailer_entry(std::string_view key, Object value) const;
  bool is_trailer_edited() const;
  struct EditedObject {
    uint32_t num = 0;
    uint16_t gen = 0;  // the file's generation for an in-use object stored in the file, else 0
    Object value;
  };
  // Every edited object, ascending by number.
  std::vector<EditedObject> edited_objects() const;
  // The reference of a listed page; errors for an index beyond the count
  // and for a page that is a direct object.
  Result<ObjRef> page_ref(uint64_t index) const;
  // The index of the first page whose reference has the number.
  std::optional<uint64_t> page_index_of(uint32_t num) const;
  // The document revision reached by the store that wrote the object's
  // current value; 0 when it has no edit. The generation is ignored.
  uint64_t edit_stamp(uint32_t num, uint16_t gen) const;
  // What storing `value` at `num` does to the page tree, judged against the
  // current values; takes the read side of the edit lock itself.
  PageTreeEffect store_effect(uint32_t num, const Object& value) const;
  // Caller holds the write side. Sets (or, with no value, removes) the
  // overlay entry, records it when `record` is set and an operation is
  // pending, re-stamps dependent pages and applies the effect.
  void apply_change(uint32_t num, std::optional<Object> value, PageTreeEffect effect, bool record) const;
  // Caller holds the write side: apply_change without recording, the effect
  // worked out under the held lock (undo, redo, cancelling).
  void replay_change(uint32_t num, const std::optional<Object>& value) const;
  // Caller holds the write side: the direct array under `key` of the
  // overlay's dictionary `num` cut back to `length` items with `items`
  // appended, in place when nothing else holds it, stamped and applied
  // like a store but not recorded (`untyped` as for a store, or null).
  // Nothing happens when the overlay holds no such array that long.
  void change_array_tail(uint32_t num, std::string_view key, size_t length, std::span<const Object> items,
                         const std::unordered_set<uint32_t>* untyped) const;

  // ===== Edit operations and the undo history (src/edit) ======================
  // Operations nest; only the outermost is a step and names it.
  void begin_op(std::string_view label) const;
  // Closes the innermost operation; the outermost commits its step.
  void end_op() const;
  // Throws away every open operation, reverting all their stores.
  void abandon_op() const;
  // Closes only the innermost operation, reverting the stores made since
  // its begin_op; the enclosing operations stay open with their changes.
  // At depth 1 this is abandon_op.
  void cancel_op() const;
  // Cancels the operations above `depth` (the depth a call started at);
  // at 0 this is abandon_op.
  void abandon_ops_to(uint32_t depth) const;
  uint32_t op_depth() const;
  // Data that lives as long as the outermost open operation, shared by the
  // calls it groups (a conversion's caches across pages, say): null when
  // no operation is open or nothing is kept under `key`.
  std::shared_ptr<void> op_attachment(std::string_view key) const;
  // Keeps `value` under `key` until the outermost operation closes, by
  // commit, cancel or abandon; nothing happens when none is open.
  void attach_to_op(std::string_view key, std::shared_ptr<void> value) const;
  bool undo() const;
  bool redo() const;
  bool can_undo() const;
  bool can_redo() const;
  uint64_t history_len() const;
  uint64_t history_position() const;
  std::optional<std::string> history_label(uint64_t index) const;
  // Forgets the history; the edits stay.
  void clear_history() const;
  // Caller holds the write side: undoes the entry's changes and trailer.
  void revert_entry(const HistoryEntry& entry) const;
  // Caller holds the write side: sets the edited trailer to a recorded one
  // and moves every page revision.
  void restore_trailer(const TrailerRecord& record) const;

 private:
  static DocPtr make(std::shared_ptr<const Source> source);

  mutable std::shared_mutex edit_lock_;
  mutable EditState edit_;
  mutable PageTreeCaches page_caches_;
  mutable std::mutex retired_lock_;
  std::vector<std::shared_ptr<const Source>> retired_sources_;
  // The current source: a raw pointer for lock-free readers, and its owner
  // for those who keep a share. Both change only in replace_source.
  // The owner sits behind a plain mutex: libstdc++ 12's atomic shared_ptr
  // load releases its internal lock with relaxed ordering, which races with
  // a concurrent exchange.
  std::atomic<const Source*> source_;
  mutable std::mutex source_owner_lock_;
  std::shared_ptr<const Source> source_owner_;
  mutable std::atomic<uint64_t> revision_{0};
  // The highest number note_used_number was given.
  mutable std::atomic<uint32_t> highest_used_number_{0};
  const uint64_t id_;
  mutable std::atomic<bool> modified_{false};
};

}  // namespace kx
