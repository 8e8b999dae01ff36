/*
 * Maps glyph ids to names from a `post` table. Reading turns each glyph's entry into one 32-bit
 * value: a standard Macintosh index, kOwnName plus the offset of a string in the table, or
 * kNoName. Looking up a name then only decodes that value, with no walk over the strings. A table
 * that is too short or of another version gives an object with no names, not an error.
 */
#include <array>

#include "kx/font/glyph_lookup.h"

namespace kx {

namespace {

// The standard Macintosh glyph order that `post` formats 1 and 2 refer to.
constexpr std::array<std::string_view, 258> kMacGlyphNames = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar",
    "percent", "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma",
    "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less",
    "equal", "greater", "question", "at", "A", "B", "C", "D",
    "E", "F", "G", "H", "I", "J", "K", "L",
    "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash",
    "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d",
    "e", "f", "g", "h", "i", "j", "k", "l",
    "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "braceleft", "bar",
    "braceright", "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis",
    "Udieresis", "aacute", "agrave", "acircumflex", "adieresis", "atilde", "aring", "ccedilla",
    "eacute", "egrave", "ecircumflex", "edieresis", "iacute", "igrave", "icircumflex", "idieresis",
    "ntilde", "oacute", "ograve", "ocircumflex", "odieresis", "otilde", "uacute", "ugrave",
    "ucircumflex", "udieresis", "dagger", "degree", "cent", "sterling", "section", "bullet",
    "paragraph", "germandbls", "registered", "copyright", "trademark", "acute", "dieresis", "notequal",
    "AE", "Oslash", "infinity", "plusminus", "lessequal", "greaterequal", "yen", "mu",
    "partialdiff", "summation", "product", "pi", "integral", "ordfeminine", "ordmasculine", "Omega",
    "ae", "oslash", "questiondown", "exclamdown", "logicalnot", "radical", "florin", "approxequal",
    "Delta", "guillemotleft", "guillemotright", "ellipsis", "nonbreakingspace", "Agrave", "Atilde", "Otilde",
    "OE", "oe", "endash", "emdash", "quotedblleft", "quotedblright", "quoteleft", "quoteright",
    "divide", "lozenge", "ydieresis", "Ydieresis", "fraction", "currency", "guilsinglleft", "guilsinglright",
    "fi", "fl", "daggerdbl", "periodcentered", "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex",
    "Ecircumflex", "Aacute", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave",
    "Oacute", "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex", "Ugrave", "dotlessi",
    "circumflex", "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut",
    "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron",
    "brokenbar", "Eth", "eth", "Yacute", "yacute", "Thorn", "thorn", "minus",
    "multiply", "onesuperior", "twosuperior", "threesuperior", "onehalf", "onequarter", "threequarters", "franc",
    "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla", "Cacute", "cacute", "Ccaron",
    "ccaron", "dcroat",
};

// Neither this nor be16 checks bounds; read() tests the table size before each use.
uint32_t be32(Bytes b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint16_t be16(Bytes b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }

}  // namespace

std::optional<std::string_view> mac_standard_glyph_name(uint32_t index) {
  if (index >= kMacGlyphNames.size()) return std::nullopt;
  return kMacGlyphNames[index];
}

PostGlyphNames PostGlyphNames::read(Bytes post) {
  PostGlyphNames out;
  constexpr size_t kHeader = 32;
  if (post.size() < kHeader) return out;
  const uint32_t version = be32(post, 0);
  if (version == 0x00010000) {
    // Format 1 has no index array: the glyph id is itself the standard index, so a count is enough
    // and names_ stays empty. Glyph 258 and up have no name.
    out.standard_count_ = uint32_t(kMacGlyphNames.size());
    return out;
  }
  if (version != 0x00020000 || post.size() < kHeader + 2) return out;
  const uint32_t count = be16(post, kHeader);
  const size_t indices = kHeader + 2;
  // The whole index array must fit, or no glyph gets a name. With 3 glyphs the indices take bytes
  // 34 to 39 and the strings start at 40.
  if (post.size() < indices + size_t{count} * 2) return out;
  // The table's own names are Pascal strings in order, numbered from 258;
  // counted first, so that their starts take one allocation of 4 bytes each.
  const size_t strings = indices + size_t{count} * 2;
  auto each_own = [&](auto&& take) {
    // An offset has to stay below kOwnName, because it is stored as kOwnName + at and told apart
    // from a standard index by that bound.
    for (size_t at = strings; at < post.size() && at < kOwnName;) {
      const size_t length = post[at];
      // A string that runs past the table ends the walk; the names before it are kept. The
      // subtraction can't wrap, since at is below the size.
      if (post.size() - at - 1 < length) break;
      take(uint32_t(at));
      // Steps over the length byte and the text: a length of 5 at offset 40 puts the next string
      // at 46.
      at += 1 + length;
    }
  };
  size_t own_count = 0;
  each_own([&](uint32_t) { ++own_count; });
  std::vector<uint32_t> own;
  own.reserve(own_count);
  each_own([&](uint32_t at) { own.push_back(at); });
  out.table_ = post;
  out.names_.assign(count, kNoName);
  for (uint32_t g = 0; g < count; ++g) {
    const uint16_t index = be16(post, indices + size_t{g} * 2);
    if (index < kMacGlyphNames.size()) {
      out.names_[g] = index;
    } else if (size_t(index - kMacGlyphNames.size()) < own.size()) {
      const uint32_t at = own[index - kMacGlyphNames.size()];
      // A zero-length string counts as no name, so name() returns nullopt for it rather than an
      // empty view.
      if (post[at] != 0) out.names_[g] = kOwnName + at;
    }
  }
  return out;
}

std::optional<std::string_view> PostGlyphNames::name(uint32_t glyph_id) const {
  if (glyph_id < standard_count_) return kMacGlyphNames[glyph_id];
  // The kNoName test has to come before the value is decoded, or the marker would be taken for an
  // index or an offset.
  if (glyph_id >= names_.size() || names_[glyph_id] == kNoName) return std::nullopt;
  const uint32_t name = names_[glyph_id];
  if (name < kOwnName) return kMacGlyphNames[name];
  const size_t at = name - kOwnName;
  // The view points into table_ just past the length byte. It is not null-terminated and lives no
  // longer than those bytes.
  return std::string_view(reinterpret_cast<const char*>(table_.data() + at + 1), table_[at]);
}

}  // namespace kx
