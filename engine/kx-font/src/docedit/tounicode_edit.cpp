#include "kx/font/tounicode_edit.h"

#include <set>

#include "kx/core/document.h"
#include "kx/core/text_string.h"
#include "kx/font/ps_lexer.h"
#include "kx/font/doc_font.h"
#include "kx/font/to_unicode.h"
#include "kx/font/tounicode_cmap.h"

namespace kx {

namespace {

bool is_scalar(uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// The identity covers the codes 0 to 0xFFFF that are not surrogates.
inline constexpr size_t kIdentityPairs = 0x10000 - 0x800;

ToUnicodePairs pairs_of(const ToUnicodeMap& map) {
  ToUnicodePairs out;
  for (const CodeText& pair : map.iter()) out.emplace_hint(out.end(), pair.code, std::string(pair.text));
  return out;
}

// The value of a hex string's digits (white space skipped, at most 4
// bytes); none when it holds anything else.
std::optional<uint32_t> hex_code(std::string_view text) {
  uint32_t value = 0;
  int digits = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
      continue;
    } else {
      return std::nullopt;
    }
    if (++digits > 8) return std::nullopt;
    value = (value << 4) | uint32_t(d);
  }
  if (digits == 0) return std::nullopt;
  if (digits % 2) value <<= 4;
  return value;
}

bool is_empty_hex(const PsToken& t) {
  if (t.kind != PsToken::HexString) return false;
  for (char c : t.text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\0') return false;
  }
  return true;
}

// Codes a ToUnicode stream maps explicitly to no text (<code> <>, or a range
// to <>): the producer says these glyphs add nothing to the text, which the
// parsed map cannot tell from codes it does not mention.
std::set<uint32_t> codes_without_text(Bytes stream) {
  constexpr uint64_t kMaxCodes = 0x10000;
  std::set<uint32_t> out;
  PsLexer lexer(stream);
  enum class Section { None, Char, Range } section = Section::None;
  std::vector<PsToken> pending;
  for (PsToken t = lexer.next_token(); t.kind != PsToken::End && out.size() < kMaxCodes; t = lexer.next_token()) {
    if (t.is_keyword("beginbfchar")) {
      section = Section::Char;
      pending.clear();
      continue;
    }
    if (t.is_keyword("beginbfrange")) {
      section = Section::Range;
      pending.clear();
      continue;
    }
    if (t.is_keyword("endbfchar") || t.is_keyword("endbfrange")) {
      section = Section::None;
      continue;
    }
    if (section == Section::None || t.kind != PsToken::HexString) {
      pending.clear();
      continue;
    }
    pending.push_back(t);
    const size_t need = section == Section::Char ? 2 : 3;
    if (pending.size() < need) continue;
    if (is_empty_hex(pending.back())) {
      const std::optional<uint32_t> low = hex_code(pending[0].text);
      const std::optional<uint32_t> high = section == Section::Char ? low : hex_code(pending[1].text);
      if (low && high && *low <= *high) {
        for (uint64_t c = *low; c <= *high && out.size() < kMaxCodes; ++c) out.insert(uint32_t(c));
      }
    }
    pending.clear();
  }
  return out;
}

size_t expanded_size(const ToUnicodeMap& map) {
  if (!map.identity()) return map.entry_count();
  size_t extra = 0;
  for (const ToUnicodeEntry& e : map.entries()) {
    if (e.code > 0xFFFF || (e.code >= 0xD800 && e.code <= 0xDFFF)) ++extra;
  }
  return kIdentityPairs + extra;
}

}  // namespace

std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

ExistingToUnicode existing_tounicode_pairs(const Document& doc, const Dict& font) {
  ExistingToUnicode out;
  Result<Object> value = doc.get_resolved(font, "ToUnicode");
  if (!value.ok()) {
    // A reference that cannot be followed: what it held is unknown.
    out.present = true;
    out.readable = false;
    return out;
  }
  if (value->is_name("Identity-H") || value->is_name("Identity-V")) {
    out.present = true;
    out.pairs = pairs_of(ToUnicodeMap::empty_shared());
    return out;
  }
  const Stream* stream = value->as_stream();
  if (!stream) return out;
  out.present = true;
  Result<std::vector<uint8_t>> data = doc.stream_data(*stream);
  if (!data.ok()) {
    out.readable = false;
    return out;
  }
  Result<ToUnicodeMap> map = ToUnicodeMap::parse(Bytes(*data), doc.limits());
  // A stream that holds bytes but yields no pair was not understood (a
  // broken filter decodes to nothing): its pairs are unknown, not absent.
  const bool unread = !stream->data.empty() && map.ok() && !map->identity() && map->entry_count() == 0;
  if (!map.ok() || unread || expanded_size(*map) > kMaxExistingToUnicodePairs) {
    out.readable = false;
    return out;
  }
  out.pairs = pairs_of(*map);
  // Codes marked as having no text stay marked (an empty text), so that
  // nothing is added for them and the mark is written back.
  for (uint32_t code : codes_without_text(Bytes(*data))) out.pairs.emplace(code, std::string());
  return out;
}

