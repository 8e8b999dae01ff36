// The generators of the kinds that show an icon, a mark or text: Text and
// FileAttachment (icons), Caret, Stamp (a framed label) and FreeText (a text
// box with an optional callout line).
#include <algorithm>
#include <cmath>

#include "default_colours.h"
#include "case_data.h"
#include "generator_frame.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/default_appearance.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

constexpr float kMaxNoteIcon = 20;
// Room added around a callout's points so that the line's width and its ending are not cut off by
// the form's box.
constexpr float kCalloutMargin = 6;
// Lower limit for the length that the callout's direction is divided by; two equal points would
// otherwise divide by zero.
constexpr float kMinCalloutSegment = 0.001f;

// /Name as text when it is a name, else empty.
std::string name_entry(const DocProvider& provider, const Dict& annot) {
  const Object name = provider.get_resolved(annot, "Name");
  if (const auto bytes = name.as_name()) return utf8_lossy(*bytes);
  return {};
}

// The longest start of the text, whole characters only, of at most
// kMaxAppearanceTextBytes bytes.
std::string capped(std::string text) {
  if (text.size() <= kMaxAppearanceTextBytes) return text;
  // text[end] is the first byte to be dropped, and it exists because the text is longer than the
  // cap. If a three-byte character starts at cap - 1, text[cap] is a continuation byte, so end
  // steps back to cap - 1 and the whole character goes.
  size_t end = kMaxAppearanceTextBytes;
  // Back to the first byte of the character that the cap cuts.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// The ranges must be sorted and must not overlap. upper_bound finds the first range that starts
// after c, so only the one before it can hold c. With ranges 10-20 and 30-40, c = 25 lands on the
// second, and the first is rejected because 25 > 20.
bool in_ranges(const detail::CodeRange* ranges, size_t count, char32_t c) {
  const detail::CodeRange* end = ranges + count;
  const detail::CodeRange* it =
      std::upper_bound(ranges, end, uint32_t(c), [](uint32_t v, const detail::CodeRange& r) { return v < r.first; });
  return it != ranges && uint32_t(c) <= (it - 1)->last;
}

bool is_upper(char32_t c) { return in_ranges(detail::kUppercaseRanges, detail::kUppercaseRangeCount, c); }
bool is_lower(char32_t c) { return in_ranges(detail::kLowercaseRanges, detail::kLowercaseRangeCount, c); }

// Characters whose capital form needs the long table are tried first, then the runs with a fixed
// offset; a character found in neither is written unchanged. Both tables must stay sorted for the
// binary searches.
void append_upper(std::string& out, char32_t c) {
  const detail::LongUppercase* long_end = detail::kLongUppercase + detail::kLongUppercaseCount;
  const detail::LongUppercase* found = std::lower_bound(
      detail::kLongUppercase, long_end, uint32_t(c), [](const detail::LongUppercase& m, uint32_t v) { return m.cp < v; });
  if (found != long_end && found->cp == c) {
    for (const uint32_t u : found->upper) {
      // Zero marks an unused slot of the fixed-size entry.
      if (u != 0) append_utf8(out, u);
    }
    return;
  }
  const detail::CaseRun* runs_end = detail::kUppercaseRuns + detail::kUppercaseRunCount;
  const detail::CaseRun* it = std::upper_bound(detail::kUppercaseRuns, runs_end, uint32_t(c),
                                               [](uint32_t v, const detail::CaseRun& r) { return v < r.first; });
  if (it != detail::kUppercaseRuns) {
    const detail::CaseRun& run = *(it - 1);
    const uint32_t offset = uint32_t(c) - run.first;
    // A run covers count characters, stride apart. With first = 0x101, stride 2, count 3 and delta
    // -1, 0x103 becomes 0x102, while 0x102 fails the stride test and 0x107 (offset 6, index 3)
    // lies past the end.
    if (offset % run.stride == 0 && offset / run.stride < run.count) {
      append_utf8(out, static_cast<char32_t>(int64_t(c) + run.delta));
      return;
    }
  }
  append_utf8(out, c);
}

// NotApproved -> NOT APPROVED: a space where a capital follows a small
// letter, then all in capitals.
std::string stamp_label(std::string_view name) {
  std::string out;
  out.reserve(name.size() + name.size() / 4);
  // Follows the source character, not the capital written for it. Runs of capitals are therefore
  // not split: PDFCopy becomes PDFCOPY, because C follows a capital F.
  bool after_lower = false;
  for (size_t i = 0; i < name.size();) {
    const char32_t c = next_utf8_scalar(name, i);
    if (after_lower && is_upper(c)) out += ' ';
    append_upper(out, c);
    after_lower = is_lower(c);
  }
  return out;
}

// A negative m grows the box. A large m can turn it inside out, which is why callers test
// is_empty() before they place a frame or text in the result.
Rect inset(const Rect& r, float m) { return {r.x0 + m, r.y0 + m, r.x1 - m, r.y1 - m}; }

// The icon by name in the box, the fallback icon when the name is unknown.
GeneratedAppearance icon_appearance(const DocProvider& provider, const Dict& annot, const Rect& rect,
                                    const Rect& box, std::vector<float> fill, float stroke_gray,
                                    std::string_view fallback) {
  const std::vector<float> color = color_or(provider, annot, std::move(fill));
  GeneratorFrame f(provider, annot, false);
  const std::string name = name_entry(provider, annot);
  const std::vector<float> stroke{stroke_gray};
  if (!f.w.icon(name.empty() ? fallback : std::string_view(name), box, color, stroke)) {
    f.w.icon(fallback, box, color, stroke);
  }
  // The form's box is the full rect, even when the icon fills only a part of it.
  return f.finish(rect);
}

// /Q as an integer 0..2 (a real truncated), else left.
int quadding(const DocProvider& provider, const Dict& annot) {
  const Object q = provider.get_resolved(annot, "Q");
  // Clamped while still 64 bits wide, so a huge value cannot wrap when narrowed: 7 gives 2 and -1
  // gives 0. layout_text reads 1 as centred and 2 as right.
  if (const auto i = q.as_int()) return static_cast<int>(std::clamp<int64_t>(*i, 0, 2));
  const std::optional<double> r = q.as_number();
  if (!r || !std::isfinite(*r)) return 0;
  return static_cast<int>(std::clamp(std::trunc(*r), 0.0, 2.0));
}

}  // namespace

