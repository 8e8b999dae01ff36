#include "kx/font/sfnt_face.h"

#include <algorithm>

#include "kx/font/sfnt_rebuild.h"
#include "sfnt_loca.h"
#include "sfnt_read.h"

namespace kx {

using sfnt::i16;
using sfnt::u16;
using sfnt::u16_or0;

namespace {

constexpr uint32_t kGlyf = sfnt_tag("glyf");
constexpr uint32_t kLoca = sfnt_tag("loca");
constexpr uint32_t kCff = sfnt_tag("CFF ");
constexpr uint32_t kCff2 = sfnt_tag("CFF2");
constexpr uint32_t kHead = sfnt_tag("head");
constexpr uint32_t kHhea = sfnt_tag("hhea");
constexpr uint32_t kVhea = sfnt_tag("vhea");
constexpr uint32_t kMaxp = sfnt_tag("maxp");
constexpr uint32_t kHmtx = sfnt_tag("hmtx");
constexpr uint32_t kVmtx = sfnt_tag("vmtx");
constexpr uint32_t kCmap = sfnt_tag("cmap");
constexpr uint32_t kName = sfnt_tag("name");
constexpr uint32_t kTyp1 = sfnt_tag("typ1");

// A CFF table that FreeType's CFF reader accepts on its own.
std::unique_ptr<FreeTypeFace> open_cff_table(Bytes cff) {
  auto face = FreeTypeFace::open(cff, 0);
  if (!face || face->is_sfnt() || face->driver() != FreeTypeDriver::Cff) return nullptr;
  return face;
}

std::optional<uint16_t> metric_advance(Bytes table, uint16_t long_count, uint32_t glyph_count, uint32_t gid) {
  if (long_count == 0) return std::nullopt;
  if (gid < long_count) return u16(table, 4 * uint64_t{gid});
  if (gid < glyph_count) return u16(table, 4 * (uint64_t{long_count} - 1));
  return std::nullopt;
}

std::optional<int16_t> metric_bearing(Bytes table, uint16_t long_count, uint32_t gid) {
  if (long_count == 0) return std::nullopt;
  if (gid < long_count) return i16(table, 4 * uint64_t{gid} + 2);
  return i16(table, 4 * uint64_t{long_count} + 2 * (uint64_t{gid} - long_count));
}

// Appends one UTF-16 code unit sequence as UTF-8; false when it is not valid UTF-16.
bool utf16be_to_utf8(Bytes s, std::string& out) {
  if (s.size() % 2 != 0) return false;
  auto put = [&](uint32_t c) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    uint32_t u = sfnt::be16(s.data() + i);
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 4 > s.size()) return false;
      uint32_t low = sfnt::be16(s.data() + i + 2);
      if (low < 0xDC00 || low >= 0xE000) return false;
      put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
    } else if (u >= 0xDC00 && u < 0xE000) {
      return false;
    } else {
      put(u);
    }
  }
  return true;
}

