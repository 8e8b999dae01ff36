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

std::optional<IRect> RenderInterpreter::admit_waiting_glyph(const Rect& box) {
  // As fill_shape and record_fill treat a solid glyph mask.
  pending_ = PendingPaint{};
  // A pixel wider on each side: the mask, rasterised at the glyph's
  // sub-pixel phase, lies inside.
  const RectShape wider{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
  return admit_drawing(wider, state_.fill_alpha, false);
}

void RenderInterpreter::push_waiting_glyph(const IRect& bounds, const WaitingGlyphItem& item) {
  memory_estimate_ += 48;
  waiting_glyph_items_.push_back(item);
  const ColorState& fill = state_.fill;
  items_.push_back({DisplayItem::Glyph{bounds, nullptr, 0, 0, {fill.rgb[0], fill.rgb[1], fill.rgb[2]},
                                       recording::opacity_byte(state_.fill_alpha), state_.blend_mode}});
}

void RenderInterpreter::record_missing_glyph(MissingGlyphMask missing) {
  const std::optional<IRect> bounds = admit_waiting_glyph(missing.device_box);
  if (!bounds) return;
  const int64_t px = missing.px;
  const int64_t py = missing.py;
  const auto [index, fresh] = glyph_batch_.add(std::move(missing));
  if (fresh && glyph_batch_.masks.size() - chunked_masks_ >= kGlyphChunkMasks && glyph_pool_allowed()) {
    start_glyph_chunk();
  }
  push_waiting_glyph(*bounds, {items_.size(), index, px, py});
}

void RenderInterpreter::record_waiting_glyph(const WaitingGlyphMask& waiting) {
  // A glyph shown again before the batch is done: the batch's mask, placed
  // at this glyph's pixel.
  const std::optional<IRect> bounds = admit_waiting_glyph(waiting.device_box);
  if (!bounds) return;
  push_waiting_glyph(*bounds, {items_.size(), waiting.index, waiting.px, waiting.py});
}

struct RenderInterpreter::GlyphChunk {
  std::vector<MissingGlyphMask> missing;
  std::vector<GlyphMask> masks;
  Limits limits;
  PendingBatch batch;  // last: finished before the rest goes
};

bool RenderInterpreter::glyph_pool_allowed() const {
  return glyph_serial_time_ != std::chrono::nanoseconds::max() && worker_thread_count() > 1;
}

void RenderInterpreter::start_glyph_chunk() {
  auto chunk = std::make_shared<GlyphChunk>();
  const std::vector<MissingGlyphMask>& all = glyph_batch_.masks;
  chunk->missing.assign(all.begin() + static_cast<std::ptrdiff_t>(chunked_masks_), all.end());
  chunk->masks.resize(chunk->missing.size());
  chunk->limits = doc_->limits();
  GlyphChunk* c = chunk.get();
  // One helper a chunk: the next chunk, if the recording finds one before
  // this is done, wakes another.
  chunk->batch = parallel_start(c->missing.size(), 1, [c](size_t i) {
    c->masks[i] = rasterise_glyph_mask(c->missing[i], c->limits);
  });
  chunked_masks_ = glyph_batch_.masks.size();
  pooled_glyph_masks_ += c->missing.size();
  glyph_chunks_.push_back(std::move(chunk));
}

void RenderInterpreter::complete_glyph_items() {
  if (glyph_batch_.masks.empty()) return;
  std::vector<GlyphMask> masks(glyph_batch_.masks.size());
  size_t done = 0;
  // The chunks' masks first: those no helper has begun are rasterised here.
  std::vector<std::shared_ptr<GlyphChunk>> chunks = std::move(glyph_chunks_);
  glyph_chunks_.clear();
  chunked_masks_ = 0;
  for (const std::shared_ptr<GlyphChunk>& chunk : chunks) {
    chunk->batch.finish();
    std::move(chunk->masks.begin(), chunk->masks.end(), masks.begin() + static_cast<std::ptrdiff_t>(done));
    done += chunk->masks.size();
  }
  chunks.clear();
  const Limits& limits = doc_->limits();
  const auto rasterise = [&](size_t i) { masks[i] = rasterise_glyph_mask(glyph_batch_.masks[i], limits); };
  const size_t count = masks.size();
  const bool pool = glyph_pool_allowed();
  const auto start = std::chrono::steady_clock::now();
  const size_t from = done;
  for (; done < count; ++done) {
    // The clock is read every few masks: a mask takes a microsecond or more.
    if (pool && count - done >= 2 && (done - from) % 4 == 0) {
      const auto spent = std::chrono::steady_clock::now() - start;
      const size_t left = count - done;
      if (spent >= glyph_serial_time_ && (done == from || spent / (done - from) * left >= glyph_serial_time_)) break;
    }
    rasterise(done);
  }
  if (done < count) {
    const size_t helpers = std::clamp<size_t>((count - done) / kGlyphChunkMasks, 1, kGlyphHelpers);
    parallel_for_helped(count - done, helpers, [&](size_t i) { rasterise(done + i); });
    pooled_glyph_masks_ += count - done;
  }
  for (size_t i = 0; i < masks.size(); ++i) keep_glyph_mask(glyph_memo_, glyph_batch_.masks[i], masks[i]);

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
  glyph_batch_.clear();
  waiting_glyph_items_.clear();
}

void RenderInterpreter::complete_and_compact_glyph_items() {
  if (glyph_batch_.masks.empty()) return;
  complete_glyph_items();
  std::erase_if(items_, [](const DisplayItem& item) {
    const auto* glyph = std::get_if<DisplayItem::Glyph>(&item.value);
    return glyph && !glyph->mask;
  });
}

}  // namespace kx
