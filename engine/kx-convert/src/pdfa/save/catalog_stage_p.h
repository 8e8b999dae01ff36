// The stages of the PDF/A conversion pass.
#pragma once

#include "kx/convert/pdfa/pdfa_cleanup.h"
#include "kx/convert/pdfa/pdfa_save.h"

namespace kx::conversion::pdfa_pass {

// The catalog's forbidden entries and optional-content configurations;
// returns the reference the catalog is written under.
Result<ObjRef> catalog_stage(const Document& doc, PdfaReport& report);
// Every object cleaned, LZW streams re-compressed.
Status object_stage(const Document& doc, PdfaReport& report);
// Output intent, metadata, document ID; the encryption dropped.
Status closing_stage(const Document& doc, ObjRef catalog);

}  // namespace kx::conversion::pdfa_pass
