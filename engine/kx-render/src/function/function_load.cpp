// Loading a function tree from the document. One loader serves one load: it
// counts function objects, detects self reference and loads an object that
// the tree names twice only once.
#include <cmath>
#include <map>
#include <set>

#include "kx/core/document.h"
#include "kx/render/function.h"

namespace kx {
namespace {

using MutableFunctionPtr = std::shared_ptr<Function>;

// A number read resolved: integers unchanged, finite reals truncated toward
// zero (saturating); nothing for anything else.
std::optional<int64_t> integer_of(const Object& o) { return o.to_integer(); }

Error syntax(const char* message) { return Error::syntax(message); }

// load_ref and load_object call each other through load_list, so one loader walks the whole tree
// depth first. The counters, cache and sample budget are members because they must hold across the
// entire walk, not per function.
class FunctionLoader {
 public:
  explicit FunctionLoader(const Document& doc) : doc_(doc) {}

  Result<MutableFunctionPtr> load_ref(const Object& object, uint32_t depth);

 private:
  Result<Function> load_object(const Object& object, uint32_t depth);
  Result<std::vector<FunctionPtr>> load_list(const Array& items, uint32_t depth);
  Status load_sampled(const Stream* stream, const Dict& dict, Function& f);
  Status load_exponential(const Dict& dict, Function& f);
  Status load_stitching(const Dict& dict, Function& f, uint32_t depth);
  Status load_calculator(const Stream* stream, Function& f);

  const Document& doc_;
  uint64_t count_ = 0;
  // Finished functions by object number and generation. Entries are added only after a successful
  // load.
  std::map<std::pair<uint32_t, uint16_t>, MutableFunctionPtr> cache_;
  // References on the path from the root to the object now being loaded. Meeting one of these
  // again is a cycle, while meeting one in cache_ is plain sharing.
  std::set<std::pair<uint32_t, uint16_t>> in_progress_;
  // Sample tables of one load share one budget, so that thousands of small
  // streams cannot each claim the largest table.
  uint64_t samples_left_ = kMaxFunctionSamples;
};

// Loads a function given directly or by reference. A direct object has no key to be cached under,
// so it is loaded afresh each time it is met.
Result<MutableFunctionPtr> FunctionLoader::load_ref(const Object& object, uint32_t depth) {
  if (depth > kMaxFunctionNesting) return Error::limit("function nesting too deep");
  const std::optional<ObjRef> ref = object.as_ref();
  if (!ref) {
    KX_TRY_ASSIGN(Function f, load_object(object, depth));
    return std::make_shared<Function>(std::move(f));
  }
  const std::pair<uint32_t, uint16_t> key{ref->num, ref->gen};
  // The cache is looked up before the cycle check and before load_object, so a shared function
  // costs nothing against the object count.
  if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
  if (in_progress_.count(key)) return syntax("function references itself");
  in_progress_.insert(key);
  Result<Function> loaded = load_object(object, depth);
  // The key is removed before the error check, so it leaves the set on failure too.
  in_progress_.erase(key);
  if (!loaded.ok()) return std::move(loaded).error();
  auto shared = std::make_shared<Function>(std::move(loaded).value());
  cache_[key] = shared;
  return shared;
}

// Loads the items in order, one level deeper than their parent. The first failure ends the load
// and is passed up.
Result<std::vector<FunctionPtr>> FunctionLoader::load_list(const Array& items, uint32_t depth) {
  std::vector<FunctionPtr> out;
  // The array's length comes from the document, so the memory reserved up front is capped. The
  // vector can still grow past that.
  out.reserve(std::min<size_t>(items.size(), kMaxFunctionObjects));
  for (const Object& item : items) {
    KX_TRY_ASSIGN(auto f, load_ref(item, depth + 1));
    out.push_back(std::move(f));
  }
  return out;
}

Result<Function> FunctionLoader::load_object(const Object& object, uint32_t depth) {
  // Counted before resolving, so objects that turn out to be unusable count as well.
  if (++count_ > kMaxFunctionObjects) return Error::limit("too many function objects");
  KX_TRY_ASSIGN(Object resolved, doc_.resolve(object));

  if (const Array* items = resolved.as_array()) {
    if (items->empty()) return syntax("empty function array");
    KX_TRY_ASSIGN(auto functions, load_list(*items, depth));
    Function f;
    // The combined function clamps inputs to the first function's domain; each sub-function then
    // clamps them again to its own when it is evaluated.
    f.domain = functions.front()->domain;
    // The cost must be worked out here, because the next statement moves the list away.
    KX_TRY_ASSIGN(f.cost, function_array_cost(functions));
    f.kind = CombinedFunction{std::move(functions)};
    return f;
  }
  const Stream* stream = resolved.as_stream();
  const Dict* dict = resolved.dict_like();
  if (!dict) return Object::type_error(resolved, "function");

  KX_TRY_ASSIGN(Object type_value, doc_.get_resolved(*dict, "FunctionType"));
  const std::optional<int64_t> type = integer_of(type_value);
  if (!type) return syntax("function without FunctionType");

  Function f;
  // A Domain that is absent or not an array reads as 0..1. An array with fewer than two numbers
  // gives no pair and is refused below, which keeps the evaluator's access to domain[0] valid.
  const std::vector<float> domain = dict_float_array(doc_, *dict, "Domain").value_or(std::vector<float>{0, 1});
  f.domain = float_pairs(domain);
  if (f.domain.empty()) return syntax("function without Domain");
  // The range stays unset when there is none. Sampled functions insist on it, since it tells them
  // their number of outputs.
  if (auto range = dict_float_array(doc_, *dict, "Range")) f.range = float_pairs(*range);

  switch (*type) {
    case 0: KX_TRY(load_sampled(stream, *dict, f)); break;
    case 2: KX_TRY(load_exponential(*dict, f)); break;
    case 3: KX_TRY(load_stitching(*dict, f, depth)); break;
    case 4: KX_TRY(load_calculator(stream, f)); break;
    default: return Error::unsupported("FunctionType " + std::to_string(*type));
  }
  return f;
}

// Reads samples of `bits` bits (1..32) from one continuous big-endian bit
// string; bits past the end read as 0.
class SampleBits {
 public:
  explicit SampleBits(std::span<const uint8_t> data) : data_(data) {}
  // Takes as many bits as the current byte still offers, highest first. For 12-bit samples over
  // the bytes AB CD EF, the first call joins AB and C into ABC; the second starts at bit offset 4,
  // takes D, then EF, giving DEF.
  uint32_t next(uint32_t bits) {
    uint64_t v = 0;
    for (uint32_t need = bits; need != 0;) {
      const uint64_t byte_index = pos_ >> 3;
      const uint32_t offset = static_cast<uint32_t>(pos_ & 7);
      const uint32_t take = std::min(need, 8 - offset);
      const uint32_t byte = byte_index < data_.size() ? data_[byte_index] : 0;
      v = v << take | ((byte >> (8 - offset - take)) & ((1u << take) - 1));
      pos_ += take;
      need -= take;
    }
    return static_cast<uint32_t>(v);
  }

