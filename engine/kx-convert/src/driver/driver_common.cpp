/*
 * Writes the PDF output and appends the document's warnings to the report, for both drivers.
 */
#include "driver_common_p.h"

#include "kx/core/conversion_output.h"
#include "kx/core/output_path.h"
#include "kx/writer/save.h"

namespace kx::conversion {

Status write_pdf(const Document& doc, const std::string& output, SaveOptions save, bool pages_given,
                 const std::vector<uint64_t>& pages) {
  if (pages_given) {
    const uint64_t count = doc.page_count();
    bool every_page = pages.size() == count;
    for (size_t i = 0; every_page && i < pages.size(); ++i) every_page = pages[i] == i;
    // In a three-page document the list 0, 1, 2 leaves the selection unset, while 0, 2, 1 or 0, 1
    // sets it. Order and repeats therefore count, not just which pages are named.
    if (!every_page) save.pages = pages;
  }
  return with_path_context_result(save_to_file(doc, output, save), "cannot write", output);
}

void add_document_warnings(const Document& doc, ConversionReport& report) {
  for (std::string& warning : doc.warnings()) report.add_line(kLastLineKey, std::move(warning));
}

}  // namespace kx::conversion
