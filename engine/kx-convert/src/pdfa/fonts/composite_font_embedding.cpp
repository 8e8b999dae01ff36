// A Type 0 font rewritten around the subset: its descendant becomes a
// CIDFontType2 whose CIDToGIDMap sends each shown CID to its glyph; the
// encoding, the ToUnicode map and the declared widths stay.
#include <map>
#include <set>

#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/font/truetype_subset.h"

namespace kx::conversion {
namespace {

// A CID is two bytes in this map, so the largest map has 65536 entries, or 131072 bytes. Skipping
// greater CIDs keeps cid_to_gid_bytes within that size.
constexpr uint32_t kMaxCid = 65535;

// Writes two big-endian bytes for each CID from 0 to the highest one present. A map of only CID 3
// to glyph 0x0102 gives 8 bytes: six zeros, then 01 02. CIDs in the gaps therefore fall to glyph
// 0, and an empty map still gives one zero entry for CID 0.
std::vector<uint8_t> cid_to_gid_bytes(const std::map<uint32_t, uint32_t>& cid_glyphs) {
  const size_t size = cid_glyphs.empty() ? 2 : 2 * (size_t{cid_glyphs.rbegin()->first} + 1);
  std::vector<uint8_t> bytes(size, 0);
  for (const auto& [cid, glyph] : cid_glyphs) {
    // An entry holds 16 bits, so a greater glyph number becomes 0; cutting it to its low bits
    // would point at an unrelated glyph.
    const uint32_t value = glyph > 0xFFFF ? 0 : glyph;
    bytes[2 * size_t{cid}] = static_cast<uint8_t>(value >> 8);
    bytes[2 * size_t{cid} + 1] = static_cast<uint8_t>(value & 0xFF);
  }
  return bytes;
}

}  // namespace

Status embed_composite_font(const Document& doc, const FontCandidate& candidate, const DocFont& font,
                            const EmbedSource& source, const CodeSet& usage, const std::string& tag) {
  Result<Object> list = doc.get_resolved(candidate.dict, "DescendantFonts");
  const Array* descendants = list ? list->as_array() : nullptr;
  Result<Object> first =
      descendants && !descendants->empty() ? doc.resolve(descendants->front()) : Result<Object>(Object());
  // This check comes before anything is added to the document, so a font without a usable
  // descendant is left as it was.
  if (!first || !first->dict_like()) return Error::syntax("Type0 font without descendant");
  Dict descendant = *first->dict_like();

  const float units = units_per_em(*source.program);
  std::map<uint32_t, uint32_t> cid_glyphs;
  std::vector<std::pair<uint32_t, uint16_t>> advances;
  std::set<uint32_t> advanced;
  for (const auto& [code, cid] : usage) {
    if (cid > kMaxCid) continue;
    const uint32_t glyph = source.glyph_for(font, code, cid);
    if (glyph == 0) continue;
    // When several codes share a CID, the first one in usage order decides the glyph, since
    // emplace leaves an existing entry alone.
    cid_glyphs.emplace(cid, glyph);
    // A glyph has one advance in the subset, so the first code that shows it sets it. It comes
    // from the width the document's font gives that code, which keeps the program in step with the
    // declared widths.
    if (advanced.insert(glyph).second) advances.emplace_back(glyph, advance_in_units(font.code_advance(code), units));
  }
  std::vector<uint32_t> glyphs;
  for (const auto& entry : cid_glyphs) glyphs.push_back(entry.second);
  // The CID map holds the source program's glyph numbers, so the subset must keep that numbering.
  // No code map is passed, because codes reach glyphs through the CIDs.
  KX_TRY_ASSIGN(std::vector<uint8_t> subset, subset_glyf_font(source.bytes, glyphs, advances, std::nullopt));

  const std::vector<uint8_t> map_bytes = cid_to_gid_bytes(cid_glyphs);
  KX_TRY_ASSIGN(ObjRef cid_map, doc.add_stream(Dict(), Bytes(map_bytes), true));
  const Object* own_name = descendant.get("BaseFont");
  Result<Object> own = own_name ? doc.resolve(*own_name) : Result<Object>(Object());
  // The descendant's own name comes first and the loader's name is the fallback. font_base_name
  // strips an old subset tag, so tags do not pile up.
  const std::string base = own && own->is_name() ? font_base_name(*own) : font.base_font();
  const std::string name = tag + "+" + clean_font_name(base);
  KX_TRY_ASSIGN(ObjRef file, add_font_file2(doc, subset));
  Result<Object> old_descriptor = doc.get_resolved(descendant, "FontDescriptor");
  // The old flags are carried over whole, with 4 (symbolic) where the old descriptor gives no
  // number. embed_simple_font masks them instead.
  const int64_t flags =
      old_descriptor && old_descriptor->is_dict() ? descriptor_flags(*old_descriptor->as_dict()).value_or(4) : 4;
  KX_TRY_ASSIGN(ObjRef descriptor,
                doc.add_object(Object::from_dict(build_font_descriptor(*source.program, name, flags, file))));

  descendant.set("Subtype", Object::new_name("CIDFontType2"));
  descendant.set("BaseFont", Object::new_name(name));
  descendant.set("FontDescriptor", Object::from_ref(descriptor));
  descendant.set("CIDToGIDMap", Object::from_ref(cid_map));
  descendant.remove("CIDSet");

  Dict type0 = candidate.dict;
  // A descendant with an object of its own is rewritten under the same number, so the Type 0
  // font's reference to it still holds. A direct one has to be written back inside the Type 0
  // dictionary.
  if (std::optional<ObjRef> ref = descendants->front().as_ref()) {
    KX_TRY(doc.set_object(ref->num, ref->gen, Object::from_dict(std::move(descendant))));
  } else {
    type0.set("DescendantFonts", Object::from_array(Array{Object::from_dict(std::move(descendant))}));
  }
  type0.set("BaseFont", Object::new_name(name));
  // The Type 0 object is written last, so an error in any earlier step leaves that object
  // unchanged.
  return doc.set_object(candidate.ref.num, candidate.ref.gen, Object::from_dict(std::move(type0)));
}

}  // namespace kx::conversion
