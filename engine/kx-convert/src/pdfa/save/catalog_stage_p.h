// The stages of the PDF/A conversion pass.
#pragma once

#include "kx/convert/pdfa/pdfa_cleanup.h"
#include "kx/convert/pdfa/pdfa_save.h"

namespace kx::conversion::pdfa_pass {

// The catalog's forbidden entries and optional-content configurations;
// returns the reference the catalog is written under.
Result<ObjRef> catalog_stage(const Document& doc, PdfaReport& report);
// Every object cleaned, LZW streams and inline images re-compressed,
// numbers held to the implementation limits.
Status object_stage(const Document& doc, PdfaReport& report);
// A stream that may be a content stream: a form, a tiling pattern, or one
// of no kind of its own (page contents, glyph procedures).
bool may_hold_content(const Dict& dict);
// The content stream with each LZW inline image re-encoded with Flate, or
// none when it holds none. Fails (unsupported) on image data that does not
// decode.
Result<std::optional<Object>> without_lzw_inline_images(const Document& doc, uint32_t num, const Stream& stream);
// The value with every number beyond the implementation limits held to
// them, or none when it has none.
std::optional<Object> numbers_within_limits(const Object& value);
// The content stream with such numbers among its operands held, or none.
Result<std::optional<Object>> content_numbers_within_limits(const Document& doc, const Stream& stream);
// Output intent, metadata, document ID; the encryption dropped.
Status closing_stage(const Document& doc, ObjRef catalog);

}  // namespace kx::conversion::pdfa_pass
