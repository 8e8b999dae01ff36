// An opened PDF file: its bytes, cross-reference table, encryption state,
// version, limits and caches. Immutable after open apart from the caches,
// the warnings and two tables rebuilt by scanning on demand; read by many
// threads at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/core/decode_budget.h"
#include "kx/core/file_data.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/object.h"
#include "kx/core/xref.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

struct Security;

// The loaded objects of a source: 16 shards chosen by the number's low 4
// bits, each under its own reader-writer lock. No eviction.
class ObjectCache {
 public:
  std::optional<Object> get(uint32_t num) const;
  void insert(uint32_t num, Object obj);
  void clear();
  size_t size() const;

 private:
  struct Shard {
    mutable std::shared_mutex lock;
    std::unordered_map<uint32_t, Object> objects;
  };
  std::array<Shard, 16> shards_;
};

// One parsed object stream: decoded data and its header of (number, offset)
// pairs, offsets counted from `first`. A large stream keeps no data: each
// entry's object (or the error of reading it) is parsed once instead, so
// the bytes between and after its objects (a bomb's zeros) are not held.
struct ObjectStream {
  SharedBytes data;
  std::vector<std::pair<uint32_t, uint64_t>> entries;
  uint64_t first = 0;
  std::vector<Result<Object>> objects;  // large streams: one per entry; `data` empty
};

// The newest cross-reference section: offset and kind (0 table, 1 stream,
// 2 none: the table was rebuilt by scanning).
struct LastXref {
  uint64_t offset = 0;
  uint8_t kind = 2;
  bool operator==(const LastXref&) const = default;
};

// An object read from the file, with the file range of a stream's stored
// data when only the range was asked for.
struct ParsedObject {
  Object object;
  std::optional<StreamRange> raw_range;
};

// A table that is built at most once; other threads wait for the builder.
class XrefCell {
 public:
  const XrefTable* get() const { return table_.load(std::memory_order_acquire); }
  template <class Build>
  const XrefTable& get_or_build(Build&& build) {
    std::call_once(once_, [&] {
      storage_ = std::make_unique<XrefTable>(build());
      table_.store(storage_.get(), std::memory_order_release);
    });
    return *get();
  }

 private:
  std::once_flag once_;
  std::unique_ptr<XrefTable> storage_;
  std::atomic<const XrefTable*> table_{nullptr};
};

class Source {
 public:
  static constexpr size_t kMaxWarnings = 256;
  static constexpr uint32_t kMaxReferenceChain = 32;

  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source();

  // Opens a file: header, startxref, the chain of sections, repair by
  // scanning when they cannot be used, encryption. The password is never
  // echoed in an error or a warning.
  static Result<std::unique_ptr<Source>> open(FileData file, std::string_view password, const Limits& limits,
                                              bool allow_locked);

  // --- state -----------------------------------------------------------------
  const FileData& file() const { return file_; }
  const XrefTable& xref() const { return xref_; }
  // `replacement_xref` when filled, else the file's own table.
  const XrefTable& active_table() const;
  const XrefTable* replacement_xref() const { return replacement_xref_.get(); }
  const XrefTable* scan_xref() const { return scan_xref_.get(); }
  const Dict& trailer() const { return active_table().trailer; }
  const Limits& limits() const { return limits_; }
  const Security* security() const { return security_.get(); }
  bool encrypt_is_ref() const { return encrypt_is_ref_ != 0; }
  uint32_t encrypt_object() const { return encrypt_object_; }
  LastXref last_xref() const { return last_xref_; }
  uint32_t max_object_number() const { return max_object_number_; }
  // The highest number the file holds an object under (in its table, or
  // found by the repair scan when one ran or a reference calls for it) or
  // any of its objects and its trailer refer to. Every object is read for
  // it once, on the first call rather than at open: the first new object
  // of a document pays for it.
  uint32_t highest_number_in_use() const;
  uint8_t version_major() const { return version_major_; }
  uint8_t version_minor() const { return version_minor_; }
  bool repaired() const { return repaired_; }
  bool rebuilt() const { return rebuilt_; }
  bool locked() const { return locked_; }
  std::atomic<bool>& page_shortfall_warned() const { return page_shortfall_warned_; }
  const ObjectCache& object_cache() const { return object_cache_; }
  // Objects read from the file so far (each parse counts, cached or not):
  // what tests count to see how much of a file an operation touched.
  uint64_t objects_parsed() const { return objects_parsed_.load(std::memory_order_relaxed); }
  // The bytes object streams gave when decoded plus the bytes their objects'
  // parses read, so far: the work that loads from object streams cost,
  // which the inspection charges to its budget.
  uint64_t object_stream_work() const { return object_stream_work_.load(std::memory_order_relaxed); }
  EndstreamIndex& endstreams() const { return *endstreams_; }
  // The bytes its decodes hold at once, shared by the document and its snapshots.
  DecodeBudget& decode_budget() const { return decode_budget_; }

