// Embedding fonts into documents for new text: the whole program and its
// font dictionaries, as one undoable step "Embed font". A composite font
// codes text by glyph id (Identity-H, or for CFF programs whose glyph ids
// differ from their CIDs an embedded CMap "KxGID-H"); a simple font uses
// WinAnsiEncoding. A process-wide cache returns the same font dictionary for
// a second request while that dictionary is still intact.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "kx/core/object.h"
#include "kx/font/font.h"
#include "kx/result.h"

namespace kx {

class Document;

// The font dictionary's reference. Unsupported errors: "embedding Type 1
// fonts for new text is not supported", and for a CID-keyed CFF program
// asked for as a simple font "a CID-keyed CFF font cannot be embedded as a
// simple font". The document is not changed by a failure.
Result<ObjRef> embed_font(const Document& doc, const Font& font, bool simple);

// As embed_font for a composite font, but a TrueType program goes in cut
// down to glyph 0 and `glyphs` (ids keep their numbers, the widths are the
// whole font's, the names carry a subset tag): a large program costs its
// glyphs, not its size. A later request for the same font returns the same
// dictionary while it is intact, its program grown in place (a step "Embed
// font") when glyphs are new to it. CFF programs go in whole.
Result<ObjRef> embed_font_glyphs(const Document& doc, const Font& font, std::span<const uint32_t> glyphs);

// The font's name without a subset tag, kept to A-Z a-z 0-9 , - . _ (at
// most 100 characters); "KxFont" and 8 hex digits of the digest when none
// is left.
std::string pdf_font_name(const Font& font);

// The /W array of widths by CID (thousandths), runs of 3 or more equal
// widths as "first last width", other consecutive CIDs as "first [w ...]".
Object cid_widths_array(const std::map<uint32_t, float>& widths);

// The text of the embedded CMap "KxGID-H": 2-byte code k (a glyph id) to
// cids[k], in cidrange blocks of at most 100 ranges.
std::string gid_cmap_text(const std::vector<uint16_t>& cids);

// Removes the cache entries of a document; called when it is closed.
void forget_document_font_entries(uint64_t document_id);

}  // namespace kx
