// The cross-reference model (entries and the merged table of a document)
// and the readers of classic tables and cross-reference streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/core/lexer.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

class EndstreamIndex;
struct ScanResult;   // kx/core/xref_repair.h
struct RebuiltXref;  // kx/core/xref_repair.h

struct XrefEntry {
  static constexpr uint16_t kFree = 0;
  static constexpr uint16_t kInUse = 1;
  static constexpr uint16_t kInStream = 2;
  static constexpr uint16_t kNone = 0xFFFF;

  uint16_t kind = kNone;
  uint16_t generation = 0;
  uint32_t stream_number = 0;  // kind 2: the containing object stream
  uint64_t offset = 0;         // kind 1: header offset; kind 2: index in the low 32 bits

  static XrefEntry free_entry(uint16_t gen = 0, uint64_t next = 0) { return {kFree, gen, 0, next}; }
  static XrefEntry in_use(uint64_t offset, uint16_t gen) { return {kInUse, gen, 0, offset}; }
  static XrefEntry in_stream(uint32_t stream, uint32_t index) { return {kInStream, 0, stream, index}; }

  bool operator==(const XrefEntry&) const = default;
};
static_assert(sizeof(XrefEntry) == 16);

class XrefTable {
 public:
  // Stores an entry: dense when the number is inside the vector or below
  // 2 x count + 4096, else in the sparse map. With `overwrite` false the
  // first entry stored for a number wins.
  void set(uint32_t num, const XrefEntry& entry, bool overwrite);
  // The entry, or kind none.
  XrefEntry get(uint32_t num) const;
  // True when any entry is in use or in an object stream.
  bool has_objects() const;
  // The highest number with an entry of any kind (0 for an empty table).
  uint32_t max_object_number() const;

  const std::vector<XrefEntry>& dense() const { return dense_; }
  const std::map<uint32_t, XrefEntry>& sparse() const { return sparse_; }
  uint64_t count() const { return count_; }

  Dict trailer;
  std::vector<uint32_t> unusable;  // sorted, unique, never 0
  uint64_t newest_offset = 0;
  uint8_t newest_kind = 2;  // 0 classic table, 1 stream, 2 none (rebuilt)

 private:
  std::vector<XrefEntry> dense_;
  std::map<uint32_t, XrefEntry> sparse_;
  uint64_t count_ = 0;
};

// One section as read from the file, before merging.
struct XrefSection {
  std::vector<std::pair<uint32_t, XrefEntry>> entries;  // file order
  std::vector<uint32_t> unusable;                       // file order
  Dict trailer;
  uint64_t decoded_bytes = 0;  // a cross-reference stream's filters' output (the work a test can count)
};

// One triple of a classic entry line.
struct XrefLineEntry {
  uint64_t offset = 0;
  uint64_t generation = 0;
  char letter = 'n';
};

// The state of a classic table while it is read.
struct XrefTableReader {
  XrefSection section;
  uint64_t current = 0;   // next object number
  uint64_t expected = 0;  // entries still expected in the open subsection
  bool header_just_read = false;
  uint64_t file_size = 0;

  void add_table_entry(const XrefLineEntry& triple);
  void add_unusable();
};

struct Xref {
  // A classic table whose "xref" keyword stands at `offset` (after white
  // space and comments), its trailer and, for hybrid files, its /XRefStm.
  static Result<XrefSection> read_table_section(Bytes file, uint64_t offset, const Limits& limits,
                                                EndstreamIndex* endstreams = nullptr);
  // The triples of one entry line, or nothing when the line does not parse.
  static std::optional<std::vector<XrefLineEntry>> parse_table_line(Bytes line);
  // The cross-reference stream object whose header is at `offset`.
  static Result<XrefSection> read_stream_section(Bytes file, uint64_t offset, const Limits& limits,
                                                 EndstreamIndex* endstreams = nullptr);
  // The same two readers over a file loaded as it is read (file_data.h):
  // only the bytes of the section are loaded.
  static Result<XrefSection> read_table_section(const FileData& file, uint64_t offset, const Limits& limits,
                                                EndstreamIndex* endstreams = nullptr);
  static Result<XrefSection> read_stream_section(const FileData& file, uint64_t offset, const Limits& limits,
                                                 EndstreamIndex* endstreams = nullptr);
  // The entries of a cross-reference stream's decoded data.
  static Result<std::vector<std::pair<uint32_t, XrefEntry>>> parse_stream_entries(const Dict& dict, Bytes data,
                                                                                   uint32_t count_limit);

  // Every object header and trailer of the file, in file order; never fails.
  static ScanResult scan_objects(Bytes file, uint32_t nesting_limit, uint32_t count_limit,
                                 EndstreamIndex* endstreams = nullptr);
  // A table and trailer built from a scan; fails only when no object is found.
  static Result<RebuiltXref> rebuild_by_scan(Bytes file, uint32_t nesting_limit, uint32_t count_limit,
                                             EndstreamIndex* endstreams = nullptr);
};

// An integer, or a real converted for offsets and counts: NaN gives 0,
// values beyond the signed 64-bit range saturate, others are truncated.
std::optional<int64_t> number_to_i64(const Object& obj);
// The same as `Object::to_integer`.
inline std::optional<int64_t> to_integer(const Object& obj) { return obj.to_integer(); }

// Where "endstream" stands in a file. The positions are found in one pass
// over the file (loaded whole for it) the first time they are needed, so
// that the end of every stream without a usable /Length costs a binary
// search rather than a search that may run to the end of the file. Safe for
// concurrent use.
class EndstreamIndex {
 public:
  explicit EndstreamIndex(FileData file) : file_(std::move(file)) {}
  EndstreamIndex(const EndstreamIndex&) = delete;
  EndstreamIndex& operator=(const EndstreamIndex&) = delete;

  // The first "endstream" at or after `start`; nothing when the file could
  // not be loaded.
  std::optional<uint64_t> next(uint64_t start);
  // Bytes examined by searches so far (the work a test can count).
  uint64_t bytes_searched() const { return searched_.load(std::memory_order_relaxed); }

 private:
  void build();

  FileData file_;
  std::once_flag once_;
  std::vector<uint64_t> positions_;
  std::atomic<uint64_t> searched_{0};
};

// The data of a stream: [start, end) in the lexer's input.
struct StreamRange {
  uint64_t start = 0;
  uint64_t end = 0;
};

// True when, after at most 64 bytes of white space from `end`, "endstream"
// or "endobj" stands there: the data of a stream ends at `end`.
bool stream_end_confirmed(Bytes data, uint64_t end);

// The extent of a stream's data, with the lexer just after its dictionary:
// nothing when the keyword "stream" does not follow. With a usable length
// confirmed by "endstream" or "endobj", the data have that length; else
// they end at the first "endstream" (found through `endstreams` when given)
// within the lexer's input.
std::optional<StreamRange> stream_data_range(Lexer& lexer, bool has_length, int64_t length,
                                             EndstreamIndex* endstreams = nullptr);

// A view of `file` over which `stream_data_range`, called with a lexer just
// after a stream's dictionary (at `dict_end` in `head`, a view of the file
// that holds the keyword's line), finds the same range as over the whole
// file: the view ends just past the data when `length` is confirmed there,
// loading from `load_from` (the rest stays unread); else it is the whole file.
Result<Bytes> stream_extent_view(const FileData& file, Bytes head, uint64_t dict_end, std::optional<int64_t> length,
                                 uint64_t load_from);

}  // namespace kx
