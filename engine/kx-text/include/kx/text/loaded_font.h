// A font as text extraction needs it: how a string splits into codes, the
// advance and Unicode text of every code, the font's name, style, ascent
// and descent; nothing about outlines. Loading never fails: missing or
// malformed entries take defaults. The font program is parsed only when
// glyph decoding first needs it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/font/cmap.h"
#include "kx/font/font_program.h"
#include "kx/font/to_unicode.h"
#include "kx/text/font_reader.h"

namespace kx {
class Document;
}

namespace kx::text {

// The Unicode text of one code: none, one character, or several.
struct CodeText {
  enum class Kind : uint8_t { None, Char, Text };
  Kind kind = Kind::None;
  uint32_t ch = 0;
  std::shared_ptr<const std::string> text;  // UTF-8, for Text

  static CodeText from_char(uint32_t c) { return {Kind::Char, c, nullptr}; }
  // None for an empty text, Char for one character, else Text.
  static CodeText from_text(std::string_view utf8);
  // The character of a text that is one UTF-8 sequence by its lead byte.
  static std::optional<uint32_t> single_char(std::string_view utf8);
  bool is_none() const { return kind == Kind::None; }
};

struct WidthRange {
  uint32_t first = 0;
  uint32_t last = 0;
  float width = 0;
  bool operator==(const WidthRange&) const = default;
};

struct VerticalWidthRange {
  uint32_t first = 0;
  uint32_t last = 0;
  float w1y = 0;
  float vx = 0;
  float vy = 0;
  bool operator==(const VerticalWidthRange&) const = default;
};

struct CidUnicodeSource {
  enum class Kind : uint8_t { None, Utf16, Utf32, Collection };
  Kind kind = Kind::None;
  std::string ordering;  // for Collection
};

// Where a descriptor's font file lives: kept by reference when the file
// holds it directly, else the stream itself.
struct FontFileRef {
  std::variant<ObjRef, Object> source;
  uint8_t kind = 0;  // 0 FontFile2, 1 FontFile3, 2 FontFile3 /OpenType, 3 FontFile
};

struct SimpleFontData {
  std::array<CodeText, 256> code_texts{};
  std::array<float, 256> widths{};  // text-space units
  // Each code's text as a shown glyph records it (the ToUnicode entry, else
  // the identity, else the code text; U+FFFD for none): the scalars
  // shown_scalars[shown_start[code]] onwards, shown_count[code] of them.
  // Worked out once at load (fill_shown), so a glyph costs no map lookup,
  // no allocation and no UTF-8 decoding; empty until then.
  std::vector<uint32_t> shown_scalars;
  std::array<uint32_t, 256> shown_start{};
  std::array<uint16_t, 256> shown_count{};

  // Fills the shown texts from the code texts and the font's ToUnicode map.
  void fill_shown(const std::optional<ToUnicodeMap>& to_unicode);
};

struct CompositeFontData {
  std::shared_ptr<const std::vector<WidthRange>> widths;
  std::vector<VerticalWidthRange> vertical_widths;
  CidUnicodeSource unicode;
  CMapRef cmap;
  float default_vy = 0.88f;
  float default_w1y = -1.0f;
  std::optional<SharedBytes> cid_to_gid;
  float default_width = 1.0f;

  // The horizontal width of a CID (the default width outside every range).
  float width_for(uint32_t cid) const;
};

class LoadedFont {
 public:
  using Kind = std::variant<SimpleFontData, CompositeFontData>;

  const SimpleFontData* simple() const { return std::get_if<SimpleFontData>(&kind); }
  const CompositeFontData* composite() const { return std::get_if<CompositeFontData>(&kind); }

  // The embedded program, parsed on first use (once); null without one.
  // Asked for every glyph a ToUnicode map lacks: once parsed, it is read
  // behind one atomic flag.
  FontProgramPtr program(const Document& doc) const;
  // The program if it was already parsed, without parsing it.
  FontProgramPtr program_if_loaded() const;
  // Hands over the program (or null for one that failed) the load already
  // parsed, so program() never parses it a second time. No effect once the
  // program is set.
  void adopt_program(FontProgramPtr program);
  // A rough count of the bytes the font holds (for the cache's bound).
  uint64_t memory_estimate() const;

  Kind kind;
  std::optional<ToUnicodeMap> to_unicode;
  std::shared_ptr<const std::string> name;
  std::optional<FontFileRef> font_file;
  std::optional<std::array<uint32_t, 256>> code_to_glyph;
  std::optional<ObjRef> object;
  float ascent = 0.8f;
  float descent = -0.2f;
  uint8_t vertical = 0;
  uint8_t type3 = 0;
  uint8_t embedded = 0;
  uint8_t style = 0;
  // The objects the load read (and the embedded program's stream), each
  // with its edit stamp then: a layout holding this font is stale once any
  // of them has been edited (see reads_unchanged).
  std::vector<FontReader::Read> source_reads;

 private:
  mutable std::once_flag program_once_;
  mutable FontProgramPtr program_;
  mutable std::atomic<bool> program_loaded_{false};
};

using LoadedFontPtr = std::shared_ptr<const LoadedFont>;

}  // namespace kx::text
