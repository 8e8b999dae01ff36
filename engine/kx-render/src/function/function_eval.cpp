// Evaluating a loaded function: inputs sanitised and clamped to the domain,
// pure arithmetic over the loaded tables, nesting bounded by depth.
#include <cmath>

#include "kx/render/function.h"

namespace kx {
namespace {

using InputList = SmallList<float, 4>;

// Orders the pair first, so a reversed pair such as (1, 0) still clamps to 0..1. A NaN fails both
// comparisons and comes back unchanged, so Function::eval handles non-finite values itself: before
// this call for inputs, after it for results.
float clamp_to_pair(float x, FloatPair p) {
  const float lo = std::min(p.first, p.second), hi = std::max(p.first, p.second);
  return x < lo ? lo : x > hi ? hi : x;
}

// Multilinear interpolation over the sample lattice.
void eval_sampled(const SampledFunction& s, const std::vector<FloatPair>& domain, const InputList& x,
                  FloatList& out) {
  // Caps the interpolated inputs, which fixes the array sizes and holds the corner loop below to
  // 256 rounds. Inputs past the eighth add nothing to the position, as if their index were 0.
  constexpr size_t kMaxTaking = 8;
  const size_t n = s.outputs;
  const size_t taking = std::min<size_t>(x.size(), kMaxTaking);
  uint64_t index[kMaxTaking], stride[kMaxTaking], size[kMaxTaking];
  float frac[kMaxTaking];
  uint64_t running = 1;
  for (size_t i = 0; i < taking; ++i) {
    const auto [d0, d1] = domain[i];
    const auto [e0, e1] = s.encode[i];
    size[i] = s.sizes[i];
    // With domain 0..1, encode 0..3 and x = 0.5, e is 1.5, which gives index 1 and fraction 0.5. A
    // domain of zero width takes e0 instead of dividing by zero.
    float e = d0 == d1 ? e0 : e0 + (x[i] - d0) * (e1 - e0) / (d1 - d0);
    const float top = static_cast<float>(size[i] - 1);
    e = e < 0 ? 0 : e > top ? top : e;
    const float whole = std::floor(e);
    // The negated comparison sends NaN to 0 as well. Converting a float of 2^64 or more to an
    // integer is undefined, so that case saturates first.
    index[i] = !(whole >= 0) ? 0 : whole >= 18446744073709551616.0f ? UINT64_MAX : static_cast<uint64_t>(whole);
    frac[i] = e - whole;
    // The first input varies fastest: sizes 3 and 4 give strides 1 and 3, so a position is i0 + 3
    // * i1.
    stride[i] = running;
    running *= size[i];
  }

  const size_t start = out.size();
  out.resize(start + n, 0.0f);
  float* v = out.data() + start;
  const std::vector<float>& table = *s.samples;
  // Bit i of the corner number picks the lower (0) or upper (1) neighbour along input i. The
  // corner's weight is the product of 1 - frac or frac over the inputs.
  for (uint32_t corner = 0; corner < (1u << taking); ++corner) {
    float weight = 1;
    uint64_t position = 0;
    bool skip = false;
    for (size_t i = 0; i < taking; ++i) {
      if (corner >> i & 1) {
        if (frac[i] == 0) {
          skip = true;
          break;
        }
        weight *= frac[i];
        position += std::min(index[i] + 1, size[i] - 1) * stride[i];
      } else {
        weight *= 1 - frac[i];
        position += index[i] * stride[i];
      }
    }
    if (skip || weight == 0) continue;
    const uint64_t base = position * n;
    for (size_t j = 0; j < n; ++j) {
      const uint64_t at = base + j;
      // A position past the end of the table counts as a sample of 0 instead of reading out of
      // bounds.
      v[j] += (at < table.size() ? table[at] : 0.0f) * weight;
    }
  }
  for (size_t j = 0; j < n; ++j) {
    // Weighted samples lie in 0..1 and are stretched to the decode pair here; an output without a
    // pair stays as it is.
    const auto [lo, hi] = j < s.decode.size() ? s.decode[j] : FloatPair{0.0f, 1.0f};
    v[j] = lo + (hi - lo) * v[j];
  }
}

void eval_exponential(const ExponentialFunction& e, float x, FloatList& out) {
  const float y = e.n == 1 ? x : std::pow(x, e.n);
  const size_t count = std::min(e.c0.size(), e.c1.size());
  for (size_t j = 0; j < count; ++j) out.push_back(e.c0[j] + y * (e.c1[j] - e.c0[j]));
}

void eval_stitching(const StitchingFunction& s, FloatPair domain, float x, FloatList& out, uint32_t depth,
                    uint64_t* operations) {
  const size_t k = s.functions.size(), b = s.bounds.size();
  // Limiting the choice by the number of bounds keeps bounds[i - 1] valid for each i above 0. The
  // list of functions must not be empty, which load_stitching ensures.
  const size_t last = std::min(k - 1, b);
  size_t i = last;
  for (size_t j = 0; j < last; ++j) {
    // An x equal to a bound belongs to the next interval. With bounds 0.3 and 0.7, x = 0.3 picks
    // function 1, whose interval 0.3..0.7 is then mapped to its encode pair.
    if (x < s.bounds[j]) {
      i = j;
      break;
    }
  }
  const float lo = i == 0 ? domain.first : s.bounds[i - 1];
  const float hi = i < b ? s.bounds[i] : domain.second;
  const auto [e0, e1] = i < s.encode.size() ? s.encode[i] : FloatPair{0.0f, 1.0f};
  const float t = hi == lo ? e0 : e0 + (x - lo) * (e1 - e0) / (hi - lo);
  // At the nesting limit nothing is appended, whereas eval_combined appends a 0 for each function
  // to keep its output count.
  if (depth >= kMaxFunctionNesting) return;
  s.functions[i]->eval(std::span<const float>(&t, 1), out, depth + 1, operations);
}

void eval_combined(const CombinedFunction& c, const InputList& x, FloatList& out, uint32_t depth,
                   uint64_t* operations) {
  FloatList scratch;
  for (const FunctionPtr& f : c.functions) {
    if (depth >= kMaxFunctionNesting) {
      out.push_back(0);
      continue;
    }
    scratch.clear();
    f->eval(x, scratch, depth + 1, operations);
    // Just the first output of each function is kept, so the result has one value per function, in
    // list order.
    out.push_back(scratch.empty() ? 0.0f : scratch[0]);
  }
}

}  // namespace

// Appends results after whatever outputs already holds. The inputs are brought to one finite,
// clamped value per domain pair: missing ones read as 0 and surplus ones are ignored. The x[0] and
// domain[0] uses below therefore need a domain with at least one pair, which the loader checks.
void Function::eval(std::span<const float> inputs, FloatList& outputs, uint32_t depth, uint64_t* operations) const {
  const size_t start = outputs.size();
  InputList x;
  for (size_t i = 0; i < domain.size(); ++i) {
    float v = i < inputs.size() ? inputs[i] : 0.0f;
    if (!std::isfinite(v)) v = 0;
    x.push_back(clamp_to_pair(v, domain[i]));
  }

  struct Visit {
    const Function& f;
    const InputList& x;
    FloatList& out;
    uint32_t depth;
    uint64_t* operations;
    void operator()(const SampledFunction& s) const { eval_sampled(s, f.domain, x, out); }
    void operator()(const ExponentialFunction& e) const { eval_exponential(e, x[0], out); }
    void operator()(const StitchingFunction& s) const {
      eval_stitching(s, f.domain[0], x[0], out, depth, operations);
    }
    void operator()(const CalculatorFunction& c) const {
      ps_eval(*c.program, x, f.range ? std::optional<size_t>(f.range->size()) : std::nullopt, out, operations);
    }
    void operator()(const CombinedFunction& c) const { eval_combined(c, x, out, depth, operations); }
  };
  std::visit(Visit{*this, x, outputs, depth, operations}, kind);

  if (!range) return;
  for (size_t r = start; r < outputs.size(); ++r) {
    float v = outputs[r];
    // Indexes the range relative to start, since earlier entries belong to the caller. Results
    // beyond the range's pairs are not clamped, only made finite.
    if (r - start < range->size()) v = clamp_to_pair(v, (*range)[r - start]);
    outputs[r] = std::isfinite(v) ? v : 0.0f;
  }
}

}  // namespace kx
