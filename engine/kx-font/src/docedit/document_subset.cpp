/*
 * Cuts embedded TrueType programs down to the glyphs a document shows. A walk over the pages
 * collects glyphs per font, subset_embedded_font then rewrites one font's program, names,
 * descriptor and ToUnicode map, and the outer functions wrap that work in operations that are
 * cancelled on error. Dictionaries are edited as held copies and stored only after the program
 * stream has been written. For a whole document, the glyph sets of fonts sharing a program are
 * merged first, because the shared stream is replaced under its own object number.
 */
#include "kx/font/document_subset.h"

#include "kx/core/crypto.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/font/cmap_codes.h"
#include "kx/font/doc_font.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/tounicode_edit.h"
#include "kx/font/truetype_subset.h"

namespace kx {

namespace {

// Code points visited over all cmap subtables while completing a map.
inline constexpr uint64_t kCmapCodeBudget = 0x100000;

// A tag is six capitals and a plus sign with a name after it: "ABCDEF+X" passes with 8 characters,
// "ABCDEF+" fails with 7.
bool has_subset_tag(std::string_view name) {
  if (name.size() < 8 || name[6] != '+') return false;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < 'A' || name[i] > 'Z') return false;
  }
  return true;
}

// Cmap codes come out of the font file, so values such as 0xD800 or 0x110000 can turn up and must
// not become text.
bool is_scalar(uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// The objects of one font being rewritten: each as stored (a reference or
// the value itself) and its current value.
struct Held {
  // Empty when the value sits directly inside its parent; an edit then has to be written back
  // through the parent, as store_font_objects does.
  std::optional<ObjRef> ref;
  Object value;

  // Needs a value already checked with dict_like(), since neither branch tests whether there is a
  // dictionary.
  Dict& dict() { return value.is_stream() ? value.stream_mut()->dict : *value.dict_mut(); }
};

// Notes the reference before resolving, because the resolved value alone does not say which object
// to store it to.
Result<Held> hold(const Document& doc, const Object& stored) {
  Held h;
  h.ref = stored.as_ref();
  KX_TRY_ASSIGN(h.value, doc.resolve(stored));
  return h;
}

// The font's /FontFile2 as stored, when it has one.
std::optional<Object> program_entry(const Document& doc, const FontRef& font) {
  Result<Object> obj = doc.object(font.num);
  if (!obj.ok() || !obj->dict_like()) return std::nullopt;
  Dict carrier = *obj->dict_like();
  // In a composite font the descriptor belongs to the descendant, so the search moves on to the
  // first entry of DescendantFonts.
  if (carrier.get_name("Subtype") == std::optional<std::string_view>("Type0")) {
    Result<Object> kids = doc.get_resolved(carrier, "DescendantFonts");
    if (!kids.ok() || !kids->as_array() || kids->as_array()->empty()) return std::nullopt;
    Result<Object> kid = doc.resolve((*kids->as_array())[0]);
    if (!kid.ok() || !kid->dict_like()) return std::nullopt;
    carrier = *kid->dict_like();
  }
  const std::optional<Dict> descriptor = doc.get_dict(carrier, "FontDescriptor");
  if (!descriptor) return std::nullopt;
  const Object* file = descriptor->get("FontFile2");
  // Returned unresolved, so that program_ref can still see the object number.
  return file ? std::optional<Object>(*file) : std::nullopt;
}

// The font (or its descendant) has no descriptor, or a descriptor without
// /FontFile2. Fonts whose objects cannot be read do not count as lacking.
bool lacks_truetype_program(const Document& doc, const FontRef& font) {
  Result<Object> obj = doc.object(font.num);
  if (!obj.ok() || !obj->dict_like()) return false;
  Dict carrier = *obj->dict_like();
  if (carrier.get_name("Subtype") == std::optional<std::string_view>("Type0")) {
    Result<Object> kids = doc.get_resolved(carrier, "DescendantFonts");
    if (!kids.ok() || !kids->as_array() || kids->as_array()->empty()) return false;
    Result<Object> kid = doc.resolve((*kids->as_array())[0]);
    if (!kid.ok() || !kid->dict_like()) return false;
    carrier = *kid->dict_like();
  }
  // A missing descriptor counts as lacking, but one that is present and unreadable does not: such
  // a font goes on to subset_embedded_font, whose error then lands in the report.
  if (!carrier.get("FontDescriptor")) return true;
  Result<Object> descriptor = doc.get_resolved(carrier, "FontDescriptor");
  if (!descriptor.ok() || !descriptor->dict_like()) return false;
  return descriptor->dict_like()->get("FontFile2") == nullptr;
}

// The font's FontFile2 reference, when it has one (for grouping fonts that
// share a program).
std::optional<ObjRef> program_ref(const Document& doc, const FontRef& font) {
  const std::optional<Object> entry = program_entry(doc, font);
  return entry ? entry->as_ref() : std::nullopt;
}

// Works from the inside out: descriptor, descendant, font. A part with its own object is stored
// there and its parent keeps the reference; an inline part is copied into its parent, so the
// parent has to be stored after it.
Status store_font_objects(const Document& doc, uint32_t num, uint16_t gen, Held& font, Held& descriptor,
                          std::optional<Held>& descendant, const Object& descriptor_stored) {
  Object descriptor_value = descriptor_stored;
  if (descriptor.ref) {
    KX_TRY(doc.set_object(descriptor.ref->num, descriptor.ref->gen, descriptor.value));
  } else {
    descriptor_value = descriptor.value;
  }
  if (!descendant) {
    font.dict().set("FontDescriptor", descriptor_value);
  } else {
    descendant->dict().set("FontDescriptor", descriptor_value);
    if (descendant->ref) {
      KX_TRY(doc.set_object(descendant->ref->num, descendant->ref->gen, descendant->value));
    } else {
      // An inline descendant has no object to update, so a new one-element array holding the
      // edited copy takes the place of the old entry.
      Array kids;
      kids.push_back(descendant->value);
      font.dict().set("DescendantFonts", Object::from_array(std::move(kids)));
    }
  }
  return doc.set_object(num, gen, font.value);
}

// Completes a composite font's ToUnicode map from the original program's
// cmap: codes without text get the character of their glyph; existing
// pairs are never changed, and each code keeps its own width.
Status complete_tounicode(const Document& doc, uint32_t num, uint16_t gen, const DocFont& font,
                          const GlyphSet& glyphs) {
  // Reads the font anew, with the names that store_font_objects has just written. The caller has
  // already checked that the analysed font has a program.
  KX_TRY_ASSIGN(Object obj, doc.object(num));
  const Dict empty;
  const Dict& font_dict = obj.dict_like() ? *obj.dict_like() : empty;
  ExistingToUnicode existing = existing_tounicode_pairs(doc, font_dict);
  if (!existing.readable) {
    doc.warn("font " + std::to_string(num) + " " + std::to_string(gen) +
             ": its ToUnicode map cannot be read; it is left in place and not completed");
    // Success on purpose: an error here would travel up through subset_embedded_font and make its
    // caller cancel the finished subset.
    return {};
  }
  ToUnicodePairs pairs = std::move(existing.pairs);
  bool added = false;
  for (const auto& [glyph, cp] : cmap_unicode_for_glyphs(*font.program(), glyphs)) {
    for (const CodeBytes& code : font.codes_for_glyph(glyph)) {
      uint32_t key = 0;
      // Joins the code's bytes with the first one highest: 01 2C becomes 0x012C.
      for (uint8_t i = 0; i < code.length; ++i) key = (key << 8) | code.data[i];
      // emplace leaves a key that is already present alone, which is how existing pairs survive,
      // and tells whether the pair was new. If none was, no stream is written.
      if (pairs.emplace(key, utf8_of(cp)).second) added = true;
    }
  }
  if (!added) return {};
  return write_tounicode_stream(doc, num, gen, pairs, tounicode_code_layout(&font, true));
}

}  // namespace

