// Compact Font Format (CFF) font programs: bare CFF data (FontFile3 streams
// of subtype Type1C and CIDFontType0C) and the 'CFF ' table of OpenType fonts.
//
// `CffFont` reads the header, the Name, Top DICT, String and Global Subr
// INDEXes, the Top and Private DICTs, the charset, the encoding and, for
// CID-keyed fonts, the FDArray and FDSelect; glyphs are interpreted on
// request (Type 2 charstrings, kx/font/charstring_type2.h). The small
// readers below (INDEX, DICT, FontMatrix) also serve the effective matrix
// and font name of `parse_cff_program`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/charstring_type2.h"
#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/result.h"

namespace kx {

// One entry of an INDEX: bytes [start, end) of the data.
struct CffRange {
  size_t start = 0;
  size_t end = 0;
};

struct CffIndexRead {
  std::vector<CffRange> entries;  // the first min(count, maximum) entries
  size_t end = 0;                 // the position just after the INDEX
};

// The INDEX at `pos`, taking at most `max_entries` entries. None when its
// header, an offset or an entry does not lie within the data, or an entry
// is reversed.
std::optional<CffIndexRead> read_cff_index(Bytes data, size_t pos, size_t max_entries);

// Offset `i` of the INDEX at `pos` with offsets of `off_size` bytes, or none
// when it does not lie within the data.
std::optional<uint32_t> cff_index_offset(Bytes data, size_t pos, uint8_t off_size, size_t i);

// DICT operators: one byte 0 to 21, or 0x0C00 plus the second byte of 12 x.
enum CffDictOp : uint16_t {
  kCffCharset = 15,
  kCffEncoding = 16,
  kCffCharStrings = 17,
  kCffPrivate = 18,
  kCffSubrs = 19,
  kCffDefaultWidthX = 20,
  kCffNominalWidthX = 21,
  kCffCharstringType = 0x0C06,
  kCffFontMatrix = 0x0C07,
  kCffRos = 0x0C1E,
  kCffFdArray = 0x0C24,
  kCffFdSelect = 0x0C25,
};

struct CffDictEntry {
  uint16_t op = 0;
  std::vector<double> operands;
};

// The entries of a DICT in stored order; at most 256 entries, and reading
// stops at an entry of more than 48 operands. Never fails.
std::vector<CffDictEntry> parse_cff_dict(Bytes dict);

// The first FontMatrix entry with exactly six operands, when finite and invertible.
std::optional<Matrix> cff_dict_font_matrix(std::span<const CffDictEntry> dict);

// The first valid FontMatrix among the Font DICTs at `fds` (ranges of `data`).
std::optional<Matrix> first_fd_font_matrix(Bytes data, std::span<const CffRange> fds);

// The width and outline of one glyph.
struct CffGlyph {
  bool ok = false;             // false: the charstring is missing or could not be run
  Path path;                   // glyph space (charstring units)
  std::optional<float> width;  // from the charstring, else the Private DICT's defaultWidthX
};

// A parsed CFF font. It borrows the data it was parsed from: the caller
// keeps the bytes alive (and unmoved) as long as the font. Immutable after
// parsing, so any number of threads may read it at once.
class CffFont {
 public:
  // Fails with the font error "invalid CFF font" when the header, the Name,
  // Top DICT or String INDEX cannot be read, when the font has no
  // CharStrings, or when its charstrings are not of type 2. Everything else
  // is optional: an unreadable Global Subr INDEX, Private DICT, charset,
  // encoding or FDSelect reads as empty (string id or Font DICT 0).
  static Result<CffFont> parse(Bytes data);

  // Number of glyphs: the CharStrings count (at most 65535).
  uint32_t glyph_count() const { return glyph_count_; }
  // CID-keyed: the Top DICT begins with ROS.
  bool is_cid() const { return is_cid_; }
  // The Top DICT's FontMatrix, or [0.001 0 0 0.001 0 0].
  const Matrix& font_matrix() const { return font_matrix_; }
  // The first entry of the Name INDEX (raw bytes).
  std::string_view name() const { return name_; }

  // The charset's name of a glyph (fonts that are not CID-keyed), or none.
  std::optional<std::string_view> glyph_name(uint32_t gid) const;
  // The charset's CID of a glyph (CID-keyed fonts), or none.
  std::optional<uint32_t> cid_for_glyph(uint32_t gid) const;
  // The glyph whose charset name is `name` (lowest id), or none.
  std::optional<uint32_t> glyph_for_name(std::string_view name) const;
  // The glyph the font's encoding gives a code (glyph 0 when it gives none;
  // always 0 for CID-keyed fonts).
  uint32_t glyph_for_code(uint8_t code) const { return encoding_[code]; }
  // The string of a string id: a standard string or an entry of the String INDEX.
  std::optional<std::string_view> sid_string(uint32_t sid) const;

  // Runs the glyph's charstring: outline (with seac composition) and width.
  // The width of a CID-keyed font's glyph comes from its Font DICT's Private DICT.
  CffGlyph glyph(uint32_t gid) const;
  // Only the width, without building the outline.
  std::optional<float> glyph_width(uint32_t gid) const;

  Bytes data() const { return data_; }

 private:
  struct PrivateInfo {
    CffIndexView local_subrs;
    float default_width = 0;
    float nominal_width = 0;
  };
  const PrivateInfo& private_for(uint32_t gid) const;
  // Runs glyph `gid`'s charstring; false when it is missing or fails.
  bool run_glyph(uint32_t gid, Type2Outliner& outliner) const;
  uint32_t glyph_for_sid(uint32_t sid) const;

  Bytes data_;
  std::string_view name_;
  uint32_t glyph_count_ = 0;
  bool is_cid_ = false;
  Matrix font_matrix_{0.001f, 0, 0, 0.001f, 0, 0};
  CffIndexView charstrings_;
  CffIndexView global_subrs_;
  CffIndexView strings_;
  std::vector<PrivateInfo> privates_;  // one, or one per Font DICT of a CID-keyed font
  std::vector<uint8_t> fd_select_;     // Font DICT of each glyph (CID-keyed fonts)
  std::vector<uint16_t> charset_;      // SID or CID of each glyph
  std::array<uint16_t, 256> encoding_{};
  std::array<uint16_t, 391> std_glyphs_{};  // glyph of each standard string id (0: none)
};

// What a program loader needs of bare CFF data: the parsed font, the
// effective FontMatrix (for CID-keyed fonts the first Font DICT's, combined
// with the Top DICT's when that stays in scale) and the font name (the first
// Name INDEX entry when it is valid UTF-8).
struct CffProgramInfo {
  CffFont font;
  Matrix font_matrix;
  std::optional<std::string> font_name;
};

// Fails with the font error "invalid CFF font". The data is borrowed, as for `CffFont`.
Result<CffProgramInfo> parse_cff_program(Bytes data);

}  // namespace kx
