// The questions asked of a finished DocFont: code bytes, glyphs, widths,
// text, and how a character is written in the font's existing encoding.
// Every answer of `encode` reads back, through the same CMap, to the glyph
// it reports.
#include "kx/font/doc_font.h"

#include <algorithm>

#include "kx/core/text_string.h"
#include "kx/font/cid_to_unicode.h"
#include "kx/font/glyph_names.h"

namespace kx {
namespace {

bool is_scalar(uint32_t u) { return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF); }

std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// The one scalar a UTF-8 text consists of, or none (empty, several
// characters, or malformed).
std::optional<char32_t> single_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t length;
  char32_t c;
  if (p[0] < 0x80) {
    length = 1;
    c = p[0];
  } else if ((p[0] & 0xE0) == 0xC0) {
    length = 2;
    c = p[0] & 0x1F;
  } else if ((p[0] & 0xF0) == 0xE0) {
    length = 3;
    c = p[0] & 0x0F;
  } else if ((p[0] & 0xF8) == 0xF0) {
    length = 4;
    c = p[0] & 0x07;
  } else {
    return std::nullopt;
  }
  // The lead byte fixes the length, so a second character or a cut-off sequence is refused here,
  // before continuation bytes are read. E2 82 AC passes: 0x2, then 0x82, then 0x20AC.
  if (text.size() != length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (p[i] & 0x3F);
  }
  if (!is_scalar(c)) return std::nullopt;
  return c;
}

// "Identity", or no ordering at all: CIDs are the program's own.
bool identity_ordering(const std::optional<std::string>& ordering) {
  return !ordering || ordering->empty() || *ordering == "Identity";
}

// Folds "no glyph" and glyph 0 into one value, so callers test for 0 alone.
uint32_t nonzero_glyph(std::optional<uint16_t> glyph) { return glyph.value_or(0); }

// Pairs of a ToUnicode map that the reverse search may walk: more than this
// costs too much for one character.
constexpr uint64_t kMaxReverseSearchPairs = 1048575;
// Codes the identity form stands for: 0 to 0xFFFF without the surrogates.
constexpr uint64_t kIdentityPairs = 63488;

// Sizes the map before `encode` walks it. An identity map's explicit entry inside 0 to 0xFFFF
// replaces a pair already counted, so only entries outside that range or on surrogates add to the
// count.
uint64_t to_unicode_pair_count(const ToUnicodeMap& map) {
  if (!map.identity()) return map.entry_count();
  uint64_t count = kIdentityPairs;
  for (const ToUnicodeEntry& e : map.entries()) {
    if (e.code > 0xFFFF || (e.code >= 0xD800 && e.code <= 0xDFFF)) ++count;
  }
  return count;
}

}  // namespace

// Writes a numeric code as bytes, trying the font's code lengths in their given order and keeping
// the first that the CMap reads back as the same code.
std::optional<CodeBytes> DocFont::code_bytes(uint32_t code) const {
  const DocFontType0* t0 = type0();
  if (!t0) {
    if (code < 256) return CodeBytes::single(static_cast<uint8_t>(code));
    return std::nullopt;
  }
  for (uint8_t length : code_lengths()) {
    if (length == 0 || length > 4) continue;
    // The test for length < 4 comes first because shifting a 32-bit one by 32 bits is undefined.
    if (length < 4 && code >= (uint32_t{1} << (8 * length))) continue;
    CodeBytes out;
    out.length = length;
    // High byte first: code 0x8140 at length 2 becomes 81 40.
    for (uint8_t i = 0; i < length; ++i) out.data[i] = static_cast<uint8_t>(code >> (8 * (length - 1 - i)));
    // The number may fit a length the CMap does not use for it; bytes that read back with another
    // length or code would change the text, so the next length is tried.
    const CodeRead read = t0->encoding->next_code(out.bytes());
    if (read.bytes == length && read.code == code) return out;
  }
  return std::nullopt;
}

// Outside Type 0 fonts one byte serves as both code and CID. Empty input reports zero bytes read.
CodeRead DocFont::decode_code(Bytes bytes) const {
  if (const DocFontType0* t0 = type0()) return t0->encoding->next_code(bytes);
  if (bytes.empty()) return {0, 0, 0};
  return {bytes[0], bytes[0], 1};
}

