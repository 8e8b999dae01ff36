/*
 * Turns PDF function objects into a tree of nodes and evaluates that tree on float inputs. The
 * parser recurses through arrays and stitched subfunctions, giving each node a Domain, an optional
 * Range and one variant holding the data of its type. Evaluation walks the same tree: it clamps
 * the inputs to the Domain, computes by variant, clamps to the Range, then refuses a result that
 * is not finite. Both walks carry a depth and a node budget shared by the whole recursion, so
 * deep, wide or self-referring input comes to an end. Failure travels upward as nullopt.
 */
#include "kx/text/color_function.h"

#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/text/bounded_read.h"

namespace kx::text {

namespace {

// An integer, or a finite real whose f32 value is finite.
std::optional<float> finite_f32(const Object& obj) {
  if (const auto i = obj.as_int()) return static_cast<float>(*i);
  if (const auto r = obj.as_real()) {
    const auto f = static_cast<float>(*r);
    if (std::isfinite(*r) && std::isfinite(f)) return f;
  }
  return std::nullopt;
}

// An integer, or a finite real truncated toward zero (saturating).
std::optional<int64_t> integer_value(const Object& obj) { return obj.to_integer(); }

// Lets short Domain, Encode and Decode arrays fall back to a default position by position instead
// of being rejected.
float at_or(const std::vector<float>& v, size_t i, float fallback) { return i < v.size() ? v[i] : fallback; }

}  // namespace

// Elements keep their positions, because callers read the result as pairs: an unreadable or
// non-numeric element becomes 0 rather than being dropped, so [0 /X 1] gives 0, 0, 1. Items past
// kMaxNumbers are cut off. An empty array gives an empty vector, not nullopt, so a caller's
// value_or default does not apply to it.
std::optional<std::vector<float>> read_number_array(const Document& doc, const Dict& dict, std::string_view key) {
  Result<Object> value = doc.get_resolved(dict, key);
  if (!value || !value->is_array()) return std::nullopt;
  const Array& items = *value->as_array();
  std::vector<float> out;
  const size_t n = std::min(items.size(), ColorFunction::kMaxNumbers);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Result<Object> item = doc.resolve(items[i]);
    out.push_back(item ? finite_f32(*item).value_or(0.0f) : 0.0f);
  }
  return out;
}

// Passed by reference through the recursion, so nodes counts the whole tree and not just one
// branch. The depth limit alone would still admit a shallow tree with a huge number of branches.
struct ColorFunction::ParseState {
  const Document& doc;
  uint32_t nodes = 0;
};

std::optional<ColorFunctionPtr> ColorFunction::parse(const Document& doc, const Object& obj, uint32_t depth) {
  ParseState state{doc};
  return parse_node(state, obj, depth);
}

