/*
 * Turns a font choice and a text into what an appearance stream needs: widths for wrapping, the
 * string bytes to show and the font resource. A standard font is measured from built-in metrics
 * and written as WinAnsi bytes; an embedded one is measured from its font program and written as
 * two-byte glyph ids. For the latter, embed_appearance_font cuts the file to the glyphs of the
 * text and builds a Type0 font with direct streams, which store_appearance_font moves into
 * document objects. A process-wide table behind a mutex lets equal fonts share one stored object
 * until evict_appearance_fonts drops the document's entries.
 */
#include "kx/annot/appearance_font.h"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kx/annot/pdf_values.h"
#include "kx/annot/truetype_subsetter.h"
#include "kx/core/text_string.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/substitute_fonts.h"

namespace kx {
namespace {

using WinAnsiMap = std::unordered_map<char32_t, uint8_t>;

// Unicode -> WinAnsi code, the lower code kept for a character named twice;
// the space is 32, not the no-break space's 160.
const WinAnsiMap& win_ansi_map() {
  static const WinAnsiMap map = [] {
    WinAnsiMap m;
    for (int code = 32; code <= 255; ++code) {
      const auto name = builtin_glyph_name(BaseEncoding::WinAnsi, static_cast<uint8_t>(code));
      if (!name) continue;
      if (const auto c = char_for_glyph_name(*name)) m.emplace(*c, static_cast<uint8_t>(code));
    }
    m[U' '] = 32;
    return m;
  }();
  return map;
}


// The first 256 characters' widths in each of the fourteen fonts, in ems,
// or -1 where the font has no glyph for the character: text is measured a
// character at a time while lines are wrapped, and a glyph-name search per
// character was much of an appearance's cost.
constexpr char32_t kLatinWidthCount = 256;
using LatinWidths = std::array<float, kLatinWidthCount>;

// Null for a record that is not one of the fourteen.
const LatinWidths* latin_widths(const Std14Font& font) {
  static const std::vector<LatinWidths> tables = [] {
    std::vector<LatinWidths> all;
    for (const Std14Font& f : std14_fonts()) {
      LatinWidths& t = all.emplace_back();
      for (char32_t c = 0; c < kLatinWidthCount; ++c) {
        const auto name = glyph_name_for_unicode(c);
        const auto w = name ? f.glyph_width(*name) : std::nullopt;
        // Metrics come in thousandths of an em, so 500 is kept as 0.5. The mark for no glyph is
        // negative because 0 is a possible width.
        t[c] = w ? *w / 1000.0f : -1.0f;
      }
    }
    return all;
  }();
  const std::span<const Std14Font> fonts = std14_fonts();
  // The row is found by address, as the tables were filled in the order of std14_fonts(). `font`
  // must be an element of that span itself; a copy lies outside it and gets null.
  if (&font < fonts.data() || &font >= fonts.data() + fonts.size()) return nullptr;
  return &tables[static_cast<size_t>(&font - fonts.data())];
}

// --- the embedded font ---

// Units per em below 2 count as 1.
float units_per_em(const FontProgram& p) { return p.units_per_em() >= 2 ? p.units_per_em() : 1.0f; }

// Glyph id -> the first character of the text drawn with it, in glyph order.
using GlyphMap = std::map<uint16_t, char32_t>;

// Characters without a glyph are left out. When two characters share a glyph, emplace keeps the
// first, so /ToUnicode gives that one back for both.
GlyphMap glyph_map(const FontProgram& program, std::string_view utf8) {
  GlyphMap map;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = next_utf8_scalar(utf8, i);
    if (const auto glyph = program.glyph_for_char(c)) map.emplace(*glyph, c);
  }
  return map;
}

// Ascending and free of duplicates because the map is. The subset tag and the runs of the /W array
// both depend on that order.
std::vector<uint32_t> used_glyphs(const GlyphMap& map) {
  std::vector<uint32_t> ids;
  ids.reserve(map.size());
  for (const auto& [glyph, c] : map) ids.push_back(glyph);
  return ids;
}

// Six letters from a 32-bit FNV-1a hash of the glyph ids; DEHNLM for none.
std::string subset_tag_of(std::span<const uint32_t> glyphs) {
  uint32_t hash = 2166136261u;
  for (const uint32_t g : glyphs) hash = (hash ^ g) * 16777619u;
  std::string tag(6, 'A');
  // Each letter takes the hash shifted by five more bits, the last one by 25, modulo 26. The same
  // glyph set gives the same tag whatever the order of the text.
  for (int i = 0; i < 6; ++i) tag[i] = static_cast<char>('A' + (hash >> (5 * i)) % 26);
  return tag;
}

// The font file of the face the program was loaded from, cut to the glyphs.
struct FontFile {
  std::vector<uint8_t> bytes;
  bool cff = false;  // OpenType with CFF outlines: /FontFile3 /Subtype /OpenType
  std::optional<std::array<int16_t, 4>> bbox;  // head's xMin, yMin, xMax, yMax
};

// Big-endian and signed: FF 38 reads as -200. The caller makes sure that `at + 1` is inside `b`.
int16_t read_i16(Bytes b, size_t at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); }

