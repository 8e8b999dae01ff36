// Reading a text page: blocks in reading order, their lines and
// characters, the whole text and the text inside a rectangle.
#include <cmath>
#include <string>

#include "common/frame.h"
#include "geometry/geometry_records.h"
#include "kx/core/text_string.h"
#include "kx/text/text_selection.h"
#include "text/text_page.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;
using kx::capi::TextPage;
using kx::text::BlockRef;

// Lets a C caller walk a text page from block to line to character, or take its text whole or by
// rectangle. A block number is a position in the page's reading order, where text and image blocks
// are mixed; page->block turns it into a BlockRef, whose kind tells whether its index counts into
// the layout's blocks or its images. Line and character calls go through page->line with the same
// block number. A position that cannot be resolved ends the call with an error before an output is
// written, and output pointers may be null when the caller does not want that value.
KxQuad to_c_quad(const std::array<kx::Point, 4>& q) {
  return {kx::capi::to_c(q[0]), kx::capi::to_c(q[1]), kx::capi::to_c(q[2]), kx::capi::to_c(q[3])};
}

// Combines three sources: the character itself, its line for the writing mode, and the page's font
// list for the style flags.
KxChar to_c_char(const TextPage& page, const kx::text::TextLine& line, const kx::text::TextChar& c) {
  KxChar out{};
  out.codepoint = c.c;
  out.code = c.code;
  out.glyph = c.gid;
  out.origin = kx::capi::to_c(c.origin);
  out.quad = to_c_quad(c.quad);
  out.size = c.size;
  // The colour is packed as 0xRRGGBB and each byte is scaled to 0..1: 0xFF8000 gives r 1.0, g
  // 128/255 (about 0.5) and b 0.
  out.r = static_cast<float>((c.color >> 16) & 0xFF) / 255.0f;
  out.g = static_cast<float>((c.color >> 8) & 0xFF) / 255.0f;
  out.b = static_cast<float>(c.color & 0xFF) / 255.0f;
  const auto& fonts = page.layout().fonts;
  // The layout's index is unsigned; one beyond the int range reads as 0.
  out.font = c.font > uint32_t{INT32_MAX} ? 0 : static_cast<int32_t>(c.font);
  out.render_mode = c.render_mode;
  // The test uses the layout's own index, not the value narrowed for out.font, so an index past
  // the end of the list yields flags of 0 instead of a read outside it.
  out.font_flags = c.font < fonts.size() ? fonts[c.font].style : 0;
  out.wmode = line.wmode;
  // Only the lowest flag bit is passed on, as 0 or 1; other bits do not reach the caller.
  out.synthetic = (c.flags & 1) != 0 ? 1 : 0;
  return out;
}

}  // namespace

extern "C" {

// Images are counted along with text blocks, so this can be more than the number of text blocks in
// the layout.
KX_API int kx_textpage_block_count(KxTextPage* tp) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    return page->order().size();
  });
}

// 1 stands for an image and 0 for text, so a caller can choose between the image call and the line
// calls.
KX_API int kx_textpage_block_type(KxTextPage* tp, int block) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const BlockRef ref, page->block(block));
    return ref.kind == BlockRef::Kind::Image ? 1 : 0;
  });
}

KX_API int kx_textpage_block_bbox(KxTextPage* tp, int block, KxRect* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const BlockRef ref, page->block(block));
    const kx::text::TextLayout& layout = page->layout();
    // ref.index has a meaning only together with ref.kind: index 0 may be the first image or the
    // first text block, so the kind must pick the list before the index is used.
    const kx::Rect box = ref.kind == BlockRef::Kind::Image ? layout.images[ref.index].bbox : layout.blocks[ref.index].bbox;
    if (out) *out = kx::capi::to_c(box);
    return kx::ok_status();
  });
}

// A text block is refused with an error rather than answered with zeros, because object 0 is
// already an answer for an image.
KX_API int kx_textpage_block_image(KxTextPage* tp, int block, int* out_object, KxMatrix* out_matrix) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const BlockRef ref, page->block(block));
    if (ref.kind == BlockRef::Kind::Text) {
      return kx::Error::invalid_argument("block " + std::to_string(block) + " is a text block");
    }
    const kx::text::ImageBlock& image = page->layout().images[ref.index];
    if (out_object) {
      // An image without a source reports object 0, and so does one whose number does not fit an
      // int.
      const uint32_t num = image.source ? image.source->num : 0;
      *out_object = num > uint32_t{INT32_MAX} ? 0 : static_cast<int>(num);
    }
    if (out_matrix) *out_matrix = kx::capi::to_c(image.placement);
    return kx::ok_status();
  });
}