std::optional<ColorFunctionPtr> ColorFunction::parse_node(ParseState& state, const Object& obj, uint32_t depth) {
  if (depth > kMaxDepth) return std::nullopt;
  // Counted before the object is resolved, so nodes that fail to parse use up budget too.
  if (++state.nodes > kNodeBudget) return std::nullopt;
  const Document& doc = state.doc;
  Result<Object> resolved = doc.resolve(obj);
  if (!resolved) return std::nullopt;

  // Unlike the subfunctions of type 3, an element that fails here is skipped, so later outputs
  // move down: a bad first item followed by two good ones gives two outputs. The Domain comes from
  // the first element that parsed, and Range stays unset.
  if (const Array* items = resolved->as_array()) {
    std::vector<ColorFunctionPtr> functions;
    const size_t n = std::min(items->size(), kMaxArrayFunctions);
    for (size_t i = 0; i < n; ++i) {
      if (auto f = parse_node(state, (*items)[i], depth + 1)) functions.push_back(std::move(*f));
    }
    if (functions.empty()) return std::nullopt;
    auto fn = std::make_shared<ColorFunction>();
    fn->domain = functions.front()->domain;
    fn->kind = FunctionArray{std::move(functions)};
    return fn;
  }
  const Dict* dict = resolved->dict_like();
  if (!dict) return std::nullopt;
  // Null for a plain dictionary, which types 0 and 4 refuse because their data lies in the stream
  // body.
  const Stream* stream = resolved->as_stream();

  auto fn = std::make_shared<ColorFunction>();
  // Without a Domain the function takes one input from 0 to 1. A missing Range stays nullopt,
  // which turns off the output clamp in eval_node.
  fn->domain = read_number_array(doc, *dict, "Domain").value_or(std::vector<float>{0, 1});
  fn->range = read_number_array(doc, *dict, "Range");
  Result<Object> type_obj = doc.get_resolved(*dict, "FunctionType");
  if (!type_obj) return std::nullopt;
  const std::optional<int64_t> type = integer_value(*type_obj);
  if (!type) return std::nullopt;

  switch (*type) {
    case 0: {
      if (!stream) return std::nullopt;
      std::optional<SharedBytes> samples = read_stream_bounded(doc, *stream, kMaxSampleBytes);
      if (!samples) return std::nullopt;
      Sampled s;
      Result<Object> size_obj = doc.get_resolved(*dict, "Size");
      if (!size_obj || !size_obj->is_array()) return std::nullopt;
      std::optional<std::vector<float>> sizes = read_number_array(doc, *dict, "Size");
      if (!sizes || sizes->empty()) return std::nullopt;
      // Raising each size to at least 1 keeps the size - 1 in eval_node from wrapping around.
      for (float v : *sizes) s.size.push_back(saturating_cast<uint32_t>(std::max(v, 1.0f)));
      const size_t m = s.size.size();
      Result<Object> bps_obj = doc.get_resolved(*dict, "BitsPerSample");
      if (!bps_obj) return std::nullopt;
      const std::optional<int64_t> bps = integer_value(*bps_obj);
      if (!bps) return std::nullopt;
      // A width is never zero, so the divisor in sample_value is not zero, and never above 32, so
      // a sample fits the uint32_t of read_sample_bits.
      switch (*bps) {
        case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32: break;
        default: return std::nullopt;
      }
      s.bits_per_sample = static_cast<uint32_t>(*bps);
      // Range is required here because it alone tells how many outputs each sample point holds: 6
      // numbers mean 3 outputs. Domain must hold a pair for each dimension in Size.
      if (!fn->range || fn->range->size() < 2 || fn->domain.size() < 2 * m) return std::nullopt;
      s.outputs = static_cast<uint32_t>(std::max<size_t>(fn->range->size() / 2, 1));
      std::optional<std::vector<float>> encode = read_number_array(doc, *dict, "Encode");
      // eval_node indexes encode without a bounds check, so it must hold 2 * m values. A shorter
      // array is dropped whole in favour of the default, which maps each input onto its full
      // sample row: a size of 4 gives the pair 0, 3.
      if (encode && encode->size() >= 2 * m) {
        s.encode = std::move(*encode);
      } else {
        for (uint32_t size : s.size) {
          s.encode.push_back(0);
          s.encode.push_back(std::max(static_cast<float>(size) - 1.0f, 0.0f));
        }
      }
      std::optional<std::vector<float>> decode = read_number_array(doc, *dict, "Decode");
      s.decode = decode && decode->size() >= 2 * size_t{s.outputs} ? std::move(*decode) : *fn->range;
      s.samples = std::move(*samples);
      fn->kind = std::move(s);
      return fn;
    }
    case 2: {
      Exponential e;
      // With C0, C1 and N all absent, the function is the identity on its first input.
      e.c0 = read_number_array(doc, *dict, "C0").value_or(std::vector<float>{0});
      e.c1 = read_number_array(doc, *dict, "C1").value_or(std::vector<float>{1});
      Result<Object> n = doc.get_resolved(*dict, "N");
      e.n = n ? finite_f32(*n).value_or(1.0f) : 1.0f;
      fn->kind = std::move(e);
      return fn;
    }
    case 3: {
      Result<Object> list = doc.get_resolved(*dict, "Functions");
      if (!list || !list->is_array() || list->as_array()->empty()) return std::nullopt;
      Stitching st;
      const Array& items = *list->as_array();
      const size_t k = std::min(items.size(), kMaxStitched);
      for (size_t i = 0; i < k; ++i) {
        std::optional<ColorFunctionPtr> f = parse_node(state, items[i], depth + 1);
        // One bad subfunction rejects the whole node, since functions, bounds and encode pairs are
        // matched by index and a gap would shift them.
        if (!f) return std::nullopt;
        st.functions.push_back(std::move(*f));
      }
      std::optional<std::vector<float>> bounds = read_number_array(doc, *dict, "Bounds");
      if (!bounds) {
        // A single function has no inner boundary, so only then may Bounds be absent. Otherwise k
        // functions need exactly k - 1 bounds: three functions need two.
        if (k != 1) return std::nullopt;
      } else {
        if (bounds->size() != k - 1) return std::nullopt;
        st.bounds = std::move(*bounds);
      }
      std::optional<std::vector<float>> encode = read_number_array(doc, *dict, "Encode");
      if (encode && encode->size() >= 2 * k) {
        st.encode = std::move(*encode);
      } else {
        for (size_t i = 0; i < k; ++i) {
          st.encode.push_back(0);
          st.encode.push_back(1);
        }
      }
      fn->kind = std::move(st);
      return fn;
    }
    case 4: {
      if (!stream) return std::nullopt;
      // A program of 100,000 tokens fits well within this.
      std::optional<SharedBytes> text = read_stream_bounded(doc, *stream, kMaxSampleBytes);
      if (!text) return std::nullopt;
      // The program is parsed once here, and eval_node then runs the stored block for each
      // evaluation.
      std::optional<CalcBlock> program = parse_calculator(text->span());
      if (!program) return std::nullopt;
      fn->kind = Calculator{std::move(*program)};
      return fn;
    }
    default:
      return std::nullopt;
  }
}