// Simple and Type 3 fonts wrap the code modulo 256, so 0x141 reads slot 0x41, whereas
// `code_advance` gives 0 for such a code. The dereference of type0() relies on a font being one of
// three kinds.
uint32_t DocFont::glyph_for(uint32_t code, uint32_t cid) const {
  if (const DocFontSimple* s = simple()) return s->glyphs[code % 256];
  if (type3()) return code % 256;
  const DocFontType0& t0 = *type0();
  if (!program_) return 0;
  // A substitute program does not share the document's CIDs, so the glyph is sought through a
  // character: from ToUnicode, then the ordering, then the code itself under a Unicode CMap. Only
  // an identity ordering falls back to the CID.
  if (t0.not_embedded) {
    if (to_unicode_) {
      if (std::optional<std::string_view> text = to_unicode_->text_for_code(code)) {
        // A single character settles the answer, even if the program lacks it and 0 results. Text
        // of several characters, such as "fi", goes on to the CID routes.
        if (std::optional<char32_t> u = single_char(*text)) return nonzero_glyph(program_->glyph_for_char(*u));
      }
    }
    std::optional<char32_t> u = t0.ordering ? cid_to_unicode(*t0.ordering, cid) : std::nullopt;
    if (!u) {
      if (is_scalar(code) && t0.unicode_cmap) {
        u = static_cast<char32_t>(code);
      } else if (identity_ordering(t0.ordering)) {
        return nonzero_glyph(program_->glyph_for_cid(cid));
      } else {
        return 0;
      }
    }
    return nonzero_glyph(program_->glyph_for_char(*u));
  }
  if (!t0.cid_to_gid) return nonzero_glyph(program_->glyph_for_cid(cid));
  // CIDs past the end of the table map to glyph 0.
  return cid < t0.cid_to_gid->size() ? (*t0.cid_to_gid)[cid] : 0;
}

float DocFont::code_advance(uint32_t code) const {
  if (const DocFontSimple* s = simple()) return code <= 255 ? s->widths[code] : 0.0f;
  if (const DocFontType3* t3 = type3()) return code <= 255 ? t3->widths[code] : 0.0f;
  const DocFontType0& t0 = *type0();
  // Only the number is known here, not how many bytes it was read from, so the length is inferred
  // as the first one that can hold it. With lengths 1 and 2 in that order, 0x41 gives 1 and 0x8140
  // gives 2.
  size_t length = 2;
  for (uint8_t l : code_lengths()) {
    if (l >= 4 || uint64_t{code} < (uint64_t{1} << (8 * l))) {
      length = l;
      break;
    }
  }
  const uint32_t cid = t0.encoding->cid_for_code(code, length);
  // Ranges may overlap and repeat first CIDs: the later a range is in the
  // sorted list, the higher its precedence, within a bounded look-back.
  const auto& ranges = t0.widths;
  // n counts the ranges that start at or before the CID, which requires the list to be sorted by
  // first.
  const size_t n = static_cast<size_t>(
      std::upper_bound(ranges.begin(), ranges.end(), cid,
                       [](uint32_t value, const CidWidthRange& r) { return value < r.first; }) -
      ranges.begin());
  constexpr size_t kMaxLookBack = 64;
  // Walks back from the last candidate. For ranges 1-100 and 10-20 and CID 50, the second ends too
  // early and the first matches. A match more than 64 ranges back is not found and gets the
  // default width.
  for (size_t k = 0; k < std::min(n, kMaxLookBack); ++k) {
    const CidWidthRange& r = ranges[n - 1 - k];
    if (r.last >= cid) return r.width;
  }
  return t0.default_width;
}