Result<FontFile> font_file(const FontProgram& program, std::span<const uint32_t> glyphs) {
  // A collection's own face, never its first one nor the whole collection.
  std::vector<uint8_t> extracted;
  Bytes face = program.bytes();
  if (program.is_collection()) {
    KX_TRY_ASSIGN(extracted, extract_collection_face(face, program.face_index()));
    // `face` now views `extracted`, which is why that vector is declared outside the branch: it
    // has to outlive the directory and the subsetting below.
    face = extracted;
  }
  const std::optional<SfntDirectory> directory = read_table_directory(face);
  if (!directory) return Error::font("not a TrueType font");
  FontFile out;
  const Bytes head = directory->table(sfnt_tag("head"));
  // The last value occupies bytes 42 and 43, so 44 bytes are the least that can be read. A shorter
  // or absent table leaves `bbox` empty and embedded_parts uses a fixed box.
  if (head.size() >= 44) out.bbox = {read_i16(head, 36), read_i16(head, 38), read_i16(head, 40), read_i16(head, 42)};
  out.cff = directory->has(sfnt_tag("CFF ")) || directory->has(sfnt_tag("CFF2"));
  if (out.cff) {
    KX_TRY_ASSIGN(out.bytes, subset_opentype(face, glyphs));
  } else {
    KX_TRY_ASSIGN(out.bytes, subset_truetype(face, glyphs));
  }
  return out;
}

void append_hex4(std::string& out, uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", value);
  out += buf;
}

