// The fonts a document already holds, as editing and analysis see them: a
// `DocFont` is the analysis of one PDF font dictionary (simple, composite
// or Type 3): which bytes form a character code, which glyph each code
// shows, how wide it is, what text it stands for and which program draws
// it (the embedded one, else an installed substitute).
//
// The analysis is made afresh by every `DocFont::from_dict` and keeps no
// cache; callers that need a font repeatedly keep their `DocFont`. A
// finished `DocFont` is read-only apart from its Unicode-to-CID map, built
// once on first use, so it may be shared between threads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/font/cmap.h"
#include "kx/font/encoding.h"
#include "kx/font/font.h"
#include "kx/font/font_program.h"
#include "kx/font/font_style.h"
#include "kx/font/to_unicode.h"
#include "kx/result.h"

namespace kx {

class Document;

// One range of CID widths: CIDs first..last (inclusive) are `width` wide,
// in glyph-space thousandths.
struct CidWidthRange {
  uint32_t first = 0;
  uint32_t last = 0;
  float width = 0;

  bool operator==(const CidWidthRange&) const = default;
};

// The 1 to 4 bytes of one character code in a content stream.
struct CodeBytes {
  std::array<uint8_t, 4> data{};
  uint8_t length = 0;

  Bytes bytes() const { return {data.data(), length}; }
  bool operator==(const CodeBytes&) const = default;
  static CodeBytes single(uint8_t byte) { return CodeBytes{{byte, 0, 0, 0}, 1}; }
};

// A character written in a font's existing encoding: its code bytes and
// the glyph they show.
struct EncodedChar {
  CodeBytes code;
  uint32_t glyph = 0;

  bool operator==(const EncodedChar&) const = default;
};

// A composite font: codes through a CMap to CIDs, CIDs to glyphs.
struct DocFontType0 {
  std::vector<CidWidthRange> widths;  // sorted by first CID
  std::optional<std::string> ordering;
  // Glyph id by CID; absent means identity (glyph id = CID).
  std::optional<std::vector<uint16_t>> cid_to_gid;
  CMapRef encoding;
  float default_width = 1000;  // glyph-space thousandths
  bool not_embedded = false;   // the program is a substitute, or there is none
  bool unicode_cmap = false;   // the encoding CMap's codes are Unicode (Uni...UCS2/UTF16)
  bool cid_keyed_program = false;
};

// A simple font: one-byte codes through an encoding to glyphs.
struct DocFontSimple {
  Encoding encoding = Encoding::empty();
  std::array<uint32_t, 256> glyphs{};      // 0 = none
  std::array<uint32_t, 256> alternates{};  // the other candidate glyph, 0 = none
  std::array<float, 256> widths{};         // glyph-space thousandths
};

// A Type 3 font: glyphs are content procedures; only widths are known here.
struct DocFontType3 {
  std::array<float, 256> widths{};  // glyph-space thousandths
};

class DocFont {
 public:
  // Analyses a font dictionary (a font stored as a stream passes its
  // dictionary). Fails only with the syntax error "Type0 font without
  // descendant" and with the decoding error of a Type0 /Encoding stream;
  // everything else degrades to defaults.
  static Result<DocFont> from_dict(const Document& doc, const Dict& font_dict);

  DocFont(DocFont&&) noexcept;
  DocFont& operator=(DocFont&&) noexcept;
  ~DocFont();

  // /BaseFont (lossy UTF-8) without a subset tag; empty when absent.
  const std::string& base_font() const { return base_font_; }
  const DocFontType0* type0() const { return std::get_if<DocFontType0>(&kind_); }
  const DocFontSimple* simple() const { return std::get_if<DocFontSimple>(&kind_); }
  const DocFontType3* type3() const { return std::get_if<DocFontType3>(&kind_); }
  const std::optional<ToUnicodeMap>& to_unicode() const { return to_unicode_; }
  // The embedded program or an installed substitute; never set for Type 3.
  const FontProgramPtr& program() const { return program_; }
  // /Flags of the font descriptor (0 without one, and for Type 3).
  uint32_t flags() const { return flags_; }
  // The program did not come from the document (also when there is none).
  bool substituted() const { return substituted_; }

  // --- codes, glyphs, widths and text ---

  // Type0: the code byte lengths of the CMap, or [1, 2] when it has none;
  // [1] for other fonts. Worked out once, with the analysis.
  const std::vector<uint8_t>& code_lengths() const { return code_lengths_; }
  // The bytes that write `code`, or none.
  std::optional<CodeBytes> code_bytes(uint32_t code) const;
  // The code at the front of `bytes` (0, 0, 0 for no bytes).
  CodeRead decode_code(Bytes bytes) const;
  // The glyph a code (with its CID) shows; 0 for none.
  uint32_t glyph_for(uint32_t code, uint32_t cid) const;
  // The width of a code in glyph-space thousandths.
  float code_advance(uint32_t code) const;
  // The code bytes of every code that shows glyph `glyph_id`.
  std::vector<CodeBytes> codes_for_glyph(uint32_t glyph_id) const;
  // A code for the character in the font's existing encoding, or none. With
  // a program the code always reads back to a non-zero glyph.
  std::optional<EncodedChar> encode(char32_t u) const;
  // The text (UTF-8) a code stands for, or none.
  std::optional<std::string> unicode_for_code(uint32_t code, uint32_t cid) const;
  // A font object over the program, or null without one.
  FontPtr to_font() const;

