// The pipeline at the file level: references resolve against the opened
// file alone, as object streams need while the document is being read.
#include "kx/core/filter_pipeline.h"
#include "kx/core/source.h"

namespace kx {

const Limits& SourceFilterContext::limits() const { return source_.limits(); }
Result<Object> SourceFilterContext::resolve(const Object& obj) const { return source_.resolve(obj); }
Result<Object> SourceFilterContext::object(uint32_t num) const { return source_.load_object(num); }
void SourceFilterContext::warn(std::string message) const { source_.warn(std::move(message)); }
DecodeBudget* SourceFilterContext::decode_budget() const { return &source_.decode_budget(); }

Result<FilterChain> Source::stream_filters(const Dict& dict) const {
  return read_filter_chain(SourceFilterContext(*this), dict);
}

Result<DecodedStream> Source::apply_filters(const Stream& stream, std::span<const FilterSpec> chain) const {
  return run_filter_chain(SourceFilterContext(*this), stream, chain, UINT64_MAX, false);
}

}  // namespace kx