  // --- lookups ---------------------------------------------------------------
  // The trailer's /Root resolved against the file; a stream's dictionary counts.
  Result<Dict> catalog() const;
  // The dictionary of an object as stored (cached value first), or for an
  // object that is a reference that of its chain's end as resolve finds it;
  // nothing otherwise.
  std::optional<Dict> object_dict(uint32_t num) const;
  // The value with references followed against the file (at most 32
  // further lookups after the first).
  Result<Object> resolve(const Object& obj) const;
  // Each element resolved against the file; elements that fail or are not
  // names are skipped.
  std::vector<Name> resolve_names(std::span<const Object> items) const;
  // Records a warning; beyond 256 they are dropped.
  void warn(std::string message) const;
  std::vector<std::string> warnings() const;

  // --- object loading ----------------------------------------------------------
  // The object from the cache or the active table; objects that cannot be
  // loaded read as null (cached), limit errors reach the caller.
  Result<Object> load_object(uint32_t num) const;
  Result<Object> load_from_table(const XrefTable& table, uint32_t num, uint32_t depth, bool fallback) const;
  Result<ParsedObject> parse_object_at(const XrefTable& table, uint32_t num, uint64_t offset, uint32_t depth,
                                       bool raw_range_only) const;
  Result<Object> load_nested(const XrefTable& table, uint32_t num, uint32_t depth) const;
  Result<std::shared_ptr<const ObjectStream>> object_stream(const XrefTable& table, uint32_t stream_num,
                                                            uint32_t depth) const;
  // A table rebuilt by scanning, completed with the own trailer's keys and
  // the objects of the object streams found; a copy of the own table when
  // the scan finds nothing.
  XrefTable build_scanned_table() const;
  // Empties the object cache and the object-stream cache.
  void drop_caches() const;

  // --- stream data (filter_pipeline.h) -----------------------------------------
  // The filter chain of a stream dictionary, and the chain run over the
  // stream's data with no output ceiling; references resolve against the file.
  Result<FilterChain> stream_filters(const Dict& dict) const;
  Result<DecodedStream> apply_filters(const Stream& stream, std::span<const FilterSpec> chain) const;

  // --- encryption ------------------------------------------------------------
  Status setup_encryption(std::string_view password, bool allow_locked);

 private:
  Source(FileData file, XrefTable xref, const Limits& limits);

  Result<Object> load_from_object_stream(const XrefTable& table, uint32_t num, const XrefEntry& entry,
                                         uint32_t depth) const;
  // Object-stream entries of the streams a rebuild found, into `xref_`.
  void add_object_stream_entries(const std::vector<uint32_t>& stream_numbers);
  // Decrypts a loaded object (strings; a stream's dictionary and data).
  void decrypt_loaded(uint32_t num, uint16_t gen, Object& obj) const;
  bool is_encrypt_object(uint32_t num) const { return encrypt_is_ref_ != 0 && num == encrypt_object_; }
  Status finish_open(const std::vector<uint32_t>* rebuilt_streams, std::string_view password, bool allow_locked);
  uint32_t find_highest_number_in_use() const;

  FileData file_;
  XrefTable xref_;
  mutable ObjectCache object_cache_;
  std::shared_ptr<const Security> security_;
  uint32_t encrypt_is_ref_ = 0;
  uint32_t encrypt_object_ = 0;
  LastXref last_xref_;
  Limits limits_;
  mutable XrefCell replacement_xref_;
  mutable XrefCell scan_xref_;
  mutable std::mutex object_stream_lock_;
  mutable std::unordered_map<uint32_t, std::shared_ptr<const ObjectStream>> object_stream_cache_;
  mutable std::mutex warnings_lock_;
  mutable std::vector<std::string> warnings_;
  uint32_t max_object_number_ = 0;
  mutable std::once_flag number_in_use_once_;
  mutable uint32_t highest_number_in_use_ = 0;
  uint8_t version_major_ = 1;
  uint8_t version_minor_ = 4;
  bool repaired_ = false;
  bool rebuilt_ = false;
  bool locked_ = false;
  mutable std::atomic<bool> page_shortfall_warned_{false};
  mutable std::atomic<uint64_t> objects_parsed_{0};
  mutable std::atomic<uint64_t> object_stream_work_{0};
  std::unique_ptr<EndstreamIndex> endstreams_;
  mutable DecodeBudget decode_budget_;
};

}  // namespace kx
