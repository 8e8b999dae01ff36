/*
 * Converts a file on disk: it checks the options and paths, opens the document, selects the pages
 * and runs the branch of the requested format. PNG output is planned here for all pages first,
 * then rendered by page lanes inside a thread pool sized from the largest page. Only OCR tells
 * progress while it works and can be stopped midway; the other formats can be stopped just at the
 * opening call and otherwise tell their end.
 */
#include <algorithm>
#include <limits>

#include "driver_common_p.h"
#include "kx/convert/conversions.h"
#include "kx/convert/input_document.h"
#include "kx/convert/input_path.h"
#include "kx/convert/page_geometry.h"
#include "kx/convert/page_lanes.h"
#include "kx/convert/page_list.h"
#include "kx/convert/page_output_path.h"
#include "kx/convert/png_steps.h"
#include "kx/core/pool_cache.h"
#include "kx/render/renderer.h"

namespace kx::conversion {
namespace {

constexpr uint64_t kBytesPerPoolThread = 524'288;
constexpr size_t kFewestPoolThreads = 3;
constexpr size_t kMostPoolThreads = 12;

}  // namespace

// Rounds up to one thread per 524,288 bytes and keeps the result within 3 to 12. A largest page of
// 2,400,000 bytes gives 4 whole shares and a remainder, so 5 threads; 1,000,000 bytes would need 2
// and gets 3.
size_t png_pool_threads(uint64_t largest_page_bytes) {
  const uint64_t threads = largest_page_bytes / kBytesPerPoolThread + (largest_page_bytes % kBytesPerPoolThread != 0);
  if (threads < 4) return kFewestPoolThreads;
  return static_cast<size_t>(std::min<uint64_t>(threads, kMostPoolThreads));
}

// `pages` and `paths` must have the same length and order, because one position indexes both as
// well as the plan.
Status convert_to_png(const std::shared_ptr<const Document>& doc, std::span<const uint64_t> pages,
                      std::span<const std::string> paths, const PngSettings& settings, ConversionReport& report) {
  std::vector<PagePlan> plan(pages.size());
  uint64_t largest = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    Result<PageGeometry> geometry = page_render_geometry(*doc, pages[i], settings.resolution);
    if (!geometry) {
      // An I/O error ends the conversion before any page is rendered. Other geometry failures are
      // reported here, and the page keeps its default plan entry, so that positions still line up.
      if (geometry.error().kind() == ErrorKind::Io) return geometry.error();
      report.skip_page(pages[i], geometry.error());
      continue;
    }
    const Matrix& m = geometry->matrix;
    plan[i] = PagePlan{1, {m.a, m.b, m.c, m.d, m.e, m.f}, geometry->width, geometry->height};
    // Bytes of the uncompressed pixels: 1000 x 800 without alpha is 3 * 1000 * 800 = 2,400,000.
    const uint64_t bytes = (3 + uint64_t{settings.alpha}) * geometry->width * geometry->height;
    largest = std::max(largest, bytes);
  }
  const Renderer renderer(doc);
  // Shared by address with the page step, which fills it for position 0; run_page_lanes reads it
  // through a reference after that page is done. It must therefore be the same object in both
  // calls.
  FirstPageTimings timings;
  const PngConversion conversion{&renderer, plan, pages, paths, settings, &timings, &report};
  // The lanes work on positions in the page list, not page numbers, so pages 7 and 3 run as
  // positions 0 and 1.
  std::vector<uint64_t> positions(pages.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  const size_t pool = png_pool_threads(largest);
  const PageStep step = [&](uint64_t position) { return png_page_step(conversion, position); };
  KX_TRY(run_in_pool(pool, [&] { return run_page_lanes(positions, timings, plan, settings.alpha, pool, step); }));
  if (std::optional<Error> failed = report.all_failed(pages.size())) return *failed;
  return ok_status();
}

Result<FinishedReport> convert_file(const std::string& input, const std::string& output, OutputFormat format,
                                    std::string_view options) {
  // With an empty progress function nothing can cancel the conversion, so the cancelled flag needs
  // no look and the report alone is returned.
  KX_TRY_ASSIGN(DocumentConversion done, convert_file(input, output, format, options, ConversionProgress()));
  return std::move(done.report);
}

Result<DocumentConversion> convert_file(const std::string& input, const std::string& output, OutputFormat format,
                                        std::string_view options, const ConversionProgress& progress) {
  // Bad options and unusable paths are refused before the cost of opening the document.
  KX_TRY_ASSIGN(CheckedOptions checked, check_and_read_options(options, format));
  KX_TRY(check_input_path(input));
  if (output.empty()) return Error::invalid_argument("output path is empty");
  if (format != OutputFormat::Png) {
    KX_TRY(refuse_input_as_output(input, output));
    KX_TRY(check_output_path(output));
  }
  KX_TRY_ASSIGN(const DocPtr doc, open_input_document(input, checked.options));
  ConversionReport report;
  for (std::string& note : checked.notes) report.add_line(0, std::move(note));
  const bool pages_given = checked.options.has("pages");
  KX_TRY_ASSIGN(const std::vector<uint64_t> pages, selected_pages(*doc, checked.options));
  const uint64_t n = pages.size();
  if (progress && !progress(0, n)) return DocumentConversion{true, {}};
  bool cancelled = false;
  const ConversionProgress told = [&](uint64_t done, uint64_t all) {
    // Once stopped, the caller's function is not called again. It is called without a null check,
    // so `told` may only be handed on when `progress` is set, as the OCR branch does.
    cancelled = cancelled || !progress(done, all);
    return !cancelled;
  };
  switch (format) {
    case OutputFormat::Pdf:
      KX_TRY(write_pdf(*doc, output, checked.settings.save, pages_given, pages));
      break;
    case OutputFormat::Png: {
      if (pages.empty()) {
        report.add_note("document has no pages; no files written");
        break;
      }
      const std::vector<std::string> paths = page_output_paths(output, pages);
      KX_TRY(check_page_outputs(input, paths));
      KX_TRY(convert_to_png(doc, pages, paths, checked.settings.png, report));
      break;
    }
    case OutputFormat::Docx:
    case OutputFormat::Text: {
      const TextConversion conversion{doc,  output, pages, format == OutputFormat::Docx,
                                      checked.settings.text.page_breaks, checked.settings.text.extraction};
      KX_TRY(convert_text_pages(conversion, report));
      break;
    }
    case OutputFormat::Ocr: {
      const Status done =
          start_ocr_conversion(doc, output, checked.settings, pages, report, progress ? &told : nullptr);
      // Looked at before the status, since a stop may come back as an error.
      if (cancelled) return DocumentConversion{true, {}};
      KX_TRY(done);
      break;
    }
  }
  // The other formats tell only their end.
  if (progress && format != OutputFormat::Ocr) progress(n, n);
  add_document_warnings(*doc, report);
  return DocumentConversion{false, report.finish()};
}

}  // namespace kx::conversion
