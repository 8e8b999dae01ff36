/*
 * Embeds fonts for new text into a document and returns the reference of the font dictionary to
 * use. A process-wide cache behind a mutex remembers what was embedded in which document; since
 * edits and undo can change those objects, an entry is checked against the document before reuse.
 * embed_font writes the whole program as a simple or composite font, while embed_font_glyphs
 * writes a TrueType program cut to the requested glyphs and enlarges it in place when more are
 * needed. In both, the program stream is added first, then the descriptor and the dictionaries
 * referring to it.
 */
#include "kx/font/font_embedding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "kx/core/document.h"
#include "kx/font/encoding.h"
#include "kx/font/font_program.h"
#include "kx/font/glyph_names.h"
#include "kx/font/tounicode_edit.h"
#include "kx/font/truetype_subset.h"

namespace kx {

namespace {

// Decides the descriptor key and the PDF subtypes: TrueType goes under FontFile2, the other two
// under FontFile3.
enum class EmbedKind { TrueType, Cff, OpenType };

// Simple, composite and partial embeddings of one font in one document are separate entries. A
// partial one is keyed as composite, since embed_font_glyphs makes no simple fonts.
struct CacheKey {
  FontDigest digest;
  uint64_t document;
  bool simple;
  bool partial;  // the program cut down to the glyphs asked for
  bool operator==(const CacheKey&) const = default;
};
// Mixes in all four fields. Keys that collide are still told apart by operator==, so a collision
// costs time but does not return the wrong font.
struct CacheKeyHash {
  size_t operator()(const CacheKey& k) const {
    uint64_t h = k.document * 0x9E3779B97F4A7C15ull ^ (k.simple ? 1 : 0) ^ (k.partial ? 2 : 0);
    for (uint8_t b : k.digest) h = (h ^ b) * 0x100000001b3ull;
    return size_t(h);
  }
};
// The references mean something only while the document still holds those objects unchanged, so
// ask still_intact before using them.
struct CacheValue {
  ObjRef font;
  ObjRef file;
  // A partial program: its length, the glyphs it holds (ascending, glyph 0
  // first) and the tagged name its dictionaries carry.
  uint64_t program_length = 0;
  // Must match the stored program exactly: embed_font_glyphs compares its size with the wanted set
  // to see whether a glyph is missing.
  std::vector<uint32_t> kept;
  std::string tagged_name;
};

// The entries are reached only under the lock, and cached_entry hands out copies, so no reference
// into the map outlives it.
struct EmbeddedFontCache {
  std::mutex lock;
  std::unordered_map<CacheKey, CacheValue, CacheKeyHash> entries;
};

// A function-local static is set up once on first use, even when several threads arrive together.
EmbeddedFontCache& cache() {
  static EmbeddedFontCache instance;
  return instance;
}

// At least one character must follow the plus sign, so a caller can drop the first seven and still
// have a name.
bool has_subset_tag(std::string_view name) {
  if (name.size() < 8 || name[6] != '+') return false;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < 'A' || name[i] > 'Z') return false;
  }
  return true;
}

// NaN and infinity become 0, and the clamp keeps llround within the range of int64_t. Halves move
// away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t rounded(double v) {
  if (!std::isfinite(v)) return 0;
  return int64_t(std::llround(std::clamp(v, -1e15, 1e15)));
}

Object name(std::string_view n) { return Object::new_name(n); }
Object integer(int64_t v) { return Object::from_int(v); }

Object width_value(float w) {
  // Whole widths are written as integers, 500.0 as 500, and others keep three decimals, 333.3333
  // as 333.333. The upper limit keeps the cast in range.
  if (std::isfinite(w) && w == std::floor(w) && std::fabs(w) < 1e9f) return integer(int64_t(w));
  return Object::from_real(std::round(double(w) * 1000.0) / 1000.0);
}

