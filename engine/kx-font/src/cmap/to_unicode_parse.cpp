// Reading a ToUnicode stream: only the bfchar/cidchar and bfrange/cidrange
// sections matter; every other token is skipped and malformed pairs and
// ranges are dropped.
#include <algorithm>
#include <span>

#include "kx/font/cmap.h"
#include "kx/font/glyph_names.h"
#include "kx/font/ps_lexer.h"
#include "kx/font/to_unicode.h"
#include "utf.h"

namespace kx {
namespace {

using Words = std::span<const std::string_view>;
// Either word closes a section, whichever keyword opened it.
constexpr std::string_view kCharEnds[] = {"endbfchar", "endcidchar"};
constexpr std::string_view kRangeEnds[] = {"endbfrange", "endcidrange"};

bool ends(const PsToken& t, Words words) {
  // Input that stops inside a section ends the loop as an end keyword would.
  if (t.kind == PsToken::End) return true;
  if (t.kind != PsToken::Keyword) return false;
  return std::find(words.begin(), words.end(), t.text) != words.end();
}

// Returned in 64 bits so that a range can add its offset without wrapping: 0xFFFFFFFF + 1 stays
// too large to be a character instead of becoming 0.
uint64_t clamped_number(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFF;
  return static_cast<uint64_t>(value);
}

// Most UTF-8 bytes that `n` bytes of UTF-16 (one byte: Latin-1) can give.
uint64_t utf8_bound(size_t n) { return n == 1 ? 2 : uint64_t{n / 2} * 3; }

// Adds one to the bytes as a big-endian number; a carry out of the first
// byte is lost.
void increment(std::vector<uint8_t>& bytes) {
  // Stops at the first byte that does not wrap to 0: 00 FF becomes 01 00, and FF FF becomes 00 00.
  for (size_t i = bytes.size(); i-- > 0;) {
    if (++bytes[i] != 0) return;
  }
}

// run() goes through the stream once and fills the builder. Identity_seen() and builder() are
// meant to be read after that.
class ToUnicodeParser {
 public:
  ToUnicodeParser(Bytes stream, uint64_t budget) : lexer_(stream), builder_(budget) {}

  Status run() {
    for (PsToken t = lexer_.next_token(); t.kind != PsToken::End; t = lexer_.next_token()) {
      if (t.kind != PsToken::Keyword) continue;
      if (t.text == "beginbfchar" || t.text == "begincidchar") {
        KX_TRY(char_section(t.text == "begincidchar"));
      } else if (t.text == "beginbfrange" || t.text == "begincidrange") {
        KX_TRY(range_section());
      }
    }
    return ok_status();
  }

  bool identity_seen() const { return identity_seen_; }
  ToUnicodeBuilder& builder() { return builder_; }

 private:
  PsToken next() { return lexer_.next_token(); }

  // Reads pairs of a hex code and a destination. A number is taken as a character value and a name
  // as a glyph name in both kinds of section, but a hex destination is used only in a bfchar
  // section.
  Status char_section(bool cid_section) {
    for (PsToken src = next(); !ends(src, kCharEnds); src = next()) {
      if (src.kind != PsToken::HexString) continue;
      const uint32_t code = parse_hex_code(src.text);
      const PsToken dest = next();
      if (ends(dest, kCharEnds)) break;
      switch (dest.kind) {
        case PsToken::Number:
          KX_TRY(add_scalar(code, clamped_number(dest.number)));
          break;
        case PsToken::Name:
          KX_TRY(add_glyph_name(code, dest.text));
          break;
        case PsToken::HexString:
          if (!cid_section) KX_TRY(add_hex(code, dest.text));
          break;
        default:
          break;
      }
    }
    return ok_status();
  }

  Status range_section() {
    for (PsToken low = next(); !ends(low, kRangeEnds); low = next()) {
      if (low.kind != PsToken::HexString) continue;
      const PsToken high = next();
      if (ends(high, kRangeEnds)) break;
      if (high.kind != PsToken::HexString) continue;
      const uint32_t first = parse_hex_code(low.text);
      const uint32_t last = parse_hex_code(high.text);
      if (last < first) continue;  // the destination is read as the next low
      // One less than the number of codes, so at most 65,536 are added. As it is no more than last
      // - first, first + i cannot overflow.
      const uint32_t count = std::min<uint32_t>(last - first, 0xFFFF);
      const PsToken dest = next();
      if (dest.kind == PsToken::HexString) {
        KX_TRY(hex_range(first, last, count, dest.text));
      } else if (dest.kind == PsToken::ArrayOpen) {
        KX_TRY(array_range(first, count));
      } else if (dest.kind == PsToken::Number) {
        // No character takes more than 4 bytes of UTF-8, so 256 codes need at most 1,024. Testing
        // this first makes an oversized range fail before any of it is added.
        KX_TRY(builder_.check_room(uint64_t{count + 1} * 4));
        const uint64_t value = clamped_number(dest.number);
        for (uint32_t i = 0; i <= count; ++i) KX_TRY(add_scalar(first + i, value + i));
      } else if (ends(dest, kRangeEnds)) {
        break;
      }
    }
    return ok_status();
  }