std::string to_unicode_cmap(const GlyphMap& map) {
  std::string t =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
      "endcodespacerange\n";
  size_t left = map.size();
  size_t in_block = 0;
  for (const auto& [glyph, c] : map) {
    // The count precedes the entries, so it is taken from what is left: 250 glyphs give blocks of
    // 100, 100 and 50. An empty map writes no block.
    if (in_block == 0) t += std::to_string(std::min<size_t>(left, 100)) + " beginbfchar\n";
    t += '<';
    append_hex4(t, glyph);
    t += "> <";
    if (c <= 0xFFFF) {
      append_hex4(t, c);
    } else {
      // UTF-16 surrogates: U+1F600 less 10000 is F600, whose upper bits give D83D and lower ten
      // bits DE00, written as <D83DDE00>.
      append_hex4(t, 0xD800 + ((c - 0x10000) >> 10));
      append_hex4(t, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    t += ">\n";
    --left;
    if (++in_block == 100 || left == 0) {
      t += "endbfchar\n";
      in_block = 0;
    }
  }
  t += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return t;
}

// The embedded font's dictionaries and streams before they are put together.
struct EmbeddedParts {
  std::string base_font;  // tag + "+" + name
  Stream file;
  bool cff = false;
  Stream to_unicode;
  Dict descriptor;  // without its font file
  Object widths;
};

// Needs an embedded font, as program() is dereferenced at once. Glyphs are collected first because
// the tag, the font file, /ToUnicode and /W all have to describe the same set.
Result<EmbeddedParts> embedded_parts(const AppearanceFont& font, std::string_view utf8) {
  const FontProgram& program = *font.program();
  const GlyphMap map = glyph_map(program, utf8);
  const std::vector<uint32_t> glyphs = used_glyphs(map);
  KX_TRY_ASSIGN(FontFile file, font_file(program, glyphs));

  EmbeddedParts parts;
  parts.base_font = subset_tag_of(glyphs) + "+" + std::string(font.base_font());
  parts.cff = file.cff;
  Dict file_dict;
  file_dict.set("Length1", Object::from_int(static_cast<int64_t>(file.bytes.size())));
  if (file.cff) file_dict.set("Subtype", Object::new_name("OpenType"));
  file_dict.set("Filter", Object::new_name("FlateDecode"));
  parts.file = Stream{std::move(file_dict), SharedBytes::adopt(flate_compress(file.bytes))};
  parts.to_unicode = Stream{Dict(), SharedBytes::copy_of(std::string_view(to_unicode_cmap(map)))};

  // PDF font metrics are in thousandths of an em: with 2048 units per em, an advance of 1024
  // becomes 500.
  const float scale = 1000.0f / (program.units_per_em() > 0 ? program.units_per_em() : 1.0f);
  Array bbox;
  if (file.bbox) {
    for (const int16_t v : *file.bbox) bbox.push_back(number_object(v * scale));
  } else {
    for (const int v : {-200, -300, 1200, 1000}) bbox.push_back(Object::from_int(v));
  }
  const auto ascender = program.ascender();
  const auto descender = program.descender();
  const float ascent = ascender ? *ascender * scale : 880.0f;
  const float descent = descender ? *descender * scale : -220.0f;
  parts.descriptor = dict_from_entries({
      {"Type", Object::new_name("FontDescriptor")},
      {"FontName", Object::new_name(parts.base_font)},
      {"Flags", Object::from_int(4)},
      {"FontBBox", Object::from_array(std::move(bbox))},
      {"ItalicAngle", Object::from_int(0)},
      {"Ascent", number_object(ascent)},
      {"Descent", number_object(descent)},
      {"CapHeight", number_object(ascent * 0.8f)},
      {"StemV", Object::from_int(80)},
  });

  // Runs of consecutive ids: first id, then the widths of the run.
  Array widths;
  // Ids 3, 4, 5 and 9 become 3 [w3 w4 w5] 9 [w9]. The do loop takes one glyph before it looks back
  // at `i - 1`, so the index cannot go below zero.
  for (size_t i = 0; i < glyphs.size();) {
    Array run;
    const size_t start = i;
    do {
      run.push_back(number_object(program.glyph_advance(glyphs[i]) * scale));
      ++i;
    } while (i < glyphs.size() && glyphs[i] == glyphs[i - 1] + 1);
    widths.push_back(Object::from_int(glyphs[start]));
    widths.push_back(Object::from_array(std::move(run)));
  }
  parts.widths = Object::from_array(std::move(widths));
  return parts;
}

// The Type0 dictionary over the parts, its two streams given as `file` and
// `to_unicode` (the streams themselves, or references to them).
Object assemble(const EmbeddedParts& parts, Object file, Object to_unicode) {
  Dict descriptor = parts.descriptor;
  descriptor.set(parts.cff ? "FontFile3" : "FontFile2", std::move(file));
  const Object cid_font = dict_object_from_entries({
      {"Type", Object::new_name("Font")},
      {"Subtype", Object::new_name("CIDFontType2")},
      {"BaseFont", Object::new_name(parts.base_font)},
      {"CIDSystemInfo", dict_object_from_entries({{"Registry", Object::new_string("Adobe")},
                                                  {"Ordering", Object::new_string("Identity")},
                                                  {"Supplement", Object::from_int(0)}})},
      {"FontDescriptor", Object::from_dict(std::move(descriptor))},
      {"DW", Object::from_int(1000)},
      {"W", parts.widths},
      {"CIDToGIDMap", Object::new_name("Identity")},
  });
  // Identity-H reads each two-byte code as the CID itself, which fits the glyph ids written by
  // write_text and used as keys in /W and /ToUnicode.
  return dict_object_from_entries({
      {"Type", Object::new_name("Font")},
      {"Subtype", Object::new_name("Type0")},
      {"BaseFont", Object::new_name(parts.base_font)},
      {"Encoding", Object::new_name("Identity-H")},
      {"DescendantFonts", Object::from_array({cid_font})},
      {"ToUnicode", std::move(to_unicode)},
  });
}

// Fonts already stored per document, known by what makes them the same
// font: the document, the subset name, the widths, the ToUnicode text (the
// glyphs and their characters) and the font file, the last three by hash
// so that the table stays small; each names the stored Type0 object,
// which must still be there to be reused.
struct StoredFontKey {
  // Must stay the first member: the default comparison goes in declaration order, which keeps one
  // document's fonts adjacent for evict_appearance_fonts.
  uint64_t doc = 0;
  std::string base_font;
  uint64_t widths_hash = 0;
  uint64_t to_unicode_hash = 0;
  size_t to_unicode_size = 0;
  uint64_t file_hash = 0;
  size_t file_size = 0;
  auto operator<=>(const StoredFontKey&) const = default;
};

struct StoredFonts {
  std::mutex mutex;
  std::map<StoredFontKey, ObjRef> fonts;
};

StoredFonts& stored_fonts() {
  static StoredFonts* fonts = new StoredFonts();  // lives for the process
  return *fonts;
}

// Beyond this many fonts the table starts again: forgetting only costs
// storing a font anew.
constexpr size_t kMaxStoredFonts = 4096;

// Multiplication wraps modulo 2^64. Empty input returns the start value, which is also what a /W
// array that cannot be written hashes to. Collisions are possible, so the key pairs the two stream
// hashes with their sizes.
uint64_t fnv1a64(Bytes data) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : data) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// The pieces of an embedded font resource as `embed_appearance_font` makes
// it, each held directly; none for any other value.
struct EmbeddedView {
  // The pointers lead into the Object passed to embedded_view and are valid just as long as it is.
  const Dict* type0;
  const Dict* cid_font;
  const Dict* descriptor;
  std::string_view file_key;
  const Stream* file;
  const Stream* to_unicode;
};

// Each step checks for null before going a level deeper, and a missing piece ends the search. A
// font already stored has references where the streams were, so it yields nothing and
// store_appearance_font hands it back as it is.
std::optional<EmbeddedView> embedded_view(const Object& resource) {
  EmbeddedView v{};
  v.type0 = resource.as_dict();
  if (v.type0 == nullptr || v.type0->get_name("Subtype") != "Type0" || !v.type0->get_name("BaseFont")) {
    return std::nullopt;
  }
  const Object* to_unicode = v.type0->get("ToUnicode");
  const Object* descendants = v.type0->get("DescendantFonts");
  v.to_unicode = to_unicode != nullptr ? to_unicode->as_stream() : nullptr;
  const Array* list = descendants != nullptr ? descendants->as_array() : nullptr;
  if (v.to_unicode == nullptr || list == nullptr || list->size() != 1) return std::nullopt;
  v.cid_font = list->front().as_dict();
  const Object* descriptor = v.cid_font != nullptr ? v.cid_font->get("FontDescriptor") : nullptr;
  v.descriptor = descriptor != nullptr ? descriptor->as_dict() : nullptr;
  if (v.descriptor == nullptr) return std::nullopt;
  for (const std::string_view key : {"FontFile2", "FontFile3"}) {
    if (const Object* file = v.descriptor->get(key); file != nullptr && file->as_stream() != nullptr) {
      v.file_key = key;
      v.file = file->as_stream();
      return v;
    }
  }
  return std::nullopt;
}

// The /W array as written; empty when it cannot be written.
std::string widths_text(const Dict& cid_font) {
  // A failed write may leave part of the text behind, hence the clear: a partial array must not
  // enter the hash.
  std::string out;
  if (const Object* w = cid_font.get("W"); w == nullptr || !write_pdf_object(out, *w).ok()) out.clear();
  return out;
}

// A remembered reference can outlive its object, or its number can come to hold something else.
// The name carries the subset tag, so comparing it rejects another font; the glyph data is not
// compared again.
bool still_stored(const DocProvider& provider, ObjRef ref, std::string_view base_font) {
  Result<Object> value = provider.object(ref.num, ref.gen);
  if (!value.ok()) return false;
  const Dict* dict = value->as_dict();
  return dict != nullptr && dict->get_name("Subtype") == "Type0" && dict->get_name("BaseFont") == base_font;
}

// The font's objects added to the document: its two streams, then the Type0
// dictionary holding the rest directly.
Result<ObjRef> add_font_objects(const DocProvider& provider, const EmbeddedView& v) {
  // One compound edit: a failed store takes back the streams already added.
  ProviderOp op(provider, kEditLabel);
  // Streams have to be indirect objects in PDF, and their references must exist before the
  // dictionaries naming them can be built.
  KX_TRY_ASSIGN(const ObjRef file, provider.add_object(Object::from_stream(*v.file)));
  KX_TRY_ASSIGN(const ObjRef to_unicode, provider.add_object(Object::from_stream(*v.to_unicode)));
  Dict descriptor = *v.descriptor;
  descriptor.set(v.file_key, Object::from_ref(file));
  Dict cid_font = *v.cid_font;
  cid_font.set("FontDescriptor", Object::from_dict(std::move(descriptor)));
  Dict type0 = *v.type0;
  type0.set("DescendantFonts", Object::from_array({Object::from_dict(std::move(cid_font))}));
  type0.set("ToUnicode", Object::from_ref(to_unicode));
  KX_TRY_ASSIGN(const ObjRef added, provider.add_object(Object::from_dict(std::move(type0))));
  op.commit();
  return added;
}

// Places a word wider than the line's room character by character.
void place_by_character(WrapState& s) {
  // With room for 10 and characters 4 wide, two go on a line and the third starts the next. The
  // last piece stays in `line` for whatever follows.
  for (size_t i = 0; i < s.word.size();) {
    const size_t start = i;
    const char32_t c = next_utf8_scalar(s.word, i);
    const float w = s.font->char_width(c) * s.size;
    // An empty line takes the character even if it is too wide; without that test a blank line
    // would be emitted before it.
    if (s.line_width + w > s.max_width && !s.line.empty()) {
      s.lines.push_back(std::move(s.line));
      s.line.clear();
      s.line_width = 0;
    }
    s.line.append(s.word, start, i - start);
    s.line_width += w;
  }
}

}  // namespace

