// JBIG2 composition, the step under every region and every placed symbol:
// a page-sized bitmap combined onto a page at a byte-aligned and at an
// unaligned column, beside memcpy of the same bytes (the floor), and small
// glyphs placed at random spots as a text region places them. Counters:
// bytes of destination combined per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "../engine/kx-codecs/src/jbig2/jbig2_bitmap.h"

namespace {

using kx::jbig2::Jbig2Bitmap;

constexpr uint64_t kMax = uint64_t{1} << 32;
constexpr uint32_t kPageWidth = 2480, kPageHeight = 3508;  // A4 at 300 dpi

Jbig2Bitmap random_bitmap(uint32_t w, uint32_t h, uint32_t seed) {
  Jbig2Bitmap b = *Jbig2Bitmap::create(w, h, false, kMax, kMax);
  std::mt19937 rng(seed);
  for (uint8_t& v : b.data) v = static_cast<uint8_t>(rng());
  return b;
}

void BM_ComposePage(benchmark::State& state) {
  const auto x = static_cast<int64_t>(state.range(0));
  const auto op = static_cast<uint8_t>(state.range(1));
  Jbig2Bitmap page = random_bitmap(kPageWidth, kPageHeight, 1);
  const Jbig2Bitmap region = random_bitmap(kPageWidth - 8, kPageHeight, 2);
  for (auto _ : state) {
    page.compose(region, x, 0, op);
    benchmark::DoNotOptimize(page.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * region.data.size()));
}
// Columns 0 and 8 start on a byte; 3 does not. Operators OR, XOR, REPLACE.
BENCHMARK(BM_ComposePage)->ArgsProduct({{0, 8, 3}, {0, 2, 4}})->Unit(benchmark::kMicrosecond);

void BM_MemcpyPage(benchmark::State& state) {
  Jbig2Bitmap page = random_bitmap(kPageWidth, kPageHeight, 1);
  const Jbig2Bitmap region = random_bitmap(kPageWidth, kPageHeight, 2);
  for (auto _ : state) {
    std::memcpy(page.data.data(), region.data.data(), region.data.size());
    benchmark::DoNotOptimize(page.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * region.data.size()));
}
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMicrosecond);

void BM_PlaceGlyphs(benchmark::State& state) {
  Jbig2Bitmap page = random_bitmap(kPageWidth, kPageHeight, 1);
  const Jbig2Bitmap glyph = random_bitmap(22, 31, 3);
  std::mt19937 rng(4);
  std::vector<std::pair<int64_t, int64_t>> spots(4096);
  for (auto& s : spots) s = {static_cast<int64_t>(rng() % kPageWidth), static_cast<int64_t>(rng() % kPageHeight)};
  for (auto _ : state) {
    for (const auto& [x, y] : spots) page.compose(glyph, x, y, kx::jbig2::kOr);
    benchmark::DoNotOptimize(page.data.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * spots.size()));
}
BENCHMARK(BM_PlaceGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
