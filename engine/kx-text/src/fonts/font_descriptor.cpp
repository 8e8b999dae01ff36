/*
 * Reads the pieces a PDF font is assembled from: descriptor numbers, style flags, the embedded
 * program, ToUnicode and encoding CMaps, and the text behind single codes. Lookups go through a
 * FontReader, which records the objects a font depends on. Malformed input comes back as empty,
 * null or a default instead of an error, so a damaged font can still load. The embedded program
 * takes two steps: find_font_file only settles where the stream is, and load_font_program later
 * decodes and parses it from that result.
 */
#include "kx/text/font_descriptor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/stream_data.h"
#include "kx/core/text_string.h"
#include "kx/font/encoding.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"
#include "kx/font/sfnt_cmap.h"
#include "kx/font/glyph_names.h"
#include "kx/text/font_reader.h"

namespace kx::text {

namespace {

constexpr double kMaxDescriptorValue = 10000000.0;

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool contains_any(std::string_view hay, std::initializer_list<std::string_view> needles) {
  for (std::string_view n : needles) {
    if (hay.find(n) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// Expects well-formed UTF-8: the length comes from the lead byte alone and continuation bytes are
// not checked, unlike in utf8_to_scalars.
std::optional<uint32_t> CodeText::single_char(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  // One character: the whole text is one UTF-8 sequence.
  const auto lead = static_cast<uint8_t>(utf8[0]);
  const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (len != utf8.size()) return std::nullopt;
  // The mask strips the length bits from the lead byte. For E2 82 AC, len is 3 and the mask 0x0F
  // leaves 2; the loop then appends six bits twice and reaches 0x20AC.
  uint32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return c;
}

CodeText CodeText::from_text(std::string_view utf8) {
  if (utf8.empty()) return {};
  if (const std::optional<uint32_t> c = single_char(utf8)) return from_char(*c);
  return {Kind::Text, 0, std::make_shared<const std::string>(utf8)};
}

bool has_real_text(std::string_view utf8) {
  // A first byte that starts neither U+0000 nor U+FFFD decides at once.
  if (!utf8.empty() && utf8[0] != '\0' && utf8[0] != '\xEF') return true;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\0') continue;
    // A lead byte of EF does not settle the matter: U+FB01 is EF AC 81 and counts as text, while
    // U+FFFD is EF BF BD and is skipped. Two bytes are added here and the loop adds the third.
    if (utf8.compare(i, 3, "\xEF\xBF\xBD") == 0) {
      i += 2;
      continue;
    }
    return true;
  }
  return false;
}

// A byte that cannot be decoded becomes one U+FFFD and decoding resumes at the very next byte, so
// valid text after it survives. E2 41 gives U+FFFD and then A, because E2 calls for three bytes
// and only two are left.
std::u32string utf8_to_scalars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<uint8_t>(utf8[i + k]);
      ok = ok && (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// Missing, non-numeric, non-finite and oversized values are all reported as absent, so callers
// need only one fallback. The size limit also keeps the integer cast in descriptor_flags in range.
std::optional<double> descriptor_number(FontReader& reader, const Dict& dict, std::string_view key) {
  std::optional<Object> value = reader.get(dict, key);
  if (!value) return std::nullopt;
  const std::optional<double> n = value->as_number();
  if (!n || !std::isfinite(*n) || std::fabs(*n) >= kMaxDescriptorValue) return std::nullopt;
  return n;
}

uint32_t descriptor_flags(FontReader& reader, const Dict* descriptor) {
  if (!descriptor) return 0;
  const std::optional<double> flags = descriptor_number(reader, *descriptor, "Flags");
  if (!flags) return 0;
  // The step through int64_t makes negative flags well defined: -1 becomes 0xFFFFFFFF, whereas
  // casting a negative double straight to unsigned is undefined.
  return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(*flags)));
}

// Descriptor and name can only add style bits, never clear them. A font called Courier-Bold is
// therefore bold and monospace even if its descriptor says nothing of the kind.
uint8_t font_style_flags(FontReader& reader, const Dict* descriptor, std::string_view name) {
  uint8_t style = 0;
  if (descriptor) {
    const uint32_t flags = descriptor_flags(reader, descriptor);
    if (flags & 1) style |= kStyleMonospace;
    if (flags & 2) style |= kStyleSerif;
    if (flags & 64) {
      style |= kStyleItalic;
    } else if (const auto angle = descriptor_number(reader, *descriptor, "ItalicAngle"); angle && *angle != 0) {
      style |= kStyleItalic;
    }
    // 262144 is the ForceBold bit of the PDF Flags entry. FontWeight and then StemV are consulted
    // only while nothing before them has already made the font bold.
    if (flags & 262144) {
      style |= kStyleBold;
    } else if (const auto weight = descriptor_number(reader, *descriptor, "FontWeight"); weight && *weight >= 600) {
      style |= kStyleBold;
    } else if (const auto stem = descriptor_number(reader, *descriptor, "StemV"); stem && *stem >= 120) {
      style |= kStyleBold;
    }
  }
  const std::string lower = ascii_lower(name);
  if (contains_any(lower, {"bold", "black", "heavy", "semibold", "demibold"})) style |= kStyleBold;
  if (contains_any(lower, {"italic", "oblique"})) style |= kStyleItalic;
  if (contains_any(lower, {"courier", "mono", "consolas", "menlo"})) style |= kStyleMonospace;
  // Names with "sans" are ruled out first, because "sans-serif" would otherwise match "serif". A
  // serif bit taken from the descriptor still stands.
  if (lower.find("sans") == std::string::npos &&
      contains_any(lower, {"times", "georgia", "garamond", "roman", "cambria", "palatino", "century", "book",
                           "batang", "myungjo", "mincho", "ming", "song", "serif"})) {
    style |= kStyleSerif;
  }
  return style;
}

std::optional<FontFileRef> find_font_file(FontReader& reader, const Dict& descriptor) {
  // The numbers index kHints in load_font_program and must stay in step with it: 0 Sfnt, 1 Cff, 2
  // OpenTypeCff, 3 Type1. The first key that leads to a stream wins, and an unusable one passes
  // the turn to the next.
  static constexpr std::pair<std::string_view, uint8_t> kKeys[] = {{"FontFile2", 0}, {"FontFile3", 1}, {"FontFile", 3}};
  const Document& doc = reader.doc();
  for (const auto& [key, base_kind] : kKeys) {
    const Object* value = descriptor.get(key);
    if (!value) continue;
    FontFileRef file;
    const Stream* stream = nullptr;
    Object held;
    if (const auto r = value->as_ref()) {
      // Noted before anything can fail, so the reference is on record even if its stream turns out
      // unusable.
      reader.note(*r);
      Result<RawStream> raw = doc.raw_stream(r->num);
      if (!raw) continue;
      std::optional<Object> resolved = reader.resolve(*value);
      if (!resolved || !resolved->is_stream()) continue;
      held = std::move(*resolved);
      stream = held.as_stream();
      // A stream that is in the file is remembered by reference and read when the program is
      // needed; otherwise the resolved object itself is kept as the source.
      if (raw->in_file()) {
        file.source = *r;
      } else {
        file.source = held;
      }
    } else {
      std::optional<Object> resolved = reader.resolve(*value);
      if (!resolved || !resolved->is_stream()) continue;
      held = std::move(*resolved);
      stream = held.as_stream();
      file.source = held;
    }
    file.kind = base_kind;
    if (base_kind == 1 && stream->dict.get_name("Subtype") == std::optional<std::string_view>("OpenType")) {
      file.kind = 2;
    }
    return file;
  }
  return std::nullopt;
}

FontProgramPtr load_font_program(const Document& doc, const FontFileRef& file) {
  SharedBytes data;
  if (const auto* r = std::get_if<ObjRef>(&file.source)) {
    Result<std::optional<FontFileData>> read = doc.font_file_data(r->num);
    if (!read || !*read || (*read)->image_filter) return nullptr;
    data = std::move((*read)->data);
  } else {
    const Stream* stream = std::get<Object>(file.source).as_stream();
    if (!stream) return nullptr;
    Result<DecodedStream> decoded = doc.decode_stream_shared(*stream);
    if (!decoded || decoded->image_filter) return nullptr;
    data = std::move(decoded->data).take_shared();
  }
  if (data.empty()) return nullptr;
  static constexpr FontFormat kHints[] = {FontFormat::Sfnt, FontFormat::Cff, FontFormat::OpenTypeCff,
                                          FontFormat::Type1};
  // The mask keeps the index within the four hints whatever kind holds.
  Result<FontProgramPtr> program = FontProgram::from_bytes(std::move(data), kHints[file.kind & 3], 0);
  return program ? *program : nullptr;
}

std::optional<ToUnicodeMap> load_to_unicode(FontReader& reader, const Dict& font_dict) {
  std::optional<Object> value = reader.get(font_dict, "ToUnicode");
  if (!value) return std::nullopt;
  // Identity names give an empty map, not a missing one, so a caller can tell them from a font
  // without ToUnicode.
  if (value->is_name("Identity-H") || value->is_name("Identity-V")) return ToUnicodeMap::empty_shared();
  const Stream* stream = value->as_stream();
  if (!stream) return std::nullopt;
  Result<std::vector<uint8_t>> data = reader.doc().stream_data(*stream);
  if (!data) return std::nullopt;
  Result<ToUnicodeMap> map = ToUnicodeMap::parse(Bytes(*data), reader.doc().limits());
  // A map that parses but has no entries and is not an identity map is reported as missing.
  if (!map || (map->entry_count() == 0 && !map->identity())) return std::nullopt;
  return std::move(*map);
}

CMapRef load_encoding_cmap(FontReader& reader, const Object& encoding, uint32_t depth) {
  if (const auto name = encoding.as_name()) return CMap::predefined(*name);
  const Stream* stream = encoding.as_stream();
  if (!stream) return nullptr;
  Result<std::vector<uint8_t>> data = reader.doc().stream_data(*stream);
  if (!data) return nullptr;
  CMapRef parent;
  // UseCMap can lead to another stream, or back to the same one. The depth limit ends such a
  // chain: depths 0 to 3 look for a parent, and a stream at depth 4 is parsed without one.
  if (depth < 4) {
    if (std::optional<Object> use = reader.get(stream->dict, "UseCMap"); use && (use->is_name() || use->is_stream())) {
      parent = load_encoding_cmap(reader, *use, depth + 1);
    }
  }
  Result<CMapRef> cmap = CMap::parse(Bytes(*data), parent);
  return cmap ? *cmap : nullptr;
}

std::pair<float, float> descriptor_ascent_descent(FontReader& reader, const Dict* descriptor) {
  if (!descriptor) return {0.8f, -0.2f};
  const auto value = [&](std::string_view key) {
    return static_cast<float>(descriptor_number(reader, *descriptor, key).value_or(0.0) / 1000.0);
  };
  const float ascent = value("Ascent");
  const float descent = value("Descent");
  // Values outside a plausible range are replaced one by one. Ascent 750 is kept as 0.75, while a
  // positive Descent of 250 becomes -0.2. A missing entry reads as 0, which neither range
  // includes, so it gets the default too.
  return {ascent >= 0.3f && ascent <= 2.0f ? ascent : 0.8f, descent >= -1.0f && descent <= -0.0001f ? descent : -0.2f};
}

// Accepts a name or a string, since files use either for such entries; any other type counts as
// absent.
std::optional<std::string> dict_text(FontReader& reader, const Dict& dict, std::string_view key) {
  std::optional<Object> value = reader.get(dict, key);
  if (!value) return std::nullopt;
  std::optional<std::string_view> bytes = value->as_name();
  if (!bytes) bytes = value->as_string();
  if (!bytes) return std::nullopt;
  return utf8_lossy(*bytes);
}

CodeText winansi_code_text(uint8_t value) {
  // Worked out once: simple fonts ask it for most of their 256 codes, and
  // documents of many subset fonts load dozens of them a page.
  static const std::array<CodeText, 256> kTexts = [] {
    std::array<CodeText, 256> texts{};
    // Codes below 32, and codes without a glyph name or a Unicode value for it, keep an empty
    // CodeText.
    for (int c = 32; c < 256; ++c) {
      const std::optional<std::string_view> name = builtin_glyph_name(BaseEncoding::WinAnsi, static_cast<uint8_t>(c));
      if (!name) continue;
      const std::optional<std::string> text = unicode_for_glyph_name(*name);
      if (text) texts[static_cast<size_t>(c)] = CodeText::from_text(*text);
    }
    return texts;
  }();
  return kTexts[value];
}

std::optional<std::string_view> tounicode_entry(const ToUnicodeMap& map, uint32_t code) {
  if (map.entry_count() == 0) return std::nullopt;
  const std::optional<std::string_view> text = map.text_for_code(code);
  if (!text) return std::nullopt;
  if (map.identity()) {
    // An identity map with entries: only a listed code counts.
    const auto& entries = map.entries();
    // The search relies on entries being sorted by code. With entries for 5 and 9, code 7 lands on
    // 9, and the comparison below turns that into no entry.
    const auto it = std::lower_bound(entries.begin(), entries.end(), code,
                                     [](const ToUnicodeEntry& e, uint32_t c) { return e.code < c; });
    if (it == entries.end() || it->code != code) return std::nullopt;
  }
  return text;
}

// An entry made up only of U+0000 or U+FFFD counts as lacking text, the same as no entry at all.
bool tounicode_lacks_text(const ToUnicodeMap& map, uint8_t code) {
  const std::optional<std::string_view> text = map.text_for_code(code);
  if (!text) return true;
  return !has_real_text(*text);
}

}  // namespace kx::text