// Each call starts with a full budget, which the recursion shares by reference.
std::optional<std::vector<float>> ColorFunction::eval(std::span<const float> inputs, uint32_t depth) const {
  uint32_t budget = kNodeBudget;
  return eval_node(inputs, depth, budget);
}

namespace {

// Reads `bits` bits at bit offset `bit` (most significant first); nothing
// beyond the data.
std::optional<uint32_t> read_sample_bits(Bytes data, uint64_t bit, uint32_t bits) {
  const uint64_t end = bit + bits;
  // The first test catches a wrapped sum. The second rounds up to whole bytes: a sample ending at
  // bit 12 needs 2 bytes.
  if (end < bit || (end + 7) / 8 > data.size()) return std::nullopt;
  // Byte-aligned samples are joined whole, high byte first: 0x12, 0x34 give 0x1234. Other samples
  // go bit by bit below, so 4 bits at offset 4 of 0xA5 give 5.
  if (bits % 8 == 0 && bit % 8 == 0) {
    uint32_t v = 0;
    for (uint64_t i = bit / 8; i < end / 8; ++i) v = (v << 8) | data[i];
    return v;
  }
  uint32_t v = 0;
  for (uint64_t i = bit; i < end; ++i) v = (v << 1) | ((data[i / 8] >> (7 - i % 8)) & 1u);
  return v;
}

// The outputs of one sample point lie side by side, so with 3 outputs of 8 bits, point 2 and
// output 1 are element 7, at bit 56. The result is scaled to 0..1.
std::optional<float> sample_value(const ColorFunction::Sampled& s, uint64_t index, uint32_t output) {
  uint64_t element = 0;
  uint64_t bit = 0;
  if (__builtin_mul_overflow(index, uint64_t{s.outputs}, &element) ||
      __builtin_add_overflow(element, uint64_t{output}, &element) ||
      __builtin_mul_overflow(element, uint64_t{s.bits_per_sample}, &bit)) {
    return std::nullopt;
  }
  const std::optional<uint32_t> raw = read_sample_bits(s.samples.span(), bit, s.bits_per_sample);
  if (!raw) return std::nullopt;
  // Kept in double because a float cannot hold 2^32 - 1 exactly.
  const double max = std::ldexp(1.0, static_cast<int>(s.bits_per_sample)) - 1.0;
  return static_cast<float>(static_cast<double>(*raw) / max);
}

}  // namespace

