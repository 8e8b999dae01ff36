// Lenient readers of function and shading dictionaries, the data source of
// mesh shadings, and the evaluation-cost rule of function trees.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kx/core/filter_inflate.h"
#include "kx/core/object.h"
#include "kx/render/ps_calculator.h"
#include "kx/result.h"

namespace kx {

class Document;

using FloatPair = std::pair<float, float>;

// The numbers of the array under `key` (resolved, as is every element):
// integers and finite reals as the nearest float, anything else 0. None when
// the key is missing, fails to resolve or is not an array.
std::optional<std::vector<float>> dict_float_array(const Document& doc, const Dict& dict, std::string_view key);

// Values 0 and 1, 2 and 3, ... as pairs; an odd last value is dropped.
std::vector<FloatPair> float_pairs(std::span<const float> values);

// The two flags of a shading's Extend array; false where unreadable.
std::pair<bool, bool> extend_flags(const Document& doc, const Dict& shading);

// Inflates a plain Flate stream on demand, up to a byte cap; damaged data
// ends the output early.
class FlateStreamReader {
 public:
  FlateStreamReader(SharedBytes raw, Inflater inflater, uint64_t cap);
  // Fills the front of `out`; 0 means the end.
  size_t read(std::span<uint8_t> out);
  // A reader that goes on from this one's place (the unread bytes it holds
  // and the inflater's state copied); the limit error without memory for it.
  Result<FlateStreamReader> copy() const;

  static constexpr size_t kWindowBytes = 32 * 1024;

 private:
  FlateStreamReader(SharedBytes raw, Inflater inflater, std::vector<uint8_t> buffer, uint64_t remaining);

  static constexpr size_t kWindow = kWindowBytes;
  SharedBytes raw_;
  Inflater inflater_;
  std::vector<uint8_t> buffer_;  // the working buffer
  size_t buffer_pos_ = 0, buffer_end_ = 0;
  size_t input_pos_ = 0;
  uint64_t remaining_;
  bool ended_ = false;
};

// The data of a mesh shading's stream: decoded at once, or read on demand.
using StreamSource = std::variant<std::vector<uint8_t>, FlateStreamReader>;

// A reader for a plain Flate stream (a lone FlateDecode filter without
// parameters over data with a zlib header, in an unencrypted file), else
// the stream's data decoded at once (its error returned).
Result<StreamSource> shading_stream_source(const Document& doc, const Stream& stream);
// The most bytes a plain Flate mesh stream inflates to.
uint64_t shading_stream_cap(const Document& doc, const Stream& stream);

// The most a function tree may cost per evaluation.
inline constexpr uint32_t kMaxFunctionCost = 4096;

// The cost, or the limit error when it is above kMaxFunctionCost.
Result<uint32_t> function_cost_check(uint32_t cost);

// 1 + the sum of the costs (saturating), checked.
template <class Range>
Result<uint32_t> function_array_cost(const Range& functions) {
  uint64_t sum = 1;
  for (const auto& f : functions) sum = std::min<uint64_t>(sum + f->cost, UINT32_MAX);
  return function_cost_check(static_cast<uint32_t>(sum));
}

// A calculator program's cost: one unit per 32 instructions it can run in
// one evaluation (at least 1), so that a tree of calculator functions can
// run no more instructions per sample than the cost limit allows.
uint32_t ps_program_cost(const PsProgram& program);

}  // namespace kx