std::optional<AppearanceFont> AppearanceFont::standard(std::string_view font_name) {
  const Std14Font* metrics = std14_font_for_name(font_name);
  if (metrics == nullptr) return std::nullopt;
  FontStyle style;
  style.bold = metrics->name.find("Bold") != std::string_view::npos;
  style.italic = metrics->name.find("Oblique") != std::string_view::npos ||
                 metrics->name.find("Italic") != std::string_view::npos;
  Result<FontProgramPtr> substitute = system_font_for_name(metrics->name, style);
  // A missing substitute is not an error: char_width asks it for characters the metrics lack, and
  // without it gives half an em.
  return AppearanceFont(metrics, substitute.ok() ? std::move(substitute).value() : nullptr, {});
}

// `program` must not be null. Spaces are dropped from the name because it becomes part of
// /BaseFont, and a name with nothing left becomes CJK.
AppearanceFont AppearanceFont::embedded(FontProgramPtr program) {
  std::string name;
  if (program->font_name()) {
    for (const char c : *program->font_name()) {
      if (c != ' ') name += c;
    }
  }
  if (name.empty()) name = "CJK";
  return AppearanceFont(nullptr, std::move(program), std::move(name));
}

AppearanceFont AppearanceFont::standard_or_helvetica(std::string_view font_name) {
  if (std::optional<AppearanceFont> f = standard(font_name)) return std::move(*f);
  return *standard("Helvetica");
}