// The walker's last argument has to fit the result taken from it: false goes with
// take_glyph_usage, true with take_code_usage.
GlyphUsage document_font_glyph_usage(const Document& doc, std::optional<std::set<FontRef>> fonts) {
  FontUsageWalker walker(doc, std::move(fonts), false);
  const uint64_t pages = doc.page_count();
  for (uint64_t i = 0; i < pages; ++i) walker.walk_page(i);
  return walker.take_glyph_usage();
}

CodeUsage document_font_code_usage(const Document& doc, std::optional<std::set<FontRef>> fonts) {
  FontUsageWalker walker(doc, std::move(fonts), true);
  const uint64_t pages = doc.page_count();
  for (uint64_t i = 0; i < pages; ++i) walker.walk_page(i);
  return walker.take_code_usage();
}

// Hashes the glyph ids, four bytes each with the lowest first, and then the program's digest.
// Nothing random goes in, so the same glyphs and program give the same tag again.
std::string subset_tag_for_glyphs(const GlyphSet& glyphs, Bytes program) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto feed = [&](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (uint32_t g : glyphs) {
    for (int i = 0; i < 4; ++i) feed(uint8_t(g >> (8 * i)));
  }
  // The program's digest: two programs of one name and glyph set must not
  // share a tag.
  const Sha256Digest digest = sha256(std::string_view(reinterpret_cast<const char*>(program.data()), program.size()));
  for (uint8_t b : digest) feed(b);
  std::string tag;
  // Each letter takes the hash shifted by five more bits, modulo 26. A hash of 33 would give 33 %
  // 26 = 7, "H", then 33 >> 5 = 1, "B", then four times "A": "HBAAAA".
  for (int k = 0; k < 6; ++k) tag.push_back(char('A' + (hash >> (5 * k)) % 26));
  return tag;
}

