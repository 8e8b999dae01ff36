// A DOCX package written page by page: the fixed parts (prepared once per
// process), word/document.xml deflated as it is written, with its local
// header rewritten in place at the end, then the pages' pictures (stored
// PNG parts under word/media, gathered aside while the document part is
// open), the relationships and the central directory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/conversion_output.h"
#include "kx/result.h"
#include "kx/text/docx_page.h"
#include "kx/text/text_layout.h"
#include "kx/text/zip_writer.h"

namespace kx::text {

struct FixedDocxParts {
  std::vector<PreparedEntry> before;  // the parts ahead of word/document.xml
  std::vector<PreparedEntry> after;
};
// Prepared on the first call of the process; a failure then is reported
// to every later caller (kind other, with the first failure's message).
Result<const FixedDocxParts*> fixed_docx_parts();
// The texts of the fixed parts and the start of word/document.xml.
std::string_view fixed_docx_part_text(std::string_view name);

class DocxWriter {
 public:
  // Writes the first four parts and opens word/document.xml on `sink`,
  // which must outlive the writer. Pictures wait in memory and, past a few
  // MiB, in a temporary file beside `target` (gone with the writer).
  static Result<DocxWriter> create(conversion::OutputSink& sink, std::string target = {});

  // A page made whole in memory, each of its pictures a paragraph of its
  // own, scaled down into the margins of the first page when larger.
  Status page_break(const DocxPage& page);
  // A page written as its markup is made, never held whole (its images
  // left out).
  Status add_page(const TextLayout& layout);
  // Closes word/document.xml, writes the last three parts and the directory.
  Status finish();

  uint64_t pages() const { return pages_; }
  uint64_t pictures() const { return media_.size(); }

 private:
  struct DocumentEntry;
  struct DocumentEntryDeleter {
    void operator()(DocumentEntry* e) const;
  };
  explicit DocxWriter(conversion::OutputSink& sink) { archive_.sink = &sink; }
  Status write_xml(std::string_view bytes);
  Status before_page(float width, float height);
  Status write_picture(const DocxPicture& picture);
  Status finish_pictures();

  ZipArchive archive_;
  std::unique_ptr<DocumentEntry, DocumentEntryDeleter> document_;
  // The media parts, local headers and data, as they will follow the
  // document part; their records' offsets count from the first of them.
  std::string target_;
  std::unique_ptr<conversion::SpillWriter> media_sink_;
  std::vector<ZipEntryRecord> media_;
  uint64_t media_bytes_ = 0;
  uint64_t pages_ = 0;
  std::optional<std::pair<float, float>> page_size_;
  bool has_content_ = false;
};

}  // namespace kx::text
