// ToUnicode maps: a font's character codes to Unicode text, read from its
// /ToUnicode stream; and the ToUnicode CMap text the engine writes into
// documents.
//
// A `ToUnicodeMap` is immutable; its three tables are shared by reference
// count, so copies are cheap and any thread may read it. All texts live in
// one UTF-8 buffer; an identity flag stands for the 65,536 codes that map to
// themselves, without entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

// One code's text: the slice [offset, offset + length) of the map's text.
struct ToUnicodeEntry {
  uint32_t code = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

// One (code, text) pair of the iteration.
struct CodeText {
  uint32_t code = 0;
  std::string_view text;

  bool operator==(const CodeText&) const = default;
};

class ToUnicodeMap {
 public:
  // Most entries a map may hold.
  static constexpr uint32_t kMaxEntries = 0x200000;
  // Longest text buffer a map may hold.
  static constexpr uint64_t kMaxTextBytes = 0x7FFFFFFF;
  // The most UTF-16 bytes one destination contributes to a code's text: the
  // format's own limit for a destination string. Longer ones are cut there.
  static constexpr size_t kMaxDestinationBytes = 512;
  // The same bound for a destination that a bfrange repeats over up to
  // 65,536 codes: a few bytes of input must not cost gigabytes of text.
  static constexpr size_t kMaxRangeDestinationBytes = 64;

  // An empty map without the identity flag.
  ToUnicodeMap();

  // Reads a decoded ToUnicode stream. Malformed text never fails; the one
  // failure is the Font error "ToUnicode map too large": more than
  // kMaxEntries entries, or more text than kMaxTextBytes or the limits allow
  // (the text a bfrange would add is checked before it is made).
  static Result<ToUnicodeMap> parse(Bytes stream, const Limits& limits = Limits::defaults());
  static Result<ToUnicodeMap> parse(std::string_view stream, const Limits& limits = Limits::defaults()) {
    return parse(as_bytes(stream), limits);
  }

  // The process-wide map with no entries and the identity flag set.
  static const ToUnicodeMap& empty_shared();

  // The text of `code`: its entry's, else the code's own character when the
  // identity flag covers it, else none.
  std::optional<std::string_view> text_for_code(uint32_t code) const;

  bool identity() const { return identity_; }
  // The number of entries (codes covered only by the identity flag excluded).
  size_t entry_count() const { return entries_->size(); }
  // Entries sorted by code, one per code.
  const std::vector<ToUnicodeEntry>& entries() const { return *entries_; }
  const std::string& text() const { return *text_; }
  // Dense index by code (empty for sparse maps).
  const std::vector<uint32_t>& index() const { return *index_; }

  // (code, text) pairs in ascending code order: the entries merged with the
  // identity codes (0 to 0xFFFF, surrogates excepted) that have no entry.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CodeText;
    using difference_type = std::ptrdiff_t;
    using pointer = const CodeText*;
    using reference = const CodeText&;

    Iterator() = default;
    const CodeText& operator*() const { return current_; }
    const CodeText* operator->() const { return &current_; }
    Iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    bool operator==(const Iterator& other) const {
      if (done_ || other.done_) return done_ == other.done_;
      return map_ == other.map_ && pos_ == other.pos_ && next_identity_ == other.next_identity_;
    }

   private:
    friend class ToUnicodeMap;
    explicit Iterator(const ToUnicodeMap* map);
    void advance();

    const ToUnicodeMap* map_ = nullptr;
    size_t pos_ = 0;               // next entry
    uint32_t next_identity_ = 0;   // next identity code to consider
    CodeText current_;
    bool done_ = true;
  };
  struct Range {
    Iterator first;
    Iterator begin() const { return first; }
    Iterator end() const { return {}; }
  };
  Range iter() const { return Range{Iterator(this)}; }

 private:
  friend class ToUnicodeBuilder;

  std::shared_ptr<const std::vector<ToUnicodeEntry>> entries_;
  std::shared_ptr<const std::string> text_;
  std::shared_ptr<const std::vector<uint32_t>> index_;
  bool identity_ = false;
};

// Collects entries while a map is read. Later definitions of a code win.
class ToUnicodeBuilder {
 public:
  // `text_budget`: the most text bytes the map may hold (at most
  // ToUnicodeMap::kMaxTextBytes).
  explicit ToUnicodeBuilder(uint64_t text_budget = ToUnicodeMap::kMaxTextBytes);

  // `bytes` as UTF-16BE (one byte alone: a Latin-1 character) is the text of
  // `code`. An empty text records nothing.
  Status add_utf16(uint32_t code, Bytes bytes);
  // `text` (UTF-8) is the text of `code`.
  Status add_utf8(uint32_t code, std::string_view text);
  // Records the text appended since `start` as the text of `code`.
  Status add_entry(uint32_t code, size_t start);

  // Fails with the size error unless `more` bytes of text still fit.
  Status check_room(uint64_t more) const;
  void reserve_text(size_t more) { text_.reserve(text_.size() + more); }
  size_t text_length() const { return text_.size(); }
  size_t entry_count() const { return entries_.size(); }

  // The finished map (identity flag false).
  ToUnicodeMap build();

 private:
  struct Raw {
    uint32_t code;
    uint32_t offset;
    uint32_t length;
    uint32_t sequence;
  };
  std::vector<Raw> entries_;
  std::string text_;
  uint32_t sequence_ = 0;
  uint64_t text_budget_;
};

// The ToUnicode CMap text for `map` (code to text, texts in UTF-8) with codes
// of `code_width` bytes (clamped to 1..4): one bfchar line per non-empty
// entry, in sections of at most 100.
std::string write_tounicode_cmap(const std::map<uint32_t, std::string>& map, unsigned code_width);

// The UTF-8 text of one character from a constant table, without
// allocating; none above 0xFFFF and for surrogates.
std::optional<std::string_view> static_char_text(char32_t scalar);

}  // namespace kx
