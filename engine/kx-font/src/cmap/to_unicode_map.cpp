/*
 * Stores and looks up the text of character codes. ToUnicodeBuilder collects entries in any order,
 * with their UTF-8 text end to end in one string, and build() sorts them, drops replaced
 * definitions and may add a direct index. The finished map holds its entries, text and index
 * through shared pointers to const data, so copies are cheap. A lookup tries the entries first and
 * then, if the map is marked as identity, gives the code's own character from a static table.
 */
#include <algorithm>
#include <array>

#include "kx/font/to_unicode.h"
#include "utf.h"

namespace kx {
namespace {

// Marks an index slot whose code has no entry.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// The UTF-8 form of every code 0-0xFFFF in 3 bytes each (shorter forms use
// the first one or two), so that one character's text needs no allocation.
constexpr std::array<char, 0x10000 * 3> make_char_table() {
  std::array<char, 0x10000 * 3> t{};
  for (uint32_t c = 0; c < 0x10000; ++c) {
    char* p = &t[c * 3];
    if (c < 0x80) {
      p[0] = static_cast<char>(c);
    } else if (c < 0x800) {
      // For U+00E9 this gives C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
      p[0] = static_cast<char>(0xC0 | (c >> 6));
      p[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      p[0] = static_cast<char>(0xE0 | (c >> 12));
      p[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      p[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return t;
}
constexpr std::array<char, 0x10000 * 3> kCharTable = make_char_table();

// A default map points at these shared empty objects, so lookups can dereference its pointers
// without a null test and it needs no storage of its own.
const std::shared_ptr<const std::vector<ToUnicodeEntry>>& no_entries() {
  static const auto empty = std::make_shared<const std::vector<ToUnicodeEntry>>();
  return empty;
}
const std::shared_ptr<const std::string>& no_text() {
  static const auto empty = std::make_shared<const std::string>();
  return empty;
}
const std::shared_ptr<const std::vector<uint32_t>>& no_index() {
  static const auto empty = std::make_shared<const std::vector<uint32_t>>();
  return empty;
}

bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

Error too_large() { return Error::font("ToUnicode map too large"); }

}  // namespace

std::optional<std::string_view> static_char_text(char32_t scalar) {
  // The table has bytes for surrogates too, but they are not characters, so they are refused here.
  // The view returned points into static storage and does not expire.
  if (scalar > 0xFFFF || is_surrogate(scalar)) return std::nullopt;
  const size_t length = scalar < 0x80 ? 1 : scalar < 0x800 ? 2 : 3;
  return std::string_view(&kCharTable[scalar * 3], length);
}

ToUnicodeMap::ToUnicodeMap() : entries_(no_entries()), text_(no_text()), index_(no_index()) {}

// Has no entries, yet gives text: with identity_ set, each code up to 0xFFFF that is not a
// surrogate maps to its own character.
const ToUnicodeMap& ToUnicodeMap::empty_shared() {
  static const ToUnicodeMap map = [] {
    ToUnicodeMap m;
    m.identity_ = true;
    return m;
  }();
  return map;
}

std::optional<std::string_view> ToUnicodeMap::text_for_code(uint32_t code) const {
  const std::vector<ToUnicodeEntry>& entries = *entries_;
  const ToUnicodeEntry* found = nullptr;
  if (!index_->empty()) {
    // The index reaches up to the largest code with an entry, so a code past its end has none.
    if (code < index_->size() && (*index_)[code] != kNoEntry) found = &entries[(*index_)[code]];
  } else {
    auto it = std::lower_bound(entries.begin(), entries.end(), code,
                               [](const ToUnicodeEntry& e, uint32_t c) { return e.code < c; });
    if (it != entries.end() && it->code == code) found = &*it;
  }
  if (found) return std::string_view(*text_).substr(found->offset, found->length);
  if (identity_) return static_char_text(code);
  return std::nullopt;
}

ToUnicodeMap::Iterator::Iterator(const ToUnicodeMap* map) : map_(map), done_(false) { advance(); }

// Merges two ascending sequences, the entries and, for an identity map, the codes up to 0xFFFF.
// With one entry for 0x41, it yields 0x40 as itself, 0x41 with the entry's text, then 0x42 as
// itself.
void ToUnicodeMap::Iterator::advance() {
  const std::vector<ToUnicodeEntry>& entries = *map_->entries_;
  const std::string& text = *map_->text_;
  for (;;) {
    // Jumps over the surrogates, which have no text. The dereference of static_char_text() below
    // depends on this and on the 0xFFFF limit.
    if (map_->identity_ && is_surrogate(next_identity_)) next_identity_ = 0xE000;
    const bool have_identity = map_->identity_ && next_identity_ <= 0xFFFF;
    const bool have_entry = pos_ < entries.size();
    if (!have_identity && !have_entry) {
      done_ = true;
      return;
    }
    if (have_entry && (!have_identity || entries[pos_].code <= next_identity_)) {
      const ToUnicodeEntry& e = entries[pos_++];
      // An identity code with an entry is the entry's.
      if (have_identity && e.code == next_identity_) ++next_identity_;
      // Summed in 64 bits so it cannot wrap. An entry that runs past the text or cuts a UTF-8
      // character in two is skipped, and so is the identity code it covered, which was already
      // stepped over.
      const uint64_t end = uint64_t{e.offset} + e.length;
      if (end > text.size() || (e.offset < text.size() && is_continuation(text[e.offset])) ||
          (end < text.size() && is_continuation(text[end]))) {
        continue;
      }
      current_ = {e.code, std::string_view(text).substr(e.offset, e.length)};
      return;
    }
    current_ = {next_identity_, *static_char_text(next_identity_)};
    ++next_identity_;
    return;
  }
}

ToUnicodeBuilder::ToUnicodeBuilder(uint64_t text_budget)
    : text_budget_(std::min<uint64_t>(text_budget, ToUnicodeMap::kMaxTextBytes)) {}

Status ToUnicodeBuilder::check_room(uint64_t more) const {
  // The first test keeps the subtraction from wrapping. With a budget of 100 and 30 more bytes
  // wanted, it fails once the text is longer than 70.
  if (more > text_budget_ || text_.size() > text_budget_ - more) return too_large();
  return ok_status();
}

// Decodes big-endian UTF-16. A single byte is taken as Latin-1, an odd last byte is ignored, and a
// surrogate without its partner becomes U+FFFD.
Status ToUnicodeBuilder::add_utf16(uint32_t code, Bytes bytes) {
  const size_t start = text_.size();
  if (bytes.size() == 1) {
    append_utf8(text_, bytes[0]);
    return add_entry(code, start);
  }
  // One character below the surrogates or above them (nearly every entry):
  // its UTF-8 form in one append.
  if (bytes.size() == 2 || bytes.size() == 3) {
    const uint32_t u = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    if (!is_surrogate(u)) {
      char utf8[3];
      text_.append(utf8, bmp_utf8(u, utf8));
      return add_entry(code, start);
    }
  }
  const size_t units = bytes.size() / 2;
  const auto unit = [&](size_t i) { return static_cast<uint32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]); };
  for (size_t i = 0; i < units; ++i) {
    const uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint32_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
        append_utf8(text_, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    append_utf8(text_, is_surrogate(u) ? 0xFFFD : u);
  }
  return add_entry(code, start);
}

Status ToUnicodeBuilder::add_utf8(uint32_t code, std::string_view text) {
  const size_t start = text_.size();
  text_.append(text);
  return add_entry(code, start);
}

// The caller has already appended the text from start onwards. If it added nothing, no entry is
// made, so an empty destination leaves an earlier definition of the code in force.
Status ToUnicodeBuilder::add_entry(uint32_t code, size_t start) {
  if (text_.size() <= start) return ok_status();
  if (entries_.size() >= ToUnicodeMap::kMaxEntries || text_.size() > text_budget_) return too_large();
  entries_.push_back({code, static_cast<uint32_t>(start), static_cast<uint32_t>(text_.size() - start), sequence_++});
  return ok_status();
}

ToUnicodeMap ToUnicodeBuilder::build() {
  // Streams mostly define codes in ascending order, each once: no sort then.
  const bool ascending = std::adjacent_find(entries_.begin(), entries_.end(), [](const Raw& a, const Raw& b) {
                           // Uses >= so that a repeated code also leads to the sort, which the
                           // removal of duplicates below needs.
                           return a.code >= b.code;
                         }) == entries_.end();
  if (!ascending) {
    std::sort(entries_.begin(), entries_.end(), [](const Raw& a, const Raw& b) {
      // Puts the latest definition of a code first, and the loop below keeps the first it meets.
      // If 0x41 is set to "a" and later to "b", "b" stays.
      return a.code != b.code ? a.code < b.code : a.sequence > b.sequence;
    });
  }
  std::vector<ToUnicodeEntry> entries;
  entries.reserve(entries_.size());
  for (const Raw& r : entries_) {
    if (!entries.empty() && entries.back().code == r.code) continue;  // an earlier definition
    entries.push_back({r.code, r.offset, r.length});
  }
  entries_.clear();
  std::vector<uint32_t> index;
  if (!entries.empty()) {
    const uint64_t largest = entries.back().code;
    // Indexes only when the codes are dense enough: the largest must be below 4,096 or 16 times
    // the entry count, whichever is more. With 300 entries the limit is 4,800. The index takes at
    // most 65,536 slots.
    if (largest < 0x10000 && largest < std::max<uint64_t>(4096, 16 * uint64_t{entries.size()})) {
      index.assign(largest + 1, kNoEntry);
      for (size_t i = 0; i < entries.size(); ++i) index[entries[i].code] = static_cast<uint32_t>(i);
    }
  }
  ToUnicodeMap map;
  map.entries_ = std::make_shared<const std::vector<ToUnicodeEntry>>(std::move(entries));
  map.text_ = std::make_shared<const std::string>(std::move(text_));
  map.index_ = index.empty() ? no_index() : std::make_shared<const std::vector<uint32_t>>(std::move(index));
  // A moved-from string has an unspecified value, and check_room() reads its size, so it is
  // emptied before the builder can be used again.
  text_.clear();
  return map;
}

}  // namespace kx
