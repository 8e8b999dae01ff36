// A page's content cleaned and stored back. The content is read strictly
// (strict_page_content), so that no sanitized copy quietly loses text.
#include <string>
#include <vector>

#include "kx/edit/content_cleaner.h"
#include "kx/edit/page_content.h"

namespace kx {
namespace {

// The decoded content lives only here: it is gone before the cleaned copy
// is compressed, which a page of many megabytes would otherwise hold too.
Result<CleanedContent> read_and_clean(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, strict_page_content(doc, index));
  // The entry cap is the one failure of cleaning.
  Result<CleanedContent> cleaned = clean_content(content);
  if (!cleaned.ok()) return Error::limit("page " + std::to_string(index + 1) + ": " + cleaned.error().message());
  return cleaned;
}

}  // namespace

Result<uint64_t> sanitize_page(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const CleanedContent cleaned, read_and_clean(doc, index));
  KX_TRY(set_page_content(doc, index, as_bytes(cleaned.bytes), std::nullopt, "Sanitize page"));
  return cleaned.repairs;
}

}  // namespace kx
