// The decode filter pipeline: reading a stream's filter chain, running it up
// to the first image codec filter, and the output caps that keep a small
// compressed stream from growing into a memory exhaustion.
//
// The pipeline reads objects through a `FilterContext`, so that one routine
// serves the file level (references against the opened file) and the
// document level (edits first). It holds no state between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kx/core/decode_budget.h"
#include "kx/core/name.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

// Longest filter chain a stream may name.
inline constexpr size_t kMaxStreamFilters = 32;
// Floor of the size-derived output cap of one filter, and the page content budget.
inline constexpr uint64_t kDecodeFloorBytes = uint64_t{256} << 20;

// One entry of a filter chain: the name as written (abbreviations kept) and
// its decode parameters when they are a dictionary.
struct FilterSpec {
  Name name;
  std::optional<Dict> parms;

  const Dict* parms_dict() const { return parms ? &*parms : nullptr; }
};

using FilterChain = std::vector<FilterSpec>;

// The image codec filter in front of which decoding stopped: its full name
// and parameters.
struct ImageFilterStop {
  Name name;
  std::optional<Dict> parms;
};

// Decoded bytes: shared with the stream's stored data when no filter ran,
// else a buffer of their own.
class DecodedBytes {
 public:
  DecodedBytes() = default;
  explicit DecodedBytes(SharedBytes shared) : data_(std::move(shared)) {}
  explicit DecodedBytes(std::vector<uint8_t> owned) : data_(std::move(owned)) {}

  bool is_shared() const { return data_.index() == 0; }
  Bytes span() const;
  size_t size() const { return span().size(); }
  bool empty() const { return size() == 0; }

  // The bytes as an owned buffer (shared bytes are copied).
  Result<std::vector<uint8_t>> take_owned() &&;
  // The bytes as shared bytes (an owned buffer is taken over, not copied).
  SharedBytes take_shared() &&;

 private:
  std::variant<SharedBytes, std::vector<uint8_t>> data_;
};

struct DecodedStream {
  DecodedBytes data;
  // Set when decoding stopped in front of an image codec filter; `data` is
  // then that filter's input.
  std::optional<ImageFilterStop> image_filter;
};

// The lookups the pipeline makes, at the file or the document level.
class FilterContext {
 public:
  virtual ~FilterContext() = default;
  virtual const Limits& limits() const = 0;
  // The value with references followed.
  virtual Result<Object> resolve(const Object& obj) const = 0;
  // The object stored under a number, one level only (no reference followed);
  // unloadable objects read as null.
  virtual Result<Object> object(uint32_t num) const = 0;
  virtual void warn(std::string message) const = 0;
  // The budget that the decodes share (none: no bound beyond each decode's caps).
  virtual DecodeBudget* decode_budget() const { return nullptr; }
};

// Passes every lookup on and keeps the first warning, which tells that the
// decode went on past something it could not read.
class WatchedFilterContext final : public FilterContext {
 public:
  explicit WatchedFilterContext(const FilterContext& inner) : inner_(inner) {}
  const Limits& limits() const override { return inner_.limits(); }
  Result<Object> resolve(const Object& obj) const override { return inner_.resolve(obj); }
  Result<Object> object(uint32_t num) const override { return inner_.object(num); }
  void warn(std::string message) const override {
    if (!first_warning_) first_warning_ = message;
    inner_.warn(std::move(message));
  }
  DecodeBudget* decode_budget() const override { return inner_.decode_budget(); }

  const std::optional<std::string>& first_warning() const { return first_warning_; }

 private:
  const FilterContext& inner_;
  mutable std::optional<std::string> first_warning_;
};

class Source;
class Document;

// Lookups against the opened file alone; warnings go to its warning list.
class SourceFilterContext final : public FilterContext {
 public:
  explicit SourceFilterContext(const Source& source) : source_(source) {}
  const Limits& limits() const override;
  Result<Object> resolve(const Object& obj) const override;
  Result<Object> object(uint32_t num) const override;
  void warn(std::string message) const override;
  DecodeBudget* decode_budget() const override;

 private:
  const Source& source_;
};

// Lookups through the document: its edits first, then the file.
class DocumentFilterContext final : public FilterContext {
 public:
  explicit DocumentFilterContext(const Document& doc) : doc_(doc) {}
  const Limits& limits() const override;
  Result<Object> resolve(const Object& obj) const override;
  Result<Object> object(uint32_t num) const override;
  void warn(std::string message) const override;
  DecodeBudget* decode_budget() const override;

 private:
  const Document& doc_;
};

// The filter chain of a stream dictionary: /Filter (else /F) and
// /DecodeParms (else /DP). Filter elements that fail to resolve or are not
// names are skipped; references inside parameter dictionaries are replaced
// by the objects they name, except streams.
Result<FilterChain> read_filter_chain(const FilterContext& ctx, const Dict& dict);

// The decoded size of an image described by the dictionary, when it follows
// from Width, Height, BitsPerComponent and ColorSpace (or ImageMask).
std::optional<uint64_t> expected_image_size(const FilterContext& ctx, const Dict& dict);
// The number of colour components of a colour space value, when known.
std::optional<uint32_t> colorspace_components(const FilterContext& ctx, const Object& colorspace);
// Length1 + Length2 + Length3 of a font program, when known and plausible.
std::optional<uint64_t> font_length_sum(const FilterContext& ctx, const Dict& dict);

// True when decode parameters name a predictor (Predictor of 2 or more; a
// real counts truncated, a non-finite one not at all).
bool has_predictor(const Dict* parms);

// Runs the chain over the stream's stored data, stopping in front of the
// first image codec filter. `ceiling` bounds every filter's output
// (UINT64_MAX: none); `size_hints` enables the font-program size hint and
// the direct inflate of the final filter. Output cut at the limits'
// byte_limit is an error; output cut at the size-derived cap is a warning.
Result<DecodedStream> run_filter_chain(const FilterContext& ctx, const Stream& stream,
                                       std::span<const FilterSpec> chain, uint64_t ceiling, bool size_hints);

}  // namespace kx
