// The searchable PDF written page by page: each page's image, content and
// page dictionary as soon as the page is ready; the invisible font, the
// page tree, the catalog, the document information and the trailer at the
// end. Objects 1, 2 and 3 are the page tree, the catalog and the font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kx/result.h"
#include "kx/writer/file_writer.h"
#include "kx/writer/ocr_page.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/text_layer_char_map.h"

namespace kx {

class OcrPdfWriter {
 public:
  static constexpr size_t kSampleSize = 65536;
  static constexpr size_t kSamplePieceSize = 4096;

  static Result<std::unique_ptr<OcrPdfWriter>> create(OutputSink& sink, bool object_streams, bool compress);

  Status write_page(const OcrPage& page);
  // Writes a stream under the next number and returns the number.
  Result<uint32_t> write_stream_object(PreparedObject stream);
  // The font (when any page has text), page tree, catalog, information
  // dictionary and trailer; "OCR output needs at least one page" when no
  // page was written.
  Status finish();

  const TextLayerCharMap& chars() const { return chars_; }
  size_t page_count() const { return pages_.size(); }

 private:
  OcrPdfWriter(std::unique_ptr<FileWriter> writer, bool compress) : writer_(std::move(writer)), compress_(compress) {}
  void add_to_sample(Bytes bytes);
  Result<PreparedObject> stream_object(Dict dict, std::vector<uint8_t> data);
  Status write_font();

  std::unique_ptr<FileWriter> writer_;
  TextLayerCharMap chars_;
  std::vector<uint32_t> pages_;
  std::vector<uint8_t> sample_;
  bool compress_;
  bool text_used_ = false;
};

}  // namespace kx
