// The two conversion drivers: a PDF file into a rewritten PDF, DOCX, text,
// PNG page images or a searchable PDF, and an open document (with its unsaved edits) into
// the same, with progress and a stop. Both check the option string and
// every output path before anything is opened or written, and refuse an
// output that is the input (or the document's own file) under any name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/convert/conversion_report.h"
#include "kx/convert/conversion_settings.h"
#include "kx/convert/text_steps.h"
#include "kx/core/output_path.h"
#include "kx/result.h"

namespace kx {
class Document;
}

namespace kx::conversion {

// The file conversion. The report's lines: option notes, skipped pages,
// the document's warnings.
Result<FinishedReport> convert_file(const std::string& input, const std::string& output, OutputFormat format,
                                    std::string_view options);

struct DocumentConversion {
  bool cancelled = false;
  FinishedReport report;  // when not cancelled
};

// The same with progress: (0, listed) once the pages are known, before
// anything is written, then for ocr each page as start_ocr_conversion tells
// it and for the other formats (listed, listed) once when done. False from
// it cancels: at (0, listed) before anything is written, for ocr at any
// page, the old output kept and no temporary file left.
Result<DocumentConversion> convert_file(const std::string& input, const std::string& output, OutputFormat format,
                                        std::string_view options, const ConversionProgress& progress);

// The PNG pages of a file conversion: every page's geometry first (a page
// whose geometry fails other than by I/O is skipped), then the first page
// alone and the rest on page lanes, in a pool sized by the largest page.
// `paths` holds one file per listed page.
Status convert_to_png(const std::shared_ptr<const Document>& doc, std::span<const uint64_t> pages,
                      std::span<const std::string> paths, const PngSettings& settings, ConversionReport& report);

// The encoding pool of a PNG conversion: a thread per 512 KiB of the largest
// page, 3 to 12.
size_t png_pool_threads(uint64_t largest_page_bytes);

// The threads of an OCR conversion of `listed` pages under the
// "ocr-threads" value `asked` (0: automatic): the recognition's own (0
// meaning automatic) and the pool the conversion runs in. One page gets
// every thread for its line groups; several get one each, with two more
// threads so that rendering and writing overlap recognition.
struct OcrThreads {
  uint32_t recognition = 0;
  size_t pool = 1;
};
OcrThreads ocr_threads_for(size_t listed, uint32_t asked);

// The OCR branch of both drivers: the listed pages as a searchable PDF; a
// document without pages is written as it is, with a note. `progress` (may
// be null) hears each page as ocr_convert tells it, possibly on a thread of
// the conversion's pool; a stop ends it with "conversion cancelled".
Status start_ocr_conversion(const std::shared_ptr<const Document>& doc, const std::string& output,
                            const ConversionSettings& settings, std::span<const uint64_t> pages,
                            ConversionReport& report, const ConversionProgress* progress = nullptr);


// The open-document conversion. `own_file` is the file the document was
// opened from ("" for none): no output may be it. The progress hears (0,
// listed) first and then each page (pdf: only (listed, listed) after the
// write; ocr: from a thread of the conversion's pool, one call at a time);
// false from it cancels, writing nothing or taking back the page files the
// call created (files that existed before are replaced whole, never
// removed); an OCR page under recognition is given up at once.
Result<DocumentConversion> convert_document(const std::shared_ptr<const Document>& doc, const std::string& own_file,
                                            const std::string& output, OutputFormat format, std::string_view options,
                                            const ConversionProgress& progress);

}  // namespace kx::conversion
