// A page's content: all its content streams, joined by line feeds, read
// piece by piece through a DecodeReader or decoded into one buffer. Both
// stop at the page content budget.
#include <algorithm>
#include <string>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"

namespace kx {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

std::string page_prefix(uint64_t page) { return "page " + std::to_string(page) + ": "; }

uint64_t content_budget(const Document& doc) { return std::min(doc.limits().byte_limit, kPageContentBudget); }

void warn_truncated(const Document& doc, uint64_t page, uint64_t budget) {
  doc.warn(page_prefix(page) + "content larger than " + std::to_string(budget / kMiB) + " MiB truncated");
}

}  // namespace

Result<DecodeReader> Document::page_content_streams(const Page& page) const {
  if (source().locked()) return Error::password();
  const uint64_t number = page.index + 1;
  std::vector<Object> streams;
  if (const Object* contents = page.dict.get("Contents")) {
    Result<Object> resolved = resolve(*contents);
    if (!resolved.ok()) {
      warn(page_prefix(number) + "/Contents ignored: " + resolved.error().to_string());
    } else if (resolved->is_stream()) {
      streams.push_back(std::move(resolved).value());
    } else if (const Array* list = resolved->as_array()) {
      streams = *list;
    }
  }
  return DecodeReader(shared_from_this(), std::move(streams), number, content_budget(*this));
}

std::optional<std::vector<uint8_t>> Document::decode_content_stream(uint64_t page_number, const Stream& stream,
                                                                    uint64_t cap) const {
  if (source().locked()) {
    warn(page_prefix(page_number) + "content stream skipped: " + Error::password().to_string());
    return std::nullopt;
  }
  Result<FilterChain> chain = stream_filters(stream.dict);
  if (!chain.ok()) {
    warn(page_prefix(page_number) + "content stream skipped: " + chain.error().to_string());
    return std::nullopt;
  }
  Result<DecodedStream> decoded = apply_filters(stream, *chain, cap, false);
  if (!decoded.ok()) {
    warn(page_prefix(page_number) + "content stream skipped: " + decoded.error().to_string());
    return std::nullopt;
  }
  if (decoded->image_filter) {
    warn(page_prefix(page_number) + "content stream uses image filter " +
         decoded->image_filter->name.to_string_lossy());
    return std::nullopt;
  }
  Result<std::vector<uint8_t>> bytes = std::move(decoded->data).take_owned();
  if (!bytes.ok()) {
    warn(page_prefix(page_number) + "content stream skipped: " + bytes.error().to_string());
    return std::nullopt;
  }
  std::vector<uint8_t> out = std::move(bytes).value();
  // The pipeline caps each filter; the last one may be one that never cuts.
  if (out.size() > cap) out.resize(static_cast<size_t>(cap));
  return out;
}

Result<std::vector<uint8_t>> Document::page_content_bytes(const Page& page) const {
  if (source().locked()) return Error::password();
  const uint64_t number = page.index + 1;
  const uint64_t budget = content_budget(*this);
  std::vector<uint8_t> buffer;
  const Object* contents = page.dict.get("Contents");
  if (!contents) return buffer;
  Result<Object> resolved = resolve(*contents);
  if (!resolved.ok()) {
    warn(page_prefix(number) + "/Contents ignored: " + resolved.error().to_string());
    return buffer;
  }
  if (const Stream* stream = resolved->as_stream()) {
    if (std::optional<std::vector<uint8_t>> decoded = decode_content_stream(number, *stream, budget)) {
      buffer = std::move(*decoded);
    }
    if (buffer.size() >= budget) warn_truncated(*this, number, budget);
    return buffer;
  }
  const Array* list = resolved->as_array();
  if (!list) return buffer;
  for (const Object& element : *list) {
    Result<Object> item = resolve(element);
    if (!item.ok()) {
      warn(page_prefix(number) + "content stream skipped: " + item.error().to_string());
      continue;
    }
    const Stream* stream = item->as_stream();
    if (!stream) continue;
    const uint64_t separator = buffer.empty() ? 0 : 1;
    if (buffer.size() + separator >= budget) {
      if (buffer.size() >= budget) warn_truncated(*this, number, budget);
      break;
    }
    std::optional<std::vector<uint8_t>> decoded =
        decode_content_stream(number, *stream, budget - buffer.size() - separator);
    if (!decoded) continue;
    if (buffer.empty()) {
      buffer = std::move(*decoded);
    } else {
      buffer.push_back('\n');
      buffer.insert(buffer.end(), decoded->begin(), decoded->end());
    }
    if (buffer.size() >= budget) {
      warn_truncated(*this, number, budget);
      break;
    }
  }
  return buffer;
}

}  // namespace kx