// Replaces an old tag instead of stacking a second one: with the tag "XYZABC", "ABCDEF+Sans"
// becomes "XYZABC+Sans". An entry that is missing or not a name stays as it is.
void set_subset_tag(const Document& doc, Dict& dict, std::string_view key, const std::string& tag) {
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value.ok() || !value->is_name()) return;
  std::string_view name = *value->as_name();
  if (has_subset_tag(name)) name.remove_prefix(7);
  dict.set(key, Object::new_name(tag + "+" + std::string(name)));
}

// Inverts the font's Unicode cmaps for the wanted glyphs. When several characters share a glyph,
// the first one visited wins, because emplace keeps it. A program without an sfnt face gives an
// empty map.
std::map<uint32_t, char32_t> cmap_unicode_for_glyphs(const FontProgram& program, const GlyphSet& glyphs) {
  std::map<uint32_t, char32_t> out;
  const SfntFace* face = program.sfnt();
  if (!face) return out;
  uint64_t budget = kCmapCodeBudget;
  const std::vector<CmapSubtable>& subtables = face->cmap_subtables();
  const std::vector<Bytes> data = cmap_subtable_bytes(face->table(sfnt_tag("cmap")));
  // Subtables and their bytes are matched by index, so the loop stops at the shorter list.
  for (size_t i = 0; i < subtables.size() && i < data.size(); ++i) {
    const CmapSubtable& sub = subtables[i];
    // A spent budget ends the search without an error; the result may then lack some glyphs.
    if (budget == 0) break;
    // Format 14 describes variation sequences, not plain character-to-glyph pairs.
    if (!sub.is_unicode() || sub.format() == 14) continue;
    for_each_cmap_code(sub, data[i], budget, [&](uint32_t code, uint16_t glyph) {
      if (glyph != 0 && is_scalar(code) && glyphs.count(glyph)) out.emplace(glyph, char32_t(code));
    });
  }
  return out;
}

// A missing catalog, form, resource dictionary or font dictionary gives an empty set. Fonts
// written inline are passed over, having no object number to compare.
std::set<FontRef> acroform_font_refs(const Document& doc) {
  std::set<FontRef> out;
  Result<Dict> catalog = doc.catalog();
  if (!catalog.ok()) return out;
  const std::optional<Dict> form = doc.get_dict(*catalog, "AcroForm");
  const std::optional<Dict> dr = form ? doc.get_dict(*form, "DR") : std::nullopt;
  const std::optional<Dict> fonts = dr ? doc.get_dict(*dr, "Font") : std::nullopt;
  if (!fonts) return out;
  for (const DictEntry& e : *fonts) {
    if (auto r = e.value.as_ref()) out.insert(FontRef::of(*r));
  }
  return out;
}

