// PDF functions as text extraction needs them: the tint transforms of
// Separation and DeviceN spaces. A light evaluation of its own (the
// renderer's functions interpolate every input and keep other limits):
// parsing and evaluation fail quietly, and the colour code falls back to
// its own rule.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {
class Document;
}

namespace kx::text {

// One step of a calculator (type 4) program.
struct CalcOp;
using CalcBlock = std::vector<CalcOp>;
struct CalcOp {
  enum class Kind : uint8_t { Number, Operator, If, IfElse };
  Kind kind = Kind::Number;
  float number = 0;
  uint8_t op = 0;  // index into kCalcOperatorNames
  std::shared_ptr<const CalcBlock> then_block;
  std::shared_ptr<const CalcBlock> else_block;
};

class ColorFunction;
using ColorFunctionPtr = std::shared_ptr<const ColorFunction>;

class ColorFunction {
 public:
  static constexpr uint32_t kMaxDepth = 8;
  static constexpr size_t kMaxSampleBytes = 4194304;
  static constexpr size_t kMaxArrayFunctions = 32;
  static constexpr size_t kMaxStitched = 256;
  static constexpr size_t kMaxNumbers = 1024;
  // Functions one parse may build, and evaluations one top-level eval may
  // run: shared references in array and stitching functions must not
  // multiply the work exponentially.
  static constexpr uint32_t kNodeBudget = 4096;

  struct Sampled {
    std::vector<uint32_t> size;
    uint32_t bits_per_sample = 8;
    std::vector<float> encode;
    std::vector<float> decode;
    SharedBytes samples;
    uint32_t outputs = 1;
  };
  struct Exponential {
    std::vector<float> c0;
    std::vector<float> c1;
    float n = 1;
  };
  struct Stitching {
    std::vector<ColorFunctionPtr> functions;
    std::vector<float> bounds;
    std::vector<float> encode;
  };
  struct Calculator {
    CalcBlock program;
  };
  struct FunctionArray {
    std::vector<ColorFunctionPtr> functions;
  };
  using Kind = std::variant<std::monostate, Sampled, Exponential, Stitching, Calculator, FunctionArray>;

  // A function object (possibly a reference) at nesting `depth`; nothing
  // when it cannot be used.
  static std::optional<ColorFunctionPtr> parse(const Document& doc, const Object& obj, uint32_t depth = 0);
  // The outputs for `inputs`, or nothing on failure.
  std::optional<std::vector<float>> eval(std::span<const float> inputs, uint32_t depth = 0) const;

  std::vector<float> domain;
  std::optional<std::vector<float>> range;
  Kind kind;

 private:
  struct ParseState;
  static std::optional<ColorFunctionPtr> parse_node(ParseState& state, const Object& obj, uint32_t depth);
  std::optional<std::vector<float>> eval_node(std::span<const float> inputs, uint32_t depth,
                                              uint32_t& budget) const;
};

// The optional number array under `key`: at most 1024 elements, each an
// integer or a finite real (else 0); nothing when the value is no array.
std::optional<std::vector<float>> read_number_array(const Document& doc, const Dict& dict, std::string_view key);

// The 40 operator names of the calculator, in index order.
extern const std::string_view kCalcOperatorNames[40];

// Parses calculator program text; nothing on a syntax error or more than
// 100,000 tokens.
std::optional<CalcBlock> parse_calculator(Bytes text);
// Runs a program on `stack`; false on any failure (step budget, stack
// underflow or overflow, block depth above 64).
bool run_calculator(const CalcBlock& program, std::vector<float>& stack, uint32_t& steps, uint32_t depth = 0);

}  // namespace kx::text
