// The pipeline at the document level: references resolve through the
// document's edits, then the file.
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/source.h"

namespace kx {

// Connects the filter pipeline to a document. DocumentFilterContext answers the pipeline's
// questions about limits, objects, warnings and budget from the document, and the Document methods
// below each pass such a context to the free function that does the work.
const Limits& DocumentFilterContext::limits() const { return doc_.limits(); }
Result<Object> DocumentFilterContext::resolve(const Object& obj) const { return doc_.resolve(obj); }
Result<Object> DocumentFilterContext::object(uint32_t num) const { return doc_.object(num); }
void DocumentFilterContext::warn(std::string message) const { doc_.warn(std::move(message)); }
// The budget belongs to the document's source, not to this context, so contexts made for separate
// calls draw on the same one.
DecodeBudget* DocumentFilterContext::decode_budget() const { return &doc_.source().decode_budget(); }

Result<FilterChain> Document::stream_filters(const Dict& stream_dict) const {
  return read_filter_chain(DocumentFilterContext(*this), stream_dict);
}

Result<DecodedStream> Document::apply_filters(const Stream& stream, std::span<const FilterSpec> chain,
                                              uint64_t ceiling, bool size_hint) const {
  return run_filter_chain(DocumentFilterContext(*this), stream, chain, ceiling, size_hint);
}

// The kx:: is needed here and in the two methods below: without it the name would find the member
// itself, not the free function.
std::optional<uint64_t> Document::expected_image_size(const Dict& stream_dict) const {
  return kx::expected_image_size(DocumentFilterContext(*this), stream_dict);
}

std::optional<uint32_t> Document::colorspace_components(const Object& colorspace) const {
  return kx::colorspace_components(DocumentFilterContext(*this), colorspace);
}

std::optional<uint64_t> Document::font_length_sum(const Dict& stream_dict) const {
  return kx::font_length_sum(DocumentFilterContext(*this), stream_dict);
}

}  // namespace kx
