// Colour and function speed. Rows of pixels converted to RGB (CMYK through
// the lattice, CalRGB through its tables and with the power function, Lab
// and the device spaces in floats) beside the floor of copying the same
// bytes; calculator programs from corpus files evaluated per sample. Items
// are pixels or evaluations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"
#include "kx/render/ps_calculator.h"

namespace {

// Pixels in a row. Each row benchmark sizes its buffers as kRow times its component count and
// reports kRow items per iteration, so rates compare per pixel even where the byte counts differ.
constexpr size_t kRow = 4096;

// The engine is made anew from a fixed seed on each call, so equal sizes give equal bytes in each
// benchmark and each run. Only the low eight bits of each draw are kept.
std::vector<uint8_t> random_bytes(size_t n) {
  std::mt19937 rng(7);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// The copy moves four bytes a pixel, 16384 a row, which is what the CMYK row reads. The
// three-component byte row reads and writes 12288.
void BM_CopyRowFloor(benchmark::State& state) {
  const std::vector<uint8_t> in = random_bytes(kRow * 4);
  std::vector<uint8_t> out(kRow * 4);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    // DoNotOptimize lets the buffer's address escape and ClobberMemory makes its contents count as
    // read. Together they keep the compiler from dropping a copy whose result is never used.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}
BENCHMARK(BM_CopyRowFloor);

void BM_Cmyk8Row(benchmark::State& state) {
  const std::vector<uint8_t> in = random_bytes(kRow * 4);
  std::vector<uint8_t> out(kRow * 3);
  for (auto _ : state) {
    for (size_t i = 0; i < kRow; ++i) {
      uint32_t cmyk;
      // Loading through memcpy avoids casting a byte pointer to uint32_t, which would break the
      // aliasing rules. The word takes the machine's byte order: on a little-endian one the first
      // byte lands in the low eight bits.
      std::memcpy(&cmyk, in.data() + 4 * i, 4);
      const uint32_t rgb = kx::cmyk8_to_rgb8(cmyk);
      // The packed colour carries its first output byte in the low bits: 0x00030201 is stored as
      // 1, 2, 3. This unpacking is part of the timed work.
      out[3 * i] = static_cast<uint8_t>(rgb);
      out[3 * i + 1] = static_cast<uint8_t>(rgb >> 8);
      out[3 * i + 2] = static_cast<uint8_t>(rgb >> 16);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}
BENCHMARK(BM_Cmyk8Row);

void BM_CalRgb8Row(benchmark::State& state) {
  // Built before the loop, so the set-up cost stays out of the figure. The arguments are white
  // point, gammas and matrix, the matrix in triples of X, Y, Z per component. Full components add
  // up to the white point: X is 0.4124 + 0.3576 + 0.1805 = 0.9505.
  const kx::CalRgbTransform t({0.9505f, 1, 1.089f}, {2.2f, 2.2f, 2.2f},
                              {0.4124f, 0.2126f, 0.0193f, 0.3576f, 0.7152f, 0.1192f, 0.1805f, 0.0722f, 0.9505f});
  const std::vector<uint8_t> in = random_bytes(kRow * 3);
  std::vector<uint8_t> out(kRow * 3);
  for (auto _ : state) {
    for (size_t i = 0; i < kRow; ++i) {
      const uint32_t rgb = t.to_rgb8(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
      out[3 * i] = static_cast<uint8_t>(rgb);
      out[3 * i + 1] = static_cast<uint8_t>(rgb >> 8);
      out[3 * i + 2] = static_cast<uint8_t>(rgb >> 16);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}
BENCHMARK(BM_CalRgb8Row);

// One colour space converting float components per pixel, as shading
// samples and mesh vertices are.
void float_row(benchmark::State& state, const kx::ColorSpace& space, uint32_t n) {
  // n must be the component count of the space, as it is both the stride and the length of each
  // pixel's slice. The fixed seed gives spaces with equal n the same starting values.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> in(kRow * n);
  for (float& v : in) v = unit(rng);
  // Unit values are stretched to Lab ranges, 0 to 100 for the first component and -100 to 100 for
  // the other two: 0.25 becomes 25 or -50. The stride of 3 is written out, so a Lab space must
  // come with n equal to 3.
  if (space.family() == kx::ColorFamily::Lab) {
    for (size_t i = 0; i < kRow; ++i) {
      in[3 * i] *= 100;
      in[3 * i + 1] = in[3 * i + 1] * 200 - 100;
      in[3 * i + 2] = in[3 * i + 2] * 200 - 100;
    }
  }
  std::vector<uint32_t> out(kRow);
  for (auto _ : state) {
    // Packing to one 32-bit word per pixel is timed along with the conversion.
    for (size_t i = 0; i < kRow; ++i) out[i] = kx::pack_rgb8(space.to_rgb({in.data() + i * n, n}));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}

void BM_CmykFloatRow(benchmark::State& state) { float_row(state, kx::ColorSpace(kx::DeviceCmykSpace{}), 4); }
BENCHMARK(BM_CmykFloatRow);

void BM_CalRgbFloatRow(benchmark::State& state) {
  // The numbers match those in BM_CalRgb8Row, so the two benchmarks compare byte input with float
  // input for one and the same colour space.
  auto t = std::make_shared<const kx::CalRgbTransform>(
      std::array<float, 3>{0.9505f, 1, 1.089f}, std::array<float, 3>{2.2f, 2.2f, 2.2f},
      std::array<float, 9>{0.4124f, 0.2126f, 0.0193f, 0.3576f, 0.7152f, 0.1192f, 0.1805f, 0.0722f, 0.9505f});
  float_row(state, kx::ColorSpace(kx::CalRgbSpace{t}), 3);
}
BENCHMARK(BM_CalRgbFloatRow);

void BM_LabFloatRow(benchmark::State& state) { float_row(state, kx::ColorSpace(kx::LabSpace{}), 3); }
BENCHMARK(BM_LabFloatRow);

void BM_RgbFloatRow(benchmark::State& state) { float_row(state, kx::ColorSpace(kx::DeviceRgbSpace{}), 3); }
BENCHMARK(BM_RgbFloatRow);

// Calculator programs of corpus files: an RGB-to-CMYK transform (46
// instructions) and a clamping tint transform with four ifs.
const char* const kPrograms[] = {
    "{2 index 1.000000 cvr exch sub 4 1 roll 1 index 1.000000 cvr exch sub 4 1 roll 0 index 1.000000 cvr exch "
    "sub 4 1 roll 1.000000 4 1 roll 7 -1 roll 1.000000 cvr exch sub 7 1 roll 6 -1 roll 1.000000 cvr exch sub 7 "
    "1 roll 5 -1 roll 1.000000 cvr exch sub 5 1 roll 4 -1 roll 1.000000 cvr exch sub 4 1 roll pop pop pop }",
    "{ 0 0 0 0 5 4 roll 0 index 3 -1 roll add 2 1 roll pop dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } "
    "if 4 1 roll dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } if 4 1 roll }",
};

void BM_CalculatorEval(benchmark::State& state) {
  // The argument, 0 or 1, is an index into kPrograms, so a further program needs its own Arg at
  // the registration. Compiling happens before the loop and is not timed.
  const kx::PsProgram program = *kx::ps_compile(kx::as_bytes(kPrograms[state.range(0)]));
  // Both programs get these three inputs and are asked for four outputs. The second works from the
  // topmost, 0.9; as that is not above 1, its four ifs are tested but their bodies do not run.
  const float inputs[3] = {0.2f, 0.5f, 0.9f};
  kx::FloatList out;
  for (auto _ : state) {
    out.clear();
    kx::ps_eval(program, inputs, 4, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["instructions"] = static_cast<double>(program.ops.size());
}
BENCHMARK(BM_CalculatorEval)->Arg(0)->Arg(1);

// The same evaluation through Function::eval (domain and range clamps).
void BM_CalculatorFunctionEval(benchmark::State& state) {
  // Three domain pairs match the three inputs and four range pairs the four outputs. Program and
  // inputs are those of BM_CalculatorEval with argument 0, so the difference between the two is
  // what Function::eval adds.
  kx::Function f;
  f.domain = {{0, 1}, {0, 1}, {0, 1}};
  f.range = std::vector<kx::FloatPair>(4, {0, 1});
  f.kind = kx::CalculatorFunction{std::make_shared<const kx::PsProgram>(*kx::ps_compile(kx::as_bytes(kPrograms[0])))};
  const float inputs[3] = {0.2f, 0.5f, 0.9f};
  kx::FloatList out;
  for (auto _ : state) {
    out.clear();
    f.eval(inputs, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculatorFunctionEval);

}  // namespace
