// What a KxTextPage handle points to: the extracted layout of one page with
// its reading order of blocks, shared read-only by every handle and cache
// entry of that page; and the mapping of the text-page flags to the
// extraction options, which the document and display-list roads share.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kx/render/display_list.h"
#include "kx/result.h"
#include "kx/text/page_text_build.h"
#include "kx/text/text_layout.h"

struct KxDocument;

namespace kx::capi {

// Flag bits of kx_doc_text_page; bit 3 means nothing and is no part of a key.
inline constexpr unsigned kTextNoAnnotations = 1;
inline constexpr unsigned kTextAnyOrderLines = 2;
inline constexpr unsigned kTextKeepLigatures = 4;
inline constexpr unsigned kTextIgnoredBit = 8;
inline constexpr unsigned kTextNoImages = 16;

// The flags as a cache key: bit 3 cleared.
inline unsigned text_flags_key(unsigned flags) { return flags & ~kTextIgnoredBit; }
// Invisible text and the glyph details are always kept for the interface.
text::TextOptions text_options_from_flags(unsigned flags);

class TextPage {
 public:
  explicit TextPage(text::TextLayout layout);

  const text::TextLayout& layout() const { return layout_; }
  // Every text and image block once, in reading order: block n of the
  // interface is order()[n].
  const std::vector<text::BlockRef>& order() const { return order_; }
  // The reading-order position of each text block of the layout.
  uint64_t text_block_position(uint64_t text_block) const {
    return text_block < text_block_pos_.size() ? text_block_pos_[text_block] : 0;
  }
  // A rough count of the bytes the page holds (fonts, shared with the
  // extraction caches, not counted).
  uint64_t memory_estimate() const { return bytes_; }

  // The text line of (block, line) in reading order, with the interface's
  // range checks and messages.
  Result<const text::TextLine*> line(int block, int line) const;
  // The block's entry of order(): "block {b} out of range (0..{count})".
  Result<text::BlockRef> block(int block) const;
  // "font {f} out of range (0..{count})".
  Result<const text::TextFont*> font(int index) const;

 private:
  text::TextLayout layout_;
  std::vector<text::BlockRef> order_;
  std::vector<uint64_t> text_block_pos_;
  uint64_t bytes_ = 0;
};

using TextPagePtr = std::shared_ptr<const TextPage>;

// The bytes a layout holds in its blocks, lines, characters, images, fonts
// and rulings.
uint64_t layout_memory_estimate(const text::TextLayout& layout);

}  // namespace kx::capi

// A caller's handle: one reference to the shared page, and to the display
// list it was made from (which kx_textpage_font loads programs through).
struct KxTextPage {
  KxTextPage(kx::capi::TextPagePtr body, kx::DisplayListPtr from) : page(std::move(body)), list(std::move(from)) {}
  const kx::capi::TextPagePtr page;
  const kx::DisplayListPtr list;
};

namespace kx::capi {
// "text page handle must not be NULL".
Result<const TextPage*> text_page_of(const KxTextPage* tp);

// A function kx_doc_text_page calls when its cache lookup missed, just
// before extraction. Only tests set one: it stands for another thread's
// edit (a layer switched) between the lookup and the build. Null (the
// default) calls nothing.
using TextPageBuildProbe = void (*)(KxDocument* handle);
void set_text_page_build_probe(TextPageBuildProbe probe);
}  // namespace kx::capi
