// A page's content cleaned and stored back. The content is read strictly:
// a stream the core would leave out with a warning, or content cut at the
// page budget, fails the page, so that no sanitized copy quietly loses text.
#include <algorithm>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/edit/content_cleaner.h"
#include "kx/edit/page_content.h"

namespace kx {
namespace {

class StrictGather final : public ContentSink {
 public:
  void begin_stream() override {
    ++streams_;
    mark_ = bytes.size();
  }
  bool put(Bytes piece) override {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    return true;
  }
  void drop_stream() override {
    if (!dropped_) dropped_ = streams_;
    bytes.resize(mark_);
  }
  // The first stream left out, counted from 1.
  std::optional<uint64_t> dropped() const { return dropped_; }

  std::vector<uint8_t> bytes;

 private:
  uint64_t streams_ = 0;
  size_t mark_ = 0;
  std::optional<uint64_t> dropped_;
};

Result<std::vector<uint8_t>> strict_page_content(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  StrictGather gather;
  KX_TRY_ASSIGN(const bool whole, doc.page_content_to(page, gather));
  (void)whole;  // the sink never stops the assembly
  const std::string where = "page " + std::to_string(index + 1);
  if (const std::optional<uint64_t> stream = gather.dropped()) {
    return Error::syntax(where + ": content stream " + std::to_string(*stream) + " cannot be read");
  }
  const uint64_t budget = std::min(doc.limits().byte_limit, kPageContentBudget);
  if (gather.bytes.size() >= budget) {
    return Error::limit(where + ": content larger than " + std::to_string(budget) + " bytes");
  }
  return std::move(gather.bytes);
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
