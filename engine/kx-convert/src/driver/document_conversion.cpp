/*
 * Converts an already open document into one of the output formats and returns either the finished
 * report or the fact that the caller stopped it. Options are checked and the page list is read
 * before progress is first told; only then does the format's branch run. PNG pages are rendered
 * one after another here and gathered as temporary files that are moved into place together, while
 * the other formats are handed to the shared PDF, text and OCR conversions. A stop travels in the
 * `cancelled` flag, which is looked at before the branch's own status.
 */
#include <cstddef>
#include <filesystem>
#include <system_error>
#include <utility>

#include "driver_common_p.h"
#include "kx/convert/conversions.h"
#include "kx/convert/page_geometry.h"
#include "kx/convert/page_list.h"
#include "kx/convert/page_output_path.h"
#include "kx/convert/png_steps.h"
#include "kx/core/conversion_output.h"
#include "kx/render/renderer.h"
#include "kx/writer/png_file.h"

namespace kx::conversion {
namespace {

Error cancelled_error() { return Error::other("conversion cancelled"); }

// The page files of a PNG conversion, written beside their targets under
// temporary names and moved over them only once every page is done, so a
// stopped or failed conversion leaves the folder as it was.
class StagedPages {
 public:
  StagedPages() = default;
  // Not copyable, because the destructor deletes the listed files: a copy going out of scope would
  // remove pages the other still has to move.
  StagedPages(const StagedPages&) = delete;
  StagedPages& operator=(const StagedPages&) = delete;
  ~StagedPages() {
    // Whatever is still listed was not moved to its target. Removal errors are ignored, since a
    // page that failed before its file was created has nothing to remove.
    for (const auto& page : staged_) {
      std::error_code ignored;
      std::filesystem::remove(page.first, ignored);
    }
  }
  // The name to write `target`'s page under.
  Result<std::string> stage(const std::string& target) {
    KX_TRY_ASSIGN(std::string temp, temp_output_path(target, "page"));
    // Listed before the caller writes the file, so that a half-written page is also removed by the
    // destructor.
    staged_.emplace_back(temp, target);
    return temp;
  }
  // Moves every staged page over its target, in page-list order.
  Status commit() {
    for (size_t i = 0; i < staged_.size(); ++i) {
      std::error_code ec;
      std::filesystem::rename(staged_[i].first, staged_[i].second, ec);
      if (ec) {
        // The target is copied first because the erase shifts the entries. With a failure at i =
        // 2, entries 0 and 1 are dropped, as their temporaries were already renamed, and entries 2
        // onward stay for the destructor to remove.
        const std::string target = staged_[i].second;
        staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
        return Error::io("cannot write '" + target + "': " + ec.message());
      }
    }
    staged_.clear();
    return ok_status();
  }

