// The light-weight reading of installed font files for the index: the
// header, the table directory and capped reads of name, OS/2, head and post.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/font/font_index.h"
#include "utf8.h"

namespace kx {

namespace {

// Counts read from the file are held to these limits before they size a read or a loop, so a
// damaged count costs at most 64 faces, 64 table records or 2048 name records.
constexpr uint32_t kMaxCollectionFaces = 64;
constexpr uint32_t kMaxTableRecords = 64;
constexpr uint32_t kMaxNameRecords = 2048;

// Each cap reaches past the last field used: byte 64 of OS/2, 46 of head and 16 of post. A longer
// name table is cut, and collect_names then skips the strings that lie beyond the cut.
constexpr uint64_t kOs2Cap = 96;
constexpr uint64_t kHeadCap = 54;
constexpr uint64_t kNameCap = 262'144;
constexpr uint64_t kPostCap = 32;

using ByteVec = std::vector<uint8_t>;

// Big-endian reads without a bounds check: the caller must know that at + 1, or at + 3 for be32,
// lies inside the buffer.
uint16_t be16(const ByteVec& b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }
uint32_t be32(const ByteVec& b, size_t at) { return (uint32_t(be16(b, at)) << 16) | be16(b, at + 2); }
// Packs the letters in file order, so the result equals a be32 read of the same four bytes: "head"
// gives 0x68656164.
uint32_t tag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

// Closes the descriptor on each way out of the scope. Copying is deleted because two owners would
// close the same descriptor twice.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// Folds a refused or failed read into an empty buffer, so that callers need to check the size
// only.
ByteVec read_or_empty(int fd, uint64_t offset, uint64_t length) {
  auto bytes = read_file_range(fd, offset, length);
  return bytes ? std::move(*bytes) : ByteVec{};
}

struct FaceTables {
  std::optional<ByteVec> os2, head, name, post;
  bool variable = false;
};

struct CollectedNames {
  std::vector<std::string> families;
  std::vector<std::string> full_names;
  std::string postscript_name;
  std::optional<std::string> subfamily, subfamily_fallback;
  std::optional<std::string> typographic, typographic_fallback;
};

void add_unique(std::vector<std::string>& list, std::string text) {
  for (const auto& existing : list) {
    if (existing == text) return;
  }
  list.push_back(std::move(text));
}

std::optional<std::string> decode_name_string(uint16_t platform, uint16_t encoding, std::string_view raw) {
  switch (platform) {
    case 0:
      return detail::utf16be_to_utf8(raw);
    case 3:
      if (encoding == 4) return std::nullopt;
      return detail::utf16be_to_utf8(raw);
    case 1: {
      if (encoding != 0) return std::nullopt;
      std::string out;
      for (char c : raw) append_utf8(out, char32_t(static_cast<unsigned char>(c)));
      return out;
    }
    default:
      return std::nullopt;
  }
}

CollectedNames collect_names(const ByteVec& name) {
  CollectedNames names;
  if (name.size() < 6) return names;
  uint32_t count = be16(name, 2);
  count = std::min<uint32_t>(count, kMaxNameRecords);
  // The count is also held to the whole records present, which keeps the unchecked be16 calls
  // below inside the buffer: 100 bytes leave room for (100 - 6) / 12 = 7 records.
  count = std::min<uint32_t>(count, uint32_t((name.size() - 6) / 12));
  const size_t storage = be16(name, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t rec = 6 + size_t(i) * 12;
    uint16_t platform = be16(name, rec);
    uint16_t encoding = be16(name, rec + 2);
    uint16_t language = be16(name, rec + 4);
    uint16_t name_id = be16(name, rec + 6);
    uint16_t length = be16(name, rec + 8);
    uint16_t offset = be16(name, rec + 10);
    if (name_id != 1 && name_id != 2 && name_id != 4 && name_id != 6 && name_id != 16 && name_id != 17) continue;
    const size_t start = storage + offset;
    // Both parts of start are 16-bit values, so the sum cannot wrap. A string that runs past the
    // buffer costs its own record only.
    if (start + length > name.size()) continue;
    std::string_view raw(reinterpret_cast<const char*>(name.data()) + start, length);
    auto decoded = decode_name_string(platform, encoding, raw);
    if (!decoded) continue;
    std::string text(detail::trim_unicode_space(*decoded));
    if (text.empty()) continue;
    // 0x0409 is US English. The flag steers the two style names alone; family and full names are
    // collected in every language, so a face can be found under its local names too.
    bool preferred = language == 0x0409 || ((name_id == 2 || name_id == 17) && platform == 1);
    switch (name_id) {
      case 1:
      case 16:
        add_unique(names.families, std::move(text));
        break;
      case 4:
        add_unique(names.full_names, std::move(text));
        break;
      case 6:
        if (names.postscript_name.empty()) names.postscript_name = std::move(text);
        break;
      case 2: {
        auto& slot = preferred ? names.subfamily : names.subfamily_fallback;
        if (!slot) slot = std::move(text);
        break;
      }
      case 17: {
        auto& slot = preferred ? names.typographic : names.typographic_fallback;
        if (!slot) slot = std::move(text);
        break;
      }
    }
  }
  return names;
}

// Builds the index entry of the face whose table directory starts at `offset`. Absent or short
// tables lead to defaults, but a face with neither a family nor a PostScript name gives nullopt; a
// full name alone does not save it.
std::optional<IndexedFace> read_face(int fd, const std::string& path, uint64_t offset, uint32_t face_index) {
  ByteVec header = read_or_empty(fd, offset, 12);
  uint32_t table_count = header.size() >= 6 ? be16(header, 4) : 0;
  table_count = std::min(table_count, kMaxTableRecords);
  FaceTables tables;
  if (table_count > 0) {
    ByteVec records = read_or_empty(fd, offset + 12, uint64_t(table_count) * 16);
    for (size_t at = 0; at + 16 <= records.size(); at += 16) {
      uint32_t t = be32(records, at);
      // Table offsets count from the start of the file, not from this face's header, so `offset`
      // must not be added; faces of a collection may share a table this way.
      uint64_t table_offset = be32(records, at + 8);
      uint64_t length = be32(records, at + 12);
      auto capped = [&](uint64_t cap) { return read_file_range(fd, table_offset, std::min(length, cap)); };
      if (t == tag("OS/2")) {
        tables.os2 = capped(kOs2Cap);
      } else if (t == tag("head")) {
        tables.head = capped(kHeadCap);
      } else if (t == tag("name")) {
        tables.name = capped(kNameCap);
      } else if (t == tag("post")) {
        tables.post = capped(kPostCap);
      } else if (t == tag("fvar")) {
        tables.variable = true;
      }
    }
  }

  CollectedNames names = tables.name ? collect_names(*tables.name) : CollectedNames{};
  if (names.families.empty() && names.postscript_name.empty()) return std::nullopt;

  IndexedFace face;
  face.path = path;
  face.face_index = face_index;
  face.families = std::move(names.families);
  face.full_names = std::move(names.full_names);
  face.postscript_name = std::move(names.postscript_name);
  // Language goes before name id: with a German id 17 and an English id 2, both for Windows, the
  // English id 2 becomes the style.
  for (auto* candidate : {&names.typographic, &names.subfamily, &names.typographic_fallback, &names.subfamily_fallback}) {
    if (*candidate) {
      face.style = **candidate;
      break;
    }
  }
  face.variable = tables.variable;

  static const ByteVec kEmpty;
  const ByteVec& os2 = tables.os2 ? *tables.os2 : kEmpty;
  const ByteVec& head = tables.head ? *tables.head : kEmpty;
  const ByteVec& post = tables.post ? *tables.post : kEmpty;

  face.weight = os2.size() >= 6 ? be16(os2, 4) : 400;
  const uint16_t fs_selection = os2.size() >= 64 ? be16(os2, 62) : 0;
  const uint16_t mac_style = head.size() >= 46 ? be16(head, 44) : 0;

  // Bit 1 of macStyle and bit 0 of fsSelection mean italic, bit 9 of fsSelection means oblique.
  // The style name is consulted only when none of them is set.
  const bool style_bits_italic = (mac_style & 0x2) || (fs_selection & 0x1) || (fs_selection & 0x200);
  if (style_bits_italic) {
    face.italic = true;
  } else {
    std::string style = normalize_font_name(face.style);
    face.italic = style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
  }
  face.bold = face.weight >= 600 || (mac_style & 0x1) || (fs_selection & 0x20);
  face.monospace = post.size() >= 16 && be32(post, 12) != 0;

  // PANOSE starts at byte 32 and the family class is at byte 30. The class is judged last and so
  // overrides PANOSE: serif style 11 alone gives Sans, but with class 2 the face ends as Serif.
  if (os2.size() >= 32) {
    face.serif = SerifKind::Undecided;
    // The serif style is read for family type 2, Latin text, alone, since PANOSE gives that digit
    // another meaning in other families.
    if (os2.size() >= 34 && os2[32] == 2) {
      uint8_t serif_style = os2[33];
      if (serif_style >= 2 && serif_style <= 10) face.serif = SerifKind::Serif;
      if (serif_style >= 11 && serif_style <= 15) face.serif = SerifKind::Sans;
    }
    uint8_t family_class = os2[30];
    if (family_class == 8) face.serif = SerifKind::Sans;
    if (family_class >= 1 && family_class <= 7) face.serif = SerifKind::Serif;
  }
  // The four words lie at bytes 42, 46, 50 and 54 and are checked one by one: an OS/2 table of 50
  // bytes yields the first two and zeros for the rest.
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = 42 + 4 * i;
    face.unicode_ranges[i] = os2.size() >= at + 4 ? be32(os2, at) : 0;
  }
  return face;
}

}  // namespace

