// One face of an sfnt font (TrueType, OpenType, collection member) as the
// font programs use it: the FreeType face that draws its outlines, and the
// engine's own reading of the small tables that are asked per glyph or per
// font (cmap, hmtx, vmtx, head, maxp, hhea, OS/2, name, loca). Everything
// but the FreeType calls is lock-free over immutable bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/font_data.h"
#include "kx/font/sfnt_cmap.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_freetype.h"
#include "kx/result.h"

namespace kx {

class SfntFace {
 public:
  // The face over `data` (which must outlive it), or none when it cannot be
  // read: FreeType refuses it or reads it as something other than sfnt, the
  // version is 'typ1', the face index is beyond the collection (or not 0
  // for a single font), or the table directory is unreadable.
  static std::unique_ptr<SfntFace> parse(Bytes data, uint32_t face_index);

  Bytes data() const { return data_; }
  uint32_t face_index() const { return face_index_; }
  const SfntDirectory& directory() const { return directory_; }
  Bytes table(uint32_t tag) const { return directory_.table(tag); }
  const FreeTypeFace& freetype() const { return *freetype_; }

  // numGlyphs of maxp (FreeType's count when maxp is unreadable).
  uint32_t glyph_count() const { return glyph_count_; }
  uint16_t units_per_em() const { return units_per_em_; }
  // A glyf table whose loca, in head's format, is consistent (rises, stays
  // within glyf).
  bool has_truetype_outlines() const { return has_truetype_outlines_; }
  // A 'CFF ' table the CFF reader accepts.
  bool has_cff() const { return has_cff_; }
  // A CFF2 table the CFF reader accepts.
  bool has_cff2() const { return has_cff2_; }
  // The 'CFF ' table is CID-keyed.
  bool cid_keyed() const { return cid_keyed_; }

  // Every readable cmap subtable in stored order.
  const std::vector<CmapSubtable>& cmap_subtables() const { return cmap_; }
  // The name from the name table: PostScript name, else full name, else family.
  const std::optional<std::string>& font_name() const { return font_name_; }

  // hmtx and vmtx: glyphs past the long metrics repeat the last advance up
  // to the glyph count and take their side bearing from the trailing array.
  // None without the table or its long metrics, or past the table's end.
  std::optional<uint16_t> advance_width(uint32_t glyph_id) const;
  std::optional<int16_t> left_side_bearing(uint32_t glyph_id) const;
  std::optional<uint16_t> advance_height(uint32_t glyph_id) const;
  std::optional<int16_t> top_side_bearing(uint32_t glyph_id) const;

  // xMin of the glyph's glyf header; none when the glyph's data is shorter
  // than 10 bytes or the font has no usable glyf.
  std::optional<int16_t> glyf_x_min(uint32_t glyph_id) const;

  // hhea ascender, descender and line gap (0 without hhea).
  int16_t hhea_ascender() const { return hhea_ascender_; }
  int16_t hhea_descender() const { return hhea_descender_; }
  int16_t hhea_line_gap() const { return hhea_line_gap_; }
  // The OS/2 table's bytes (empty without one).
  Bytes os2() const { return table(sfnt_tag("OS/2")); }
  // OS/2 sCapHeight (version 2+, table of 90 bytes+) and sxHeight
  // (version 2+, 88 bytes+), in font units.
  std::optional<float> cap_height() const;
  std::optional<float> x_height() const;

 private:
  SfntFace() = default;

  Bytes data_;
  uint32_t face_index_ = 0;
  SfntDirectory directory_;
  std::unique_ptr<FreeTypeFace> freetype_;
  uint32_t glyph_count_ = 0;
  uint16_t units_per_em_ = 0;
  bool has_truetype_outlines_ = false;
  bool has_cff_ = false;
  bool has_cff2_ = false;
  bool cid_keyed_ = false;
  bool long_loca_ = false;
  std::vector<CmapSubtable> cmap_;
  std::optional<std::string> font_name_;
  uint16_t h_metric_count_ = 0;
  uint16_t v_metric_count_ = 0;
  int16_t hhea_ascender_ = 0;
  int16_t hhea_descender_ = 0;
  int16_t hhea_line_gap_ = 0;
};

// The name a name table gives: the first readable PostScript name (ID 6),
// else full name (4), else family name (1); UTF-16BE for platform 0 and
// 3/0, 3/1, one byte a character for platform 1.
std::optional<std::string> sfnt_font_name(Bytes name_table);

// The outcome of reading sfnt data as a font program.
struct SfntParse {
  SharedBytes data;                 // the bytes the face reads (rebuilt ones after a rebuild)
  std::unique_ptr<SfntFace> face;   // over `data`
  uint32_t face_index = 0;          // 0 after a rebuild
  FontFormat format = FontFormat::Sfnt;
};

// Reads face `face_index` of `data`, rebuilding the data when the face cannot
// be read or has lost its outlines. `parsed_as` is the format stored when
// the face has neither TrueType nor CFF outlines. Font error "invalid
// TrueType/OpenType font".
Result<SfntParse> parse_sfnt(SharedBytes data, FontFormat parsed_as, uint32_t face_index);

}  // namespace kx