 private:
  std::vector<std::pair<std::string, std::string>> staged_;  // (temporary, target)
};

// One page rendered and written, or skipped into the report.
Status document_png_page(const Document& doc, const Renderer& renderer, uint64_t page, const std::string& path,
                         const PngSettings& settings, ConversionReport& report, StagedPages& staged) {
  Result<PageGeometry> geometry = page_render_geometry(doc, page, settings.resolution);
  if (!geometry) {
    if (geometry.error().kind() == ErrorKind::Io) return geometry.error();
    report.skip_page(page, geometry.error());
    return ok_status();
  }
  Result<Pixmap> pixmap = renderer.render_page(page, png_render_options(geometry->matrix, settings));
  if (!pixmap) {
    if (pixmap.error().kind() == ErrorKind::Io) return pixmap.error();
    report.skip_page(page, pixmap.error());
    return ok_status();
  }
  // The page is scaled by the exact resolution, but the pixmap records a whole number: 72.5 is
  // recorded as 73.
  pixmap->xres = pixmap->yres = settings.rounded_resolution();
  // Staged only after rendering succeeded. A skipped page must not be listed, or commit() would
  // try to rename a file that was not written.
  KX_TRY_ASSIGN(const std::string temp, staged.stage(path));
  const PngCompression choice = settings.compression.value_or(PngCompression::default_choice());
  // The error names the target path, not the temporary name, which would mean nothing to the
  // caller.
  return with_path_context_result(save_pixmap_png(*pixmap, temp, choice), "cannot write", path);
}

Status document_to_png(const std::shared_ptr<const Document>& doc, const std::string& own_file,
                       const std::string& output, const std::vector<uint64_t>& pages, const PngSettings& settings,
                       ConversionReport& report, const ConversionProgress& progress, bool& cancelled) {
  const std::vector<std::string> paths = page_output_paths(output, pages);
  KX_TRY(check_page_outputs(own_file, paths));
  const Renderer renderer(doc);
  StagedPages staged;
  for (size_t i = 0; i < pages.size(); ++i) {
    KX_TRY(document_png_page(*doc, renderer, pages[i], paths[i], settings, report, staged));
    // Told after the last page too, so a stop is still honoured when all pages are rendered but
    // none has been moved. The return destroys `staged`, which removes the temporaries.
    if (progress && !progress(i + 1, pages.size())) {
      cancelled = true;
      return cancelled_error();
    }
  }
  if (std::optional<Error> failed = report.all_failed(pages.size())) return *failed;
  return staged.commit();
}

}  // namespace

Result<DocumentConversion> convert_document(const std::shared_ptr<const Document>& doc, const std::string& own_file,
                                            const std::string& output, OutputFormat format, std::string_view options,
                                            const ConversionProgress& progress) {
  KX_TRY_ASSIGN(CheckedOptions checked, check_and_read_options(options, format));
  if (output.empty()) return Error::invalid_argument("output path is empty");
  // For PNG, `output` only serves to derive the page paths, so document_to_png checks those paths
  // instead. `own_file` may be empty, and then there is no input file to protect.
  if (format != OutputFormat::Png) {
    if (!own_file.empty()) KX_TRY(refuse_input_as_output(own_file, output));
    KX_TRY(check_output_path(output));
  }
  ConversionReport report;
  for (std::string& note : checked.notes) report.add_line(0, std::move(note));
  KX_TRY_ASSIGN(const std::vector<uint64_t> pages, selected_pages(*doc, checked.options));
  const uint64_t n = pages.size();
  if (progress && !progress(0, n)) return DocumentConversion{true, {}};

  bool cancelled = false;
  // A false answer is remembered even if a later call returns true. Without a progress function it
  // lets the conversion go on, so it can be passed on unconditionally.
  const ConversionProgress told = [&](uint64_t done, uint64_t all) {
    const bool go_on = !progress || progress(done, all);
    cancelled = cancelled || !go_on;
    return go_on;
  };
  Status result = ok_status();
  switch (format) {
    case OutputFormat::Pdf:
      result = write_pdf(*doc, output, checked.settings.save, checked.options.has("pages"), pages);
      // The file is already written, so the answer is ignored and `cancelled` stays false.
      if (result && progress) progress(n, n);
      break;
    case OutputFormat::Docx:
    case OutputFormat::Text: {
      const TextConversion conversion{doc,  output, pages, format == OutputFormat::Docx,
                                      checked.settings.text.page_breaks, checked.settings.text.extraction};
      result = convert_open_document_text(conversion, report, told);
      break;
    }
    case OutputFormat::Png:
      result = document_to_png(doc, own_file, output, pages, checked.settings.png, report, progress, cancelled);
      break;
    case OutputFormat::Ocr:
      result = start_ocr_conversion(doc, output, checked.settings, pages, report, &told);
      break;
  }
  // Must come before the status check: a stopped conversion returns an error, which would
  // otherwise reach the caller as a failure rather than as a cancelled result.
  if (cancelled) return DocumentConversion{true, {}};
  KX_TRY(result);
  add_document_warnings(*doc, report);
  return DocumentConversion{false, report.finish()};
}

}  // namespace kx::conversion
