/*
 * Chooses thread counts for recognizing the listed pages and runs the OCR conversion inside a pool
 * of that size.
 */
#include <algorithm>

#include "driver_common_p.h"
#include "kx/convert/conversions.h"
#include "kx/convert/ocr_steps.h"
#include "kx/core/pool_cache.h"
#include "kx/ocr/ocr_threads.h"

namespace kx::conversion {

// `asked` 0 means no preference. One page with 4 asked gets 4 for recognition and a pool of 4; ten
// pages with 4 asked get 4 and a pool of 6, and with 0 asked get 1 and a pool of 3.
OcrThreads ocr_threads_for(size_t listed, uint32_t asked) {
  OcrThreads threads;
  if (listed == 1) {
    threads.recognition = asked;
    threads.pool = asked > 0 ? asked : ocr::default_ocr_threads();
  } else {
    threads.recognition = asked > 0 ? asked : 1;
    threads.pool = size_t{threads.recognition} + 2;
  }
  threads.pool = std::max<size_t>(threads.pool, 1);
  return threads;
}

Status start_ocr_conversion(const std::shared_ptr<const Document>& doc, const std::string& output,
                            const ConversionSettings& settings, std::span<const uint64_t> pages,
                            ConversionReport& report, const ConversionProgress* progress) {
  if (pages.empty()) {
    report.add_note("document has no pages; nothing to recognize");
    // The PDF is still written. The list is passed as not given, so that the empty list does not
    // become a page selection.
    return write_pdf(*doc, output, settings.save, false, {});
  }
  const OcrThreads threads = ocr_threads_for(pages.size(), settings.ocr_threads);
  return run_in_pool(threads.pool,
                     [&] {
                       return ocr_convert(doc, output, settings.save, report, pages, threads.recognition, progress);
                     });
}

}  // namespace kx::conversion
