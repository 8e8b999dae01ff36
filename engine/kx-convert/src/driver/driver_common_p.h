// What both drivers share: the PDF branch, the report's warnings and the
// page list.
#pragma once

#include <string>
#include <vector>

#include "kx/convert/conversion_report.h"
#include "kx/convert/conversion_settings.h"
#include "kx/core/document.h"
#include "kx/result.h"

namespace kx::conversion {

// The document rewritten to `output`; a page list other than every page in
// order becomes the save's page selection. An I/O failure reads "cannot
// write" with the output path.
Status write_pdf(const Document& doc, const std::string& output, SaveOptions save, bool pages_given,
                 const std::vector<uint64_t>& pages);

// The document's warnings as the report's last lines.
void add_document_warnings(const Document& doc, ConversionReport& report);

}  // namespace kx::conversion
