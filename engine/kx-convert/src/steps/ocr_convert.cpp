#include <utility>

#include "kx/convert/ocr_models.h"
#include "kx/convert/ocr_steps.h"
#include "kx/core/conversion_output.h"
#include "kx/ocr/ocr_config.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/replace_file.h"
#include "side_by_side_p.h"

namespace kx::conversion {
namespace {

Error writing_error(const Error& error, const std::string& output) {
  return error.kind() == ErrorKind::Io ? with_path_context(error, "cannot write", output) : error;
}

}  // namespace

Status ocr_convert(const std::shared_ptr<const Document>& doc, const std::string& output, const SaveOptions& save,
                   ConversionReport& report, std::span<const uint64_t> pages, uint32_t threads,
                   const ConversionProgress* progress) {
  KX_TRY_ASSIGN(const std::filesystem::path folder,
                settle_model_folder(save.ocr_language, save.ocr_datadir, executable_dir()));
  const Renderer renderer(doc);
  const OcrConversion conversion{doc.get(), &renderer, pages, save.resolution, &report, progress};

  // Tesseract reads its models while the first page renders. The engine
  // takes each page's own resolution: a page may be rendered below the one
  // asked for.
  std::optional<Result<ocr::OcrEngine>> engine;
  std::optional<Result<PreparedOcrPage>> first;
  side_by_side([&] { first.emplace(prepare_ocr_page(conversion, 0)); },
               [&] { engine.emplace(ocr::OcrEngine::create(ocr::OcrConfig{save.ocr_language, folder, 0})); });
  if (!*engine) return engine->error();
  if (!*first) return first->error();
  (*engine)->set_threads(threads);

  // The target is replaced only by a whole file.
  const Status written = replace_file(output, [&](kx::OutputSink& sink) {
    return write_searchable_pages(conversion, **engine, std::move(**first), sink, save);
  });
  if (!written) return writing_error(written.error(), output);
  return ok_status();
}

}  // namespace kx::conversion
