// Glyph masks missing from the caches, rasterised in batches: the
// recording places a Glyph item at once with its colour, opacity and the
// outline's box as bounds, and the masks of a batch are rasterised
// together when the items are handed over (the costly part of a batch on
// the worker pool too).
#include <algorithm>
#include <chrono>
#include <cmath>

#include "kx/core/document.h"
#include "kx/core/worker_pool.h"
#include "kx/render/render_interpreter.h"
#include "recording_helpers.h"

namespace kx {

bool RenderInterpreter::glyph_item_road() const {
  const ColorState& fill = state_.fill;
  return !cmyk_recording_ && !overprint_simulation_ && !state_.soft_mask &&
         fill.space->family() != ColorFamily::Pattern && !paints_nothing(*fill.space);
}

void RenderInterpreter::record_missing_glyph(MissingGlyphMask missing) {
  // As fill_shape and record_fill treat a solid glyph mask.
  pending_ = PendingPaint{};
  const Rect& box = missing.device_box;
  // A pixel wider on each side: the mask, rasterised at the glyph's
  // sub-pixel phase, lies inside.
  const RectShape wider{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
  const std::optional<IRect> bounds = admit_drawing(wider, state_.fill_alpha, false);
  if (!bounds) return;
  memory_estimate_ += 48;
  // A glyph shown again before the batch waits for the same mask, placed
  // at its own pixel.
  const int64_t px = missing.px;
  const int64_t py = missing.py;
  auto [slot, fresh] = missing_mask_index_.try_emplace(missing.key, static_cast<uint32_t>(missing_masks_.size()));
  if (fresh) missing_masks_.push_back(std::move(missing));
  waiting_glyph_items_.push_back({items_.size(), slot->second, px, py});
  const ColorState& fill = state_.fill;
  items_.push_back({DisplayItem::Glyph{*bounds, nullptr, 0, 0, {fill.rgb[0], fill.rgb[1], fill.rgb[2]},
                                       recording::opacity_byte(state_.fill_alpha), state_.blend_mode}});
}

void RenderInterpreter::complete_glyph_items() {
  if (missing_masks_.empty()) return;
  std::vector<GlyphMask> masks(missing_masks_.size());
  const Limits& limits = doc_->limits();
  const auto rasterise = [&](size_t i) { masks[i] = rasterise_glyph_mask(missing_masks_[i], limits); };
  const size_t count = masks.size();
  const bool pool = worker_thread_count() > 1;
  const auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  for (; done < count; ++done) {
    // The clock is read every few masks: a mask takes a microsecond or more.
    if (pool && count - done >= 2 && done % 4 == 0) {
      const auto spent = std::chrono::steady_clock::now() - start;
      const size_t left = count - done;
      if (spent >= glyph_serial_time_ && (done == 0 || spent / done * left >= glyph_serial_time_)) break;
    }
    rasterise(done);
  }
  if (done < count) {
    parallel_for(count - done, [&](size_t i) { rasterise(done + i); });
    pooled_glyph_masks_ += count - done;
  }
  for (size_t i = 0; i < masks.size(); ++i) keep_glyph_mask(glyph_memo_, missing_masks_[i], masks[i]);

  for (const WaitingGlyphItem& waiting : waiting_glyph_items_) {
    auto& glyph = std::get<DisplayItem::Glyph>(items_[waiting.item].value);
    const std::optional<DeviceShape> placed = placed_glyph_mask(masks[waiting.mask], waiting.px, waiting.py);
    const IRect drawn = placed ? IRect::intersect(glyph.bounds, device_shape_bounds(*placed)) : IRect::zero();
    if (drawn.is_empty()) {
      // Nothing to draw after all: the item stays, empty, so that indices
      // into the list held elsewhere keep their meaning.
      glyph.bounds = IRect::zero();
      continue;
    }
    const auto& mask = std::get<MaskShape>(*placed);
    glyph.bounds = drawn;
    glyph.mask = mask.mask;
    glyph.x = mask.x;
    glyph.y = mask.y;
  }
  missing_masks_.clear();
  missing_mask_index_.clear();
  waiting_glyph_items_.clear();
}

void RenderInterpreter::complete_and_compact_glyph_items() {
  if (missing_masks_.empty()) return;
  complete_glyph_items();
  std::erase_if(items_, [](const DisplayItem& item) {
    const auto* glyph = std::get_if<DisplayItem::Glyph>(&item.value);
    return glyph && !glyph->mask;
  });
}

}  // namespace kx
