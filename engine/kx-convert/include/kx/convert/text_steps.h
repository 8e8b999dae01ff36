// Text and DOCX output of a conversion: the listed pages extracted in list
// order, a page that cannot be extracted skipped into the report (empty
// text, an empty body), the output written through a SpillWriter so that
// the target is replaced whole only when the conversion succeeds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kx/convert/conversion_report.h"
#include "kx/result.h"
#include "kx/text/page_text_build.h"

namespace kx {
class Document;
}

namespace kx::conversion {

struct TextConversion {
  std::shared_ptr<const Document> doc;
  std::string output;
  // 0-based page indexes in the order written.
  std::vector<uint64_t> pages;
  bool docx = false;
  // Text: a form feed before every page but the first.
  bool page_breaks = false;
  // What the extractor reads the pages with (the reading order).
  text::TextOptions text;
};

// Pages extracted at once in a file conversion; the document's caches are
// emptied after each batch so memory stays bounded by one.
inline constexpr size_t kTextBatchPages = 16;
// The pool a file conversion of more than two pages extracts them in.
inline constexpr size_t kTextPoolThreads = 2;

// A file conversion: batches extracted in parallel on a pool of
// kTextPoolThreads threads (when the machine has more than one processor),
// written in order. Fails with an I/O error of extraction, a write failure
// ("cannot write" with the output path), or the lowest page's failure when
// every page was skipped.
Status convert_text_pages(const TextConversion& conversion, ConversionReport& report);

// Called after each page of an open-document conversion with the pages
// handled and the pages listed; false stops the conversion.
using ConversionProgress = std::function<bool(uint64_t done, uint64_t listed)>;

// An open document's conversion: page by page, the caches emptied and the
// progress told after each. A stop ends it with "conversion cancelled"
// (kind other) and leaves no output.
Status convert_open_document_text(const TextConversion& conversion, ConversionReport& report,
                                  const ConversionProgress& progress);

}  // namespace kx::conversion