std::optional<std::vector<float>> ColorFunction::eval_node(std::span<const float> raw_inputs, uint32_t depth,
                                                           uint32_t& budget) const {
  if (depth > kMaxDepth) return std::nullopt;
  if (budget == 0) return std::nullopt;
  // Not given back on return, so it counts every node visited in one evaluation, including
  // subfunctions reached more than once.
  --budget;
  std::vector<float> in(raw_inputs.begin(), raw_inputs.end());
  for (size_t i = 0; i < in.size(); ++i) {
    const float lo = at_or(domain, 2 * i, 0.0f);
    const float hi = at_or(domain, 2 * i + 1, 1.0f);
    // Sorting the pair keeps a reversed Domain usable. fmax returns its other argument for NaN, so
    // a NaN input becomes the lower bound.
    const float a = std::min(lo, hi);
    const float b = std::max(lo, hi);
    in[i] = std::fmin(std::fmax(in[i], a), b);
  }
  const auto input = [&](size_t i) { return i < in.size() ? in[i] : 0.0f; };
  std::vector<float> out;

  if (const auto* s = std::get_if<Sampled>(&kind)) {
    const size_t m = s->size.size();
    std::vector<float> e(m);
    for (size_t j = 0; j < m; ++j) {
      const float d0 = at_or(domain, 2 * j, 0.0f);
      const float d1 = at_or(domain, 2 * j + 1, 1.0f);
      const float e0 = s->encode[2 * j];
      const float e1 = s->encode[2 * j + 1];
      // Maps the input from its Domain to a sample position: 0.5 in 0..1 with the pair 0, 3 gives
      // 1.5. A Domain of almost no width would divide by zero, so it takes e0.
      float v = std::fabs(d1 - d0) < 1e-12f ? e0 : e0 + (input(j) - d0) * (e1 - e0) / (d1 - d0);
      const float top = std::max(static_cast<float>(s->size[j]) - 1.0f, 0.0f);
      e[j] = std::fmin(std::fmax(v, 0.0f), top);
    }
    // Only the first dimension is interpolated between two samples. The others are rounded to the
    // nearest one, so each output needs at most two reads however many inputs there are.
    const float floor0 = std::floor(e[0]);
    const auto i0 = static_cast<uint64_t>(floor0);
    const float frac = e[0] - floor0;
    uint64_t offset = 0;
    // The first dimension varies fastest. With sizes 4 and 3, indices 1 and 2 lead to sample 1 + 2
    // * 4 = 9.
    uint64_t stride = s->size[0];
    for (size_t j = 1; j < m; ++j) {
      uint64_t idx = static_cast<uint64_t>(std::round(e[j]));
      // Needed because a large size can round up when converted to float, which puts the clamped
      // position past the last sample.
      idx = std::min<uint64_t>(idx, s->size[j] - 1);
      uint64_t term = 0;
      if (__builtin_mul_overflow(idx, stride, &term) || __builtin_add_overflow(offset, term, &offset)) {
        return std::nullopt;
      }
      // The stride is not advanced after the last dimension, so an overflow in a product nobody
      // uses cannot fail the call.
      if (j + 1 < m && __builtin_mul_overflow(stride, uint64_t{s->size[j]}, &stride)) return std::nullopt;
    }
    uint64_t base = 0;
    if (__builtin_add_overflow(i0, offset, &base)) return std::nullopt;
    out.reserve(s->outputs);
    for (uint32_t l = 0; l < s->outputs; ++l) {
      std::optional<float> v = sample_value(*s, base, l);
      if (!v) return std::nullopt;
      // At the end of a row, base + 1 would belong to the next row, so the last sample stands
      // alone.
      if (frac > 0 && i0 + 1 < s->size[0]) {
        std::optional<float> next = sample_value(*s, base + 1, l);
        if (!next) return std::nullopt;
        *v += (*next - *v) * frac;
      }
      const float d0 = at_or(s->decode, 2 * l, 0.0f);
      const float d1 = at_or(s->decode, 2 * l + 1, 1.0f);
      out.push_back(d0 + *v * (d1 - d0));
    }
  } else if (const auto* x = std::get_if<Exponential>(&kind)) {
    float t = input(0);
    // fabs keeps a negative input with a fractional exponent from giving NaN. An exponent of 1
    // skips this step and so keeps the sign.
    if (x->n != 1.0f) t = std::pow(std::fabs(t), x->n);
    const size_t n = std::min(x->c0.size(), x->c1.size());
    for (size_t j = 0; j < n; ++j) out.push_back(x->c0[j] + t * (x->c1[j] - x->c0[j]));
  } else if (const auto* st = std::get_if<Stitching>(&kind)) {
    const float t = input(0);
    const float d0 = at_or(domain, 0, 0.0f);
    const float d1 = at_or(domain, 1, 1.0f);
    const size_t k = st->functions.size();
    // upper_bound puts an input equal to a bound into the interval on its right: with the bound
    // 0.5, an input of 0.5 selects function 1.
    size_t i = static_cast<size_t>(std::upper_bound(st->bounds.begin(), st->bounds.end(), t) - st->bounds.begin());
    i = std::min(i, k - 1);
    const float lo = i == 0 ? d0 : st->bounds[i - 1];
    const float hi = i == st->bounds.size() ? d1 : st->bounds[i];
    const float e0 = at_or(st->encode, 2 * i, 0.0f);
    const float e1 = at_or(st->encode, 2 * i + 1, 1.0f);
    // Rescales the chosen interval to its encode pair: 0.75 between 0.5 and 1 with the pair 0, 1
    // gives 0.5. An empty interval takes e0.
    const float mapped = std::fabs(hi - lo) < 1e-12f ? e0 : e0 + (t - lo) * (e1 - e0) / (hi - lo);
    std::optional<std::vector<float>> r = st->functions[i]->eval_node(std::span<const float>(&mapped, 1),
                                                                      depth + 1, budget);
    if (!r) return std::nullopt;
    out = std::move(*r);
  } else if (const auto* calc = std::get_if<Calculator>(&kind)) {
    // The clamped inputs are the starting stack, and the program works on it in place under a step
    // limit.
    std::vector<float> stack = in;
    uint32_t steps = 10000;
    if (!run_calculator(calc->program, stack, steps)) return std::nullopt;
    if (range) {
      // The results are the topmost m values, so leftovers beneath them are dropped: 9, 1, 2, 3
      // with three Range pairs gives 1, 2, 3. Without a Range the whole stack is the result.
      const size_t m = range->size() / 2;
      if (stack.size() < m) return std::nullopt;
      out.assign(stack.end() - static_cast<std::ptrdiff_t>(m), stack.end());
    } else {
      out = std::move(stack);
    }
  } else if (const auto* arr = std::get_if<FunctionArray>(&kind)) {
    for (const ColorFunctionPtr& f : arr->functions) {
      // Every function sees the same inputs and adds exactly one output, its first, so positions
      // stay aligned even when a function returns nothing.
      std::optional<std::vector<float>> r = f->eval_node(in, depth + 1, budget);
      if (!r) return std::nullopt;
      out.push_back(r->empty() ? 0.0f : r->front());
    }
  }

  if (range) {
    for (size_t j = 0; j < out.size() && 2 * j + 1 < range->size(); ++j) {
      const float a = std::min((*range)[2 * j], (*range)[2 * j + 1]);
      const float b = std::max((*range)[2 * j], (*range)[2 * j + 1]);
      out[j] = std::fmin(std::fmax(out[j], a), b);
    }
  }
  // Runs after the clamp, which has already made NaN or infinity finite where a Range pair exists,
  // so only outputs without a pair can fail here.
  for (float v : out) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return out;
}

}  // namespace kx::text