// Inverts the CMap by searching its ranges, shorter codes first, and returns one code even when
// several lead to the CID.
std::optional<uint32_t> cmap_code_for_cid(const CMap& cmap, uint32_t cid) {
  if (cmap.is_identity()) {
    if (cid < 0x10000) return cid;
    return std::nullopt;
  }
  for (size_t length = 1; length <= 4; ++length) {
    for (const CidRange& r : cmap.cid_table(length)) {
      // Computed in 64 bits so that adding the span to the first CID cannot wrap. A reversed range
      // counts as a single code.
      const uint64_t span = r.high >= r.low ? uint64_t{r.high} - r.low : 0;
      if (cid < r.cid || uint64_t{cid} > uint64_t{r.cid} + span) continue;
      // For a range 0x20-0x7E starting at CID 1, CID 34 gives 0x20 + 33 = 0x41.
      const uint32_t candidate = r.low + (cid - r.cid);
      // Another range may map the same code elsewhere, so the candidate counts only if the forward
      // lookup agrees.
      if (cmap.cid_for_code(candidate, length) == cid) return candidate;
    }
  }
  return std::nullopt;
}

// Works backwards from glyph to CIDs to codes. One glyph may have several codes, and the result is
// empty when nothing leads to it; alternates of a simple font are not searched.
std::vector<CodeBytes> DocFont::codes_for_glyph(uint32_t glyph_id) const {
  std::vector<CodeBytes> out;
  if (const DocFontSimple* s = simple()) {
    for (uint32_t c = 0; c < 256; ++c) {
      if (s->glyphs[c] == glyph_id) out.push_back(CodeBytes::single(static_cast<uint8_t>(c)));
    }
    return out;
  }
  if (type3()) {
    if (glyph_id <= 255) out.push_back(CodeBytes::single(static_cast<uint8_t>(glyph_id)));
    return out;
  }
  const DocFontType0& t0 = *type0();
  if (!program_ || t0.not_embedded) return out;
  std::vector<uint32_t> cids;
  if (!t0.cid_to_gid) {
    // In a program that is not CID-keyed, the glyph id itself serves as the CID.
    if (!t0.cid_keyed_program) {
      cids.push_back(glyph_id);
    } else if (std::optional<uint32_t> cid = program_->cid_for_glyph(glyph_id)) {
      cids.push_back(*cid);
    }
  } else {
    for (size_t cid = 0; cid < t0.cid_to_gid->size(); ++cid) {
      if ((*t0.cid_to_gid)[cid] == glyph_id) cids.push_back(static_cast<uint32_t>(cid));
    }
  }
  for (uint32_t cid : cids) {
    if (t0.encoding->is_identity() && cid > 0xFFFF) continue;
    const std::optional<uint32_t> code = cmap_code_for_cid(*t0.encoding, cid);
    if (!code) continue;
    if (std::optional<CodeBytes> bytes = code_bytes(*code)) out.push_back(*bytes);
  }
  return out;
}

