#include "kx/convert/text_steps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "kx/core/conversion_output.h"
#include "kx/core/document.h"
#include "kx/core/available_cpus.h"
#include "kx/core/pool_cache.h"
#include "kx/core/worker_pool.h"
#include "kx/text/docx_page.h"
#include "kx/text/docx_writer.h"
#include "kx/text/extraction_context.h"
#include "kx/writer/doc_images.h"
#include "kx/writer/png_pixmap.h"

namespace kx::conversion {
namespace {

// One page as extracted: its text, or its DOCX body.
struct ExtractedPage {
  std::string text;
  text::DocxPage body;
};

// An image XObject of the page as a PNG picture of the size it is drawn
// at; nothing for an inline image or one that cannot be decoded.
std::optional<text::DocxPicture> picture_of(const Document& doc, const text::ImageBlock& image) {
  if (!image.source) return std::nullopt;
  Result<Pixmap> pixels = image_pixmap(doc, Object::from_ref(*image.source));
  if (!pixels) return std::nullopt;
  Result<std::vector<uint8_t>> png = encode_pixmap_png(std::move(*pixels), PngCompression::default_choice());
  if (!png) return std::nullopt;
  const Matrix& m = image.placement;
  return text::DocxPicture{std::move(*png), std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
}

Result<ExtractedPage> extract_page(text::TextExtractor& extractor, const Document& doc, bool docx, uint64_t page) {
  ExtractedPage out;
  if (docx) {
    KX_TRY_ASSIGN(const text::TextLayout layout, extractor.text_layout(page));
    out.body = text::docx_page_body(layout, [&](size_t index) { return picture_of(doc, layout.images[index]); });
  } else {
    KX_TRY_ASSIGN(out.text, extractor.page_text(page));
  }
  return out;
}

// Writes the pages of one conversion to the sink, in list order. The
// sink's I/O errors already name the target.
class PageWriter {
 public:
  PageWriter(const TextConversion& conversion, SpillWriter& sink) : conversion_(conversion), sink_(sink) {}

  Status start() {
    if (!conversion_.docx) return ok_status();
    Result<text::DocxWriter> docx = text::DocxWriter::create(sink_, conversion_.output);
    if (!docx) return docx.error();
    docx_.emplace(std::move(*docx));
    return ok_status();
  }

  // One extracted page; a page that failed other than by I/O is skipped
  // into the report and written empty.
  Status write(size_t position, Result<ExtractedPage> page, ConversionReport& report) {
    const uint64_t index = conversion_.pages[position];
    if (!page) {
      if (page.error().kind() == ErrorKind::Io) return page.error();
      report.skip_page(index, page.error());
      page = ExtractedPage{};
    }
    if (docx_) return docx_->page_break(page->body);
    if (conversion_.page_breaks && position > 0) {
      if (Status s = sink_.write_all(std::string_view("\f")); !s) return s.error();
    }
    return sink_.write_all(page->text);
  }

  Status end() {
    return docx_ ? docx_->finish() : ok_status();
  }

 private:
  const TextConversion& conversion_;
  SpillWriter& sink_;
  std::optional<text::DocxWriter> docx_;
};

Status write_in_batches(const TextConversion& conversion, text::TextExtractor& extractor, PageWriter& writer,
                        ConversionReport& report) {
  const size_t count = conversion.pages.size();
  for (size_t first = 0; first < count; first += kTextBatchPages) {
    const size_t size = std::min(kTextBatchPages, count - first);
    std::vector<std::optional<Result<ExtractedPage>>> batch(size);
    const auto extract = [&](size_t i) {
      batch[i].emplace(extract_page(extractor, *conversion.doc, conversion.docx, conversion.pages[first + i]));
    };
    if (size > 2 && current_pool_size() > 1 && available_cpus() > 1) {
      parallel_for(size, extract);
    } else {
      for (size_t i = 0; i < size; ++i) extract(i);
    }
    for (size_t i = 0; i < size; ++i) KX_TRY(writer.write(first + i, std::move(*batch[i]), report));
    conversion.doc->drop_caches();
  }
  return ok_status();
}

// What every text conversion ends with: the package closed, then a failure
// when every page was skipped.
Status finish_pages(const TextConversion& conversion, PageWriter& writer, ConversionReport& report) {
  KX_TRY(writer.end());
  if (std::optional<Error> failed = report.all_failed(conversion.pages.size())) return *failed;
  return ok_status();
}

}  // namespace

Status convert_text_pages(const TextConversion& conversion, ConversionReport& report) {
  SpillWriter sink(conversion.output);
  text::TextExtractor extractor(conversion.doc, conversion.text);
  PageWriter writer(conversion, sink);
  const auto convert = [&]() -> Status {
    KX_TRY(writer.start());
    KX_TRY(write_in_batches(conversion, extractor, writer, report));
    return finish_pages(conversion, writer, report);
  };
  // Two threads extract a batch while the bigger pool stays free for the
  // pages' own parallel work.
  const bool pooled = available_cpus() > 1 && conversion.pages.size() > 2;
  const Status result = pooled ? run_in_pool(kTextPoolThreads, convert) : convert();
  return finish_output(sink, result);
}

Status convert_open_document_text(const TextConversion& conversion, ConversionReport& report,
                                  const ConversionProgress& progress) {
  SpillWriter sink(conversion.output);
  text::TextExtractor extractor(conversion.doc, conversion.text);
  PageWriter writer(conversion, sink);
  const Status result = [&]() -> Status {
    KX_TRY(writer.start());
    const uint64_t listed = conversion.pages.size();
    for (size_t i = 0; i < conversion.pages.size(); ++i) {
      KX_TRY(writer.write(i, extract_page(extractor, *conversion.doc, conversion.docx, conversion.pages[i]), report));
      conversion.doc->drop_caches();
      if (progress && !progress(i + 1, listed)) return Error::other("conversion cancelled");
    }
    return finish_pages(conversion, writer, report);
  }();
  return finish_output(sink, result);
}

}  // namespace kx::conversion