// Returns false when there is nothing to cut or nothing to gain, and each of those exits comes
// before the first write. An error can come after the stream was replaced, so call this inside an
// operation that can be cancelled.
Result<bool> subset_embedded_font(const Document& doc, uint32_t num, uint16_t gen, const GlyphSet& glyphs) {
  KX_TRY_ASSIGN(Object font_obj, doc.object(num));
  if (!font_obj.dict_like()) return Error::invalid_argument("not a font dictionary");
  Held font{std::nullopt, std::move(font_obj)};

  std::optional<Held> descendant;
  if (font.dict().get_name("Subtype") == std::optional<std::string_view>("Type0")) {
    KX_TRY_ASSIGN(Object kids, doc.get_resolved(font.dict(), "DescendantFonts"));
    if (!kids.as_array() || kids.as_array()->empty()) return Error::syntax("Type0 font without descendant");
    KX_TRY_ASSIGN(Held kid, hold(doc, (*kids.as_array())[0]));
    if (!kid.value.dict_like()) return Error::syntax("bad descendant font");
    descendant = std::move(kid);
  }
  Held& carrier = descendant ? *descendant : font;
  const Object* descriptor_at = carrier.dict().get("FontDescriptor");
  if (!descriptor_at) return Error::invalid_argument("font has no descriptor");
  // A copy, because the pointer leads into a dictionary that store_font_objects edits later, and
  // the reference as first stored must be written back.
  const Object descriptor_stored = *descriptor_at;
  KX_TRY_ASSIGN(Held descriptor, hold(doc, descriptor_stored));
  if (!descriptor.value.dict_like()) return Error::syntax("bad font descriptor");

  const Object* file_at = descriptor.dict().get("FontFile2");
  if (!file_at) return false;
  const Object file_stored = *file_at;
  KX_TRY_ASSIGN(Object file, doc.resolve(file_stored));
  if (!file.is_stream()) return false;
  KX_TRY_ASSIGN(DecodedStream decoded, doc.decode_stream_shared(*file.as_stream()));
  if (decoded.image_filter) return false;
  // A view into `decoded`, which must stay alive beyond the stream replacement: the tag below is
  // still computed from the original bytes.
  const Bytes program = decoded.data.span();

  // Done before any change, since complete_tounicode needs the cmap of the original program. A
  // failure here merely skips that completion.
  Result<DocFont> analysis = DocFont::from_dict(doc, font.dict());

  SubsetOptions options;
  options.glyphs.assign(glyphs.begin(), glyphs.end());
  // A simple font may select glyphs by name through the program's post table; a composite font
  // selects them by number.
  options.keep_glyph_names = !descendant;
  KX_TRY_ASSIGN(SubsetFont subset, subset_truetype_font(program, options));
  // A program the subsetter could not reduce (CFF outlines) is left as it is.
  if (!subset.subset) return false;
  // A result that saves nothing is dropped, except for sets of fewer than two glyphs: 40000 bytes
  // out of 40000 is refused for 5 glyphs but accepted for 1.
  if (subset.bytes.size() >= program.size() && glyphs.size() >= 2) return false;

  Dict stream_dict;
  // The length before compression. still_intact in font_embedding.cpp compares it with the length
  // it remembers, and so notices that an embedded font was cut down here.
  stream_dict.set("Length1", Object::from_int(int64_t(subset.bytes.size())));
  if (const std::optional<ObjRef> ref = file_stored.as_ref()) {
    KX_TRY(replace_stream_object(doc, ref->num, ref->gen, std::move(stream_dict), subset.bytes));
  } else {
    KX_TRY_ASSIGN(ObjRef added, doc.add_stream(std::move(stream_dict), subset.bytes, true));
    descriptor.dict().set("FontFile2", Object::from_ref(added));
  }

  // Made once and used for all names, since FontName and BaseFont have to agree.
  const std::string tag = subset_tag_for_glyphs(glyphs, program);
  set_subset_tag(doc, descriptor.dict(), "FontName", tag);
  set_subset_tag(doc, font.dict(), "BaseFont", tag);
  if (descendant) set_subset_tag(doc, descendant->dict(), "BaseFont", tag);
  KX_TRY(store_font_objects(doc, num, gen, font, descriptor, descendant, descriptor_stored));

  // A substituted program is not the font's own, so its cmap could give wrong characters for these
  // codes. This step follows the storing because it reads the font object again.
  if (descendant && analysis.ok() && analysis->program() && !analysis->substituted()) {
    KX_TRY(complete_tounicode(doc, num, gen, *analysis, glyphs));
  }
  return true;
}