// Used for both the CIDFont and the embedded CMap, which have to name the same character
// collection.
Object cid_system_info() {
  Dict d;
  d.set("Registry", Object::new_string("Adobe"));
  d.set("Ordering", Object::new_string("Identity"));
  d.set("Supplement", integer(0));
  return Object::from_dict(std::move(d));
}

// A subset tag other than the one the cache gave the font.
bool foreign_tag(std::string_view name, const CacheValue& cached) {
  return has_subset_tag(name) && name != cached.tagged_name;
}

// The cached font is still what was embedded: its objects exist, its names
// carry no subset tag but its own, and its program is the same program (by
// length: a subset of the document's, or an undo, changes it).
bool still_intact(const Document& doc, const CacheValue& cached, size_t face_length) {
  // `face_length` is the program length the caller expects: the full face for embed_font, the
  // remembered length of the cut program for embed_font_glyphs.
  Result<Object> font = doc.object(cached.font.num);
  if (!font.ok() || !font->as_dict()) return false;
  const Dict& font_dict = *font->as_dict();
  // A foreign tag shows that the font was subset after it was embedded, as set_subset_tag does, so
  // glyphs needed for new text may be gone.
  if (auto base = font_dict.get_name("BaseFont"); base && foreign_tag(*base, cached)) return false;
  std::optional<Dict> descriptor;
  if (font_dict.get("DescendantFonts")) {
    Result<Object> kids = doc.get_resolved(font_dict, "DescendantFonts");
    if (!kids.ok() || !kids->as_array() || kids->as_array()->empty()) return false;
    Result<Object> kid = doc.resolve((*kids->as_array())[0]);
    if (!kid.ok() || !kid->dict_like()) return false;
    descriptor = doc.get_dict(*kid->dict_like(), "FontDescriptor");
  } else {
    descriptor = doc.get_dict(font_dict, "FontDescriptor");
  }
  if (!descriptor) return false;
  if (auto fn = descriptor->get_name("FontName"); fn && foreign_tag(*fn, cached)) return false;
  const Object* file_at = descriptor->get("FontFile2");
  if (!file_at) file_at = descriptor->get("FontFile3");
  // The descriptor has to point to the very object remembered; an equal program under another
  // number does not count.
  if (!file_at || file_at->as_ref() != std::optional<ObjRef>(cached.file)) return false;
  Result<Object> file = doc.object(cached.file.num);
  if (!file.ok() || !file->is_stream()) return false;
  // embed_font_file writes Length1 for TrueType alone, so a CFF program is judged by its reference
  // and names.
  if (const Object* length1 = file->as_stream()->dict.get("Length1")) {
    if (std::optional<int64_t> n = length1->to_integer()) {
      if (*n < 0 || uint64_t(*n) != face_length) return false;
    }
  }
  return true;
}

struct FontFile {
  ObjRef ref;
  // Points to a string literal, so there is nothing to own or free.
  const char* key;
};

Result<FontFile> embed_font_file(const Document& doc, Bytes face, EmbedKind kind, bool cid_keyed) {
  Dict d;
  const char* key = "FontFile3";
  switch (kind) {
    case EmbedKind::TrueType:
      // still_intact later reads this value back to see whether the program has changed.
      d.set("Length1", integer(int64_t(face.size())));
      key = "FontFile2";
      break;
    case EmbedKind::OpenType:
      d.set("Subtype", name("OpenType"));
      break;
    case EmbedKind::Cff:
      // The subtype says what the program is: a name-keyed CFF is Type1C
      // whichever kind of PDF font it serves.
      d.set("Subtype", name(cid_keyed ? "CIDFontType0C" : "Type1C"));
      break;
  }
  KX_TRY_ASSIGN(ObjRef ref, doc.add_stream(std::move(d), face, true));
  return FontFile{ref, key};
}

