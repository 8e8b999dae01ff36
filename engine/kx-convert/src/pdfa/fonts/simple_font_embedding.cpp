// A simple font rewritten as a TrueType font around the subset: the subset
// maps each code straight to its glyph, so the font is symbolic and needs
// no /Encoding; the widths the document declares stay.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/font/to_unicode.h"
#include "kx/font/truetype_subset.h"

namespace kx::conversion {
namespace {

// FixedPitch, Serif, Script, Italic, AllCap, SmallCap and ForceBold.
constexpr int64_t kKeptFlags = 0x7004B;
// Set on every rewritten simple font, since its codes go through the subset's own map and not
// through an /Encoding.
constexpr int64_t kSymbolic = 4;

// Codes above 255 are dropped, as a simple font's codes are single bytes. The result is sorted,
// which embed_simple_font relies on for the first and last code. It can still be empty when the
// source draws none of the 256 codes.
std::set<uint32_t> code_set(const DocFont& font, const EmbedSource& source, const CodeSet& usage) {
  std::set<uint32_t> codes;
  for (const auto& pair : usage) {
    if (pair.first <= 255) codes.insert(pair.first);
  }
  // A font the pages never show keeps every code it can draw.
  if (codes.empty()) {
    for (uint32_t code = 0; code < 256; ++code) {
      if (source.glyph_for(font, code, code) != 0) codes.insert(code);
    }
  }
  return codes;
}

}  // namespace

// With 2048 units per em, a width of 600 gives 1228.8 and is stored as 1229. The finite test must
// come before the clamp, because NaN would pass through it and make the cast undefined.
uint16_t advance_in_units(float thousandths, float units) {
  const float advance = std::round(thousandths * units / 1000.0f);
  if (!std::isfinite(advance)) return 0;
  return static_cast<uint16_t>(std::clamp(advance, 0.0f, 65535.0f));
}

Status embed_simple_font(const Document& doc, const FontCandidate& candidate, const DocFont& font,
                         const EmbedSource& source, const CodeSet& usage, const std::string& tag) {
  const float units = units_per_em(*source.program);
  const std::set<uint32_t> codes = code_set(font, source, usage);
  std::vector<std::pair<uint8_t, uint32_t>> code_map;
  std::vector<uint32_t> glyphs;
  std::vector<std::pair<uint32_t, uint16_t>> advances;
  std::set<uint32_t> advanced;
  std::map<uint32_t, std::string> texts;
  for (uint32_t code : codes) {
    const uint32_t glyph = source.glyph_for(font, code, code);
    // The text is recorded before the glyph is checked, so a code that draws nothing can still be
    // listed in a ToUnicode map written below.
    if (std::optional<std::string> text = font.unicode_for_code(code, code)) texts[code] = std::move(*text);
    if (glyph == 0) continue;
    // The cast loses nothing, since code_set returns no code above 255.
    code_map.emplace_back(static_cast<uint8_t>(code), glyph);
    glyphs.push_back(glyph);
    // Two codes may share a glyph, but the subset holds one advance for it, so the first code's
    // width is used. /Widths below still has an entry for each code.
    if (advanced.insert(glyph).second) advances.emplace_back(glyph, advance_in_units(font.code_advance(code), units));
  }
  KX_TRY_ASSIGN(std::vector<uint8_t> subset, subset_glyf_font(source.bytes, glyphs, advances, code_map));

  const std::string name = tag + "+" + clean_font_name(font.base_font());
  KX_TRY_ASSIGN(ObjRef file, add_font_file2(doc, subset));
  Result<Object> old_descriptor = doc.get_resolved(candidate.dict, "FontDescriptor");
  const int64_t old_flags =
      old_descriptor && old_descriptor->is_dict() ? descriptor_flags(*old_descriptor->as_dict()).value_or(0) : 0;
  // The nonsymbolic bit is not among the kept flags, so it cannot stand beside the symbolic one.
  // Old flags of 34, serif and nonsymbolic, become 2 | 4 = 6.
  const int64_t flags = (old_flags & kKeptFlags) | kSymbolic;
  KX_TRY_ASSIGN(ObjRef descriptor,
                doc.add_object(Object::from_dict(build_font_descriptor(*source.program, name, flags, file))));

  // With no codes at all the range is 32 to 32, so /Widths still has one entry to match FirstChar
  // and LastChar.
  const uint32_t first = codes.empty() ? 32 : *codes.begin();
  const uint32_t last = codes.empty() ? 32 : *codes.rbegin();
  Array widths;
  // Each code in the range needs an entry, used or not, because a reader finds a width by its
  // distance from FirstChar. Codes 65 and 70 alone give six widths.
  for (uint32_t code = first; code <= last; ++code)
    widths.push_back(Object::from_real(std::round(font.code_advance(code))));

  // The dictionary is built anew, so the old /Encoding and any other entry not set here are
  // dropped.
  Dict out;
  out.set("Type", Object::new_name("Font"));
  out.set("Subtype", Object::new_name("TrueType"));
  out.set("BaseFont", Object::new_name(name));
  out.set("FirstChar", Object::from_int(first));
  out.set("LastChar", Object::from_int(last));
  out.set("Widths", Object::from_array(std::move(widths)));
  out.set("FontDescriptor", Object::from_ref(descriptor));
  Result<Object> to_unicode = doc.get_resolved(candidate.dict, "ToUnicode");
  if (to_unicode && to_unicode->is_stream()) {
    // The entry is copied as it stands, so a reference stays a reference to the same stream.
    out.set("ToUnicode", *candidate.dict.get("ToUnicode"));
  } else if (!texts.empty()) {
    // A map is written only when the font has no ToUnicode stream and at least one code has a
    // text. The 1 is the code length in bytes.
    const std::string cmap = write_tounicode_cmap(texts, 1);
    KX_TRY_ASSIGN(ObjRef stream, doc.add_stream(Dict(), as_bytes(cmap), true));
    out.set("ToUnicode", Object::from_ref(stream));
  }
  // Written last and under the candidate's own number, so references from resource dictionaries
  // stay valid and an earlier error leaves the old font in place.
  return doc.set_object(candidate.ref.num, candidate.ref.gen, Object::from_dict(std::move(out)));
}

}  // namespace kx::conversion