  // Gives the first code the destination as it stands and adds one to the bytes for each code
  // after it: <20> <22> <0041> maps 0x20, 0x21 and 0x22 to A, B and C.
  Status hex_range(uint32_t first, uint32_t last, uint32_t count, std::string_view hex) {
    hex_to_bytes_into(hex, bytes_);
    if (bytes_.empty()) return ok_status();
    // The full two-byte identity range is kept as a flag instead of 65,536 entries. Other entries
    // in the stream still take precedence over it at lookup.
    if (first == 0 && last == 0xFFFF && bytes_.size() == 2 && bytes_[0] == 0 && bytes_[1] == 0) {
      identity_seen_ = true;
      return ok_status();
    }
    // A long destination repeated over up to 65,536 codes is cut short, and
    // the most text the range can add is checked before any is made.
    bytes_.resize(std::min(bytes_.size(), ToUnicodeMap::kMaxRangeDestinationBytes));
    const uint64_t most = uint64_t{count + 1} * utf8_bound(bytes_.size());
    KX_TRY(builder_.check_room(most));
    builder_.reserve_text(static_cast<size_t>(most));
    for (uint32_t i = 0; i <= count; ++i) {
      KX_TRY(builder_.add_utf16(first + i, bytes_));
      increment(bytes_);
    }
    return ok_status();
  }

  Status array_range(uint32_t first, uint32_t count) {
    uint64_t i = 0;
    // The position advances for each token, even one of a kind that is not used, so later elements
    // keep their codes. With first 0x10, [<0041> 5 <0043>] sets 0x10 and 0x12 and leaves 0x11
    // alone.
    for (PsToken t = next(); t.kind != PsToken::End && t.kind != PsToken::ArrayClose; t = next(), ++i) {
      // Elements beyond the range are still read, up to the closing bracket, so that they are not
      // taken for the next range.
      if (i > count) continue;
      const uint32_t code = first + static_cast<uint32_t>(i);
      if (t.kind == PsToken::Name) {
        KX_TRY(add_glyph_name(code, t.text));
      } else if (t.kind == PsToken::HexString) {
        KX_TRY(add_hex(code, t.text));
      }
    }
    return ok_status();
  }

  Status add_scalar(uint32_t code, uint64_t value) {
    // Surrogates and values above 0x10FFFF are dropped without an error, so the rest of a numeric
    // range goes on.
    if (!is_unicode_scalar(value)) return ok_status();
    char_text_.clear();
    append_utf8(char_text_, static_cast<char32_t>(value));
    return builder_.add_utf8(code, char_text_);
  }

  Status add_glyph_name(uint32_t code, std::string_view name) {
    auto text = unicode_for_glyph_name(name);
    // A glyph name without a known text leaves the code undefined and parsing continues.
    if (!text) return ok_status();
    return builder_.add_utf8(code, *text);
  }

  Status add_hex(uint32_t code, std::string_view hex) {
    // Four digits below or above the surrogates (nearly every destination):
    // the character without the byte vector.
    if (hex.size() == 4) {
      const uint32_t u = parse_hex_code(hex);
      // Four characters need not be four digits. If some are not, the text goes the longer way,
      // where two digits make a single Latin-1 byte.
      if (hex_digit_count(hex) == 4 && !is_surrogate(u)) {
        KX_TRY(builder_.check_room(utf8_bound(2)));
        char utf8[3];
        return builder_.add_utf8(code, std::string_view(utf8, bmp_utf8(u, utf8)));
      }
    }
    hex_to_bytes_into(hex, bytes_);
    // Cuts a long destination to the limit; the min() keeps a short one from being padded with
    // zeros.
    bytes_.resize(std::min(bytes_.size(), ToUnicodeMap::kMaxDestinationBytes));
    KX_TRY(builder_.check_room(utf8_bound(bytes_.size())));
    return builder_.add_utf16(code, bytes_);
  }

  PsLexer lexer_;
  ToUnicodeBuilder builder_;
  bool identity_seen_ = false;
  std::vector<uint8_t> bytes_;
  std::string char_text_;
};

}  // namespace

Result<ToUnicodeMap> ToUnicodeMap::parse(Bytes stream, const Limits& limits) {
  // The tightest of the three limits applies to the text of the whole map.
  const uint64_t budget = std::min({kMaxTextBytes, limits.byte_limit, limits.alloc_limit});
  ToUnicodeParser parser(stream, budget);
  KX_TRY(parser.run());
  // A stream with nothing but the identity range needs no storage of its own and shares the static
  // map's.
  if (parser.identity_seen() && parser.builder().entry_count() == 0) return empty_shared();
  ToUnicodeMap map = parser.builder().build();
  // With both entries and the identity range, the entries win and the other codes fall back to
  // themselves.
  map.identity_ = parser.identity_seen();
  return map;
}

}  // namespace kx