  // Type0: Unicode value -> lowest CID (1 to 65,535) with that value in the
  // ordering's collection; shared by the whole process. Empty for other fonts.
  const std::unordered_map<uint32_t, uint32_t>& unicode_cid_map() const;

 private:
  using Kind = std::variant<DocFontType0, DocFontSimple, DocFontType3>;

  DocFont(std::string base_font, Kind kind);
  static DocFont analyse_simple(const Document& doc, const Dict& font_dict, std::string base_font,
                                std::optional<ToUnicodeMap> to_unicode, const Object& subtype);

  std::string base_font_;
  Kind kind_;
  std::vector<uint8_t> code_lengths_;
  std::optional<ToUnicodeMap> to_unicode_;
  FontProgramPtr program_;
  uint32_t flags_ = 0;
  bool substituted_ = false;
};

// --- the routines of the analysis (also used by the renderer's loader) ---

// The style a font descriptor gives; all zero without one.
FontStyle descriptor_style(const Document& doc, const Dict* descriptor);

// /Widths placed from /FirstChar into 256 slots (slots it does not reach are
// NaN), and /MissingWidth of the descriptor (0 when absent).
struct SimpleWidths {
  std::optional<std::array<float, 256>> table;
  float missing_width = 0;
};
SimpleWidths simple_font_widths(const Document& doc, const Dict& font_dict);

// The first of /FontFile2, /FontFile3, /FontFile that decodes completely and
// loads (with its format hint, then by its own bytes); null when none does.
FontProgramPtr load_embedded_program(const Document& doc, const Dict& descriptor);

// The most ranges read from one /W: an inner array referenced many times
// would otherwise multiply into an unbounded table.
inline constexpr size_t kMaxCidWidthRanges = size_t{1} << 20;

// The ranges of /W (at most kMaxCidWidthRanges), sorted stably by first CID.
std::vector<CidWidthRange> parse_cid_widths(const Document& doc, const Dict& cid_font);

// The encoding of a simple font without an explicit one: the font name's
// own (Symbol, ZapfDingbats), else an embedded program's built-in encoding,
// else empty for symbolic fonts, else StandardEncoding.
Encoding default_simple_encoding(std::optional<BaseEncoding> name_encoding, bool embedded, bool symbolic,
                                 bool truetype_like, const FontProgram* program);

// The encoding of a simple font as its dictionary gives it: /Encoding a
// known base encoding's name, or a dictionary with a /BaseEncoding name
// (taken as stored) and /Differences; anything else the default encoding.
// Explicit when a known base encoding was named or a difference applied.
struct SimpleEncoding {
  Encoding encoding = Encoding::empty();
  bool explicit_encoding = false;
};
SimpleEncoding read_simple_encoding(const Document& doc, const Dict& font_dict, std::string_view base_font,
                                    bool embedded, bool symbolic, bool truetype_like, const FontProgram* program);

// /ToUnicode: a stream's parsed map, the shared identity map for the names
// Identity-H and Identity-V; none otherwise and when the stream fails.
std::optional<ToUnicodeMap> read_to_unicode(const Document& doc, const Dict& font_dict);

// The encoding CMap of a Type0 font: a predefined name (an unknown one is
// Identity-V when it ends in "-V", else Identity-H), or an embedded CMap
// stream with its /UseCMap parent (a decoding failure is the error; a parse
// failure gives Identity-H); Identity-H for anything else.
Result<CMapRef> read_encoding_cmap(const Document& doc, const Dict& font_dict);

// "Uni...UCS2..." and "Uni...UTF16...": the CMap's codes are Unicode values.
bool is_unicode_cmap_name(std::string_view name);

// The given ordering, else the CMap's own, else none.
std::optional<std::string> cid_ordering(std::optional<std::string> ordering, const CMap* encoding);

// Big-endian 16-bit glyph ids; a trailing odd byte is ignored.
std::vector<uint16_t> cid_to_gid_table(Bytes decoded);

// The glyph of each CID from the /CIDToGIDMap stream of an embedded CIDFont
// (`descendant`) drawn by `program`, where the map decides glyphs: for
// TrueType outlines, and for CFF outlines whose program is not CID-keyed,
// since such a charset names glyphs and knows no CIDs (a CID-keyed program
// maps CIDs through its own charset). None for /Identity, no map or a
// stream that cannot be decoded.
std::optional<std::vector<uint16_t>> read_cid_to_gid_map(const Document& doc, const Dict& descendant,
                                                         const FontProgram& program);

// A code of the CMap that reads back to `cid`, or none. Identity CMaps give
// the CID itself below 65,536.
std::optional<uint32_t> cmap_code_for_cid(const CMap& cmap, uint32_t cid);

// --- the operations of the engine interface ---

// The font dictionary an object (resolved) is: a dictionary, or a stream's
// dictionary; else invalid argument "not a font dictionary".
Result<Dict> font_dict_of(const Document& doc, const Object& font);

// A font object over a document font's program; the font error "no font
// program for <base font>" when it has none.
Result<FontPtr> doc_load_font(const Document& doc, const Object& font);

// The code bytes and glyph of a character in a document font, or none.
Result<std::optional<EncodedChar>> doc_font_encode(const Document& doc, const Object& font, char32_t u);

// The advance of a code in text-space units per unit of font size.
Result<float> doc_font_code_advance(const Document& doc, const Object& font, uint32_t code);

}  // namespace kx
