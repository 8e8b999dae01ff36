#include "text/text_page.h"

#include <string>

namespace kx::capi {

text::TextOptions text_options_from_flags(unsigned flags) {
  text::TextOptions options;
  options.annotations = (flags & kTextNoAnnotations) == 0;
  options.column_order = (flags & kTextAnyOrderLines) != 0;
  options.keep_ligatures = (flags & kTextKeepLigatures) != 0;
  options.collect_images = (flags & kTextNoImages) == 0;
  options.keep_invisible_text = 1;
  options.record_details = 1;
  return options;
}

uint64_t layout_memory_estimate(const text::TextLayout& layout) {
  uint64_t bytes = sizeof(text::TextLayout);
  bytes += layout.blocks.capacity() * sizeof(text::TextBlock);
  for (const text::TextBlock& block : layout.blocks) {
    bytes += block.lines.capacity() * sizeof(text::TextLine);
    for (const text::TextLine& line : block.lines) bytes += line.chars.capacity() * sizeof(text::TextChar);
  }
  bytes += layout.images.capacity() * sizeof(text::ImageBlock);
  bytes += layout.fonts.capacity() * sizeof(text::TextFont);
  bytes += layout.rulings.memory_estimate();
  bytes += layout.order.capacity() * sizeof(text::BlockRef);
  return bytes;
}

TextPage::TextPage(text::TextLayout layout) : layout_(std::move(layout)) {
  order_ = text::reading_order(layout_);
  text_block_pos_.assign(layout_.blocks.size(), 0);
  for (size_t i = 0; i < order_.size(); ++i) {
    const text::BlockRef& ref = order_[i];
    if (ref.kind == text::BlockRef::Kind::Text && ref.index < text_block_pos_.size()) text_block_pos_[ref.index] = i;
  }
  bytes_ = layout_memory_estimate(layout_) + order_.capacity() * sizeof(text::BlockRef) +
           text_block_pos_.capacity() * sizeof(uint64_t);
}

Result<text::BlockRef> TextPage::block(int block) const {
  if (block < 0 || static_cast<uint64_t>(block) >= order_.size()) {
    return Error::invalid_argument("block " + std::to_string(block) + " out of range (0.." +
                                   std::to_string(order_.size()) + ")");
  }
  return order_[static_cast<size_t>(block)];
}

Result<const text::TextLine*> TextPage::line(int block, int line) const {
  KX_TRY_ASSIGN(const text::BlockRef ref, this->block(block));
  if (ref.kind == text::BlockRef::Kind::Image) {
    return Error::invalid_argument("block " + std::to_string(block) + " is an image block");
  }
  const text::TextBlock& text_block = layout_.blocks[ref.index];
  if (line < 0 || static_cast<uint64_t>(line) >= text_block.lines.size()) {
    return Error::invalid_argument("line " + std::to_string(line) + " out of range (0.." +
                                   std::to_string(text_block.lines.size()) + ")");
  }
  return &text_block.lines[static_cast<size_t>(line)];
}

Result<const text::TextFont*> TextPage::font(int index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= layout_.fonts.size()) {
    return Error::invalid_argument("font " + std::to_string(index) + " out of range (0.." +
                                   std::to_string(layout_.fonts.size()) + ")");
  }
  return &layout_.fonts[static_cast<size_t>(index)];
}

}  // namespace kx::capi

namespace kx::capi {

Result<const TextPage*> text_page_of(const KxTextPage* tp) {
  if (!tp) return Error::invalid_argument("text page handle must not be NULL");
  return tp->page.get();
}

}  // namespace kx::capi