// The ids in `extra` are kept in any case. A nonzero low byte in `flags` adds what the pages show:
// 1 does so, while 0x100 leaves `extra` alone to decide.
Result<bool> doc_subset_font(const Document& doc, uint32_t num, uint16_t gen, std::span<const uint32_t> extra,
                             uint32_t flags) {
  GlyphSet glyphs(extra.begin(), extra.end());
  if ((flags & 0xFF) != 0) {
    const FontRef font{num, gen};
    GlyphUsage usage = document_font_glyph_usage(doc, std::set<FontRef>{font});
    if (auto it = usage.find(font); it != usage.end()) glyphs.insert(it->second.begin(), it->second.end());
  }
  doc.begin_op("Subset font");
  Result<bool> done = subset_embedded_font(doc, num, gen, glyphs);
  // A result of false is a success too and ends the operation normally; only an error cancels it.
  if (done.ok()) {
    doc.end_op();
  } else {
    doc.cancel_op();
  }
  return done;
}

// Usage, form fonts and shared programs are all gathered before the first write, so they describe
// the document as it was.
SubsetFontsReport subset_document_fonts(const Document& doc) {
  SubsetFontsReport report;
  GlyphUsage usage = document_font_glyph_usage(doc, std::nullopt);
  const std::set<FontRef> form_fonts = acroform_font_refs(doc);

  // Fonts sharing one program keep the glyphs all of them show; a program
  // shared with a font of the form's resources is not touched.
  std::map<std::pair<uint32_t, uint16_t>, GlyphSet> by_program;
  std::map<FontRef, std::pair<uint32_t, uint16_t>> program_of;
  std::set<std::pair<uint32_t, uint16_t>> form_programs;
  for (const FontRef& f : form_fonts) {
    if (auto p = program_ref(doc, f)) form_programs.insert({p->num, p->gen});
  }
  for (const auto& [font, glyphs] : usage) {
    if (auto p = program_ref(doc, font)) {
      const std::pair<uint32_t, uint16_t> key{p->num, p->gen};
      program_of[font] = key;
      // If one font shows glyphs 3 and 5 and another 5 and 9 from the same program, both are
      // subset with 3, 5 and 9.
      by_program[key].insert(glyphs.begin(), glyphs.end());
    }
  }

  // The outer operation spans the whole run, while each font gets an inner one, so a failing font
  // is cancelled by itself and the loop goes on.
  doc.begin_op("Subset fonts");
  for (const auto& [font, own_glyphs] : usage) {
    // Form fields can be filled in later with characters that no page shows yet, so their fonts
    // stay whole.
    if (form_fonts.count(font) || own_glyphs.empty()) continue;
    // Fonts plainly without an embedded TrueType program (the standard 14,
    // CFF and Type 1 programs) have nothing to subset.
    if (lacks_truetype_program(doc, font)) continue;
    const GlyphSet* glyphs = &own_glyphs;
    if (auto it = program_of.find(font); it != program_of.end()) {
      if (form_programs.count(it->second)) continue;
      // The key is sure to exist, as program_of and by_program are filled together above.
      glyphs = &by_program[it->second];
    }
    doc.begin_op("Subset font");
    Result<bool> done = subset_embedded_font(doc, font.num, font.gen, *glyphs);
    if (done.ok()) {
      doc.end_op();
      if (*done) ++report.subset;
    } else {
      doc.cancel_op();
      doc.warn("font " + std::to_string(font.num) + " " + std::to_string(font.gen) +
               " was not subset: " + done.error().to_string());
      report.failures.emplace_back(font, done.error());
    }
  }
  doc.end_op();
  return report;
}

}  // namespace kx