 private:
  std::span<const uint8_t> data_;
  uint64_t pos_ = 0;
};

Status FunctionLoader::load_sampled(const Stream* stream, const Dict& dict, Function& f) {
  if (!stream) return syntax("sampled function not a stream");
  if (!f.range) return syntax("sampled function without Range");
  SampledFunction s;
  // The number of outputs is not stored separately in the dictionary read here; it is the number
  // of Range pairs.
  const uint64_t outputs = f.range->size();
  s.outputs = static_cast<uint32_t>(std::min<uint64_t>(outputs, UINT32_MAX));

  for (float v : dict_float_array(doc_, dict, "Size").value_or(std::vector<float>{})) {
    // NaN and sizes below 1 become 1, so that size - 1 cannot wrap around here or in eval_sampled.
    // Huge sizes saturate and are then caught by the count limit.
    const float size = std::isnan(v) ? 1.0f : std::max(v, 1.0f);
    s.sizes.push_back(size >= 18446744073709551616.0f ? UINT64_MAX : static_cast<uint64_t>(size));
  }
  // One size per input is required, because eval_sampled indexes sizes by input without checking.
  if (s.sizes.size() != f.domain.size()) return syntax("bad sampled function Size");

  KX_TRY_ASSIGN(Object bits_value, doc_.get_resolved(dict, "BitsPerSample"));
  uint32_t bits = 8;
  // A null value keeps the default of 8 bits.
  if (!bits_value.is_null()) {
    const std::optional<int64_t> b = integer_of(bits_value);
    if (!b || (*b != 1 && *b != 2 && *b != 4 && *b != 8 && *b != 12 && *b != 16 && *b != 24 && *b != 32)) {
      return syntax("bad BitsPerSample");
    }
    bits = static_cast<uint32_t>(*b);
  }

  // Total table length: 3 outputs over a 16 by 16 lattice need 768 samples. The limit is tested
  // after each factor, and the overflow check comes first because a wrapped product could look
  // small.
  uint64_t count = outputs;
  for (uint64_t size : s.sizes) {
    if (__builtin_mul_overflow(count, size, &count) || count > kMaxFunctionSamples) {
      return Error::limit("sampled function too large");
    }
  }
  // The budget is charged before the stream is decoded or the table allocated, so an oversized
  // request fails early.
  if (count > samples_left_) return Error::limit("sampled function too large");
  samples_left_ -= count;

  const std::vector<FloatPair> encode = float_pairs(dict_float_array(doc_, dict, "Encode").value_or(std::vector<float>{}));
  // Encode is used only with exactly one pair per input. Otherwise each input spans its whole
  // lattice axis, such as 0..15 for size 16. Either way there is a pair for each input.
  if (encode.size() == s.sizes.size()) {
    s.encode = encode;
  } else {
    for (uint64_t size : s.sizes) s.encode.emplace_back(0.0f, static_cast<float>(size - 1));
  }
  const std::vector<FloatPair> decode = float_pairs(dict_float_array(doc_, dict, "Decode").value_or(std::vector<float>{}));
  // Without one Decode pair per output, the Range is used, so samples spread over the full range.
  s.decode = decode.size() == outputs ? decode : *f.range;

  KX_TRY_ASSIGN(auto data, doc_.stream_data(*stream));
  auto samples = std::make_shared<std::vector<float>>();
  // The length follows from the sizes and not from the data. If the stream is short, the remaining
  // samples are 0.
  samples->resize(count);
  SampleBits reader(data);
  // The largest value the bit width can hold, 255 for 8 bits, so samples are stored as 0..1. The
  // shift is done in 64 bits because 32-bit samples would overflow a 32-bit one.
  const double divisor = static_cast<double>((uint64_t{1} << bits) - 1);
  for (float& v : *samples) v = static_cast<float>(reader.next(bits) / divisor);
  s.samples = std::move(samples);
  f.kind = std::move(s);
  f.cost = 1;
  return ok_status();
}

Status FunctionLoader::load_exponential(const Dict& dict, Function& f) {
  ExponentialFunction e;
  // The defaults of 0 and 1 together with N = 1 make the identity function.
  e.c0 = dict_float_array(doc_, dict, "C0").value_or(std::vector<float>{0});
  e.c1 = dict_float_array(doc_, dict, "C1").value_or(std::vector<float>{1});
  KX_TRY_ASSIGN(Object n_value, doc_.get_resolved(dict, "N"));
  e.n = 1;
  if (auto i = n_value.as_int()) e.n = static_cast<float>(*i);
  else if (auto r = n_value.as_real(); r && std::isfinite(*r)) e.n = static_cast<float>(*r);
  // The check covers defaults too: a C0 of three numbers without a C1 is refused.
  if (e.c0.size() != e.c1.size()) return syntax("C0/C1 length mismatch");
  f.kind = std::move(e);
  f.cost = 1;
  return ok_status();
}

// Bounds and Encode are taken at whatever length they have; eval_stitching limits its choice of
// sub-function to the bounds present and falls back to 0..1 for a missing encode pair.
Status FunctionLoader::load_stitching(const Dict& dict, Function& f, uint32_t depth) {
  KX_TRY_ASSIGN(Object functions_value, doc_.get_resolved(dict, "Functions"));
  const Array* items = functions_value.as_array();
  if (!items || items->empty()) return syntax("stitching function without Functions");
  StitchingFunction s;
  KX_TRY_ASSIGN(s.functions, load_list(*items, depth));
  s.bounds = dict_float_array(doc_, dict, "Bounds").value_or(std::vector<float>{});
  s.encode = float_pairs(dict_float_array(doc_, dict, "Encode").value_or(std::vector<float>{}));
  // One evaluation runs a single sub-function, so the cost is the dearest one plus 1 for this
  // function. Sub-functions costing 1, 4 and 2 give 5. The test for the maximum keeps the addition
  // from wrapping to 0 and passing the check.
  uint32_t largest = 0;
  for (const FunctionPtr& sub : s.functions) largest = std::max(largest, sub->cost);
  KX_TRY_ASSIGN(f.cost, function_cost_check(largest >= UINT32_MAX ? UINT32_MAX : largest + 1));
  f.kind = std::move(s);
  return ok_status();
}

Status FunctionLoader::load_calculator(const Stream* stream, Function& f) {
  if (!stream) return syntax("PostScript function not a stream");
  KX_TRY_ASSIGN(auto text, doc_.stream_data(*stream));
  KX_TRY_ASSIGN(PsProgram program, ps_compile(text));
  // Long programs cost more: the tree's limit then bounds the instructions
  // run per evaluation, not just the number of functions.
  KX_TRY_ASSIGN(f.cost, function_cost_check(ps_program_cost(program)));
  f.kind = CalculatorFunction{std::make_shared<const PsProgram>(std::move(program))};
  return ok_status();
}

}  // namespace

// Loads the tree rooted at object and returns the root by value, with a fresh loader for each
// call.
Result<Function> Function::load(const Document& doc, const Object& object) {
  FunctionLoader loader(doc);
  KX_TRY_ASSIGN(MutableFunctionPtr f, loader.load_ref(object, 0));
  // The loader's cache may still hold it: copy then (sub-functions and
  // sample tables stay shared).
  if (f.use_count() == 1) return std::move(*f);
  return Function(*f);
}

}  // namespace kx