ToUnicodeCodeLayout tounicode_code_layout(const DocFont* font, bool type0) {
  ToUnicodeCodeLayout layout;
  if (!type0) {
    CodespaceRange r;
    r.byte_count = 1;
    r.high[0] = 0xFF;
    layout.codespace.push_back(r);
    layout.width_of = [](uint32_t) { return 1u; };
    return layout;
  }
  if (font && font->type0() && font->type0()->encoding) {
    const auto ranges = font->type0()->encoding->codespace_ranges();
    layout.codespace.assign(ranges.begin(), ranges.end());
  }
  if (font) {
    layout.width_of = [font](uint32_t code) -> unsigned {
      if (std::optional<CodeBytes> bytes = font->code_bytes(code)) return bytes->length;
      return 2;
    };
  } else {
    layout.width_of = [](uint32_t) { return 2u; };
  }
  return layout;
}

Status replace_stream_object(const Document& doc, uint32_t num, uint16_t gen, Dict dict, Bytes data) {
  KX_TRY_ASSIGN(ObjRef temp, doc.add_stream(std::move(dict), data, true));
  KX_TRY_ASSIGN(Object made, doc.object(temp.num));
  KX_TRY(doc.set_object(num, gen, std::move(made)));
  return doc.set_object(temp.num, temp.gen, Object());
}

Status write_tounicode_stream(const Document& doc, uint32_t num, uint16_t gen, const ToUnicodePairs& pairs,
                              const ToUnicodeCodeLayout& layout) {
  KX_TRY_ASSIGN(Object obj, doc.object(num));
  const Dict* found = obj.dict_like();
  if (!found) return Error::invalid_argument("not a font dictionary");
  const std::string text = write_tounicode_cmap(pairs, layout.codespace, layout.width_of);

  if (const std::optional<ObjRef> ref = found->get_ref("ToUnicode")) {
    Result<Object> target = doc.object(ref->num);
    if (target.ok() && target->is_stream()) return replace_stream_object(doc, ref->num, ref->gen, Dict(), as_bytes(text));
  }
  KX_TRY_ASSIGN(ObjRef stream, doc.add_stream(Dict(), as_bytes(text), true));
  Object updated = obj;
  Dict* dict = updated.is_stream() ? &updated.stream_mut()->dict : updated.dict_mut();
  dict->set("ToUnicode", Object::from_ref(stream));
  return doc.set_object(num, gen, std::move(updated));
}

namespace {

// Sets the codes that `choose` picks into the font's map and writes it as
// the step "Font ToUnicode"; the number of codes set. A failure to write
// takes back only this step's own stores: an operation the caller opened
// stays open with its changes.
template <class Choose>
Result<uint32_t> add_tounicode_codes(const Document& doc, uint32_t num, uint16_t gen, Choose&& choose) {
  KX_TRY_ASSIGN(Object obj, doc.object(num));
  const Dict* font_dict = obj.dict_like();
  if (!font_dict) return Error::invalid_argument("not a font dictionary");
  KX_TRY_ASSIGN(DocFont font, DocFont::from_dict(doc, *font_dict));

  ExistingToUnicode existing = existing_tounicode_pairs(doc, *font_dict);
  if (!existing.readable) {
    doc.warn("font " + std::to_string(num) + " " + std::to_string(gen) +
             ": its ToUnicode map cannot be read; it is left in place and no text was added");
    return uint32_t{0};
  }
  const bool type0 = font.type0() != nullptr;
  ToUnicodePairs map = existing.pairs;
  const uint32_t count = choose(font, type0 ? 2u : 1u, map);
  if (count == 0) return uint32_t{0};
  // Codes set to the text they already had change nothing worth a step
  // (an identity name would otherwise become a stream of every code).
  if (map == existing.pairs && existing.present) return count;

  doc.begin_op("Font ToUnicode");
  if (Status s = write_tounicode_stream(doc, num, gen, map, tounicode_code_layout(&font, type0)); !s.ok()) {
    doc.cancel_op();
    return std::move(s).error();
  }
  doc.end_op();
  return count;
}

}  // namespace

Result<uint32_t> doc_font_add_tounicode(const Document& doc, uint32_t num, uint16_t gen,
                                        std::span<const std::pair<uint32_t, uint32_t>> glyph_chars) {
  return add_tounicode_codes(doc, num, gen, [&](const DocFont& font, unsigned width, ToUnicodePairs& map) {
    uint32_t count = 0;
    for (const auto& [glyph, cp] : glyph_chars) {
      if (!is_scalar(cp)) continue;
      for (const CodeBytes& code : font.codes_for_glyph(glyph)) {
        if (code.length != width) continue;
        uint32_t key = 0;
        for (uint8_t i = 0; i < code.length; ++i) key = (key << 8) | code.data[i];
        map[key] = utf8_of(char32_t(cp));
        ++count;
      }
    }
    return count;
  });
}

Result<uint32_t> doc_font_add_tounicode_codes(const Document& doc, uint32_t num, uint16_t gen,
                                              std::span<const std::pair<uint32_t, uint32_t>> code_chars) {
  return add_tounicode_codes(doc, num, gen, [&](const DocFont&, unsigned width, ToUnicodePairs& map) {
    const uint32_t largest = width == 1 ? 0xFFu : 0xFFFFu;
    uint32_t count = 0;
    for (const auto& [code, cp] : code_chars) {
      if (!is_scalar(cp) || code > largest) continue;
      map[code] = utf8_of(char32_t(cp));
      ++count;
    }
    return count;
  });
}

}  // namespace kx
