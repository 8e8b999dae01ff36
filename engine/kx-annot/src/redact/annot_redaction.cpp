// Redact annotations applied: the content under their areas removed, the
// overlay each asks for painted, and the marks deleted together with every
// annotation over the areas (whose text, appearance, address or field value
// would keep what the content lost). Each call is one undo step; a failure
// leaves the document and its history as they were.
#include <algorithm>
#include <cmath>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/content_writer.h"
#include "kx/annot/default_appearance.h"
#include "kx/annot/flatten.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/redaction.h"

namespace kx {
namespace {

// Four components are read as CMYK, three as RGB and one as grey. {0, 1, 1, 0} gives (1, 0, 0),
// red, and {0, 0, 0, 0.5} gives 0.5 in each channel. Any other count, an empty array included,
// means no fill.
std::optional<FillColor> fill_of(const std::vector<float>& c) {
  if (c.size() == 4) return FillColor{(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])};
  if (c.size() == 3) return FillColor{c[0], c[1], c[2]};
  if (c.size() == 1) return FillColor{c[0], c[0], c[0]};
  return std::nullopt;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with x from 0
// to 10 and from 10 to 20, the test 10 > 10 fails.
bool overlaps(const Rect& a, const Rect& b) { return a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0; }

// The overlay text's font stored and named in the page's resources.
Status add_overlay_font(const DocProvider& provider, uint64_t page_index, std::string_view name,
                        const Object& font) {
  KX_TRY_ASSIGN(const ObjRef ref, provider.page_object(page_index));
  KX_TRY_ASSIGN(const Page page, provider.page(page_index));
  // Starts from the resources the page is read with and writes the whole set into the page's own
  // dictionary, so names its content already uses stay available beside the new font.
  Dict resources = page.resources;
  // This is a copy and is stored back as a direct dictionary, so a Font dictionary shared with
  // other pages does not change.
  Dict fonts = provider.get_dict(resources, "Font").value_or(Dict());
  fonts.set(name, font);
  resources.set("Font", Object::from_dict(std::move(fonts)));
  std::optional<Dict> dict = provider.object_dict(ref.num, ref.gen);
  if (!dict) return Error::not_found("page dictionary");
  dict->set("Resources", Object::from_dict(std::move(resources)));
  return provider.set_dict(ref.num, ref.gen, std::move(*dict));
}

// Writes one mark's fill and text as a content fragment between q and Q, so its colour and font do
// not leak into what follows. kTextOnly or kNoBoxes suppresses the text as well as the boxes.
Status draw_redaction_overlay(const DocProvider& provider, uint64_t page_index, const Dict& annot,
                              const RedactionAreas& areas, uint32_t flags) {
  if ((flags & (redact_flags::kTextOnly | redact_flags::kNoBoxes)) != 0) return ok_status();
  std::vector<float> colour = color_entry(provider, annot, "IC");
  // Without IC the overlay is black: a single component of 0 is grey level 0.
  if (colour.empty()) colour = {0};
  const std::string text = object_text(provider.get_resolved(annot, "OverlayText"));

  ContentWriter w;
  w.raw_line("q");
  w.fill_color(colour);
  // p1 and p2 are the top corners, p3 and p4 the bottom ones, both from left to right. The outline
  // therefore goes p3, p4, p2, p1; taken in number order the sides would cross.
  for (const Quad& q : areas.quads) {
    w.move_to(q.p3.x, q.p3.y);
    w.line_to(q.p4.x, q.p4.y);
    w.line_to(q.p2.x, q.p2.y);
    w.line_to(q.p1.x, q.p1.y);
    w.raw_line("h");
  }
  w.raw_line("f");
  std::optional<Object> font_resource;
  const std::string font_name = "KxRedact" + std::to_string(page_index);
  // The text is laid out in the first rectangle, so there has to be one before front() is called.
  if (!text.empty() && !areas.rects.empty()) {
    const DefaultAppearance da = parse_default_appearance(object_text(provider.get_resolved(annot, "DA")));
    const AppearanceFont font = select_appearance_font("Helvetica", text);
    int alignment = 0;
    // Q is truncated and then held to 0 to 2: 1.9 gives 1, -3 gives 0 and 7 gives 2. A value that
    // is not finite keeps the default 0 and never reaches the cast, which is undefined for it.
    if (const std::optional<double> q = provider.get_resolved(annot, "Q").as_number(); q && std::isfinite(*q)) {
      alignment = static_cast<int>(std::clamp(std::trunc(*q), 0.0, 2.0));
    }
    TextLayout layout;
    layout.font = &font;
    layout.resource_name = font_name;
    layout.text = text;
    layout.size = da.size;
    layout.color = da.color;
    layout.box = areas.rects.front();
    layout.alignment = alignment;
    layout.centre_vertically = true;
    layout_text(w, layout);
    KX_TRY_ASSIGN(font_resource, embed_appearance_font(provider, font, text));
  }
  w.raw_line("Q");
  if (font_resource) KX_TRY(add_overlay_font(provider, page_index, font_name, *font_resource));
  return wrap_page_content(provider, page_index, w.bytes());
}

// The annotations whose rectangles meet the areas, besides the marks.
std::vector<AnnotId> annots_over(const DocProvider& provider, const AnnotPage& page, const RedactionAreas& areas,
                                 const std::vector<AnnotId>& marks) {
  std::vector<AnnotId> over;
  for (AnnotId id : page.annot_ids()) {
    // The caller already has the marks in its list, and listing them here would put them in it
    // twice.
    if (std::find(marks.begin(), marks.end(), id) != marks.end()) continue;
    Result<Dict> dict = page.annot_dict(id);
    if (!dict.ok()) continue;
    const std::optional<Rect> rect = read_rect(provider, *dict);
    if (!rect) continue;
    for (const Rect& r : areas.rects) {
      if (overlaps(*rect, r)) {
        over.push_back(id);
        // One hit is enough; going on would list an annotation once for each area it meets.
        break;
      }
    }
  }
  return over;
}

// Deletes the marks and, unless only text is redacted or annotations are
// kept, what lies over the areas. An annotation already gone with an
// earlier one (a reply) is skipped.
Status delete_covered(const DocProvider& provider, uint64_t page_index, const RedactionAreas& areas,
                      const std::vector<AnnotId>& marks, uint32_t flags) {
  KX_TRY_ASSIGN(AnnotPage page, AnnotPage::open(provider, page_index));
  std::vector<AnnotId> doomed = marks;
  if ((flags & (redact_flags::kTextOnly | redact_flags::kKeepAnnotations)) == 0) {
    const std::vector<AnnotId> over = annots_over(provider, page, areas, marks);
    doomed.insert(doomed.end(), over.begin(), over.end());
  }
  for (AnnotId id : doomed) {
    // The page is opened again on each round because the deletion before may have changed its
    // annotations, and the id is looked for in the fresh list.
    KX_TRY_ASSIGN(page, AnnotPage::open(provider, page_index));
    const std::vector<AnnotId> present = page.annot_ids();
    if (std::find(present.begin(), present.end(), id) == present.end()) continue;
    KX_TRY(page.delete_annot(id));
  }
  return ok_status();
}

Error not_redact_error() { return Error::invalid_argument("not a Redact annotation"); }

}  // namespace

// Quad points decide when there are any, and Rect is used only without them. Rect {30, 40, 10, 20}
// gives the quad (10, 40), (30, 40), (10, 20), (30, 20). A Rect that is not four finite numbers,
// or has no width or height, gives empty areas.
RedactionAreas annot_redaction_areas(const DocProvider& provider, const Dict& annot) {
  std::vector<Quad> quads = quad_points(provider, annot);
  if (!quads.empty()) return RedactionAreas::from_quads(std::move(quads));
  const std::vector<float> r = number_array(provider, annot, "Rect");
  if (r.size() != 4 || !std::all_of(r.begin(), r.end(), [](float v) { return std::isfinite(v); })) return {};
  const float x0 = std::min(r[0], r[2]), x1 = std::max(r[0], r[2]);
  const float y0 = std::min(r[1], r[3]), y1 = std::max(r[1], r[3]);
  if (!(x0 < x1 && y0 < y1)) return {};
  return RedactionAreas::from_quads({Quad{{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}}});
}

// The annotation is looked up and its type checked before the operation opens, so a wrong id or
// type never starts an undo step. After that, any failure returns through the destructor of op,
// which abandons the edits.
Result<RedactionCounts> apply_redaction(const DocProvider& provider, uint64_t page_index, uint32_t annot_id,
                                        uint32_t flags) {
  KX_TRY_ASSIGN(const AnnotPage page, AnnotPage::open(provider, page_index));
  KX_TRY_ASSIGN(const Dict dict, page.annot_dict(annot_id));
  if (annot_subtype(provider, dict) != AnnotType::Redact) return not_redact_error();
  const RedactionAreas areas = annot_redaction_areas(provider, dict);
  const std::optional<FillColor> fill = fill_of(color_entry(provider, dict, "IC"));

  ProviderOp op(provider, kApplyRedactionLabel);
  KX_TRY_ASSIGN(const RedactionCounts counts, redact_page_content(provider, page_index, areas, flags, fill));
  // The overlay is drawn after the content is redacted; drawn before, it would itself be content
  // under the areas and be removed.
  KX_TRY(draw_redaction_overlay(provider, page_index, dict, areas, flags));
  KX_TRY(delete_covered(provider, page_index, areas, {page.current_id(annot_id)}, flags));
  op.commit();
  // Set only once the operation is committed, so a redaction that failed does not mark the
  // document.
  provider.mark_redacted();
  return counts;
}

// Applies all Redact annotations of the page together and returns how many there were. Annotations
// whose dictionary cannot be read are passed over.
Result<uint32_t> apply_page_redactions(const DocProvider& provider, uint64_t page_index, uint32_t flags) {
  KX_TRY_ASSIGN(const AnnotPage page, AnnotPage::open(provider, page_index));
  std::vector<AnnotId> marks;
  std::vector<Dict> dicts;
  for (AnnotId id : page.annot_ids()) {
    Result<Dict> dict = page.annot_dict(id);
    if (!dict.ok() || annot_subtype(provider, *dict) != AnnotType::Redact) continue;
    marks.push_back(id);
    dicts.push_back(std::move(dict).value());
  }
  // Returns before the operation opens, so a page without marks gets no empty undo step.
  if (marks.empty()) return 0u;

  ProviderOp op(provider, kApplyRedactionsLabel);
  // own keeps each mark's areas for its overlay, while all joins them so that the content is
  // rewritten once for the whole page.
  std::vector<RedactionAreas> own;
  std::vector<Quad> all;
  for (const Dict& dict : dicts) {
    own.push_back(annot_redaction_areas(provider, dict));
    all.insert(all.end(), own.back().quads.begin(), own.back().quads.end());
  }
  const RedactionAreas combined = RedactionAreas::from_quads(std::move(all));
  // The marks may ask for different colours, so no single fill is passed; each overlay below
  // paints its own.
  KX_TRY_ASSIGN(const RedactionCounts counts, redact_page_content(provider, page_index, combined, flags, std::nullopt));
  (void)counts;
  // Overlays wait until the content under all marks is gone. Drawn in between, the overlay of one
  // mark would be removed again where the next mark overlaps it.
  for (size_t i = 0; i < dicts.size(); ++i) {
    KX_TRY(draw_redaction_overlay(provider, page_index, dicts[i], own[i], flags));
  }
  KX_TRY(delete_covered(provider, page_index, combined, marks, flags));
  op.commit();
  provider.mark_redacted();
  return static_cast<uint32_t>(marks.size());
}

}  // namespace kx