Dict font_descriptor_dict(const Font& font, const std::string& font_name, bool symbolic, const FontFile& file) {
  Dict d;
  d.set("Type", name("FontDescriptor"));
  d.set("FontName", name(font_name));
  // Exactly one of the symbolic (4) and nonsymbolic (32) bits is set, and the others are added on
  // top: a simple italic serif font gets 32 + 2 + 64 = 98.
  int64_t flags = symbolic ? 4 : 32;
  if (font.fixed_pitch()) flags += 1;
  if (font.serif()) flags += 2;
  if (font.italic()) flags += 64;
  d.set("Flags", integer(flags));
  // The font's measures are fractions of the em, while PDF wants thousandths: an ascent of 0.75 is
  // written as 750. The italic angle is in degrees and is not scaled.
  const Rect& box = font.bbox();
  d.set("FontBBox", Object::from_array({integer(rounded(box.x0 * 1000.0)), integer(rounded(box.y0 * 1000.0)),
                                        integer(rounded(box.x1 * 1000.0)), integer(rounded(box.y1 * 1000.0))}));
  d.set("ItalicAngle", integer(rounded(font.italic_angle())));
  d.set("Ascent", integer(rounded(font.ascent() * 1000.0)));
  d.set("Descent", integer(rounded(font.descent() * 1000.0)));
  d.set("CapHeight", integer(rounded(font.cap_height() * 1000.0)));
  d.set("XHeight", integer(rounded(font.x_height() * 1000.0)));
  // The stem width is not measured; boldness picks one of two fixed values.
  d.set("StemV", integer(font.bold() ? 120 : 80));
  d.set(file.key, Object::from_ref(file.ref));
  return d;
}

// Four digits and the terminator fit the buffer. Codes stay below 65536, so the mask cuts nothing
// off: 0x2A gives "002A".
std::string hex4(uint32_t v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  return buffer;
}

}  // namespace