std::optional<GeneratedAppearance> text_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  const float w = rect->x1 - rect->x0;
  const float h = rect->y1 - rect->y0;
  // The icon is a square with a side from 1 to 20 that hangs from the rect's top left corner. A
  // rect of {100, 200, 112, 230} gives s = 12 and the box {100, 218, 112, 230}.
  const float s = std::min({std::max(w, 1.0f), kMaxNoteIcon, std::max(h, 1.0f)});
  const Rect box{rect->x0, rect->y1 - s, rect->x0 + s, rect->y1};
  return icon_appearance(provider, annot, *rect, box, *default_annotation_colour("Text"), 0.25f, "Note");
}

std::optional<GeneratedAppearance> file_attachment_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  return icon_appearance(provider, annot, *rect, *rect, *default_annotation_colour("FileAttachment"), 0.2f,
                         "PushPin");
}

std::optional<GeneratedAppearance> caret_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  const std::vector<float> color = color_or(provider, annot, *default_annotation_colour("Caret"));
  const auto [x0, y0, x1, y1] = *rect;
  const float w = x1 - x0;
  GeneratorFrame f(provider, annot, false);
  f.w.fill_color(color);
  f.w.move_to(x0, y0);
  // Two mirrored curves rise from the bottom corners to a tip at the middle of the top edge;
  // closing the path adds the base.
  f.w.curve_to(x0 + 0.4f * w, y0, x0 + 0.45f * w, y1, x0 + 0.5f * w, y1);
  f.w.curve_to(x0 + 0.55f * w, y1, x0 + 0.6f * w, y0, x1, y0);
  f.w.raw_line("h");
  f.w.raw_line("f");
  return f.finish(*rect);
}

std::optional<GeneratedAppearance> stamp_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  std::string source = name_entry(provider, annot);
  // The label falls back from /Name to /Contents and then to DRAFT. A name that begins with # is
  // passed over as well.
  if (source.empty() || source[0] == '#') source = text_entry(provider, annot, "Contents");
  if (source.empty()) source = "DRAFT";
  const std::string label = stamp_label(capped(std::move(source)));
  const std::vector<float> color = color_or(provider, annot, *default_annotation_colour("Stamp"));

  GeneratorFrame f(provider, annot, false);
  f.w.stroke_color(color);
  // The frame's line width is a 24th of the height, held between 1 and 4: a height of 48 gives 2,
  // and a height of 200 gives 4.
  const float u = std::clamp(std::max(rect->y1 - rect->y0, 0.0f) / 24, 1.0f, 4.0f);
  f.op(u, "w");
  const Rect inner = inset(*rect, u);
  if (inner.is_empty()) return f.finish(*rect);
  const float iw = inner.x1 - inner.x0;
  const float ih = inner.y1 - inner.y0;
  f.w.rounded_rect(inner, std::min(iw / 6, ih / 6));
  f.w.raw_line("S");

  // Helvetica-Bold while it draws the whole label, else the fallback font.
  const AppearanceFont font = select_appearance_font("Helvetica-Bold", label);
  // The padding grows with the frame. For a height of 48, u = 2 and ih = 44, so v = 8.6: the text
  // box starts 10.6 in from the sides and 7.16 from the top and bottom.
  const float v = u + 0.15f * ih;
  const Rect box{rect->x0 + u + v, rect->y0 + u + 0.6f * v, rect->x1 - u - v, rect->y1 - u - 0.6f * v};
  if (box.is_empty()) return f.finish(*rect);
  TextLayout layout;
  layout.font = &font;
  layout.resource_name = "F0";
  layout.text = label;
  layout.color = color;
  layout.box = box;
  layout.alignment = 1;
  layout.centre_vertically = true;
  layout_text(f.w, layout);
  // Embedding takes the same label that was used to choose the font and draw the text. If it fails
  // there is no appearance at all, since the content would name a font that the resources lack.
  Result<Object> resource = embed_appearance_font(font, label);
  if (!resource.ok()) return std::nullopt;
  f.resources.set("Font", dict_object_from_entries({{"F0", std::move(resource).value()}}));
  return f.finish(*rect);
}

