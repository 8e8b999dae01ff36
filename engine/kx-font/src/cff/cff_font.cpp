// A CFF font: the structures read at load, glyphs interpreted on request.
#include <algorithm>
#include <cmath>
#include <limits>

#include "cff_tables.h"
#include "kx/font/cff.h"

namespace kx {
namespace {

// Loads a CFF font by walking its header, the Name, Top DICT, String and global subroutine INDEXes
// in file order, then following Top DICT offsets to the charstrings, Private DICTs, charset and
// encoding. Glyph outlines and widths are not computed at load: glyph and glyph_width run the
// charstring on each call, using the subroutines and widths of the glyph's Private DICT. Missing
// core structures fail the parse, while damaged optional ones leave defaults. parse_cff_program
// wraps the font with the matrix and name chosen for it.
Error invalid_cff() { return Error::font("invalid CFF font"); }

// The first entry wins when a DICT repeats an operator. The pointer refers into the vector, so it
// is valid while that vector is unchanged.
const CffDictEntry* find_op(const std::vector<CffDictEntry>& dict, uint16_t op) {
  for (const CffDictEntry& e : dict) {
    if (e.op == op) return &e;
  }
  return nullptr;
}

// The last operand of an entry as a byte offset or size within `limit`, or none.
std::optional<size_t> offset_operand(const CffDictEntry* e, size_t index, size_t limit) {
  if (!e || e->operands.size() <= index) return std::nullopt;
  double v = e->operands[index];
  // Written as !(v >= 0) so that NaN is refused too, before the cast to an integer. A value equal
  // to the limit passes, so callers that read at the offset still need their own bounds check.
  if (!(v >= 0) || v > static_cast<double>(limit)) return std::nullopt;
  return static_cast<size_t>(v);
}

float number_operand(const std::vector<CffDictEntry>& dict, uint16_t op, float fallback) {
  const CffDictEntry* e = find_op(dict, op);
  if (!e || e->operands.empty()) return fallback;
  float v = static_cast<float>(e->operands[0]);
  return std::isfinite(v) ? v : fallback;
}

// The larger of |a| and |d|, passing over a value that is not a number.
float larger_scale(const Matrix& m) {
  const float a = std::fabs(m.a), d = std::fabs(m.d);
  if (std::isnan(a)) return d;
  if (std::isnan(d)) return a;
  return std::max(a, d);
}

// Reads two bytes without a bounds check; callers first make sure that at + 1 is inside the data.
uint16_t be16(Bytes d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // Lead bytes C0 and C1 could encode nothing but overlong forms, so two-byte sequences start at
    // C2 and need no later range check.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      uint8_t cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. For example E0 80 80 decodes to
    // 0, which is below 0x800.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

Result<CffFont> CffFont::parse(Bytes data) {
  const size_t n = data.size();
  // Byte 0 is the major version and byte 2 the header size, which is where the Name INDEX starts.
  // Each later INDEX starts at the end of the one before, so the order of these reads matters.
  if (n < 4 || data[0] != 1 || data[2] < 4 || data[2] > n) return invalid_cff();
  CffFont font;
  font.data_ = data;

  auto names = CffIndexView::at(data, data[2]);
  if (!names || names->count() == 0) return invalid_cff();
  if (auto first = names->entry(0)) font.name_ = as_chars(*first);
  auto tops = CffIndexView::at(data, names->end());
  if (!tops || tops->count() == 0) return invalid_cff();
  auto top_bytes = tops->entry(0);
  if (!top_bytes) return invalid_cff();
  auto strings = CffIndexView::at(data, tops->end());
  if (!strings) return invalid_cff();
  font.strings_ = *strings;
  // Unlike the three INDEXes before it, an unreadable global subroutine INDEX does not fail the
  // font; glyphs that call no global subroutine can still be drawn.
  if (auto gsubrs = CffIndexView::at(data, strings->end())) font.global_subrs_ = *gsubrs;

  const std::vector<CffDictEntry> top = parse_cff_dict(*top_bytes);
  if (const CffDictEntry* type = find_op(top, kCffCharstringType)) {
    // An absent CharstringType means 2, the format that Type2Outliner interprets; a font stating
    // another type is refused.
    if (type->operands.size() != 1 || type->operands[0] != 2) return invalid_cff();
  }
  auto cs_offset = offset_operand(find_op(top, kCffCharStrings), 0, n);
  if (!cs_offset) return invalid_cff();
  auto charstrings = CffIndexView::at(data, *cs_offset);
  if (!charstrings || charstrings->count() == 0) return invalid_cff();
  font.charstrings_ = *charstrings;
  // The CharStrings count sets the size of the charset and of the FDSelect table, so it has to be
  // known before either is read.
  font.glyph_count_ = charstrings->count();
  font.is_cid_ = find_op(top, kCffRos) != nullptr;
  if (auto m = cff_dict_font_matrix(top)) font.font_matrix_ = *m;

  // Private DICTs: the Top DICT's, or one per Font DICT of a CID-keyed font.
  auto read_private = [&](const std::vector<CffDictEntry>& dict) {
    PrivateInfo info;
    const CffDictEntry* priv = find_op(dict, kCffPrivate);
    auto size = offset_operand(priv, 0, n);
    auto offset = offset_operand(priv, 1, n);
    // Both values are at most n, so the subtraction cannot wrap. A missing or misplaced Private
    // DICT gives the default PrivateInfo instead of failing the font.
    if (!size || !offset || *size > n - *offset) return info;
    const std::vector<CffDictEntry> pd = parse_cff_dict(data.subspan(*offset, *size));
    info.default_width = number_operand(pd, kCffDefaultWidthX, 0);
    info.nominal_width = number_operand(pd, kCffNominalWidthX, 0);
    if (auto subrs = offset_operand(find_op(pd, kCffSubrs), 0, n)) {
      // The Subrs offset counts from the start of the Private DICT, not of the file: a DICT at
      // 1000 with Subrs 40 has its local subroutines at 1040.
      if (*subrs <= n - *offset) {
        if (auto local = CffIndexView::at(data, *offset + *subrs)) info.local_subrs = *local;
      }
    }
    return info;
  };

  if (font.is_cid_) {
    if (auto fd_offset = offset_operand(find_op(top, kCffFdArray), 0, n)) {
      if (auto fds = CffIndexView::at(data, *fd_offset)) {
        // FDSelect holds one byte per glyph, so no Font DICT beyond the first 256 could be
        // selected.
        const uint32_t count = std::min<uint32_t>(fds->count(), 256);
        for (uint32_t k = 0; k < count; ++k) {
          auto fd = fds->entry(k);
          // An unreadable Font DICT still takes its place in the list, since leaving it out would
          // shift the index of the ones after it.
          font.privates_.push_back(fd ? read_private(parse_cff_dict(*fd)) : PrivateInfo{});
        }
      }
    }
    // private_for reads privates_[0] without a check, so the list must have at least one element.
    if (font.privates_.empty()) font.privates_.push_back(PrivateInfo{});
    font.fd_select_.assign(font.glyph_count_, 0);
    if (auto sel = offset_operand(find_op(top, kCffFdSelect), 0, n); sel && *sel < n) {
      const size_t p = *sel;
      const uint8_t format = data[p];
      if (format == 0) {
        // A table cut short by the end of the data leaves the remaining glyphs on Font DICT 0.
        const size_t avail = std::min<size_t>(font.glyph_count_, n - p - 1);
        for (size_t g = 0; g < avail; ++g) font.fd_select_[g] = data[p + 1 + g];
      } else if (format == 3 && n - p >= 3) {
        const size_t ranges = be16(data, p + 1);
        size_t r = p + 3;
        // Ranges ascend; one that reaches back is applied only past the glyphs
        // already assigned, so damaged data costs one pass over the glyphs.
        uint32_t assigned = 0;
        // Five bytes are needed per step: a range of three (first glyph, Font DICT) and the
        // two-byte start of the next range, which ends this one. The step is three, so those two
        // bytes are read again as the next start.
        for (size_t k = 0; k < ranges && n - r >= 5; ++k, r += 3) {
          const uint32_t first = std::max<uint32_t>(be16(data, r), assigned);
          const uint8_t fd = data[r + 2];
          const uint32_t next = std::min<uint32_t>(be16(data, r + 3), font.glyph_count_);  // next range or sentinel
          for (uint32_t g = first; g < next; ++g) font.fd_select_[g] = fd;
          assigned = std::max(assigned, next);
        }
      }
    }
    // After this pass each selection is a valid index into privates_, which lets private_for skip
    // the bounds check.
    for (uint8_t& fd : font.fd_select_) {
      if (fd >= font.privates_.size()) fd = 0;
    }
  } else {
    font.privates_.push_back(read_private(top));
  }

  // Charset: the string id (or CID) of every glyph; glyph 0 is .notdef.
  font.charset_.assign(font.glyph_count_, 0);
  // Values 0, 1 and 2 name predefined charsets and are not offsets; the header takes at least four
  // bytes, so no real table can start there. A missing or unusable operand counts as 0.
  const size_t charset_offset = offset_operand(find_op(top, kCffCharset), 0, n).value_or(0);
  auto fill_predefined = [&](const uint16_t* sids, size_t count) {
    for (size_t g = 0; g < font.glyph_count_ && g < count; ++g) font.charset_[g] = sids[g];
  };
  if (charset_offset == 0) {
    // ISOAdobe: glyph g is string id g.
    for (uint32_t g = 0; g < font.glyph_count_ && g < 229; ++g) font.charset_[g] = static_cast<uint16_t>(g);
  } else if (charset_offset == 1) {
    fill_predefined(kCffExpertCharset, std::size(kCffExpertCharset));
  } else if (charset_offset == 2) {
    fill_predefined(kCffExpertSubsetCharset, std::size(kCffExpertSubsetCharset));
  } else if (charset_offset < n) {
    const uint8_t format = data[charset_offset];
    size_t p = charset_offset + 1;
    // Charset tables leave out glyph 0, so filling starts at glyph 1.
    uint32_t g = 1;
    if (format == 0) {
      for (; g < font.glyph_count_ && n - p >= 2; ++g, p += 2) font.charset_[g] = be16(data, p);
    } else if (format == 1 || format == 2) {
      const size_t range_bytes = format == 1 ? 3 : 4;
      while (g < font.glyph_count_ && n - p >= range_bytes) {
        uint32_t id = be16(data, p);
        uint32_t left = format == 1 ? data[p + 2] : be16(data, p + 2);
        p += range_bytes;
        // A range covers left + 1 glyphs: an id of 10 with left 2 gives 10, 11 and 12 to three
        // glyphs in turn. Ids that would pass 65535 stay at 65535.
        for (uint32_t k = 0; k <= left && g < font.glyph_count_; ++k, ++g) {
          font.charset_[g] = static_cast<uint16_t>(std::min<uint32_t>(id + k, 65535));
        }
      }
    }
  }

  if (!font.is_cid_) {
    // Glyph of each standard string id, for the predefined encodings and seac.
    std::array<uint16_t, kCffStandardStringCount> by_sid{};
    // Runs downwards so that the lowest glyph is written last and wins when a string id repeats.
    // Glyph 0 is left out, because 0 in this table means no glyph.
    for (uint32_t g = font.glyph_count_; g-- > 1;) {
      if (font.charset_[g] < kCffStandardStringCount) by_sid[font.charset_[g]] = static_cast<uint16_t>(g);
    }
    const size_t enc_offset = offset_operand(find_op(top, kCffEncoding), 0, n).value_or(0);
    if (enc_offset <= 1) {
      const uint16_t* table = enc_offset == 0 ? kCffStandardEncoding : kCffExpertEncoding;
      for (int code = 0; code < 256; ++code) font.encoding_[code] = table[code] ? by_sid[table[code]] : 0;
    } else if (enc_offset < n) {
      const uint8_t format = data[enc_offset];
      size_t p = enc_offset + 1;
      if ((format & 0x7F) == 0 && p < n) {
        const size_t codes = data[p++];
        for (size_t k = 0; k < codes && p < n; ++k, ++p) {
          // The table lists codes for glyphs from 1 on, so entry k belongs to glyph k + 1. Codes
          // beyond the glyph count are read past but not stored.
          if (k + 1 < font.glyph_count_) font.encoding_[data[p]] = static_cast<uint16_t>(k + 1);
        }
      } else if ((format & 0x7F) == 1 && p < n) {
        const size_t ranges = data[p++];
        uint32_t g = 1;
        for (size_t k = 0; k < ranges && n - p >= 2; ++k, p += 2) {
          const uint32_t first = data[p];
          const uint32_t left = data[p + 1];
          // Codes and glyphs advance together: first 65 and left 2 map codes 65 to 67 to the next
          // three glyphs. The range stops at code 255 or at the last glyph.
          for (uint32_t c = first; c <= first + left && c < 256 && g < font.glyph_count_; ++c, ++g) {
            font.encoding_[c] = static_cast<uint16_t>(g);
          }
        }
      }
      // The high bit of the format byte announces supplements, which directly follow the code
      // table; p must have been moved past that table by the branches above. A supplement
      // overrides a code set earlier.
      if ((format & 0x80) && p < n) {
        // Supplements name glyphs by string id: look them up among the
        // glyphs sorted by string id (lowest glyph first for equal ids).
        std::vector<std::pair<uint16_t, uint16_t>> by_sid_all;
        by_sid_all.reserve(font.glyph_count_);
        for (uint32_t g = 0; g < font.glyph_count_; ++g) by_sid_all.push_back({font.charset_[g], static_cast<uint16_t>(g)});
        std::sort(by_sid_all.begin(), by_sid_all.end());
        const size_t sups = data[p++];
        for (size_t k = 0; k < sups && n - p >= 3; ++k, p += 3) {
          const uint16_t sid = be16(data, p + 1);
          // Glyph 0 is the smallest second value, so the search lands on the lowest glyph with
          // this string id.
          auto it = std::lower_bound(by_sid_all.begin(), by_sid_all.end(), std::pair<uint16_t, uint16_t>{sid, 0});
          if (it != by_sid_all.end() && it->first == sid) font.encoding_[data[p]] = it->second;
        }
      }
    }
    font.std_glyphs_ = by_sid;
  }
  return font;
}

const CffFont::PrivateInfo& CffFont::private_for(uint32_t gid) const {
  if (is_cid_ && gid < fd_select_.size()) return privates_[fd_select_[gid]];
  return privates_[0];
}

std::optional<std::string_view> CffFont::sid_string(uint32_t sid) const {
  if (sid < kCffStandardStringCount) return std::string_view(kCffStandardStrings[sid]);
  // String ids continue after the standard strings, so id 391 is entry 0 of the font's String
  // INDEX.
  auto entry = strings_.entry(sid - kCffStandardStringCount);
  if (!entry) return std::nullopt;
  return as_chars(*entry);
}

std::optional<std::string_view> CffFont::glyph_name(uint32_t gid) const {
  if (is_cid_ || gid >= glyph_count_) return std::nullopt;
  return sid_string(charset_[gid]);
}

std::optional<uint32_t> CffFont::cid_for_glyph(uint32_t gid) const {
  if (!is_cid_ || gid >= glyph_count_) return std::nullopt;
  return charset_[gid];
}

std::optional<uint32_t> CffFont::glyph_for_name(std::string_view name) const {
  if (is_cid_) return std::nullopt;
  // A linear search over the charset, with the lowest glyph winning when names repeat. Callers
  // with many names pay one pass for each.
  for (uint32_t g = 0; g < glyph_count_; ++g) {
    if (sid_string(charset_[g]) == name) return g;
  }
  return std::nullopt;
}

uint32_t CffFont::glyph_for_sid(uint32_t sid) const {
  return sid < std_glyphs_.size() ? std_glyphs_[sid] : 0;
}

bool CffFont::run_glyph(uint32_t gid, Type2Outliner& outliner) const {
  auto cs = charstrings_.entry(gid);
  if (!cs) return false;
  // Type2Outliner::run returns true on failure, so the result is turned round here.
  return !outliner.run(*cs);
}

CffGlyph CffFont::glyph(uint32_t gid) const {
  CffGlyph out;
  if (gid >= glyph_count_) return out;
  const PrivateInfo& priv = private_for(gid);
  // Glyphs are built in a buffer each thread keeps, then copied once into a
  // path of their exact size.
  thread_local Path scratch;
  scratch.clear();
  Type2Outliner outliner(global_subrs_, priv.local_subrs, /*build_path=*/true, &scratch);
  if (!run_glyph(gid, outliner)) return out;
  // A width in the charstring is a difference from nominal_width; without one the glyph has
  // default_width. With a nominal width of 500, an operand of -20 gives 480.
  out.width = outliner.width() ? priv.nominal_width + *outliner.width() : priv.default_width;
  if (!outliner.has_seac()) {
    out.path = Path::with_capacity(scratch.size());
    for (const PathSeg& seg : scratch) out.path.push(seg);
    out.ok = true;
    return out;
  }
  // endchar with an accent: base and accent by StandardEncoding code.
  const Type2SeacRequest req = outliner.seac();
  // Until ok is set the caller gets a failed glyph, although its width is already filled in.
  // CID-keyed fonts have no standard glyph table to look the codes up in.
  if (is_cid_) return out;
  const uint32_t base = glyph_for_sid(kCffStandardEncoding[req.base_code]);
  const uint32_t accent = glyph_for_sid(kCffStandardEncoding[req.accent_code]);
  if (!kCffStandardEncoding[req.base_code] || !kCffStandardEncoding[req.accent_code] || !base || !accent) return out;
  // Base and accent run in outliners of their own, so neither inherits stack or stem state. Their
  // widths are not used, and an accent request inside either one is not followed.
  Type2Outliner base_outliner(global_subrs_, private_for(base).local_subrs);
  Type2Outliner accent_outliner(global_subrs_, private_for(accent).local_subrs);
  if (!run_glyph(base, base_outliner) || !run_glyph(accent, accent_outliner)) return out;
  out.path = base_outliner.take_path();
  out.path.extend_transformed(accent_outliner.path(), Matrix::translate(req.adx, req.ady));
  out.ok = true;
  return out;
}

std::optional<float> CffFont::glyph_width(uint32_t gid) const {
  if (gid >= glyph_count_) return std::nullopt;
  const PrivateInfo& priv = private_for(gid);
  // The charstring is run in full even without a path, so a glyph whose charstring fails gives no
  // width either.
  Type2Outliner outliner(global_subrs_, priv.local_subrs, /*build_path=*/false);
  if (!run_glyph(gid, outliner)) return std::nullopt;
  return outliner.width() ? priv.nominal_width + *outliner.width() : priv.default_width;
}

Result<CffProgramInfo> parse_cff_program(Bytes data) {
  auto parsed = CffFont::parse(data);
  if (!parsed) return std::move(parsed).error();
  CffProgramInfo info{std::move(parsed).value(), Matrix{0.001f, 0, 0, 0.001f, 0, 0}, std::nullopt};
  const CffFont& font = info.font;
  const size_t n = data.size();

  // Base matrix: the font's, unless its scale is unusable.
  Matrix m = font.font_matrix();
  float det = m.a * m.d - m.b * m.c;
  if (std::isfinite(m.a) && std::isfinite(m.d) && det != 0) info.font_matrix = m;

  // CID-keyed fonts keep their scale in the Font DICTs.
  if (font.is_cid() && n > 2) {
    // One entry is enough here: the Name INDEX is read for its end, the Top DICT INDEX for its
    // first DICT.
    auto names = read_cff_index(data, data[2], 1);
    auto tops = names ? read_cff_index(data, names->end, 1) : std::nullopt;
    if (tops && !tops->entries.empty()) {
      const CffRange r = tops->entries[0];
      std::vector<CffDictEntry> top = parse_cff_dict(data.subspan(r.start, r.end - r.start));
      std::optional<Matrix> fd_matrix;
      if (find_op(top, kCffRos)) {
        for (const CffDictEntry& e : top) {
          if (e.op != kCffFdArray || e.operands.size() != 1) continue;
          const double off = e.operands[0];
          if (off >= 0 && off < static_cast<double>(n)) {
            if (auto fds = read_cff_index(data, static_cast<size_t>(off), 256)) {
              fd_matrix = first_fd_font_matrix(data, fds->entries);
            }
          }
          break;
        }
      }
      if (fd_matrix) {
        Matrix chosen = *fd_matrix;
        if (auto t = cff_dict_font_matrix(top)) {
          Matrix p = Matrix::concat(*fd_matrix, *t);
          const float scale = larger_scale(p);
          // The product is used if its scale lies between 1/16384 and 1. A Font DICT scale of
          // 0.001 with a Top DICT scale of 1 gives 0.001 and passes; 0.001 in both gives 0.000001,
          // so the Font DICT matrix is used alone.
          if (scale >= 0.00006103515625f && scale <= 1.0f) chosen = p;
        }
        info.font_matrix = chosen;
      }
    }
  }

  // Font name: the first Name INDEX entry, when it is valid UTF-8.
  if (n > 2) {
    const size_t hdr = data[2];
    if (hdr <= n && n - hdr >= 3) {
      const uint32_t count = uint32_t{data[hdr]} << 8 | data[hdr + 1];
      const uint8_t off_size = data[hdr + 2];
      auto o0 = cff_index_offset(data, hdr, off_size, 0);
      auto o1 = cff_index_offset(data, hdr, off_size, 1);
      if (count != 0 && off_size >= 1 && off_size <= 4 && o0 && o1) {
        const size_t base = hdr + 3 + (size_t{count} + 1) * off_size;
        const size_t start = base + *o0 - 1;
        const size_t end = base + *o1 - 1;
        if (start <= end && end <= n) {
          std::string_view name = as_chars(data.subspan(start, end - start));
          if (valid_utf8(name)) info.font_name = std::string(name);
        }
      }
    }
  }
  return info;
}

}  // namespace kx
