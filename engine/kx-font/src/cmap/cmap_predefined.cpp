// The predefined CMaps: compressed records expanded on first request and
// kept in a process-wide cache. The lock is held only to look up and to
// insert, never while a record is inflated or built, so two threads may
// build the same CMap at once; the later insertion wins and both are valid.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cmap_builder.h"
#include "kx/core/text_string.h"
#include "predefined_cmap_data.h"

namespace kx {
namespace {

// Bounds the chain of parent names, so that records naming each other in a circle cannot recurse
// without end. A load starting at depth 1 may build down to depth 8; a deeper one gives null, and
// so does the whole chain above it.
constexpr int kMaxDepth = 8;
constexpr uint32_t kMaxRecordRanges = 0x200000;

// Inflates into a buffer that starts at four times the input, at least 256 bytes, and doubles when
// full: 1,000 bytes of input start with 4,000, then 8,000. Input that is corrupt or stops before
// the stream's end gives no value.
std::optional<std::vector<uint8_t>> inflate_record(std::string_view compressed) {
  // Zeroing leaves the allocator fields null, which makes zlib use its own defaults.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out(std::max<size_t>(compressed.size() * 4, 256));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    if (z.total_out == out.size()) out.resize(out.size() * 2);
    // Recomputed on each pass because the resize may have moved the buffer.
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    status = inflate(&z, Z_NO_FLUSH);
  }
  const size_t size = z.total_out;
  // Runs before the status test so that zlib's state is freed on failure too.
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  out.resize(size);
  return out;
}

// Little-endian reads over a record; every read fails once the record has
// ended before it.
class RecordReader {
 public:
  explicit RecordReader(Bytes data) : data_(data) {}

  std::optional<Bytes> take(size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, and no sum with a large n can
    // overflow. A failed read leaves pos_ where it was.
    if (data_.size() - pos_ < n) return std::nullopt;
    Bytes out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::optional<uint32_t> u8() { return le(1); }
  std::optional<uint32_t> u16() { return le(2); }
  std::optional<uint32_t> u32() { return le(4); }

 private:
  std::optional<uint32_t> le(size_t n) {
    auto b = take(n);
    if (!b) return std::nullopt;
    uint32_t v = 0;
    // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234.
    for (size_t i = n; i-- > 0;) v = (v << 8) | (*b)[i];
    return v;
  }
  Bytes data_;
  size_t pos_ = 0;
};

// A length byte and that many bytes, as text; none when the record ends first.
std::optional<std::string> read_short_string(RecordReader& reader) {
  auto length = reader.u8();
  if (!length) return std::nullopt;
  auto bytes = reader.take(*length);
  if (!bytes) return std::nullopt;
  return utf8_lossy(as_chars(*bytes));
}

struct PredefinedCache {
  std::mutex mutex;
  // std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, CMapRef, std::less<>> cmaps;
};

PredefinedCache& cache() {
  static PredefinedCache c;
  return c;
}

std::optional<std::string_view> find_record(std::string_view name) {
  auto records = predefined_cmap_records();
  // The binary search relies on the records being sorted by name in byte order. It lands on the
  // first name not less than the one asked for, hence the equality test after it.
  auto it = std::lower_bound(records.begin(), records.end(), name,
                             [](const PredefinedCMapRecord& r, std::string_view n) { return r.name < n; });
  if (it == records.end() || it->name != name) return std::nullopt;
  return it->compressed;
}

// Reads the header, loads the parent, then adds codespaces and ranges. A record that ends early
// gives null, while an entry with a bad length or reversed bounds is just skipped.
CMapRef build_from_record(Bytes record, std::string_view requested, int depth) {
  RecordReader r(record);
  auto magic = r.take(4);
  if (!magic || as_chars(*magic) != "KCM1") return nullptr;
  auto wmode = r.u8();
  auto name = read_short_string(r);
  auto parent_name = read_short_string(r);
  auto registry = read_short_string(r);
  auto ordering = read_short_string(r);
  auto codespace_count = r.u16();
  // The reads above run on after a failure, so none of their values may be used before this test.
  // An empty string is a valid field: an empty parent name means no parent.
  if (!wmode || !name || !parent_name || !registry || !ordering || !codespace_count) return nullptr;

  CMapRef parent;
  if (!parent_name->empty()) {
    parent = load_predefined_cmap(*parent_name, depth + 1);
    if (!parent) return nullptr;
  }
  CMapBuilder b(parent.get());
  b.fields.name = name->empty() ? std::string(requested) : std::move(*name);
  if (!registry->empty()) b.fields.registry = std::move(*registry);
  if (!ordering->empty()) b.fields.ordering = std::move(*ordering);
  b.fields.vertical = *wmode == 1;
  for (uint32_t i = 0; i < *codespace_count; ++i) {
    // Nine bytes per codespace: a length, four for the low bound, four for the high. With length
    // 2, bytes 1-2 and 5-6 are used and the rest ignored.
    auto bytes = r.take(9);
    if (!bytes) return nullptr;
    const size_t n = (*bytes)[0];
    if (n < 1 || n > 4) continue;
    b.add_codespace_range(bytes->subspan(1, n), bytes->subspan(5, n));
  }
  auto range_count = r.u32();
  if (!range_count || *range_count > kMaxRecordRanges) return nullptr;
  for (uint32_t i = 0; i < *range_count; ++i) {
    auto flags = r.u8();
    auto low = r.u32();
    auto high = r.u32();
    auto cid = r.u32();
    if (!flags || !low || !high || !cid) return nullptr;
    // The low three bits of the flags hold the code length and 0x10 marks a notdef range: 0x12 is
    // a notdef range of two-byte codes.
    const size_t n = *flags & 0x07;
    if (n < 1 || n > 4 || *high < *low) continue;
    b.append_raw((*flags & 0x10) != 0, n, *low, *high, *cid);
  }
  return b.build();
}

}  // namespace

// Returns null for an unknown name or a record that cannot be built. Such failures are not cached,
// so the next request tries again.
CMapRef load_predefined_cmap(std::string_view name, int depth) {
  if (name == "Identity-H") return CMap::identity(false);
  if (name == "Identity-V") return CMap::identity(true);
  PredefinedCache& c = cache();
  {
    // The lock must end with this block: building a record with a parent calls this function
    // again, and std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(c.mutex);
    if (auto it = c.cmaps.find(name); it != c.cmaps.end()) return it->second;
  }
  auto compressed = find_record(name);
  if (!compressed || depth > kMaxDepth) return nullptr;
  auto record = inflate_record(*compressed);
  if (!record) return nullptr;
  CMapRef built = build_from_record(*record, name, depth);
  if (!built) return nullptr;
  // Two threads may build the same map; both keep the first one stored.
  std::lock_guard lock(c.mutex);
  return c.cmaps.try_emplace(std::string(name), std::move(built)).first->second;
}

std::span<const std::string_view> CMap::predefined_names() {
  // Built once, on first use, and kept, so the returned span stays valid. The two Identity maps
  // handled by name above appear only if the records list them.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const PredefinedCMapRecord& r : predefined_cmap_records()) out.push_back(r.name);
    return out;
  }();
  return names;
}

}  // namespace kx
