// Converting a document to PDF/A-2b and saving the copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/core/document.h"

namespace kx::conversion {

struct PdfaReport {
  std::vector<std::string> fonts;    // fonts embedded, in order
  std::vector<std::string> changes;  // what the conversion changed, in order
};

// Rewrites `doc` (a snapshot: edits made before a failure stay) so that a
// file written from it meets PDF/A-2b.
Result<PdfaReport> convert_to_pdfa(const Document& doc);

// The header of a written file made to read %PDF-1.7.
Status set_header_version(const std::string& path);

// A new file identifier, different on every call.
std::array<uint8_t, 16> new_document_id(const Document& doc, const PdfDate& now);

// A PDF/A-2b copy of `doc` written to `path` (the document is not
// changed); with validation (option "validate", on by default) the copy is
// read back and checked before it replaces the target.
Result<PdfaReport> save_pdfa(const Document& doc, const std::string& path, std::string_view options);

}  // namespace kx::conversion
