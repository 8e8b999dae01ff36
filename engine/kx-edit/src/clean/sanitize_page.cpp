// A page's content cleaned and stored back. The content is read strictly:
// a stream the renderer would draw in part or leave out with a warning, or
// content past the page budget, fails the page, so that no sanitized copy
// quietly loses text.
#include <algorithm>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/edit/content_cleaner.h"
#include "kx/edit/page_content.h"

namespace kx {
namespace {

std::string page_name(uint64_t index) { return "page " + std::to_string(index + 1); }

// The page's content streams joined by line feeds, as the renderer reads
// them, but what the renderer would pass over with a warning is an error.
Result<std::vector<uint8_t>> strict_page_content(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  const std::string where = page_name(index);
  std::vector<uint8_t> out;
  const Object* contents = page.dict.get("Contents");
  if (contents == nullptr) return out;
  Result<Object> resolved = doc.resolve(*contents);
  if (!resolved.ok()) return Error::syntax(where + ": /Contents cannot be read: " + resolved.error().to_string());
  std::vector<Object> items;
  if (resolved->is_stream()) {
    items.push_back(*resolved);
  } else if (const Array* list = resolved->as_array()) {
    items = *list;
  } else if (!resolved->is_null()) {
    return Error::syntax(where + ": /Contents is neither a stream nor an array");
  }
  const uint64_t budget = std::min(doc.limits().byte_limit, kPageContentBudget);
  uint64_t number = 0;
  for (const Object& item : items) {
    ++number;
    const std::string stream_name = where + ": content stream " + std::to_string(number);
    Result<Object> stream = doc.resolve(item);
    if (!stream.ok()) return Error::syntax(stream_name + " cannot be read: " + stream.error().to_string());
    if (stream->is_null()) continue;  // a reference to nothing draws nothing
    if (!stream->is_stream()) return Error::syntax(stream_name + " is not a stream");
    // Decoded to its end: the renderer keeps what a damaged stream gave
    // before the damage without a word.
    Result<std::vector<uint8_t>> data = doc.stream_data_whole(*stream->as_stream());
    if (!data.ok() && data.error().kind() == ErrorKind::LimitExceeded) {
      return Error::limit(stream_name + ": " + data.error().message());
    }
    if (!data.ok()) return Error::syntax(stream_name + " cannot be read: " + data.error().to_string());
    if (!out.empty()) out.push_back('\n');
    out.insert(out.end(), data->begin(), data->end());
    if (out.size() > budget) return Error::limit(where + ": content larger than " + std::to_string(budget) + " bytes");
  }
  return out;
}

}  // namespace

Result<uint64_t> sanitize_page(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, strict_page_content(doc, index));
  // The entry cap is the one failure of cleaning.
  Result<CleanedContent> cleaned = clean_content(content);
  if (!cleaned.ok()) return Error::limit("page " + std::to_string(index + 1) + ": " + cleaned.error().message());
  KX_TRY(set_page_content(doc, index, as_bytes(cleaned->bytes), std::nullopt, "Sanitize page"));
  return cleaned->repairs;
}

}  // namespace kx
