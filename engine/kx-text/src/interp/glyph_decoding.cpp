// Shown strings into glyph records: codes split by the font, each code's
// CID, width and Unicode text, the glyph's box in its baseline frame, and
// the text matrix moved past every glyph.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/text_string.h"
#include "kx/font/cid_to_unicode.h"
#include "kx/font/glyph_names.h"
#include "kx/text/font_descriptor.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {

namespace {

// The most scalars one glyph may record; it is also the largest value the uint16_t char_count of a
// GlyphRecord can hold, so the cast in emit_glyph loses nothing for decoded text.
constexpr size_t kMaxGlyphChars = 65535;

// Surrogate code points are not scalar values and must not reach CodeText::from_char as text.
bool is_scalar(uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// UTF-16BE units to text, unpaired surrogates as U+FFFD.
std::string utf16_units_text(const uint16_t* units, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // A high and low unit join into one scalar above U+FFFF: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = U+1F600. The extra step of i skips the low unit, which would otherwise be read
      // again as unpaired.
      append_utf8(out, static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, U'\uFFFD');
    } else {
      append_utf8(out, static_cast<char32_t>(u));
    }
  }
  return out;
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// What stays the same for every glyph of one shown string. show_string fills it once and
// emit_glyph reads it, so only the text matrix changes from glyph to glyph.
struct TextInterpreter::StringSetup {
  const LoadedFont* font = nullptr;
  // Font size, horizontal scaling and rise as a matrix, applied before the text matrix.
  Matrix m0;
  Matrix ctm;
  // Unit vector of the writing direction in glyph space; cross is the axis at right angles to it.
  Point w;
  Point cross;
  // Length of the cross axis after all matrices, while along is the length of the writing axis;
  // the two differ under horizontal scaling or a skewed matrix.
  float size = 0;
  float along = 0;
  Point direction;
  uint32_t color = 0;
  uint8_t flags = 0;
  uint32_t font_index = 0;
  // False when the string leaves no records; the text matrix still advances.
  bool recording = false;
};

// Looks a font up from the cheapest source to the dearest: names seen in this run, references seen
// on this page, the shared cache, then the default font. A font written directly in the resources
// has no reference to key it by, so it goes back to the shared cache at each Tf, and the default
// is not kept by name either.
LoadedFontPtr TextInterpreter::font_for_name(std::string_view name) {
  if (const auto it = run_fonts_.find(name); it != run_fonts_.end()) return it->second;
  if (const std::optional<Object> entry = resource_entry("Font", name)) {
    // Fonts by reference are kept for the page: the shared cache's lock and
    // edit-stamp checks once per font, not once per Tf.
    const std::optional<ObjRef> ref = entry->as_ref();
    // Names mean something only within one resource dictionary, which is why run_loop empties
    // run_fonts_ while page_fonts_, keyed by reference, lives on.
    const auto keep_for_run = [&](const LoadedFontPtr& font) {
      if (run_fonts_.size() < kMaxFonts) run_fonts_.emplace(name, font);
      return font;
    };
    if (ref) {
      if (const auto it = page_fonts_.find(*ref); it != page_fonts_.end()) return keep_for_run(it->second);
    }
    if (std::optional<LoadedFontPtr> font = font_cache_->font_for_object(*doc_, *entry)) {
      if (ref && page_fonts_.size() < kMaxFonts) {
        page_fonts_.emplace(*ref, *font);
        return keep_for_run(*font);
      }
      return *font;
    }
  }
  return font_cache_->default_font(*doc_);
}

// Position of the font in fonts_, adding it at first use. Consecutive strings mostly share a font,
// so the last answer is kept to spare the map lookup. Once fonts_ is full, each further font gets
// 0xFFFE, which is not a position in fonts_.
uint32_t TextInterpreter::font_index(const LoadedFontPtr& font) {
  if (last_font_ == font.get()) return last_font_index_;
  uint32_t index = 0xFFFE;
  if (const auto it = font_index_map_.find(font.get()); it != font_index_map_.end()) {
    index = it->second;
  } else if (fonts_.size() < kMaxFonts) {
    index = static_cast<uint32_t>(fonts_.size());
    fonts_.push_back(font);
    font_index_map_.emplace(font.get(), index);
  }
  last_font_ = font.get();
  last_font_index_ = index;
  return index;
}

// Fills every field of the glyph, as the caller reuses one object for a whole string. Text comes
// from the first source that has some: the ToUnicode entry, an identity ToUnicode map, then the
// encoding of a simple font or, for a composite one, the CID source and last the font program. The
// width must be set before any of the early returns.
void TextInterpreter::decode_code(const LoadedFont& font, uint32_t code, uint32_t cid, uint32_t code_length,
                                  DecodedGlyph& out) {
  out.code = code;
  out.cid = cid;
  out.code_length = code_length;
  out.unicode = {};
  out.vx = out.vy = 0;
  const std::optional<ToUnicodeMap>& tu = font.to_unicode;
  bool skip_identity = false;
  if (tu) {
    if (const std::optional<std::string_view> entry = tounicode_entry(*tu, code)) {
      if (has_real_text(*entry)) {
        out.unicode = CodeText::from_text(*entry);
      }
      // An entry without real text still counts as an answer about this code: the identity reading
      // is then ruled out, but the later sources are tried.
      skip_identity = true;
    }
  }

  if (const SimpleFontData* simple = font.simple()) {
    const auto byte = static_cast<uint8_t>(code);
    out.width = simple->widths[byte];
    if (!out.unicode.is_none()) return;
    if (!skip_identity && tu && tu->identity() && code != 0) {
      out.unicode = CodeText::from_char(code);
      return;
    }
    out.unicode = simple->code_texts[byte];
    return;
  }

  const CompositeFontData& comp = *font.composite();
  if (font.vertical) {
    const auto& v = comp.vertical_widths;
    // upper_bound finds the first range starting after the CID, so the one before it is the sole
    // candidate; this needs ranges sorted by first and not overlapping. With ranges 10 to 20 and
    // 50 to 60, CID 30 lands on the second, and the first is rejected because 30 is past its last.
    const auto it = std::upper_bound(v.begin(), v.end(), cid,
                                     [](uint32_t c, const VerticalWidthRange& r) { return c < r.first; });
    if (it != v.begin() && cid <= std::prev(it)->last) {
      out.width = std::prev(it)->w1y;
      out.vx = std::prev(it)->vx;
      out.vy = std::prev(it)->vy;
    } else {
      out.width = comp.default_w1y;
      // Without an entry of its own the glyph is centred on the vertical line: a width of 1.0 puts
      // the origin offset at 0.5.
      out.vx = comp.width_for(cid) * 0.5f;
      out.vy = comp.default_vy;
    }
  } else {
    out.width = comp.width_for(cid);
  }
  if (!out.unicode.is_none()) return;
  // An identity map is believed only for codes up to 0xFFFF that are real characters; 0,
  // surrogates and U+FFFD fall through to the sources below.
  if (!skip_identity && tu && tu->identity() && code < 0x10000 && is_scalar(code) && code != 0 && code != 0xFFFD) {
    out.unicode = CodeText::from_char(code);
    return;
  }
  // Each case either returns with text or breaks out to the lookup through the font program.
  switch (comp.unicode.kind) {
    case CidUnicodeSource::Kind::Utf32:
      if (is_scalar(code) && code != 0) {
        out.unicode = CodeText::from_char(code);
        return;
      }
      break;
    case CidUnicodeSource::Kind::Collection:
      if (const std::optional<char32_t> c = cid_to_unicode(comp.unicode.ordering, cid)) {
        out.unicode = CodeText::from_char(*c);
        return;
      }
      break;
    case CidUnicodeSource::Kind::Utf16: {
      uint16_t units[2];
      size_t count = 0;
      // Codes of up to three bytes give one unit from their low 16 bits; a four-byte code holds
      // two units, which may be a surrogate pair.
      if (code_length <= 3) {
        units[count++] = static_cast<uint16_t>(code & 0xFFFF);
      } else {
        units[count++] = static_cast<uint16_t>(code >> 16);
        units[count++] = static_cast<uint16_t>(code & 0xFFFF);
      }
      const std::string text = utf16_units_text(units, count);
      // A lone replacement character or nothing but NULs is no text, so the font program still
      // gets its turn.
      if (!text.empty() && text != "\xEF\xBF\xBD" && text.find_first_not_of('\0') != std::string::npos) {
        out.unicode = CodeText::from_text(text);
        return;
      }
      break;
    }
    case CidUnicodeSource::Kind::None:
      break;
  }
  const FontProgramPtr program = font.program(*doc_);
  if (!program) return;
  // The glyph index is the CID itself unless the font maps it. The map holds two bytes per CID,
  // high byte first: CID 5 reads bytes 10 and 11.
  uint32_t gid = cid;
  if (comp.cid_to_gid) {
    const Bytes map = comp.cid_to_gid->span();
    // Widened to 64 bits so that doubling a huge CID cannot wrap round and pass the size test.
    if (uint64_t{cid} * 2 + 2 <= map.size()) gid = (uint32_t{map[2 * cid]} << 8) | map[2 * cid + 1];
  } else if (program->cid_keyed()) {
    const std::optional<uint16_t> g = program->glyph_for_cid(cid);
    gid = g ? *g : cid;
  }
  // The glyph's name is tried before the program's own character map.
  if (const std::optional<std::string_view> gname = program->glyph_name(gid)) {
    if (const std::optional<std::string> text = unicode_for_glyph_name(*gname); text && has_real_text(*text)) {
      out.unicode = CodeText::from_text(*text);
      return;
    }
  }
  if (program->has_unicode_cmap()) {
    if (const std::optional<char32_t> c = program->char_for_glyph(gid)) out.unicode = CodeText::from_char(*c);
  }
}

// Decodes and emits each code of a string, then stores the moved text matrix. Without a font
// nothing is shown and the position stays put.
void TextInterpreter::show_string(Bytes bytes) {
  const LoadedFontPtr font_ptr = gstate_.font;
  if (!font_ptr) return;
  const LoadedFont& font = *font_ptr;
  StringSetup setup;
  setup.font = &font;
  const float tfs = gstate_.font_size;
  // With size 12, scaling 0.5 and identity matrices this makes along 6 and size 12.
  setup.m0 = Matrix{gstate_.horizontal_scaling * tfs, 0, 0, tfs, 0, gstate_.rise};
  setup.ctm = gstate_.ctm;
  const bool vertical = font.vertical != 0;
  setup.w = vertical ? Point{0, -1} : Point{1, 0};
  setup.cross = vertical ? Point{1, 0} : Point{0, 1};
  const Matrix tm_ctm = Matrix::concat(text_matrix_, setup.ctm);
  const Matrix m = Matrix::concat(setup.m0, tm_ctm);
  // Transforms a vector, not a point: the translation is left out, as only direction and length
  // matter.
  const auto apply = [](Point v, const Matrix& mx) { return Point{v.x * mx.a + v.y * mx.c, v.x * mx.b + v.y * mx.d}; };
  const Point wm = apply(setup.w, m);
  const Point cm = apply(setup.cross, m);
  setup.along = length(wm.x, wm.y);
  setup.size = length(cm.x, cm.y);
  setup.direction = {wm.x / setup.along, wm.y / setup.along};
  // A zero font size or scaling leaves no length to take a direction from. The direction then
  // comes from the text matrix and CTM alone, and along is set to exactly 0, which the recording
  // test below accepts. If that fails too, the 0/0 direction is NaN and the string is not
  // recorded.
  if (std::isnan(setup.along) || setup.along <= 0.000001f) {
    const Point q = apply(setup.w, tm_ctm);
    const float ql = length(q.x, q.y);
    if (std::isfinite(ql) && ql > 0.000001f) {
      setup.direction = {q.x / ql, q.y / ql};
      setup.along = 0;
    }
  }
  const uint8_t mode = gstate_.render_mode;
  // Modes 1 and 5 stroke without filling, so the stroke colour is what shows.
  setup.color = mode == 1 || mode == 5 ? gstate_.stroke.rgb : gstate_.fill.rgb;
  setup.flags = static_cast<uint8_t>((annotation_content ? 4 : 0) | (vertical ? 8 : 0));
  setup.recording = hidden_depth_ == 0 && (mode != 3 || keep_invisible_text) && std::isfinite(setup.along) &&
                    (setup.along == 0 || setup.along > 0.000001f) && std::isfinite(setup.size) &&
                    std::isfinite(setup.direction.x) && std::isfinite(setup.direction.y);
  setup.font_index = font_index(font_ptr);

  // A working copy that emit_glyph advances; text_matrix_ is written once at the end.
  Matrix tm = text_matrix_;
  DecodedGlyph glyph;
  // Backing store for the spans scalars_of returns. Each call overwrites it, so a span has to be
  // used before the next glyph is decoded.
  std::vector<uint32_t> multi;
  // The scalars a decoded glyph records, as the shown texts of simple fonts hold them.
  const auto scalars_of = [&](const CodeText& text) -> std::span<const uint32_t> {
    static constexpr uint32_t kReplacement = 0xFFFD;
    switch (text.kind) {
      case CodeText::Kind::None: return {&kReplacement, 1};
      case CodeText::Kind::Char: return {&text.ch, 1};
      case CodeText::Kind::Text: break;
    }
    const std::u32string scalars = utf8_to_scalars(*text.text);
    multi.assign(scalars.begin(), scalars.begin() + static_cast<std::ptrdiff_t>(std::min(scalars.size(), kMaxGlyphChars)));
    return multi;
  };
  if (const CompositeFontData* comp = font.composite()) {
    size_t pos = 0;
    while (pos < bytes.size()) {
      const Bytes rest = bytes.subspan(pos);
      const CodeRead read = comp->cmap->next_code(rest);
      size_t used = std::min(read.bytes, rest.size());
      // At least one byte is consumed even if the CMap reports none, or the loop would never end.
      if (used == 0) used = 1;
      decode_code(font, read.code, read.cid, static_cast<uint32_t>(used), glyph);
      emit_glyph(setup, glyph, scalars_of(glyph.unicode), tm);
      pos += used;
    }
  } else if (const SimpleFontData* simple = font.simple(); simple && !simple->shown_scalars.empty()) {
    glyph.code_length = 1;
    for (uint8_t byte : bytes) {
      glyph.code = glyph.cid = byte;
      glyph.width = simple->widths[byte];
      emit_glyph(setup, glyph, {simple->shown_scalars.data() + simple->shown_start[byte], simple->shown_count[byte]}, tm);
    }
  } else {
    for (uint8_t byte : bytes) {
      decode_code(font, byte, byte, 1, glyph);
      emit_glyph(setup, glyph, scalars_of(glyph.unicode), tm);
    }
  }
  text_matrix_ = tm;
}

// Records one glyph if it may be recorded, and moves tm past it in every case; a hidden, clipped
// or dropped glyph must still take its room or the ones after it would shift.
void TextInterpreter::emit_glyph(const StringSetup& setup, const DecodedGlyph& glyph, std::span<const uint32_t> chars,
                                 Matrix& tm) {
  const LoadedFont& font = *setup.font;
  const bool vertical = font.vertical != 0;
  if (setup.recording && glyphs_.size() < kMaxGlyphs) {
    const Matrix m = Matrix::concat(setup.m0, Matrix::concat(tm, setup.ctm));
    // In vertical writing the box is moved by the origin offset and spans vx to either side of the
    // line.
    const float x0 = vertical ? -glyph.vx : 0.0f;
    const float x1 = vertical ? glyph.vx : glyph.width;
    const float y0 = vertical ? font.descent - glyph.vy : font.descent;
    const float y1 = vertical ? font.ascent - glyph.vy : font.ascent;
    const Point corners[4] = {m.transform_point({x0, y0}), m.transform_point({x1, y0}), m.transform_point({x0, y1}),
                              m.transform_point({x1, y1})};
    // Axis-aligned bounds, used only for the clip test; the recorded box is built separately in
    // the baseline frame.
    Rect page_box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
      page_box.x0 = std::min(page_box.x0, p.x);
      page_box.y0 = std::min(page_box.y0, p.y);
      page_box.x1 = std::max(page_box.x1, p.x);
      page_box.y1 = std::max(page_box.y1, p.y);
    }
    if (!meets_clip(page_box)) {
      // Outside the clip: nothing recorded, no sequence number taken.
    } else if (text_.size() + chars.size() > kMaxCodePoints) {
      if (!code_point_warning_) {
        code_point_warning_ = true;
        warn("page holds more than " + std::to_string(kMaxCodePoints) + " characters; the rest is dropped");
      }
    } else {
      GlyphRecord rec;
      rec.text_start = static_cast<uint32_t>(text_.size());
      if (chars.size() == 1) {
        text_.push_back(chars[0]);
      } else {
        text_.insert(text_.end(), chars.begin(), chars.end());
      }
      rec.char_count = static_cast<uint16_t>(text_.size() - rec.text_start);
      if (record_details) {
        uint32_t gid = 0;
        if (font.simple()) {
          if (font.code_to_glyph && glyph.code <= 255) gid = (*font.code_to_glyph)[glyph.code];
        } else if (const CompositeFontData* comp = font.composite(); comp && font.font_file) {
          if (comp->cid_to_gid) {
            const Bytes map = comp->cid_to_gid->span();
            const uint64_t at = uint64_t{glyph.cid} * 2;
            gid = at + 2 <= map.size() ? (uint32_t{map[at]} << 8) | map[at + 1] : 0;
          } else if (const FontProgramPtr p = font.program_if_loaded(); p && p->cid_keyed()) {
            const std::optional<uint16_t> g = p->glyph_for_cid(glyph.cid);
            gid = g ? *g : glyph.cid;
          } else {
            gid = glyph.cid;
          }
        }
        // Pushed once per record with no exit before glyphs_.push_back, so with record_details on
        // throughout, both lists share their indices.
        details_.push_back({glyph.code, gid, setup.color});
      }
      const Point d = setup.direction;
      // Starts inside out, so the first corner sets all four sides.
      rec.box = Rect{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
      for (const Point& p : corners) {
        // Turns the corner into the baseline frame, u along the direction and v across it. For
        // direction (0, 1) the point (3, 5) becomes u = 5, v = -3.
        const float u = p.x * d.x + p.y * d.y;
        const float v = p.y * d.x - p.x * d.y;
        rec.box.x0 = std::min(rec.box.x0, u);
        rec.box.y0 = std::min(rec.box.y0, v);
        rec.box.x1 = std::max(rec.box.x1, u);
        rec.box.y1 = std::max(rec.box.y1, v);
      }
      rec.origin = m.transform_point({0, 0});
      rec.direction = d;
      rec.size = setup.size;
      rec.along_size = setup.along;
      // The vertical writing axis points down, so a downward width such as -1 gives a positive
      // advance.
      rec.advance = vertical ? -glyph.width * setup.along : glyph.width * setup.along;
      rec.font_index = setup.font_index;
      rec.sequence = sequence_++;
      rec.flags = setup.flags;
      rec.render_mode = gstate_.render_mode;
      glyphs_.push_back(rec);
    }
  }
  float e = glyph.width * gstate_.font_size + gstate_.char_spacing;
  // Word spacing goes by the single-byte code 32, not by the character: a two-byte code 0x0020
  // gets none.
  if (glyph.code_length == 1 && glyph.code == 32) e += gstate_.word_spacing;
  // Horizontal scaling does not apply to vertical movement. Width 0.5 at size 12 with character
  // spacing 1 moves 7 units, or 3.5 at scaling 0.5.
  const Matrix shift = vertical ? Matrix::translate(0, e) : Matrix::translate(e * gstate_.horizontal_scaling, 0);
  tm = Matrix::concat(shift, tm);
}

std::string TextInterpreter::glyph_text(const GlyphRecord& glyph) const {
  std::string out;
  // Also bounded by the text held now, so a record outliving its text gives a shorter or empty
  // string instead of a read past the end.
  for (uint32_t i = 0; i < glyph.char_count && glyph.text_start + i < text_.size(); ++i) {
    append_utf8(out, static_cast<char32_t>(text_[glyph.text_start + i]));
  }
  return out;
}

}  // namespace kx::text