std::string latin1_to_utf8(Bytes s) {
  std::string out;
  for (uint8_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> sfnt_font_name(Bytes name) {
  const uint32_t count = u16_or0(name, 2);
  const uint64_t strings = u16_or0(name, 4);
  std::optional<std::string> best;
  int best_rank = 3;
  for (uint32_t i = 0; i < count && best_rank > 0; ++i) {
    const uint64_t rec = 6 + 12 * uint64_t{i};
    if (!sfnt::in_range(name, rec, 12)) break;
    const uint16_t platform = u16_or0(name, rec);
    const uint16_t encoding = u16_or0(name, rec + 2);
    const uint16_t name_id = u16_or0(name, rec + 6);
    const uint64_t length = u16_or0(name, rec + 8);
    const uint64_t offset = strings + u16_or0(name, rec + 10);
    if (platform > 4 || !sfnt::in_range(name, offset, length)) break;
    const int rank = name_id == 6 ? 0 : name_id == 4 ? 1 : name_id == 1 ? 2 : 3;
    if (rank >= best_rank) continue;
    Bytes text = name.subspan(offset, length);
    std::string decoded;
    if (platform == 0 || (platform == 3 && encoding <= 1)) {
      if (!utf16be_to_utf8(text, decoded)) continue;
    } else if (platform == 1) {
      decoded = latin1_to_utf8(text);
    } else {
      continue;
    }
    if (decoded.empty()) continue;
    best = std::move(decoded);
    best_rank = rank;
  }
  return best;
}

std::unique_ptr<SfntFace> SfntFace::parse(Bytes data, uint32_t face_index) {
  if (data.size() >= 4 && sfnt::be32(data.data()) == kTyp1) return nullptr;
  auto directory = sfnt_table_directory(data, face_index);
  // FreeType reads some fonts without these; the face's values come from them.
  if (!directory || directory->table(kHead).size() < 54 || directory->table(kMaxp).size() < 6 ||
      directory->table(kHhea).size() < 36) {
    return nullptr;
  }
  auto freetype = FreeTypeFace::open(data, face_index);
  if (!freetype || !freetype->is_sfnt()) return nullptr;

  std::unique_ptr<SfntFace> face(new SfntFace());
  face->data_ = data;
  face->face_index_ = face_index;
  face->directory_ = std::move(*directory);
  face->freetype_ = std::move(freetype);
  const SfntDirectory& dir = face->directory_;
  const FreeTypeFace& ft = *face->freetype_;

  Bytes maxp = dir.table(kMaxp);
  face->glyph_count_ = u16_or0(maxp, 4);
  face->units_per_em_ = ft.units_per_em();

  Bytes head = dir.table(kHead);
  const uint16_t loca_format = u16_or0(head, 50);
  face->long_loca_ = loca_format == 1;
  // FreeType reads any format but 0 as long; a value other than 0 or 1
  // counts as damage, so the rebuild settles the format.
  if (ft.driver() == FreeTypeDriver::TrueType && loca_format <= 1 && dir.has(kGlyf) && dir.has(kLoca)) {
    Bytes loca = dir.table(kLoca);
    uint64_t max_index = face->glyph_count_;
    if (max_index == 0) max_index = sfnt::loca_entry_count(loca, face->long_loca_);
    face->has_truetype_outlines_ =
        sfnt::loca_fits(loca, face->long_loca_, max_index, uint64_t{dir.table(kGlyf).size()} + 4);
  }

  if (ft.driver() == FreeTypeDriver::Cff) {
    face->has_cff_ = dir.has(kCff);
    face->has_cff2_ = dir.has(kCff2);
    face->cid_keyed_ = face->has_cff_ && ft.cid_keyed();
  } else if (dir.has(kCff)) {
    if (auto cff = open_cff_table(dir.table(kCff))) {
      face->has_cff_ = true;
      face->cid_keyed_ = cff->cid_keyed();
    }
  }

  face->cmap_ = read_cmap(dir.table(kCmap));
  face->font_name_ = sfnt_font_name(dir.table(kName));

  Bytes hhea = dir.table(kHhea);
  face->h_metric_count_ = u16_or0(hhea, 34);
  face->hhea_ascender_ = i16(hhea, 4).value_or(0);
  face->hhea_descender_ = i16(hhea, 6).value_or(0);
  face->hhea_line_gap_ = i16(hhea, 8).value_or(0);
  face->v_metric_count_ = u16_or0(dir.table(kVhea), 34);
  return face;
}

std::optional<uint16_t> SfntFace::advance_width(uint32_t gid) const {
  return metric_advance(table(kHmtx), h_metric_count_, glyph_count_, gid);
}
std::optional<int16_t> SfntFace::left_side_bearing(uint32_t gid) const {
  return metric_bearing(table(kHmtx), h_metric_count_, gid);
}
std::optional<uint16_t> SfntFace::advance_height(uint32_t gid) const {
  return metric_advance(table(kVmtx), v_metric_count_, glyph_count_, gid);
}
std::optional<int16_t> SfntFace::top_side_bearing(uint32_t gid) const {
  return metric_bearing(table(kVmtx), v_metric_count_, gid);
}

std::optional<int16_t> SfntFace::glyf_x_min(uint32_t gid) const {
  if (!has_truetype_outlines_) return std::nullopt;
  Bytes loca = table(kLoca);
  Bytes glyf = table(kGlyf);
  if (uint64_t{gid} + 1 >= sfnt::loca_entry_count(loca, long_loca_)) return std::nullopt;
  uint64_t start = sfnt::loca_entry(loca, long_loca_, gid);
  uint64_t end = sfnt::loca_entry(loca, long_loca_, uint64_t{gid} + 1);
  if (end < start || end - start < 10 || !sfnt::in_range(glyf, start, 10)) return std::nullopt;
  return i16(glyf, start + 2);
}

std::optional<float> SfntFace::cap_height() const {
  Bytes os2 = this->os2();
  if (u16_or0(os2, 0) < 2 || os2.size() < 90) return std::nullopt;
  return float(int16_t(u16_or0(os2, 88)));
}

std::optional<float> SfntFace::x_height() const {
  Bytes os2 = this->os2();
  if (u16_or0(os2, 0) < 2 || os2.size() < 88) return std::nullopt;
  return float(int16_t(u16_or0(os2, 86)));
}

Result<SfntParse> parse_sfnt(SharedBytes data, FontFormat parsed_as, uint32_t face_index) {
  SfntParse out;
  out.face = SfntFace::parse(data.span(), face_index);
  out.face_index = face_index;
  out.data = data;

  auto dir = sfnt_table_directory(data.span(), face_index);
  bool rebuild = !out.face;
  if (!rebuild && dir) {
    const bool lost_glyf = !out.face->has_truetype_outlines() && dir->has(kGlyf);
    const bool lost_cff = !out.face->has_cff() && !out.face->has_cff2() && dir->has(kCff);
    // A table cut by the end of the data is read cut here but ignored by
    // the outline reader (a maxp it ignores leaves it no glyphs at all);
    // written out whole, both read the same tables.
    // (FreeType reads a cut hmtx or vmtx as it is.)
    const bool cut = std::any_of(dir->tables.begin(), dir->tables.end(), [](const SfntTable& t) {
      return t.cut && t.tag != sfnt_tag("hmtx") && t.tag != sfnt_tag("vmtx");
    });
    rebuild = lost_glyf || lost_cff || cut;
  }
  if (rebuild) {
    if (auto rebuilt = rebuild_sfnt(data.span(), face_index)) {
      SharedBytes bytes = SharedBytes::adopt(std::move(*rebuilt));
      if (auto face = SfntFace::parse(bytes.span(), 0)) {
        out.face = std::move(face);
        out.data = std::move(bytes);
        out.face_index = 0;
      }
    }
  }
  if (!out.face) return Error::font("invalid TrueType/OpenType font");

  if (out.face->has_truetype_outlines()) {
    out.format = FontFormat::Sfnt;
  } else if (out.face->has_cff() || out.face->has_cff2()) {
    out.format = FontFormat::OpenTypeCff;
  } else {
    out.format = parsed_as;
  }
  return out;
}

}  // namespace kx