// Writes a CMap that takes the two-byte code i to cids[i], merging codes whose CIDs rise in step.
// For the CIDs 0, 1, 2, 10, 11 the ranges are codes 0 to 2 from CID 0 and codes 3 to 4 from CID
// 10.
std::string gid_cmap_text(const std::vector<uint16_t>& cids) {
  struct Range {
    uint32_t first_code, last_code, first_cid;
  };
  std::vector<Range> ranges;
  for (uint32_t code = 0; code < cids.size(); ++code) {
    if (!ranges.empty()) {
      Range& r = ranges.back();
      // Signed, because a CID can be lower than the first one of the range; an unsigned difference
      // would wrap around.
      if (int64_t(cids[code]) - r.first_cid == int64_t(code) - r.first_code) {
        r.last_code = code;
        continue;
      }
    }
    ranges.push_back({code, code, cids[code]});
  }
  std::string out =
      "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "         /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
      "/CMapName /KxGID-H def\n/CMapType 1 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // The CMap format allows at most 100 entries in a block, so 250 ranges are written as blocks of
  // 100, 100 and 50.
  for (size_t start = 0; start < ranges.size(); start += 100) {
    const size_t end = std::min(ranges.size(), start + 100);
    out += std::to_string(end - start) + " begincidrange\n";
    for (size_t i = start; i < end; ++i) {
      out += "<" + hex4(ranges[i].first_code) + "> <" + hex4(ranges[i].last_code) + "> " +
             std::to_string(ranges[i].first_cid) + "\n";
    }
    out += "endcidrange\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

namespace {

Result<ObjRef> embed_simple(const Document& doc, const Font& font, const std::string& font_name, EmbedKind kind,
                            const FontFile& file) {
  const FontProgram& program = *font.program();
  // Turns the program's units into thousandths of the em: with a matrix value of 1/2048, an
  // advance of 1024 becomes 500. A mirrored matrix must not make widths negative, hence the
  // absolute value.
  const double scale = std::fabs(double(program.font_matrix().a)) * 1000.0;
  const Encoding win_ansi = Encoding::builtin(BaseEncoding::WinAnsi);
  Array widths;
  // Widths needs one entry for each code from FirstChar to LastChar, here 224, so a code without a
  // usable glyph still gets a 0.
  for (uint32_t code = 32; code <= 255; ++code) {
    // Codes that WinAnsi leaves undefined are measured as a bullet, which is what PDF shows for
    // them.
    const std::string_view glyph_name = win_ansi.get(uint8_t(code)).value_or("bullet");
    int64_t width = 0;
    if (std::optional<char32_t> c = char_for_glyph_name(glyph_name)) {
      const uint32_t glyph = font.glyph_for_char(*c);
      if (glyph != 0 && glyph < program.glyph_count()) width = rounded(program.glyph_advance(glyph) * scale);
    }
    widths.push_back(integer(width));
  }
  KX_TRY_ASSIGN(ObjRef descriptor, doc.add_object(Object::from_dict(font_descriptor_dict(font, font_name, false, file))));
  Dict d;
  d.set("Type", name("Font"));
  d.set("Subtype", name(kind == EmbedKind::TrueType ? "TrueType" : "Type1"));
  d.set("BaseFont", name(font_name));
  d.set("FirstChar", integer(32));
  d.set("LastChar", integer(255));
  d.set("Widths", Object::from_array(std::move(widths)));
  d.set("Encoding", name("WinAnsiEncoding"));
  d.set("FontDescriptor", Object::from_ref(descriptor));
  return doc.add_object(Object::from_dict(std::move(d)));
}

// Text in the resulting font uses two-byte codes equal to the glyph ids, whatever kind of program
// lies below; the encoding chosen further down bridges any difference between glyph ids and CIDs.
Result<ObjRef> embed_composite(const Document& doc, const Font& font, const std::string& font_name, EmbedKind kind,
                               const FontFile& file) {
  const FontProgram& program = *font.program();
  const double scale = std::fabs(double(program.font_matrix().a)) * 1000.0;
  KX_TRY_ASSIGN(ObjRef descriptor, doc.add_object(Object::from_dict(font_descriptor_dict(font, font_name, true, file))));

  // Two-byte codes reach no further than 65536 glyphs.
  const uint32_t m = std::min<uint32_t>(program.glyph_count(), 65536);
  const bool cid_keyed = program.cid_keyed();
  std::map<uint32_t, float> widths;
  std::unordered_map<int64_t, uint32_t> tally;
  std::vector<uint16_t> code_cids(m);
  bool identity = true;
  for (uint32_t g = 0; g < m; ++g) {
    // PDF looks up widths by CID, and in a CID-keyed program that can differ from the glyph id. A
    // glyph without a CID falls back to its own id.
    const uint32_t cid = cid_keyed ? program.cid_for_glyph(g).value_or(g) : g;
    const int64_t w = rounded(program.glyph_advance(g) * scale);
    widths[cid] = float(w);
    ++tally[w];
    code_cids[g] = uint16_t(cid);
    // Stays true only if each glyph's CID equals its id; a single exception calls for an embedded
    // CMap.
    identity = identity && code_cids[g] == g;
  }
  int64_t dw = 1000;
  uint32_t best = 0;
  // Picks the most frequent width as the default. On a tie the smaller one wins, so the unordered
  // map's order has no effect: three glyphs of 500 and three of 600 give 500. Without glyphs it
  // stays 1000.
  for (const auto& [w, count] : tally) {
    if (count > best || (count == best && w < dw)) {
      best = count;
      dw = w;
    }
  }
  // W need only list the exceptions to DW. Both sides went through the same conversion to float,
  // so comparing for equality works.
  std::erase_if(widths, [dw](const auto& e) { return e.second == float(dw); });

  Dict cid_font;
  cid_font.set("Type", name("Font"));
  cid_font.set("Subtype", name(kind == EmbedKind::TrueType ? "CIDFontType2" : "CIDFontType0"));
  cid_font.set("BaseFont", name(font_name));
  cid_font.set("CIDSystemInfo", cid_system_info());
  cid_font.set("FontDescriptor", Object::from_ref(descriptor));
  cid_font.set("DW", integer(dw));
  if (!widths.empty()) cid_font.set("W", cid_widths_array(widths));
  if (kind == EmbedKind::TrueType) cid_font.set("CIDToGIDMap", name("Identity"));
  KX_TRY_ASSIGN(ObjRef cid_ref, doc.add_object(Object::from_dict(std::move(cid_font))));

  Object base_font, encoding;
  if (kind == EmbedKind::TrueType) {
    base_font = name(font_name);
    encoding = name("Identity-H");
  } else if (identity) {
    // For CFF programs the Type0 font is named after the CIDFont and the CMap together; for
    // TrueType the plain name is used.
    base_font = name(font_name + "-Identity-H");
    encoding = name("Identity-H");
  } else {
    // If glyph 5 has CID 120, text still says 0005, the CMap turns that into 120, and the program
    // finds glyph 5 by it.
    base_font = name(font_name + "-KxGID-H");
    Dict cmap;
    cmap.set("Type", name("CMap"));
    // Has to be the same name that gid_cmap_text writes inside the CMap.
    cmap.set("CMapName", name("KxGID-H"));
    cmap.set("CIDSystemInfo", cid_system_info());
    const std::string text = gid_cmap_text(code_cids);
    KX_TRY_ASSIGN(ObjRef cmap_ref, doc.add_stream(std::move(cmap), as_bytes(text), true));
    encoding = Object::from_ref(cmap_ref);
  }
  Dict type0;
  type0.set("Type", name("Font"));
  type0.set("Subtype", name("Type0"));
  type0.set("BaseFont", std::move(base_font));
  type0.set("Encoding", std::move(encoding));
  type0.set("DescendantFonts", Object::from_array({Object::from_ref(cid_ref)}));
  return doc.add_object(Object::from_dict(std::move(type0)));
}

}  // namespace

// Drops an old subset tag and keeps only characters that need no escaping in a PDF name, at most
// 100 of them: "ABCDEF+My Font (Bold)" becomes "MyFontBold".
std::string pdf_font_name(const Font& font) {
  std::string_view source = font.name();
  if (has_subset_tag(source)) source.remove_prefix(7);
  std::string out;
  for (char c : source) {
    if (out.size() >= 100) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == '-' ||
        c == '.' || c == '_')
      out += c;
  }
  // Happens, for example, when the name has no ASCII letters at all. Four digest bytes then keep
  // such fonts apart.
  if (out.empty()) {
    const FontDigest digest = font.digest();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", digest[0], digest[1], digest[2], digest[3]);
    out = std::string("KxFont") + buffer;
  }
  return out;
}

// Uses both forms of the W array: first, last, width for a run of equal widths, and first, list
// for the rest. CIDs 1 to 5 with 500, 500, 500, 600, 700 give 1 3 500 4 [600 700].
Object cid_widths_array(const std::map<uint32_t, float>& widths) {
  const std::vector<std::pair<uint32_t, float>> e(widths.begin(), widths.end());
  const size_t n = e.size();
  auto consecutive = [&](size_t i) { return i + 1 < n && e[i + 1].first == e[i].first + 1; };
  Array out;
  size_t f = 0;
  while (f < n) {
    size_t run_end = f;
    while (consecutive(run_end) && e[run_end + 1].second == e[f].second) ++run_end;
    // Only runs of three or more become a range; shorter ones go into a list.
    if (run_end - f + 1 >= 3) {
      out.push_back(integer(e[f].first));
      out.push_back(integer(e[run_end].first));
      out.push_back(width_value(e[f].second));
      f = run_end + 1;
      continue;
    }
    size_t end = f;
    for (;;) {
      // A gap in the CIDs ends the list, because its entries count up by one from the first CID.
      if (!consecutive(end)) break;
      // consecutive(end + 1) has to be tested first: it proves that e[end + 2] exists.
      if (end > f && consecutive(end + 1) && e[end].second == e[end + 1].second &&
          e[end + 1].second == e[end + 2].second)
        break;
      ++end;
    }
    Array group;
    for (size_t i = f; i <= end; ++i) group.push_back(width_value(e[i].second));
    out.push_back(integer(e[f].first));
    out.push_back(Object::from_array(std::move(group)));
    f = end + 1;
  }
  return Object::from_array(std::move(out));
}

namespace {

// Called before anything is written, so a font that cannot be embedded leaves the document as it
// was.
Result<EmbedKind> embed_kind(const Font& font, bool simple) {
  const FontProgramPtr& program = font.program();
  if (!program) return Error::font("font has no program");
  EmbedKind kind;
  switch (program->format()) {
    case FontFormat::Sfnt:
      kind = EmbedKind::TrueType;
      break;
    case FontFormat::Cff:
      kind = EmbedKind::Cff;
      break;
    case FontFormat::OpenTypeCff:
      kind = EmbedKind::OpenType;
      break;
    default:
      return Error::unsupported("embedding Type 1 fonts for new text is not supported");
  }
  // A simple font's program must be name-keyed; no PDF font type fits a
  // CID-keyed CFF program used with one-byte codes.
  if (simple && kind == EmbedKind::Cff && program->cid_keyed()) {
    return Error::unsupported("a CID-keyed CFF font cannot be embedded as a simple font");
  }
  return kind;
}

// Returns a copy, as another thread may change or erase the entry once the lock is released.
std::optional<CacheValue> cached_entry(const CacheKey& key) {
  std::lock_guard guard(cache().lock);
  if (auto it = cache().entries.find(key); it != cache().entries.end()) return it->second;
  return std::nullopt;
}

void remember(const CacheKey& key, CacheValue value) {
  std::lock_guard guard(cache().lock);
  cache().entries[key] = std::move(value);
}

// The font's dictionaries over the given program, as one step.
Result<CacheValue> embed_program(const Document& doc, const Font& font, bool simple, EmbedKind kind, Bytes program,
                                 const std::string& font_name) {
  doc.begin_op("Embed font");
  Result<FontFile> file = embed_font_file(doc, program, kind, font.program()->cid_keyed());
  // The font is built only if the stream was added; otherwise the stream's error is passed on as
  // the result.
  Result<ObjRef> made = file.ok() ? (simple ? embed_simple(doc, font, font_name, kind, *file)
                                            : embed_composite(doc, font, font_name, kind, *file))
                                  : Result<ObjRef>(file.error());
  // Cancelling covers the stream and descriptor too, so none is left behind without a font using
  // it.
  if (!made.ok()) {
    doc.cancel_op();
    return made.error();
  }
  doc.end_op();
  CacheValue value;
  value.font = *made;
  value.file = file->ref;
  // The glyph list and tagged name stay empty here; embed_font_glyphs fills them in for a partial
  // program.
  value.program_length = program.size();
  return value;
}

// Glyph 0 and the ids below the glyph count, ascending, without repeats.
std::vector<uint32_t> glyph_set(const Font& font, std::span<const uint32_t> glyphs, std::vector<uint32_t> base) {
  // `base` holds the glyphs already kept, so the result is a union: {0, 3} with the requests 3, 7
  // and 99 in a font of 10 glyphs gives {0, 3, 7}.
  const uint32_t count = font.program()->glyph_count();
  base.push_back(0);
  for (uint32_t g : glyphs) {
    if (g < count) base.push_back(g);
  }
  // std::unique removes only neighbouring repeats, so the sort has to come first.
  std::sort(base.begin(), base.end());
  base.erase(std::unique(base.begin(), base.end()), base.end());
  return base;
}

// A distinct tag for every partial program made in this process: two
// programs of one font in one file must not share a name.
std::string next_partial_tag(const FontDigest& digest) {
  static std::atomic<uint64_t> counter{0};
  // Starts from the first eight digest bytes and mixes in the counter. The multiplier is odd, so
  // different counter values give different seeds for one font.
  uint64_t seed = 0;
  for (size_t i = 0; i < 8; ++i) seed = (seed << 8) | digest[i];
  return subset_tag(seed ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull));
}

}  // namespace

