// The installed-font index: every face of every installed TrueType and
// OpenType file (names, style and coverage flags), read lightly from the
// sfnt tables and kept between runs in a per-user cache file,
// "fontindex.bin". A font file is read again only when its size or
// modification time changed. Also the comparison form of font names that
// every installed-font lookup uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

enum class SerifKind : uint8_t { Sans, Serif, Undecided };

struct IndexedFile {
  std::string path;
  uint64_t size = 0;
  // Last write, whole seconds since 1970-01-01 UTC; 0 when earlier or unknown.
  uint64_t modified = 0;

  friend bool operator==(const IndexedFile&, const IndexedFile&) = default;
};

struct IndexedFace {
  std::string path;
  // Position in the collection's offset table (unreadable members count).
  uint32_t face_index = 0;
  std::vector<std::string> families;  // no duplicates, in name-table order
  std::string style;                  // empty when none
  std::vector<std::string> full_names;
  std::string postscript_name;
  uint16_t weight = 400;
  bool italic = false;
  bool bold = false;
  bool monospace = false;
  bool variable = false;
  SerifKind serif = SerifKind::Undecided;
  std::array<uint32_t, 4> unicode_ranges{};  // OS/2 ulUnicodeRange1..4

  friend bool operator==(const IndexedFace&, const IndexedFace&) = default;
};

// The comparison forms (normalize_font_name) of a face's names.
struct NormalizedFaceNames {
  std::vector<std::string> families;
  std::vector<std::string> full_names;
  std::string postscript_name;
  std::string style;
};
NormalizedFaceNames normalized_names(const IndexedFace& face);

// Immutable once built; shared by every thread.
struct FontIndex {
  std::vector<IndexedFile> files;  // sorted by path, component by component
  std::vector<IndexedFace> faces;  // grouped by file in the order of `files`
  // Parallel to `faces` when filled (build_font_index fills it), so that
  // matching does not normalise every name on every query.
  std::vector<NormalizedFaceNames> normalized;
};
// Fills `index.normalized` from its faces.
void normalize_index_names(FontIndex& index);

// The process-wide index, built on first call with the cache enabled.
std::shared_ptr<const FontIndex> installed_font_index();

// Scans the font folders and builds an index; never fails (a failure only
// drops the folder, file, face or cache concerned). With `use_cache`, the
// cache file is read and, when the index changed, rewritten.
FontIndex build_font_index(bool use_cache);

// How a build went: for tests and the benchmark.
struct FontIndexBuildStats {
  size_t files_read = 0;      // font files opened and read for faces
  bool cache_usable = false;  // the cache file was read and accepted
  bool cache_written = false;
};
FontIndex build_font_index(bool use_cache, FontIndexBuildStats* stats);

// The comparison form of a font name: space, comma, hyphen-minus and low
// line dropped, every other character lower-cased by the full Unicode
// mapping. "Times New Roman" and "times_new-roman" give "timesnewroman".
std::string normalize_font_name(std::string_view name);

// --- the faces of one font file ---

// Reads the faces of a TrueType, OpenType or collection file without
// loading it whole (at most 64 members and 64 table records per face).
std::vector<IndexedFace> read_font_file_faces(const std::string& path);

// `length` bytes at `offset` of an open file (fewer at its end), or none when
// `length` is 0 or over 64 MiB or seeking or reading fails.
std::optional<std::vector<uint8_t>> read_file_range(int fd, uint64_t offset, uint64_t length);
inline constexpr uint64_t kMaxFileRangeRead = uint64_t{64} << 20;

// --- the cache file ---

// The cache file's content for `index`: strings cut to 65,535 bytes at a
// character boundary, lists to 255 entries, invalid UTF-8 replaced.
std::vector<uint8_t> encode_font_index_cache(const FontIndex& index);
// The index a cache file holds, or none when any check fails.
std::optional<FontIndex> parse_font_index_cache(std::span<const uint8_t> bytes);

inline constexpr uint32_t kFontIndexCacheVersion = 1;
inline constexpr uint32_t kMaxCachedFontFiles = 100'000;
inline constexpr uint32_t kMaxCachedFaces = 1'000'000;

// A reader over cache bytes: each call consumes what it reads, or gives none
// (and leaves the position unspecified) when the bytes end early or a string
// is not valid UTF-8.
class IndexCacheReader {
 public:
  explicit IndexCacheReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<uint8_t> u8();
  std::optional<uint16_t> u16();
  std::optional<uint32_t> u32();
  std::optional<uint64_t> u64();
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  friend std::optional<std::string> read_index_string(IndexCacheReader&);
  std::optional<std::span<const uint8_t>> take(size_t n);
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// A 16-bit length and that many bytes of valid UTF-8.
std::optional<std::string> read_index_string(IndexCacheReader& reader);
// An 8-bit count and that many strings.
std::optional<std::vector<std::string>> read_index_string_list(IndexCacheReader& reader);
// Writes a string cut to its first 65,535 bytes, backed off to the start of
// a character so that the cut never splits a UTF-8 sequence; invalid UTF-8
// becomes U+FFFD first.
void write_index_string(std::vector<uint8_t>& out, std::string_view text);
// Writes at most the first 255 strings.
void write_index_string_list(std::vector<uint8_t>& out, std::span<const std::string> list);

}  // namespace kx