// Painted from back to front: background, border, callout, then text, so later parts cover earlier
// ones.
std::optional<GeneratedAppearance> free_text_appearance(const DocProvider& provider, const Dict& annot) {
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  const DefaultAppearance da = parse_default_appearance(text_entry(provider, annot, "DA"));
  const std::string text = capped(text_entry(provider, annot, "Contents"));
  const int alignment = quadding(provider, annot);
  const BorderStyle border = border_style(provider, annot);
  const float d = border.width;
  const std::vector<float> line_color = color_or(provider, annot, da.color);
  const std::vector<float> background = color_entry(provider, annot, "IC");

  GeneratorFrame f(provider, annot, false);
  if (!background.empty()) {
    f.w.fill_color(background);
    f.w.rect(*rect);
    f.w.raw_line("f");
  }
  if (d > 0) {
    f.w.stroke_color(line_color);
    f.op(d, "w");
    f.w.dash(border.dash);
    // A stroke is centred on its path, so moving the path in by half the width puts the outer edge
    // exactly on the rect: a width of 4 moves it by 2.
    f.w.rect(inset(*rect, d / 2));
    f.w.raw_line("S");
  }
  const std::vector<float> cl = number_array(provider, annot, "CL");
  const std::vector<Point> callout = point_pairs(cl);
  // Four numbers make the two points that the direction below needs.
  if (cl.size() > 3) {
    // The callout keeps a width of at least 1 even when the box has no border.
    const float width = std::max(d, 1.0f);
    f.w.raw_line("q");
    f.w.stroke_color(line_color);
    f.op(width, "w");
    f.move(callout[0]);
    for (size_t i = 1; i < callout.size(); ++i) f.line(callout[i]);
    f.w.raw_line("S");
    f.w.fill_color(line_color);
    // Points outwards, from the second point to the first, where the line ending sits. For (0, 0)
    // and (30, 40) the length is 50 and the unit direction (-0.6, -0.8).
    const Point dir{callout[0].x - callout[1].x, callout[0].y - callout[1].y};
    const float len = std::max(std::hypot(dir.x, dir.y), kMinCalloutSegment);
    draw_line_ending(f.w, line_endings(provider, annot).first, callout[0], {dir.x / len, dir.y / len}, width, true);
    f.w.raw_line("Q");
  }

  const Rect box = inset(*rect, d + 2);
  if (!text.empty() && !box.is_empty()) {
    const AppearanceFont font = select_appearance_font(da.font, text);
    // The content and the font resources below must use this same name, or Tf would find no font.
    const std::string_view resource_name = da.font.empty() ? std::string_view("Helv") : std::string_view(da.font);
    // The text is clipped to its box.
    f.w.raw_line("q");
    f.w.rect(box);
    // W only marks the path as a clip; n then ends the path without painting it, and the clip
    // holds until Q.
    f.w.raw_line("W");
    f.w.raw_line("n");
    TextLayout layout;
    layout.font = &font;
    layout.resource_name = resource_name;
    layout.text = text;
    layout.size = da.size;
    layout.color = da.color;
    layout.box = box;
    layout.alignment = alignment;
    layout.multiline = true;
    layout_text(f.w, layout);
    f.w.raw_line("Q");
    Result<Object> resource = embed_appearance_font(font, text);
    if (!resource.ok()) return std::nullopt;
    f.resources.set("Font", dict_object_from_entries({{resource_name, std::move(resource).value()}}));
  }

  Rect bbox = *rect;
  if (!cl.empty()) {
    for (const Point& p : callout) {
      // The callout may leave the rect, so the form's box grows to hold it. A rect of {100, 100,
      // 200, 150} with a point at (40, 60) gives {40, 60, 200, 150}, and with the margin {34, 54,
      // 206, 156}.
      bbox = {std::min(bbox.x0, p.x), std::min(bbox.y0, p.y), std::max(bbox.x1, p.x), std::max(bbox.y1, p.y)};
    }
    bbox = inset(bbox, -kCalloutMargin);
  }
  return f.finish(bbox);
}

}  // namespace kx
