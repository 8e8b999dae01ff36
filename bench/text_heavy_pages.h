// First pages of corpus files with many glyphs and few images, of several
// font kinds, opened once with their content bytes: the pages the text and
// page-scan benchmarks share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"

namespace kx_bench {

struct TextHeavyPage {
  std::string path;
  kx::DocPtr doc;
  kx::Page page;
  std::vector<uint8_t> content;
};

// The pages found in the corpus; missing or unreadable ones are left out.
inline const std::vector<TextHeavyPage>& text_heavy_pages() {
  static const std::vector<TextHeavyPage> loaded = [] {
    const char* const files[] = {
        "pdfcpu/samples/grid/GridFromPDF.pdf",
        "pdf-lib/sample_form.pdf",
        "pdf-lib/with_update_sections.pdf",
        "openpreserve/govdocs1-error-pdfs/error_set_2/219789.pdf",
        "pdfminer/contrib/issue_495_pdfobjref.pdf",
        "pdf-lib/with_combed_fields.pdf",
    };
    std::vector<TextHeavyPage> out;
    for (const char* rel : files) {
      const std::string path = std::string(KX_SHARED_DIR) + "/corpus/" + rel;
      auto file = kx::FileData::open(path);
      if (!file) continue;
      auto source = kx::Source::open(std::move(*file), "", kx::Limits{}, false);
      if (!source) continue;
      kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
      auto page = doc->page(0);
      if (!page) continue;
      auto content = doc->page_content_bytes(*page);
      if (!content) continue;
      out.push_back({path, doc, *page, std::move(*content)});
    }
    return out;
  }();
  return loaded;
}

}  // namespace kx_bench