bool AppearanceFont::can_draw(char32_t c) const {
  if (is_embedded()) return program_->has_glyph_for_char(c);
  if (!win_ansi_map().contains(c)) return false;
  if (const LatinWidths* latin = c < kLatinWidthCount ? latin_widths(*metrics_) : nullptr) return (*latin)[c] >= 0;
  // Reached, for instance, by WinAnsi characters beyond the first 256, such as the euro sign
  // U+20AC with code 128.
  const auto name = glyph_name_for_unicode(c);
  return name && metrics_->glyph_width(*name).has_value();
}

// Returns ems, to be multiplied by the font size. For a standard font the order is its own
// metrics, the substitute program, then 0.5.
float AppearanceFont::char_width(char32_t c) const {
  if (is_embedded()) {
    const auto gid = program_->glyph_for_char(c);
    return gid ? program_->glyph_advance(*gid) / units_per_em(*program_) : 0.0f;
  }
  const LatinWidths* latin = c < kLatinWidthCount ? latin_widths(*metrics_) : nullptr;
  // A negative entry goes on to the substitute; the name search is skipped as the table was filled
  // by that same search.
  if (latin != nullptr) {
    if ((*latin)[c] >= 0) return (*latin)[c];
  } else if (const auto name = glyph_name_for_unicode(c)) {
    if (const auto w = metrics_->glyph_width(*name)) return *w / 1000.0f;
  }
  if (program_) {
    if (const auto gid = program_->glyph_for_char(c)) {
      const float em = program_->units_per_em() > 0 ? program_->units_per_em() : 1;
      return program_->glyph_advance(*gid) / em;
    }
  }
  return 0.5f;
}

