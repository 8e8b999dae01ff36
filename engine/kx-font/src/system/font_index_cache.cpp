// The cache file of the installed-font index ("fontindex.bin"): little-endian
// counts, 16-bit-length UTF-8 strings, 8-bit-count string lists.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/text_string.h"
#include "kx/font/font_index.h"
#include "utf8.h"

namespace kx {

namespace {

// Converts a FontIndex to and from a flat byte stream: magic, version, the counted file records,
// then the counted face records. Nothing in the stream names its fields, so
// encode_font_index_cache and parse_font_index_cache must handle them in the same order and
// widths. The parser pulls everything through IndexCacheReader, whose reads give nullopt when the
// bytes run out, and a failed read discards the whole index. build_font_index then reads every
// font file again.
constexpr char kMagic[4] = {'K', 'X', 'F', 'I'};
// The largest length the 16-bit prefix can hold; the list limit below does the same for the 8-bit
// count.
constexpr size_t kMaxStringBytes = 65'535;
constexpr size_t kMaxListEntries = 255;
constexpr size_t kInitialCapacity = 64 * 1024;

// These bit positions are stored in the file, so moving one changes the meaning of caches already
// written under the same version.
enum FaceFlag : uint8_t {
  kItalic = 1 << 0,
  kBold = 1 << 1,
  kMonospace = 1 << 2,
  kSerifKnown = 1 << 3,
  kSerif = 1 << 4,
  kVariable = 1 << 5,
};

// Writes the lowest byte first and drops what lies above the given width: 0x1234 in 2 bytes
// becomes 34 12.
void put_le(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

// The position moves only on success, and the result is a view into the reader's bytes, not a
// copy.
std::optional<std::span<const uint8_t>> IndexCacheReader::take(size_t n) {
  if (remaining() < n) return std::nullopt;
  auto span = bytes_.subspan(pos_, n);
  pos_ += n;
  return span;
}

std::optional<uint8_t> IndexCacheReader::u8() {
  auto b = take(1);
  if (!b) return std::nullopt;
  return (*b)[0];
}

std::optional<uint16_t> IndexCacheReader::u16() {
  auto b = take(2);
  if (!b) return std::nullopt;
  return uint16_t((*b)[0] | ((*b)[1] << 8));
}

std::optional<uint32_t> IndexCacheReader::u32() {
  auto b = take(4);
  if (!b) return std::nullopt;
  uint32_t v = 0;
  // Goes from the last byte down, since the highest one is stored last: 01 02 00 00 gives 0x0201,
  // or 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | (*b)[size_t(i)];
  return v;
}

std::optional<uint64_t> IndexCacheReader::u64() {
  auto b = take(8);
  if (!b) return std::nullopt;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | (*b)[size_t(i)];
  return v;
}

std::optional<std::string> read_index_string(IndexCacheReader& reader) {
  auto length = reader.u16();
  if (!length) return std::nullopt;
  auto bytes = reader.take(*length);
  if (!bytes) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Invalid text fails the read rather than being repaired, which is why the writer repairs it
  // beforehand.
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::vector<std::string>> read_index_string_list(IndexCacheReader& reader) {
  auto count = reader.u8();
  if (!count) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(*count);
  // A count of 255 still ends the loop: i reaches 255 and stops before it could wrap to 0.
  for (uint8_t i = 0; i < *count; ++i) {
    auto text = read_index_string(reader);
    if (!text) return std::nullopt;
    list.push_back(std::move(*text));
  }
  return list;
}

void write_index_string(std::vector<uint8_t>& out, std::string_view text) {
  // Declared outside the if because text becomes a view of it and is used until the end.
  std::string valid;
  if (!is_valid_utf8(text)) {
    valid = utf8_lossy(text);
    text = valid;
  }
  // A cut inside a character would make the next run reject the whole
  // cache as invalid UTF-8 and rebuild it on every start.
  const size_t length = detail::utf8_prefix_length(text, kMaxStringBytes);
  put_le(out, length, 2);
  out.insert(out.end(), text.begin(), text.begin() + ptrdiff_t(length));
}

void write_index_string_list(std::vector<uint8_t>& out, std::span<const std::string> list) {
  // Entries past 255 are dropped. Without the cap, 256 would be stored as 0 while its strings
  // still followed, and the reader would take them for the next fields.
  const size_t count = std::min(list.size(), kMaxListEntries);
  out.push_back(uint8_t(count));
  for (size_t i = 0; i < count; ++i) write_index_string(out, list[i]);
}

std::vector<uint8_t> encode_font_index_cache(const FontIndex& index) {
  std::vector<uint8_t> out;
  out.reserve(kInitialCapacity);
  out.insert(out.end(), kMagic, kMagic + 4);
  put_le(out, kFontIndexCacheVersion, 4);
  put_le(out, index.files.size(), 4);
  for (const auto& file : index.files) {
    write_index_string(out, file.path);
    put_le(out, file.size, 8);
    put_le(out, file.modified, 8);
  }
  put_le(out, index.faces.size(), 4);
  for (const auto& face : index.faces) {
    write_index_string(out, face.path);
    put_le(out, face.face_index, 4);
    write_index_string_list(out, face.families);
    write_index_string(out, face.style);
    write_index_string_list(out, face.full_names);
    write_index_string(out, face.postscript_name);
    put_le(out, face.weight, 2);
    uint8_t flags = 0;
    if (face.italic) flags |= kItalic;
    if (face.bold) flags |= kBold;
    if (face.monospace) flags |= kMonospace;
    // Three states need two bits: Undecided sets neither, Sans only kSerifKnown, Serif both.
    if (face.serif != SerifKind::Undecided) flags |= kSerifKnown;
    if (face.serif == SerifKind::Serif) flags |= kSerif;
    if (face.variable) flags |= kVariable;
    out.push_back(flags);
    for (uint32_t range : face.unicode_ranges) put_le(out, range, 4);
  }
  return out;
}

// All or nothing: a caller never gets a partly filled index. Bytes left after the last face are
// ignored.
std::optional<FontIndex> parse_font_index_cache(std::span<const uint8_t> bytes) {
  // Eight bytes are the magic plus the version, the least worth looking at.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  IndexCacheReader reader(bytes.subspan(4));
  auto version = reader.u32();
  if (!version || *version != kFontIndexCacheVersion) return std::nullopt;
  auto file_count = reader.u32();
  if (!file_count || *file_count > kMaxCachedFontFiles) return std::nullopt;
  FontIndex index;
  // Reserve no more than the bytes could hold: a lying count costs nothing.
  index.files.reserve(std::min<size_t>(*file_count, reader.remaining() / 18));
  // Even a file with an empty path takes 18 bytes, 2 for the length and 8 each for size and time,
  // hence the divisor above. With 180 bytes left, a count of 50,000 reserves room for 10.
  for (uint32_t i = 0; i < *file_count; ++i) {
    IndexedFile file;
    auto path = read_index_string(reader);
    auto size = reader.u64();
    auto modified = reader.u64();
    if (!path || !size || !modified) return std::nullopt;
    file.path = std::move(*path);
    file.size = *size;
    file.modified = *modified;
    index.files.push_back(std::move(file));
  }
  auto face_count = reader.u32();
  if (!face_count || *face_count > kMaxCachedFaces) return std::nullopt;
  index.faces.reserve(std::min<size_t>(*face_count, reader.remaining() / 30));
  for (uint32_t i = 0; i < *face_count; ++i) {
    IndexedFace face;
    auto path = read_index_string(reader);
    if (!path) return std::nullopt;
    face.path = std::move(*path);
    auto face_index = reader.u32();
    auto families = read_index_string_list(reader);
    if (!face_index || !families) return std::nullopt;
    face.face_index = *face_index;
    face.families = std::move(*families);
    auto style = read_index_string(reader);
    // Each read runs only if the one before it succeeded, so testing postscript alone covers all
    // three and makes the dereferences below valid.
    auto full_names = style ? read_index_string_list(reader) : std::nullopt;
    auto postscript = full_names ? read_index_string(reader) : std::nullopt;
    if (!postscript) return std::nullopt;
    face.style = std::move(*style);
    face.full_names = std::move(*full_names);
    face.postscript_name = std::move(*postscript);
    auto weight = reader.u16();
    auto flags = reader.u8();
    if (!weight || !flags) return std::nullopt;
    face.weight = *weight;
    face.italic = *flags & kItalic;
    face.bold = *flags & kBold;
    face.monospace = *flags & kMonospace;
    face.variable = *flags & kVariable;
    // kSerif counts only together with kSerifKnown; alone it still yields Undecided.
    face.serif = !(*flags & kSerifKnown) ? SerifKind::Undecided
                 : (*flags & kSerif)     ? SerifKind::Serif
                                         : SerifKind::Sans;
    // No count is stored for the ranges. The array's size sets how many are read, so changing it
    // changes the file layout.
    for (auto& range : face.unicode_ranges) {
      auto value = reader.u32();
      if (!value) return std::nullopt;
      range = *value;
    }
    index.faces.push_back(std::move(face));
  }
  return index;
}

}  // namespace kx