KX_API int kx_textpage_line_count(KxTextPage* tp, int block) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const BlockRef ref, page->block(block));
    // An image has zero lines rather than an error, so a loop over all blocks and their lines
    // passes over images without asking for the type.
    if (ref.kind == BlockRef::Kind::Image) return uint64_t{0};
    return page->layout().blocks[ref.index].lines.size();
  });
}

KX_API int kx_textpage_line_bbox(KxTextPage* tp, int block, int line, KxRect* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    if (out) *out = kx::capi::to_c(l->bbox);
    return kx::ok_status();
  });
}

KX_API int kx_textpage_line_dir(KxTextPage* tp, int block, int line, KxPoint* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    if (out) *out = kx::capi::to_c(l->dir);
    return kx::ok_status();
  });
}

KX_API int kx_textpage_line_wmode(KxTextPage* tp, int block, int line) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    // Any nonzero mode is reported as 1, whereas the wmode in KxChar is the line's value as
    // stored.
    return l->wmode != 0 ? 1 : 0;
  });
}

// The text is handed out through to_c_text, so the caller releases it with kx_free_text.
KX_API char* kx_textpage_line_text(KxTextPage* tp, int block, int line) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    return kx::capi::to_c_text(l->text());
  });
}

// Returns 1 and fills the outputs when a line is found. On 0 both outputs keep what the caller had
// in them, so the return value must be looked at first.
KX_API int kx_textpage_line_at(KxTextPage* tp, KxPoint p, float max_dist, int* out_block, int* out_line) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    // NaN, infinity and negative distances all become 0; an infinite max_dist therefore does not
    // mean an unlimited search.
    const float tolerance = std::isfinite(max_dist) && max_dist > 0 ? max_dist : 0.0f;
    const auto found = kx::text::line_at(page->layout(), p.x, p.y, tolerance);
    if (!found) return uint64_t{0};
    // found->first counts text blocks only. It is translated to the reading-order position, so
    // that the pair can be passed on to the kx_textpage_line_* calls.
    const uint64_t block = page->text_block_position(found->first);
    if (out_block) *out_block = block > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(block);
    if (out_line) *out_line = found->second > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(found->second);
    return uint64_t{1};
  });
}

KX_API int kx_textpage_char_count(KxTextPage* tp, int block, int line) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    return l->chars.size();
  });
}

KX_API int kx_textpage_char(KxTextPage* tp, int block, int line, int index, KxChar* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextLine* l, page->line(block, line));
    // The upper number in the message is the count and lies outside the range: with 5 characters
    // the last valid index is 4, and on an empty line every index is refused.
    if (index < 0 || static_cast<uint64_t>(index) >= l->chars.size()) {
      return kx::Error::invalid_argument("char " + std::to_string(index) + " out of range (0.." +
                                         std::to_string(l->chars.size()) + ")");
    }
    if (out) *out = to_c_char(*page, *l, l->chars[static_cast<size_t>(index)]);
    return kx::ok_status();
  });
}

// Goes through the layout's text blocks directly instead of the reading-order list, so images add
// neither text nor a separator. Blocks are joined by a blank line, and a page without text blocks
// gives an empty string.
KX_API char* kx_textpage_text(KxTextPage* tp) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    std::string text;
    bool first = true;
    for (const kx::text::TextBlock& block : page->layout().blocks) {
      // The flag, rather than a test for empty text, decides on the separator, so an empty first
      // block still counts: "" and "b" give "\n\nb".
      if (!first) text += "\n\n";
      first = false;
      text += block.text();
    }
    return kx::capi::to_c_text(text);
  });
}

KX_API char* kx_textpage_text_in_rect(KxTextPage* tp, const KxRect* rect) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    // Unlike the output pointers in the other calls, the rectangle is input and must be given.
    KX_TRY(kx::capi::check_not_null(rect, "rect"));
    return kx::capi::to_c_text(kx::text::text_in_rect(page->layout(), kx::capi::to_engine(*rect)));
  });
}

}  // extern "C"