Result<ObjRef> embed_font(const Document& doc, const Font& font, bool simple) {
  const SharedBytes face = font.face_data();
  const CacheKey key{font.digest(), doc.id(), simple, false};
  const std::optional<CacheValue> cached = cached_entry(key);
  // An entry that no longer matches is not repaired: the font is embedded anew and the entry
  // overwritten.
  if (cached && still_intact(doc, *cached, face.size())) return cached->font;
  KX_TRY_ASSIGN(EmbedKind kind, embed_kind(font, simple));
  KX_TRY_ASSIGN(CacheValue made, embed_program(doc, font, simple, kind, face.span(), pdf_font_name(font)));
  const ObjRef ref = made.font;
  remember(key, std::move(made));
  return ref;
}

// Returns a composite font that holds at least the given glyphs. Programs other than TrueType, and
// those that cannot be cut down, are embedded whole through embed_font.
Result<ObjRef> embed_font_glyphs(const Document& doc, const Font& font, std::span<const uint32_t> glyphs) {
  KX_TRY_ASSIGN(EmbedKind kind, embed_kind(font, false));
  const SharedBytes face = font.face_data();
  if (kind != EmbedKind::TrueType) return embed_font(doc, font, false);
  const CacheKey key{font.digest(), doc.id(), false, true};
  std::optional<CacheValue> cached = cached_entry(key);
  if (cached && still_intact(doc, *cached, cached->program_length)) {
    std::vector<uint32_t> wanted = glyph_set(font, glyphs, cached->kept);
    // `wanted` contains all of `kept`, so equal sizes mean that nothing new was asked for: kept
    // {0, 5} and a request for 5 leave it at two.
    if (wanted.size() == cached->kept.size()) return cached->font;
    // New glyphs: the program grows in place, so text already written with
    // the dictionary keeps it.
    Result<std::vector<uint8_t>> grown = subset_glyf_font(face.span(), wanted, {}, std::nullopt);
    if (!grown.ok()) return grown.error();
    // Only the stream has to change: embed_composite took the widths from the full font, so the
    // dictionaries already cover the added glyphs.
    Dict stream_dict;
    stream_dict.set("Length1", integer(int64_t(grown->size())));
    doc.begin_op("Embed font");
    if (Status replaced = replace_stream_object(doc, cached->file.num, cached->file.gen, std::move(stream_dict),
                                                Bytes(grown->data(), grown->size()));
        !replaced.ok()) {
      // The cache is updated only after success, so here it still describes the old program.
      doc.cancel_op();
      return replaced.error();
    }
    doc.end_op();
    // The glyph list and the length must change together with the stream, or still_intact would
    // reject the entry next time.
    cached->kept = std::move(wanted);
    cached->program_length = grown->size();
    const ObjRef ref = cached->font;
    remember(key, std::move(*cached));
    return ref;
  }
  std::vector<uint32_t> wanted = glyph_set(font, glyphs, {});
  Result<std::vector<uint8_t>> program = subset_glyf_font(face.span(), wanted, {}, std::nullopt);
  // A program without glyf outlines cannot be cut down here.
  if (!program.ok()) return embed_font(doc, font, false);
  const std::string tagged = next_partial_tag(font.digest()) + "+" + pdf_font_name(font);
  KX_TRY_ASSIGN(CacheValue made,
                embed_program(doc, font, false, kind, Bytes(program->data(), program->size()), tagged));
  made.kept = std::move(wanted);
  // Without this, still_intact would take the font's own tag for a foreign one, and each call
  // would embed another program.
  made.tagged_name = tagged;
  const ObjRef ref = made.font;
  remember(key, std::move(made));
  return ref;
}

// Drops all entries of one document, whole and partial alike. Their references point into that
// document and are of no use elsewhere; entries of other documents stay.
void forget_document_font_entries(uint64_t document_id) {
  std::lock_guard guard(cache().lock);
  std::erase_if(cache().entries, [document_id](const auto& e) { return e.first.document == document_id; });
}

}  // namespace kx