float AppearanceFont::text_width(std::string_view utf8, float size) const {
  float width = 0;
  for (size_t i = 0; i < utf8.size();) width += char_width(next_utf8_scalar(utf8, i));
  return width * size;
}

float AppearanceFont::ascent() const {
  if (!is_embedded()) return metrics_->ascender / 1000.0f;
  const auto a = program_->ascender();
  return a ? *a / units_per_em(*program_) : 0.88f;
}

float AppearanceFont::descent() const {
  if (!is_embedded()) return metrics_->descender / 1000.0f;
  const auto d = program_->descender();
  return d ? *d / units_per_em(*program_) : -0.22f;
}

// The string form must match the font resource: one WinAnsi byte per character for a standard
// font, two bytes per glyph for an embedded one.
void AppearanceFont::write_text(ContentWriter& w, std::string_view utf8) const {
  if (!is_embedded()) {
    w.literal_string(win_ansi_bytes(utf8));
    return;
  }
  std::string ids;
  ids.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    // A character without a glyph is written as glyph 0, which keeps the string at two bytes per
    // character. Glyph 0123 becomes the bytes 01 and 23, high byte first.
    const uint16_t g = program_->glyph_for_char(next_utf8_scalar(utf8, i)).value_or(0);
    ids += static_cast<char>(g >> 8);
    ids += static_cast<char>(g & 0xFF);
  }
  w.hex_string(ids);
}

Object AppearanceFont::resource() const {
  return dict_object_from_entries({
      {"Type", Object::new_name("Font")},
      {"Subtype", Object::new_name("Type1")},
      {"BaseFont", Object::new_name(metrics_->name)},
      {"Encoding", Object::new_name("WinAnsiEncoding")},
  });
}

std::optional<AppearanceFont> resolve_standard_font(std::string_view font_name) {
  return AppearanceFont::standard(font_name);
}

FontProgramPtr appearance_fallback_program() {
  // Static initialisation is the once-guard: concurrent first callers wait.
  static const FontProgramPtr program = []() -> FontProgramPtr {
    Result<FontProgramPtr> found = cjk_fallback_font("ko");
    if (!found.ok() || !*found) return nullptr;
    // Other formats are refused because font_file needs a table directory to cut the font. The
    // refusal is remembered like a success, so the search runs once per process.
    const FontFormat format = (*found)->format();
    return format == FontFormat::Sfnt || format == FontFormat::OpenTypeCff ? *found : nullptr;
  }();
  return program;
}

// One character the standard font cannot draw moves the whole text to the fallback; a text is not
// split between two fonts.
AppearanceFont select_appearance_font(std::string_view font_name, std::string_view utf8) {
  AppearanceFont standard = AppearanceFont::standard_or_helvetica(font_name);
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = next_utf8_scalar(utf8, i);
    if (c == U'\n' || c == U'\r' || standard.can_draw(c)) continue;
    FontProgramPtr fallback = appearance_fallback_program();
    // With no fallback the standard font is kept, and win_ansi_bytes writes a question mark for a
    // character without a code.
    if (!fallback) break;
    return AppearanceFont::embedded(std::move(fallback));
  }
  return standard;
}

// The resource covers just the glyphs of `utf8`, so this must be the text that write_text is
// given.
Result<Object> embed_appearance_font(const AppearanceFont& font, std::string_view utf8) {
  if (!font.is_embedded()) return font.resource();
  KX_TRY_ASSIGN(EmbeddedParts parts, embedded_parts(font, utf8));
  const Object file = Object::from_stream(parts.file);
  const Object to_unicode = Object::from_stream(parts.to_unicode);
  return assemble(parts, file, to_unicode);
}