// Reads without moving the descriptor's file position. A length of zero or above the limit and a
// read error give nullopt; the end of the file does not, so the result may be shorter than asked,
// even empty, and callers must check its size.
std::optional<std::vector<uint8_t>> read_file_range(int fd, uint64_t offset, uint64_t length) {
  if (length == 0 || length > kMaxFileRangeRead) return std::nullopt;
  // off_t is signed, and a larger offset would turn negative in the cast below.
  if (offset > uint64_t(INT64_MAX)) return std::nullopt;
  std::vector<uint8_t> out(static_cast<size_t>(length));
  size_t used = 0;
  while (used < out.size()) {
    ssize_t n = ::pread(fd, out.data() + used, out.size() - used, off_t(offset + used));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += size_t(n);
  }
  out.resize(used);
  return out;
}

std::vector<IndexedFace> read_font_file_faces(const std::string& path) {
  std::vector<IndexedFace> faces;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return faces;
  FileCloser closer(fd);
  ByteVec header = read_or_empty(fd, 0, 12);
  if (header.size() < 4) return faces;

  std::vector<uint64_t> offsets;
  const uint32_t magic = be32(header, 0);
  if (magic == tag("ttcf")) {
    uint32_t count = header.size() >= 12 ? be32(header, 8) : 0;
    count = std::min(count, kMaxCollectionFaces);
    if (count > 0) {
      ByteVec table = read_or_empty(fd, 12, uint64_t(count) * 4);
      for (size_t at = 0; at + 4 <= table.size(); at += 4) offsets.push_back(be32(table, at));
    }
  } else if (magic == 0x00010000 || magic == tag("OTTO") || magic == tag("true")) {
    offsets.push_back(0);
  }
  for (size_t i = 0; i < offsets.size(); ++i) {
    // The index handed on is the position in the collection, not in `faces`: when face 1 of three
    // is left out, the others keep 0 and 2, the numbers by which they are loaded later.
    if (auto face = read_face(fd, path, offsets[i], uint32_t(i))) faces.push_back(std::move(*face));
  }
  return faces;
}

}  // namespace kx
