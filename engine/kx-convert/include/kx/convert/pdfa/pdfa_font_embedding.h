// Embedding the installed substitutes of fonts that carry no program, so
// that a PDF/A copy draws every character as the engine does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/font/cmap.h"
#include "kx/font/font_program.h"

namespace kx::conversion {

// Embeds a subset of the substitute's TrueType program for every font
// without a program, keeping each character's code, text and width;
// appends the names of the fonts handled to `fonts`. Fails (font error)
// naming every font that could not be handled; the others stay embedded.
// Fonts written directly in resource dictionaries are first stored as
// objects of their own.
Status embed_missing_fonts(const Document& doc, std::vector<std::string>& fonts);

// Every simple font's /Widths values beyond the 32-bit integers (or the
// largest real) replaced: by the glyph's advance in the embedded program,
// or held to the integer range without one. Returns the fonts changed.
Result<uint64_t> repair_font_widths(const Document& doc);

// Every Type 0 font whose /Encoding names a CMap outside the set PDF/A
// allows unembedded gets that CMap written into the file as a stream.
// Fails (font error) naming a CMap the engine does not know. Returns the
// fonts changed.
Result<uint64_t> embed_named_cmaps(const Document& doc);

// The CMap as a CMap program (code-space, CID and notdef ranges, its
// collection and writing mode), which parses back to the same mapping.
std::string cmap_program_text(const CMap& cmap, std::string_view registry, std::string_view ordering,
                              int64_t supplement);

// --- the pieces of the step ---

// The program's TrueType bytes (a collection reduced to the face used).
// Font error "the substitute font has no TrueType outlines" for anything
// without glyf outlines.
Result<std::vector<uint8_t>> truetype_program_bytes(const FontProgram& program);

// A name's bytes as text (invalid UTF-8 replaced) without a subset tag.
std::string font_base_name(const Object& name);

// /Flags of a descriptor: an integer as it is, a finite real truncated
// toward zero (saturating, NaN 0); none for anything else.
std::optional<int64_t> descriptor_flags(const Dict& descriptor);

// The printable ASCII characters that may stand in a name unescaped;
// "Font" when none is left.
std::string clean_font_name(std::string_view name);

// A new /FontFile2 stream (compressed, /Length1 only) holding `program`.
Result<ObjRef> add_font_file2(const Document& doc, const std::vector<uint8_t>& program);

// The descriptor of an embedded subset: metrics from the program scaled to
// thousandths, /StemV 80, /FontFile2 `file`.
Dict build_font_descriptor(const FontProgram& program, const std::string& name, int64_t flags, ObjRef file);

}  // namespace kx::conversion
