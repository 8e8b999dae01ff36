// PDF functions: sampled (type 0), exponential (2), stitching (3),
// calculator (4), and arrays of one-output functions used side by side.
// Loading is guarded against hostile files (object count, nesting, self
// reference, table size, evaluation cost); evaluation never fails and does
// not allocate for up to 4 inputs and 8 outputs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/function_readers.h"
#include "kx/render/ps_calculator.h"
#include "kx/render/small_list.h"
#include "kx/result.h"

namespace kx {

class Document;
struct Function;
using FunctionPtr = std::shared_ptr<const Function>;

struct SampledFunction {
  std::vector<uint64_t> sizes;     // one per input, each at least 1
  std::vector<FloatPair> encode;   // one per input
  std::vector<FloatPair> decode;
  // outputs x prod(sizes) values in 0..1, output index fastest, then the
  // first input, the second, ...
  std::shared_ptr<const std::vector<float>> samples;
  uint32_t outputs = 0;
};

struct ExponentialFunction {
  std::vector<float> c0;
  std::vector<float> c1;
  float n = 1;
};

struct StitchingFunction {
  std::vector<FunctionPtr> functions;
  std::vector<float> bounds;
  std::vector<FloatPair> encode;
};

struct CalculatorFunction {
  std::shared_ptr<const PsProgram> program;
};

// An array of functions, each giving one output.
struct CombinedFunction {
  std::vector<FunctionPtr> functions;
};

using FunctionKind =
    std::variant<SampledFunction, ExponentialFunction, StitchingFunction, CalculatorFunction, CombinedFunction>;

// What the function evaluations of one render may still spend: calculator
// operations (see ps_eval), and the caller's stop, asked before every
// sample a table or grid takes.
class EvalBudget {
 public:
  EvalBudget(uint64_t operations, std::function<bool()> stop)
      : operations_(operations), stop_(std::move(stop)) {}

  // Whether one more sample may be taken: false once the operations are
  // spent or the caller asked to stop.
  bool next_sample() { return operations_ != 0 && !caller_stopped(); }
  // Asks the caller alone (work that evaluates nothing polls it so).
  bool caller_stopped() {
    if (!stopped_ && stop_ && stop_()) stopped_ = true;
    return stopped_;
  }
  bool stopped() const { return stopped_; }
  // The operations left, which evaluations lower as they run.
  uint64_t* operations() { return &operations_; }

 private:
  uint64_t operations_;
  std::function<bool()> stop_;
  bool stopped_ = false;
};

// Limits of one load.
inline constexpr uint64_t kMaxFunctionObjects = 4096;
inline constexpr uint32_t kMaxFunctionNesting = 16;
inline constexpr uint64_t kMaxFunctionSamples = uint64_t{1} << 26;

struct Function {
  std::vector<FloatPair> domain;  // as stored (not reordered); one pair per input
  std::optional<std::vector<FloatPair>> range;
  FunctionKind kind;
  uint32_t cost = 1;  // evaluation cost of the tree, at most kMaxFunctionCost

  size_t input_count() const { return domain.size(); }

  // Loads the function object (a reference, dictionary, stream or array).
  static Result<Function> load(const Document& doc, const Object& object);

  // Appends the outputs for `inputs` to `outputs` (values already there are
  // kept). Callers pass depth 0; nesting stops at depth 16. With
  // `operations`, calculators lower it by what they run and end early once
  // it is spent (the outputs then mean nothing).
  void eval(std::span<const float> inputs, FloatList& outputs, uint32_t depth = 0,
            uint64_t* operations = nullptr) const;
};

}  // namespace kx