// Tries ToUnicode first, then the route for the font's kind. Type 0 candidates are decoded again
// before they are returned, which is what keeps the reported glyph true to the bytes.
std::optional<EncodedChar> DocFont::encode(char32_t u) const {
  if (!is_scalar(u)) return std::nullopt;

  if (to_unicode_) {
    const uint64_t pairs = to_unicode_pair_count(*to_unicode_);
    if (pairs > 0 && pairs <= kMaxReverseSearchPairs) {
      const std::string wanted = utf8_of(u);
      for (const CodeText& pair : to_unicode_->iter()) {
        // The whole text must match, so a code standing for "fi" is not used to write f.
        if (pair.text != wanted) continue;
        const std::optional<CodeBytes> bytes = code_bytes(pair.code);
        if (!bytes) continue;
        const CodeRead read = decode_code(bytes->bytes());
        const uint32_t glyph = glyph_for(read.code, read.cid);
        // With a program, a pair that draws glyph 0 is passed over and the search goes on. Without
        // one there is no glyph to check, so the pair is accepted.
        if (!type3() && (!program_ || glyph != 0)) return EncodedChar{*bytes, glyph};
      }
    }
  }

  if (const DocFontType0* t0 = type0()) {
    if (!program_) return std::nullopt;
    const uint32_t g = nonzero_glyph(program_->glyph_for_char(u));
    if (g == 0) return std::nullopt;
    std::optional<uint32_t> code;
    if (t0->not_embedded) {
      if (!t0->unicode_cmap) {
        std::optional<uint32_t> cid;
        const auto& map = unicode_cid_map();
        if (auto it = map.find(u); it != map.end()) {
          cid = it->second;
        } else if (identity_ordering(t0->ordering)) {
          cid = program_->cid_for_glyph(g);
        }
        if (!cid) return std::nullopt;
        code = cmap_code_for_cid(*t0->encoding, *cid);
      } else if (u <= 0xFFFF) {
        code = u;
      }
      if (!code) return std::nullopt;
      const std::optional<CodeBytes> bytes = code_bytes(*code);
      if (!bytes) return std::nullopt;
      const CodeRead read = decode_code(bytes->bytes());
      // The glyph reported is the one the bytes lead to, which may differ from g because
      // `glyph_for` can take another route, such as ToUnicode.
      const uint32_t glyph = glyph_for(read.code, read.cid);
      if (glyph == 0) return std::nullopt;
      return EncodedChar{*bytes, glyph};
    }
    std::optional<uint32_t> cid;
    if (!t0->cid_to_gid) {
      cid = t0->cid_keyed_program ? program_->cid_for_glyph(g) : std::optional<uint32_t>(g);
    } else {
      const auto& table = *t0->cid_to_gid;
      // Takes the first CID that maps to the glyph; if that CID has no code, later ones are not
      // tried.
      if (auto it = std::find(table.begin(), table.end(), g); it != table.end()) {
        cid = static_cast<uint32_t>(it - table.begin());
      }
    }
    if (!cid) return std::nullopt;
    code = cmap_code_for_cid(*t0->encoding, *cid);
    if (!code) return std::nullopt;
    const std::optional<CodeBytes> bytes = code_bytes(*code);
    if (!bytes) return std::nullopt;
    const CodeRead read = decode_code(bytes->bytes());
    // An embedded font must read back to exactly the glyph found for the character, or the answer
    // would draw something else.
    if (glyph_for(read.code, read.cid) != g) return std::nullopt;
    return EncodedChar{*bytes, g};
  }

  if (const DocFontSimple* s = simple()) {
    for (uint32_t c = 0; c < 256; ++c) {
      const std::optional<std::string_view> name = s->encoding.get(static_cast<uint8_t>(c));
      // A name without a single character yields an empty optional, which differs from u and is
      // skipped too.
      if (!name || char_for_glyph_name(*name) != u) continue;
      if (!program_ || s->glyphs[c] != 0) return EncodedChar{CodeBytes::single(static_cast<uint8_t>(c)), s->glyphs[c]};
    }
    if (!program_) return std::nullopt;
    const uint32_t g = nonzero_glyph(program_->glyph_for_char(u));
    if (g == 0) return std::nullopt;
    // Second pass by glyph, for codes whose names tell no character, such as g37, but whose glyph
    // is the one the program has for u.
    for (uint32_t c = 0; c < 256; ++c) {
      if (s->glyphs[c] == g) return EncodedChar{CodeBytes::single(static_cast<uint8_t>(c)), g};
    }
  }
  return std::nullopt;
}

// ToUnicode wins unless its text is empty. After that a simple font relies on its glyph names, and
// a Type 0 font on its ordering, then on the code itself under a Unicode CMap. Type 3 fonts have
// no further source.
std::optional<std::string> DocFont::unicode_for_code(uint32_t code, uint32_t cid) const {
  if (to_unicode_) {
    if (std::optional<std::string_view> text = to_unicode_->text_for_code(code); text && !text->empty()) {
      return std::string(*text);
    }
  }
  if (const DocFontSimple* s = simple()) {
    const std::optional<std::string_view> name = s->encoding.get(static_cast<uint8_t>(code % 256));
    if (!name) return std::nullopt;
    return unicode_for_glyph_name(*name);
  }
  if (const DocFontType0* t0 = type0()) {
    if (t0->ordering) {
      if (std::optional<char32_t> u = cid_to_unicode(*t0->ordering, cid)) return utf8_of(*u);
    }
    if (is_scalar(code) && t0->unicode_cmap) return utf8_of(static_cast<char32_t>(code));
  }
  return std::nullopt;
}

// Null without a program, so callers must check. An empty base font name is passed on as no name.
FontPtr DocFont::to_font() const {
  if (!program_) return nullptr;
  std::optional<std::string> name;
  if (!base_font_.empty()) name = base_font_;
  return Font::make(program_, std::move(name), substituted_, flags_);
}

}  // namespace kx