Result<Object> store_appearance_font(const DocProvider& provider, const Object& resource) {
  const std::optional<EmbeddedView> view = embedded_view(resource);
  if (!view) return resource;
  StoredFontKey key{provider.identity(),
                    std::string(*view->type0->get_name("BaseFont")),
                    fnv1a64(as_bytes(widths_text(*view->cid_font))),
                    fnv1a64(view->to_unicode->data.span()),
                    view->to_unicode->data.size(),
                    fnv1a64(view->file->data.span()),
                    view->file->data.size()};
  StoredFonts& stored = stored_fonts();
  std::optional<ObjRef> known;
  {
    const std::lock_guard lock(stored.mutex);
    const auto it = stored.fonts.find(key);
    if (it != stored.fonts.end()) known = it->second;
  }
  // Checked outside the lock: no document call is made while holding it.
  if (known && still_stored(provider, *known, key.base_font)) return Object::from_ref(*known);
  KX_TRY_ASSIGN(const ObjRef added, add_font_objects(provider, *view));
  // Locked a second time, since the document calls ran in between. Two threads may both have added
  // the font; the later reference replaces the earlier, as it also replaces one found stale.
  const std::lock_guard lock(stored.mutex);
  if (stored.fonts.size() >= kMaxStoredFonts) stored.fonts.clear();
  stored.fonts.insert_or_assign(std::move(key), added);
  return Object::from_ref(added);
}

Result<Dict> store_appearance_fonts(const DocProvider& provider, const Dict& resources) {
  const Object* fonts = resources.get("Font");
  const Dict* by_name = fonts != nullptr ? fonts->as_dict() : nullptr;
  if (by_name == nullptr) return resources;
  // Replacements go into a copy, because the loop is still walking the original.
  Dict stored = *by_name;
  for (const DictEntry& e : *by_name) {
    KX_TRY_ASSIGN(Object font, store_appearance_font(provider, e.value));
    stored.set(e.key.view(), std::move(font));
  }
  Dict out = resources;
  out.set("Font", Object::from_dict(std::move(stored)));
  return out;
}

Result<Object> embed_appearance_font(const DocProvider& provider, const AppearanceFont& font, std::string_view utf8) {
  KX_TRY_ASSIGN(const Object resource, embed_appearance_font(font, utf8));
  return store_appearance_font(provider, resource);
}

void evict_appearance_fonts(uint64_t identity) {
  StoredFonts& stored = stored_fonts();
  const std::lock_guard lock(stored.mutex);
  // An empty name and zeros sort before the other keys of the document, so the search lands on its
  // first entry and the loop can stop at the next document.
  auto it = stored.fonts.lower_bound(StoredFontKey{identity, {}, 0, 0, 0, 0, 0});
  while (it != stored.fonts.end() && it->first.doc == identity) it = stored.fonts.erase(it);
}

std::string win_ansi_bytes(std::string_view utf8) {
  const WinAnsiMap& map = win_ansi_map();
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    // Each character gives exactly one byte: the euro sign, three bytes in UTF-8, becomes 128, and
    // one without a code becomes '?'.
    const auto it = map.find(next_utf8_scalar(utf8, i));
    out += it != map.end() ? static_cast<char>(it->second) : '?';
  }
  return out;
}

// Moves the pending word to the current line or a new one. With room for 10, a line at 6 and a
// word of 5 make 11, so the line is pushed and the word starts the next at 5. The last line is not
// pushed here; that is left to the caller.
void flush_word(WrapState& s) {
  if (s.word.empty()) return;
  const bool fits = s.line_width + s.word_width <= s.max_width;
  if (fits) {
    s.line += s.word;
    s.line_width += s.word_width;
  } else if (s.line.empty()) {
    place_by_character(s);
  } else {
    s.lines.push_back(std::move(s.line));
    s.line.clear();
    s.line_width = 0;
    // A word too wide for a full line is broken up on the fresh line, not in the space left on the
    // old one.
    if (s.word_width > s.max_width) {
      place_by_character(s);
    } else {
      s.line = s.word;
      s.line_width = s.word_width;
    }
  }
  s.word.clear();
  s.word_width = 0;
}

}  // namespace kx
