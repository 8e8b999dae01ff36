// A searchable PDF made from a document's pages: each listed page rendered,
// its words recognised and the page written as its image with the words
// as invisible text. Pages go through a pipeline: while page k is
// recognised on the pool, page k - 1 is written and page k + 1 rendered on
// the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/convert/conversion_report.h"
#include "kx/convert/text_steps.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/pixmap.h"
#include "kx/render/renderer.h"
#include "kx/result.h"
#include "kx/writer/ocr_pdf_writer.h"
#include "kx/writer/save_options.h"

namespace kx {
class Document;
}

namespace kx::conversion {

// Shared read-only by both halves of every step.
struct OcrConversion {
  const Document* doc = nullptr;
  const Renderer* renderer = nullptr;
  std::span<const uint64_t> pages;
  uint32_t resolution = 300;  // asked for; a page may be rendered lower
  ConversionReport* report = nullptr;
  // Told (pages handled, pages listed) as each listed page is written or
  // skipped, on the thread that writes; false stops the conversion. None:
  // nothing is told.
  const ConversionProgress* progress = nullptr;
};

// The error a stopped OCR conversion ends with: "conversion cancelled".
Error ocr_cancelled_error();

// One listed page rendered for recognition; no image when it was skipped.
struct PreparedOcrPage {
  std::optional<Pixmap> image;
  double dpi = 0;  // the resolution it was rendered at
};

// The resolution page `page` is rendered at: `resolution`, or the whole
// dpi below it at which the page's raster fits what recognition takes.
// Page errors come back unchanged.
Result<double> ocr_page_dpi(const Document& doc, uint64_t page, uint32_t resolution);

// How every OCR page is rendered: through the page's pixel matrix at `dpi`
// (page_render_geometry: sides rounded to whole pixels, as the fitting
// counts them), RGB without alpha, annotations drawn.
RenderOptions ocr_render_options(const Matrix& matrix, double dpi);

// Renders position `position` and reduces a neutral page to gray. A page
// that cannot be rendered other than by I/O is skipped into the report;
// an I/O failure is returned.
Result<PreparedOcrPage> prepare_ocr_page(const OcrConversion& conversion, size_t position);

// What one step hands back to the writer.
struct OcrStepResults {
  Status written;                        // the previous page's write
  Result<PreparedOcrPage> next;          // the next page, when there is one
  Result<std::vector<ocr::OcrWord>> words;  // the current page's (none without an image)
  bool stopped = false;                  // the progress said stop: nothing after the write was done
};

// Writes every listed page through the pipeline, starting from the first
// page already prepared, then the font, page tree and trailer. A page that
// was skipped is left out; a recognition failure ends the conversion, and
// so does a skip of every listed page. The progress hears each page once
// it is written or skipped; a stop ends the conversion with
// ocr_cancelled_error(), also cancelling the recognition under way.
Status write_searchable_pages(const OcrConversion& conversion, ocr::OcrEngine& engine, PreparedOcrPage first,
                              kx::OutputSink& sink, const SaveOptions& save);

// One step: the previous page written (and the progress told `position`
// pages handled, when position > 0) and the next one prepared on the
// calling thread while the current page, at `position`, is recognised as a
// pool job. A stop from the progress cancels the engine and prepares
// nothing. An exception of either half reaches the caller once both have
// finished.
OcrStepResults ocr_pipeline_step(const OcrConversion& conversion, ocr::OcrEngine& engine, OcrPdfWriter& writer,
                                 std::optional<OcrPage>& pending, const PreparedOcrPage& current, size_t position,
                                 std::optional<size_t> next_position);

// The whole conversion of `pages` into `output`: models folder settled and
// the engine started (beside the first page's rendering), then every page
// through the pipeline into a temporary file beside `output` that replaces
// it only on success; on failure or a stop no temporary file stays and an
// existing output is untouched. `threads` is the recognition's thread count
// (0: automatic). `progress` (may be null) as OcrConversion's.
Status ocr_convert(const std::shared_ptr<const Document>& doc, const std::string& output, const SaveOptions& save,
                   ConversionReport& report, std::span<const uint64_t> pages, uint32_t threads,
                   const ConversionProgress* progress = nullptr);

}  // namespace kx::conversion
