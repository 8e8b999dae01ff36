// The page text build: page pass, layout phase, conversion into the model.
#include "kx/text/page_text_build.h"

#include <atomic>
#include <cmath>
#include <unordered_map>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/text/appearance_rulings.h"
#include "kx/text/assemble_layout.h"
#include "kx/text/text_unicode.h"

namespace kx::text {

namespace {

// Null while no probe is installed. run_page_pass may read it on one thread while another sets it,
// hence the atomic.
std::atomic<PagePassProbe> g_page_pass_probe{nullptr};

// The Hidden and NoView annotation flags.
constexpr int64_t kHiddenFlags = 2 | 32;

// True if either flag bit is set: 36 (32 + 4) hides, 4 does not. A missing, unreadable or
// non-numeric F leaves the annotation visible.
bool annotation_flags_hide(const Document& doc, const Dict& annot) {
  Result<Object> f = doc.get_resolved(annot, "F");
  if (!f) return false;
  int64_t flags = 0;
  if (const auto i = f->as_int()) {
    flags = *i;
  } else if (const auto r = f->as_real()) {
    if (!std::isfinite(*r)) return false;
    const double t = std::trunc(*r);
    // Casting a double outside the int64 range is undefined behaviour, so the value is clamped
    // first. The upper clamp has both flag bits set and hides; the lower one has neither.
    flags = t >= 9.2233720368547758e18 ? INT64_MAX : t <= -9.2233720368547758e18 ? INT64_MIN : static_cast<int64_t>(t);
  } else {
    return false;
  }
  return (flags & kHiddenFlags) != 0;
}

// The normal appearance stream of an annotation, or nothing.
std::optional<Object> normal_appearance(const Document& doc, const Dict& annot) {
  const std::optional<Dict> ap = doc.get_dict(annot, "AP");
  if (!ap) return std::nullopt;
  Result<Object> n = doc.get_resolved(*ap, "N");
  if (!n) return std::nullopt;
  if (n->is_stream()) return std::move(*n);
  // N may instead map state names to streams, and AS names the current one. Without a name in AS,
  // or an entry for it, there is no appearance to run.
  const Dict* states = n->as_dict();
  if (!states) return std::nullopt;
  const Object* as = annot.get("AS");
  if (!as || !as->is_name()) return std::nullopt;
  const Object* entry = states->get(*as->as_name());
  if (!entry) return std::nullopt;
  Result<Object> stream = doc.resolve(*entry);
  if (!stream || !stream->is_stream()) return std::nullopt;
  return std::move(*stream);
}

// Runs each visible annotation's normal appearance through the interpreter. An annotation with a
// missing or malformed part is skipped on its own, so the others still contribute their text.
void run_annotation_appearances(TextInterpreter& interp, const Document& doc, const HiddenOcgSet& hidden,
                                const Page& page, const Matrix& m0) {
  for (const Object& entry : page.annots) {
    if (interp.aborted()) return;
    Result<Object> resolved = doc.resolve(entry);
    if (!resolved) continue;
    const Dict* annot = resolved->dict_like();
    if (!annot) continue;
    if (const Object* subtype = annot->get("Subtype"); subtype && (subtype->is_name("Link") || subtype->is_name("Popup"))) {
      continue;
    }
    if (annotation_flags_hide(doc, *annot)) continue;
    if (const Object* oc = annot->get("OC"); oc && !hidden.is_visible(doc, *oc)) continue;
    Result<Object> rect_obj = doc.get_resolved(*annot, "Rect");
    const std::optional<Rect> rect = rect_obj ? rect_obj->as_rect() : std::nullopt;
    if (!rect) continue;
    const std::optional<Object> appearance = normal_appearance(doc, *annot);
    if (!appearance) continue;
    const Dict& ap_dict = appearance->as_stream()->dict;
    const Object* bbox_obj = ap_dict.get("BBox");
    const Object* matrix_obj = ap_dict.get("Matrix");
    // A missing BBox becomes a zero rectangle, which the emptiness test below then rejects.
    const Rect bbox = bbox_obj ? resolved_rect(doc, *bbox_obj).value_or(Rect{0, 0, 0, 0}) : Rect{0, 0, 0, 0};
    const Matrix form_matrix = matrix_obj ? resolved_matrix(doc, *matrix_obj).value_or(Matrix::identity()) : Matrix::identity();
    const Rect t = form_matrix.transform_rect(bbox);
    // Written as a negated test so that NaN edges fail too. It also guards the divisions below
    // against a zero width or height.
    if (!(t.x0 < t.x1 && t.y0 < t.y1 && rect->x0 < rect->x1 && rect->y0 < rect->y1)) continue;
    const float sx = std::max(rect->x1 - rect->x0, 0.0f) / std::max(t.x1 - t.x0, 0.0f);
    const float sy = std::max(rect->y1 - rect->y0, 0.0f) / std::max(t.y1 - t.y0, 0.0f);
    // Scales and shifts the transformed box onto Rect. With t from x 10 to 60 and Rect from 100 to
    // 200, sx is 2 and the shift is 100 - 10 * 2 = 80, so 10 lands on 100 and 60 on 200.
    const Matrix a{sx, 0, 0, sy, rect->x0 - t.x0 * sx, rect->y0 - t.y0 * sy};
    // A tiny box under a large Rect can still overflow the scale to infinity.
    if (!a.is_finite()) continue;
    const std::optional<FormContentPtr> content = FormContent::load(doc, hidden, *appearance);
    if (!content) continue;
    interp.run_annotation_appearance(*content, Matrix::concat(a, m0));
  }
}

// A character's frame box and direction as a quad and its bounding box.
void place(TextChar& out, const LayoutChar& c) {
  out.quad = frame_box_quad(c.box, c.direction);
  out.bbox = quad_bbox(out.quad);
}

}  // namespace

// Gives nothing both when the reference cannot be resolved and when the object is no rectangle, so
// callers choose one fallback for both.
std::optional<Rect> resolved_rect(const Document& doc, const Object& obj) {
  Result<Object> r = doc.resolve(obj);
  if (!r) return std::nullopt;
  return r->as_rect();
}

std::optional<Matrix> resolved_matrix(const Document& doc, const Object& obj) {
  Result<Object> r = doc.resolve(obj);
  if (!r) return std::nullopt;
  return r->as_matrix();
}

// Arabic-Indic digits lie inside the first range but are taken out beforehand, because numbers
// read left to right even in right-to-left text: U+0665 gives false, U+0627 true.
bool is_rtl_code_point(uint32_t c) {
  const bool arabic_digit = (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
  if (arabic_digit) return false;
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// Digits and letters outside the right-to-left ranges hold left-to-right order; what remains, such
// as spaces and punctuation, is neutral.
BidiClass bidi_class(uint32_t c) {
  const bool arabic_digit = (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
  if (arabic_digit) return BidiClass::LtrLike;
  if (is_rtl_code_point(c)) return BidiClass::Rtl;
  return is_alphabetic(c) || is_numeric(c) ? BidiClass::LtrLike : BidiClass::Neutral;
}

// The mapping is its own inverse, so applying it twice restores the character. Anything outside
// these pairs comes back unchanged.
uint32_t mirrored_bracket(uint32_t c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case 0xAB: return 0xBB;
    case 0xBB: return 0xAB;
    default: return c;
  }
}

// Interprets one page and hands over what the interpreter collected. The switches and the start
// matrix have to be set before any content runs, and a failure in the page content returns before
// annotations are tried.
Result<PagePassOutput> run_page_pass(TextInterpreter& interp, const Page& page, const TextOptions& options,
                                     bool record_details) {
  interp.collect_images = options.collect_images != 0;
  interp.keep_invisible_text = options.keep_invisible_text != 0;
  interp.record_details = record_details;
  interp.defer_path_appearances = options.defer_path_appearances != 0;
  const Matrix m0 = page.device_matrix(1.0f);
  const Document& doc = interp.document();
  Result<DecodeReader> reader = doc.page_content_streams(page);
  if (!reader) return std::move(reader).error();
  interp.reset_graphics_state(m0);
  KX_TRY(interp.run_page_content(std::move(*reader), page.resources));
  if (options.annotations) {
    // The flag is raised only around the appearances, so the interpreter can tell their content
    // from the page's own.
    interp.annotation_content = true;
    run_annotation_appearances(interp, doc, interp.hidden_set(), page, m0);
    interp.annotation_content = false;
  }
  // The acquire load pairs with the release store in set_page_pass_probe, so whatever the setter
  // wrote before installing the probe is visible to it. Passes that fail earlier do not reach it.
  if (PagePassProbe probe = g_page_pass_probe.load(std::memory_order_acquire)) probe(page);
  return interp.take_output();
}

void set_page_pass_probe(PagePassProbe probe) { g_page_pass_probe.store(probe, std::memory_order_release); }

// Runs the page pass with the caller's hidden set, assembles glyphs into blocks and lines, then
// converts these into the TextLayout model. Nothing of a partial layout is returned: a failure to
// get the page or run the pass goes straight back as an error.
Result<TextLayout> build_text_layout(const std::shared_ptr<const Document>& doc, const std::shared_ptr<FontCache>& fonts,
                                     const std::shared_ptr<const HiddenOcgSet>& hidden, uint64_t page_index,
                                     const TextOptions& options) {
  Result<Page> page = doc->page(page_index);
  if (!page) return std::move(page).error();
  TextInterpreter interp(doc, fonts, hidden);
  Result<PagePassOutput> pass = run_page_pass(interp, *page, options, options.record_details != 0);
  if (!pass) return std::move(pass).error();
  PagePassOutput& out = *pass;

  // An inverted crop box counts as zero size rather than negative.
  float w = std::max(page->crop_box.x1 - page->crop_box.x0, 0.0f) * page->user_unit;
  float h = std::max(page->crop_box.y1 - page->crop_box.y0, 0.0f) * page->user_unit;
  if (page->rotation % 180 != 0) std::swap(w, h);
  const Rect page_rect{0, 0, w, h};

  AssembledLayout assembled = assemble_layout(out.glyphs, out.text, std::move(out.images), page_rect,
                                              options.column_order != 0, options.keep_ligatures != 0);

  // One shared copy of each distinct font name.
  std::vector<std::shared_ptr<const std::string>> names(out.fonts.size());
  {
    std::unordered_map<std::string_view, std::shared_ptr<const std::string>> by_text;
    for (size_t i = 0; i < out.fonts.size(); ++i) {
      const std::string& name = *out.fonts[i]->name;
      auto it = by_text.find(name);
      if (it == by_text.end()) {
        auto copy = std::make_shared<const std::string>(name);
        // The key views the heap string owned by the mapped pointer, so it stays valid when the
        // table grows.
        it = by_text.emplace(*copy, copy).first;
      }
      names[i] = it->second;
    }
  }
  const auto font_count = static_cast<uint32_t>(out.fonts.size());

  TextLayout layout;
  layout.blocks.reserve(assembled.blocks.size());
  for (const LayoutBlock& block : assembled.blocks) {
    TextBlock tb;
    tb.lines.reserve(block.lines.size());
    // Starts at the maximum so that the first line's number replaces it; the block ends up with
    // the smallest sequence among its lines.
    uint32_t sequence = UINT32_MAX;
    for (const LayoutLine& line : block.lines) {
      TextLine tl;
      tl.chars.reserve(line.chars.size());
      for (const LayoutChar& c : line.chars) {
        TextChar& tc = tl.chars.emplace_back();
        place(tc, c);
        // An index past the font table gets an empty name, while tc.font below is clamped to the
        // last font: with 3 fonts, index 7 gives an empty name and font 2.
        tc.font_name = c.font_index < font_count ? names[c.font_index] : std::make_shared<const std::string>();
        tc.origin = c.origin;
        tc.size = c.size;
        tc.c = c.c;
        tc.render_mode = c.render_mode;
        tc.flags = c.flags;
        // Characters with no matching detail entry keep the defaults for code, glyph and colour.
        if (c.glyph_index < out.details.size()) {
          const GlyphDetail& d = out.details[c.glyph_index];
          tc.code = d.code;
          tc.gid = d.gid;
          tc.color = d.color;
        }
        // Must follow the detail lookup, since it overrides the code and glyph found there. The
        // colour is kept.
        if (c.flags & 1) {
          tc.code = 32;
          tc.gid = 0;
        }
        // The zero check comes first because font_count - 1 would wrap round with no fonts.
        tc.font = font_count == 0 ? 0 : std::min<uint32_t>(c.font_index, font_count - 1);
        tl.bbox = rect_union(tl.bbox, tc.bbox);
      }
      tl.dir = line.direction;
      // Bit 3 of the first character's flags decides for the whole line: flags of 9 (binary 1001)
      // give 1.
      tl.wmode = line.chars.empty() ? 0 : (line.chars.front().flags >> 3) & 1;
      if (!tl.chars.empty() && tl.dir.x > 0 && tl.dir.x >= std::fabs(tl.dir.y)) {
        // The accessor exposes the code point by reference, which lets the helper work on whole
        // TextChar records here and on bare code points in page_text.
        fix_rtl_order(std::span<TextChar>(tl.chars), [](TextChar& ch) -> uint32_t& { return ch.c; });
      }
      tb.bbox = rect_union(tb.bbox, tl.bbox);
      sequence = std::min(sequence, line.sequence);
      tb.lines.push_back(std::move(tl));
    }
    // A block without lines never lowered the running minimum, so its own number is used.
    tb.sequence = block.lines.empty() ? block.sequence : sequence;
    layout.blocks.push_back(std::move(tb));
  }
  layout.images = std::move(assembled.images);
  layout.order = std::move(assembled.order);
  layout.fonts.reserve(out.fonts.size());
  for (const LoadedFontPtr& font : out.fonts) {
    TextFont tf;
    tf.name = font->name;
    // Shares ownership of the loaded font, so the layout can still reach its program after the
    // interpreter is gone.
    tf.font = font;
    tf.object = font->object;
    tf.type3 = font->type3;
    tf.embedded = font->embedded;
    tf.style = font->style;
    layout.fonts.push_back(std::move(tf));
  }
  // Takes the rulings found during the pass together with the deferred appearances, which stay
  // pending. Both are moved out of the pass output, so nothing may read them after this.
  layout.rulings = RulingLines(std::move(out.rulings), pending_appearance_rulings(std::move(out.deferred)));
  layout.page_width = w;
  layout.page_height = h;
  return layout;
}

}  // namespace kx::text
