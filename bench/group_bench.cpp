// Transparency groups and soft masks on a 1000 x 1000 canvas: drawing and
// reducing a luminosity mask, and compositing a group layer through it,
// beside the same group composited with its opacity alone and a plain
// opaque fill (the floor). Items are pixels.
#include <benchmark/benchmark.h>

#include <memory>

#include "kx/render/canvas.h"

namespace {

constexpr uint32_t kSide = 1000;

kx::FillRecord square(float side, kx::SolidColour colour, uint8_t opacity = 255) {
  kx::FillRecord f;
  f.shape = kx::RectShape{0, 0, side, side};
  f.bounds = kx::Rect{0, 0, side, side}.round_out();
  f.paint = colour;
  f.opacity = opacity;
  return f;
}

std::shared_ptr<kx::SoftMask> gray_mask() {
  auto m = std::make_shared<kx::SoftMask>();
  m->draw = [](kx::Canvas& c) { c.fill(square(kSide * 0.75f, {180, 180, 180})); };
  m->backdrop = {40, 40, 40};
  return m;
}

void BM_OpaqueFillFloor(benchmark::State& state) {
  kx::Canvas c = kx::Canvas::create(0, 0, kSide, kSide, true, 0xFFFFFFFF);
  for (auto _ : state) c.fill(square(kSide, {10, 200, 30}));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_OpaqueFillFloor);

// A new mask each time: drawn on its own canvas and reduced to bytes.
void BM_SoftMaskDrawAndReduce(benchmark::State& state) {
  kx::Canvas c = kx::Canvas::create(0, 0, kSide, kSide, true, 0xFFFFFFFF);
  for (auto _ : state) benchmark::DoNotOptimize(c.soft_mask(gray_mask()));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SoftMaskDrawAndReduce);

// One group (a translucent fill) ended under a cached soft mask, or under
// its opacity alone; non-isolated groups also carry their own alpha.
void group_end(benchmark::State& state, bool with_mask, bool isolated) {
  kx::Canvas c = kx::Canvas::create(0, 0, kSide, kSide, true, 0xFFFFFFFF);
  kx::GroupRecord g;
  g.bounds = {0, 0, int32_t{kSide}, int32_t{kSide}};
  g.opacity = 200;
  g.needs_layer = true;
  g.isolated = isolated;
  if (with_mask) g.soft_mask = gray_mask();
  for (auto _ : state) {
    c.begin_group(g);
    c.fill(square(kSide, {10, 200, 30}, 160));
    c.end_group();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
void BM_GroupWithSoftMask(benchmark::State& state) { group_end(state, true, true); }
void BM_GroupWithOpacity(benchmark::State& state) { group_end(state, false, true); }
void BM_NonIsolatedGroupWithSoftMask(benchmark::State& state) { group_end(state, true, false); }
BENCHMARK(BM_GroupWithSoftMask);
BENCHMARK(BM_GroupWithOpacity);
BENCHMARK(BM_NonIsolatedGroupWithSoftMask);

}  // namespace
