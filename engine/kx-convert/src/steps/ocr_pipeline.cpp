/*
 * Makes a searchable PDF from rendered pages, overlapping the work of neighbouring pages. In each
 * step of write_searchable_pages one page is recognised while the page before it is written and
 * the page after it is rendered, so a page moves from next to current to pending and then to the
 * writer. A page that cannot be rendered is noted in the report and left out, while an I/O error
 * or a cancel ends the whole run.
 */
#include <cmath>
#include <utility>

#include "side_by_side_p.h"
#include "kx/convert/gray_if_neutral.h"
#include "kx/convert/ocr_steps.h"
#include "kx/convert/page_geometry.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/worker_pool.h"
#include "kx/ocr/fitting_dpi.h"
#include "kx/ocr/recognize.h"

namespace kx::conversion {
namespace {

std::vector<OcrPageWord> page_words(std::vector<ocr::OcrWord> words) {
  std::vector<OcrPageWord> out;
  out.reserve(words.size());
  for (ocr::OcrWord& w : words) {
    // One baseline per word, where it crosses the word's middle.
    const std::optional<float> baseline =
        w.has_baseline ? std::optional<float>(0.5f * (w.baseline_y0 + w.baseline_y1)) : std::nullopt;
    out.push_back(OcrPageWord{std::move(w.text), w.x0, w.y0, w.x1, w.y1, w.line, w.block, baseline});
  }
  return out;
}

// The cast loses nothing here: a dpi below the one asked for has already been made whole by
// ocr_page_dpi.
std::string dpi_text(double dpi) { return std::to_string(static_cast<long long>(dpi)); }

}  // namespace

Result<double> ocr_page_dpi(const Document& doc, uint64_t page_index, uint32_t resolution) {
  KX_TRY_ASSIGN(const Page page, doc.page(page_index));
  // The fitting does not care which side is the width: rotation can wait.
  const double width = std::abs((static_cast<double>(page.crop_box.x1) - page.crop_box.x0) * page.user_unit);
  // The absolute value allows for a box whose corners come in the other order.
  const double height = std::abs((static_cast<double>(page.crop_box.y1) - page.crop_box.y0) * page.user_unit);
  const double asked = resolution;
  const double fitted = ocr::fitting_ocr_dpi(width, height, asked);
  if (fitted >= asked) return asked;
  // A whole dpi keeps the page image's resolution exact.
  double dpi = std::max(1.0, std::floor(fitted));
  while (dpi + 1 < asked && ocr::fitting_ocr_dpi(width, height, dpi + 1) >= dpi + 1) ++dpi;
  return dpi;
}

RenderOptions ocr_render_options(const Matrix& matrix, double dpi) {
  RenderOptions options;
  options.matrix = matrix;
  // A PDF unit is 1/72 inch, so 300 dpi gives a scale of about 4.17.
  options.scale = static_cast<float>(dpi / 72);
  options.band_rows = 0;
  options.color = ColorKind::rgb();
  options.alpha = false;
  options.annotations = true;
  options.antialias = true;
  return options;
}

// position indexes conversion.pages and must be below its size. A skipped page returns success
// with no image, which is how the later steps know to pass over it.
Result<PreparedOcrPage> prepare_ocr_page(const OcrConversion& conversion, size_t position) {
  const uint64_t page = conversion.pages[position];
  PreparedOcrPage prepared;
  Result<double> dpi = ocr_page_dpi(*conversion.doc, page, conversion.resolution);
  if (!dpi) {
    // An I/O error is returned and ends the run; any other error costs just this page. The two
    // checks further down follow the same rule.
    if (dpi.error().kind() == ErrorKind::Io) return dpi.error();
    conversion.report->skip_page(page, dpi.error());
    return prepared;
  }
  // The page's sides rounded to whole pixels, as the fitting counts them.
  Result<PageGeometry> geometry = page_render_geometry(*conversion.doc, page, static_cast<float>(*dpi));
  if (!geometry) {
    if (geometry.error().kind() == ErrorKind::Io) return geometry.error();
    conversion.report->skip_page(page, geometry.error());
    return prepared;
  }
  prepared.dpi = *dpi;
  if (*dpi < conversion.resolution) {
    conversion.report->add_line(page, "page " + std::to_string(page + 1) + " rendered at " + dpi_text(*dpi) +
                                          " dpi, not " + std::to_string(conversion.resolution) +
                                          ", to fit the recognition's limits");
  }
  // The result is examined after the page's images are released, so a failed render frees them
  // too.
  Result<Pixmap> pixmap = conversion.renderer->render_page(page, ocr_render_options(geometry->matrix, *dpi));
  // Each page is drawn once: its scan need not stay decoded for later pages.
  conversion.renderer->release_page_images(page);
  if (!pixmap) {
    if (pixmap.error().kind() == ErrorKind::Io) return pixmap.error();
    conversion.report->skip_page(page, pixmap.error());
    return prepared;
  }
  // The dpi is a whole number by now, so the cast keeps the exact resolution the page was rendered
  // at.
  pixmap->xres = pixmap->yres = static_cast<uint32_t>(*dpi);
  prepared.image = gray_if_neutral(std::move(*pixmap));
  return prepared;
}

Error ocr_cancelled_error() { return Error::other("conversion cancelled"); }

// The two tasks share results without a lock because they set different fields: the first written,
// stopped and next, the second words. The first alone touches pending and the writer.
OcrStepResults ocr_pipeline_step(const OcrConversion& conversion, ocr::OcrEngine& engine, OcrPdfWriter& writer,
                                 std::optional<OcrPage>& pending, const PreparedOcrPage& current, size_t position,
                                 std::optional<size_t> next_position) {
  // Starts out as success with no words, so a page without an image reads as recognised and empty.
  OcrStepResults results{ok_status(), PreparedOcrPage{}, std::vector<ocr::OcrWord>{}};
  side_by_side(
      [&] {
        if (pending) {
          results.written = writer.write_page(*pending);
          pending.reset();
          if (!results.written) return;
        }
        // By now the earlier pages are done, so position is also their count: the third of five
        // pages reports (2, 5). Nothing is reported at position 0.
        if (position > 0 && conversion.progress && !(*conversion.progress)(position, conversion.pages.size())) {
          // The page under recognition is given up at once.
          results.stopped = true;
          engine.cancel();
          return;
        }
        if (next_position) results.next = prepare_ocr_page(conversion, *next_position);
      },
      [&] {
        if (current.image) results.words = ocr::recognize_pixmap(engine, *current.image);
      });
  return results;
}

// Expects first to be the prepared page of position 0; the loop prepares the others.
Status write_searchable_pages(const OcrConversion& conversion, ocr::OcrEngine& engine, PreparedOcrPage first,
                              kx::OutputSink& sink, const SaveOptions& save) {
  KX_TRY_ASSIGN(const std::unique_ptr<OcrPdfWriter> writer,
                OcrPdfWriter::create(sink, save.object_streams, save.compression != CompressionMode::None));
  std::optional<OcrPage> pending;
  PreparedOcrPage current = std::move(first);
  const size_t count = conversion.pages.size();
  for (size_t position = 0; position < count; ++position) {
    const std::optional<size_t> next = position + 1 < count ? std::optional<size_t>(position + 1) : std::nullopt;
    OcrStepResults step = ocr_pipeline_step(conversion, engine, *writer, pending, current, position, next);
    KX_TRY(step.written);
    // Tested before the words, since cancelling the engine may make recognition fail, and that
    // error would hide the cancel.
    if (step.stopped) return ocr_cancelled_error();
    if (!step.words) return step.words.error();
    // The image moves into pending and is written during the next step. A skipped page leaves
    // pending empty, so nothing is written for it.
    if (current.image) {
      pending = OcrPage{std::move(*current.image), page_words(std::move(*step.words)), static_cast<float>(current.dpi)};
    }
    if (next) {
      // Replaces current only after its image has been moved out; an I/O error from preparing the
      // next page surfaces here.
      KX_TRY_ASSIGN(current, std::move(step.next));
    }
  }
  // The last page has no following step to write it.
  if (pending) KX_TRY(writer->write_page(*pending));
  if (conversion.progress && !(*conversion.progress)(count, count)) return ocr_cancelled_error();
  // When every page was skipped, the error of the lowest one is returned in place of a PDF without
  // pages.
  if (std::optional<Error> failed = conversion.report->all_failed(count)) return *failed;
  return writer->finish();
}

}  // namespace kx::conversion
