// Builds small TrueType fonts table by table for tests: simple glyphs of
// straight on-curve contours, a format 4 cmap, and the usual header tables.
// Tests take the tables, damage or drop some, and write the font file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kx/font/sfnt_directory.h"

namespace kx::testing {

// Describes one glyph for glyf_entry and make_truetype_font. With no contours it takes no bytes in
// glyf but still gets its advance and a loca entry. lsb is written to hmtx only when lsb_from_xmin
// is false; otherwise the bearing is the smallest x of the points.
struct TestGlyph {
  std::vector<std::vector<std::pair<int16_t, int16_t>>> contours;  // on-curve points
  uint16_t advance = 500;
  int16_t lsb = 0;
  bool lsb_from_xmin = true;
};

// A tag from four characters given at run time.
inline uint32_t tag_of(std::string_view t) {
  // The view must hold at least four characters, as none of the reads is checked. Going through
  // uint8_t keeps a character above 0x7F from sign-extending into the other bytes. "GSUB" gives
  // 0x47535542.
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

class TestFont {
 public:
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tables;

  // The returned pointer goes into the tables vector, so a later set of a new tag or a remove can
  // leave it dangling. An absent tag gives null.
  std::vector<uint8_t>* find(uint32_t tag) {
    for (auto& [t, b] : tables) {
      if (t == tag) return &b;
    }
    return nullptr;
  }
  void remove(uint32_t tag) {
    tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const auto& e) { return e.first == tag; }),
                 tables.end());
  }
  void set(uint32_t tag, std::vector<uint8_t> bytes) {
    // Replacing in place keeps the table's position and keeps one entry per tag; a new tag goes to
    // the end.
    if (auto* b = find(tag)) {
      *b = std::move(bytes);
    } else {
      tables.emplace_back(tag, std::move(bytes));
    }
  }
  // Being const, this can be called again after each change, so a test can write a good font and
  // then a damaged one from the same tables.
  std::vector<uint8_t> bytes(uint32_t version = kSfntVersionTrueType) const {
    std::vector<SfntTable> views;
    for (const auto& [t, b] : tables) views.push_back({t, b});
    return write_sfnt(version, views);
  }
};

// Overwrites two bytes that must already exist, high byte first; unlike push_u16 it never grows
// the vector.
inline void put_u16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x >> 8);
  v[at + 1] = uint8_t(x);
}
inline void put_u32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  put_u16(v, at, uint16_t(x >> 16));
  put_u16(v, at + 2, uint16_t(x));
}
inline void push_u16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
inline void push_u32(std::vector<uint8_t>& v, uint32_t x) {
  push_u16(v, uint16_t(x >> 16));
  push_u16(v, uint16_t(x));
}
inline uint16_t get_u16(const std::vector<uint8_t>& v, size_t at) { return uint16_t((v[at] << 8) | v[at + 1]); }

inline std::vector<uint8_t> glyf_entry(const TestGlyph& g) {
  std::vector<uint8_t> out;
  // A glyph without contours is zero bytes long, so its two neighbouring loca offsets are equal.
  if (g.contours.empty()) return out;
  // Starting from the opposite extremes lets the first point set all four bounds.
  int16_t xmin = 32767, ymin = 32767, xmax = -32768, ymax = -32768;
  for (const auto& c : g.contours) {
    for (auto [x, y] : c) {
      xmin = std::min(xmin, x);
      ymin = std::min(ymin, y);
      xmax = std::max(xmax, x);
      ymax = std::max(ymax, y);
    }
  }
  push_u16(out, uint16_t(g.contours.size()));
  push_u16(out, uint16_t(xmin));
  push_u16(out, uint16_t(ymin));
  push_u16(out, uint16_t(xmax));
  push_u16(out, uint16_t(ymax));
  uint16_t end = 0;
  for (const auto& c : g.contours) {
    // End points are numbered across the whole glyph, so contours of 4 and 3 points write 3 and 6.
    // Each contour needs a point, or the same end index would appear twice.
    end = uint16_t(end + c.size());
    push_u16(out, uint16_t(end - 1));
  }
  push_u16(out, 0);  // no instructions
  size_t points = end;
  // Neither the short-vector nor the same-as-before bits are set, so each coordinate takes two
  // bytes, even when its delta is 0.
  for (size_t i = 0; i < points; ++i) out.push_back(0x01);  // on curve, 16-bit deltas
  // Deltas run on from one contour to the next, so px and py are not reset between contours. The x
  // values 50, 450, 450, 50 are stored as 50, 400, 0, -400, and all x deltas come before the first
  // y delta.
  int16_t px = 0, py = 0;
  for (const auto& c : g.contours) {
    for (auto [x, y] : c) {
      push_u16(out, uint16_t(int16_t(x - px)));
      px = x;
    }
  }
  for (const auto& c : g.contours) {
    for (auto [x, y] : c) {
      push_u16(out, uint16_t(int16_t(y - py)));
      py = y;
    }
  }
  (void)px;
  while (out.size() % 2) out.push_back(0);
  return out;
}

inline int16_t glyph_xmin(const TestGlyph& g) {
  int16_t xmin = 32767;
  for (const auto& c : g.contours) {
    for (auto [x, y] : c) xmin = std::min(xmin, x);
  }
  // Without this case an empty glyph would report the starting value 32767 as its bearing.
  return g.contours.empty() ? 0 : xmin;
}

// A format 4 cmap (platform 3, encoding 1) mapping each (code, glyph) pair,
// one segment per pair, plus the closing 0xFFFF segment.
inline std::vector<uint8_t> cmap_format4_subtable(std::vector<std::pair<uint16_t, uint16_t>> map) {
  // Format 4 needs its segments in rising code order, while callers may list pairs in any order.
  // Codes must be distinct, since each pair becomes a segment of its own.
  std::sort(map.begin(), map.end());
  const uint16_t segs = uint16_t(map.size() + 1);
  std::vector<uint8_t> t;
  push_u16(t, 4);
  // Seven header words, one padding word and four arrays of one word per segment: two pairs make
  // three segments and 40 bytes.
  push_u16(t, uint16_t(16 + 8 * segs));
  push_u16(t, 0);
  push_u16(t, uint16_t(segs * 2));
  // The three binary search fields stay 0, so this subtable suits readers that do not depend on
  // them.
  push_u16(t, 0);
  push_u16(t, 0);
  push_u16(t, 0);
  for (auto [c, g] : map) push_u16(t, c);
  push_u16(t, 0xFFFF);
  push_u16(t, 0);
  for (auto [c, g] : map) push_u16(t, c);
  push_u16(t, 0xFFFF);
  // The delta wraps modulo 65536: code 65 to glyph 1 stores 0xFFC0, and adding 65 back gives 1.
  for (auto [c, g] : map) push_u16(t, uint16_t(g - c));
  // A delta of 1 takes the closing code 0xFFFF to glyph 0.
  push_u16(t, 1);
  // A range offset of 0 in every segment makes the reader use the delta, so no glyph array
  // follows.
  for (size_t i = 0; i < segs; ++i) push_u16(t, 0);
  return t;
}

// A cmap table of the given subtables: (platform, encoding, subtable bytes).
inline std::vector<uint8_t> cmap_table(const std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>>& subs) {
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, uint16_t(subs.size()));
  // Offsets count from the start of the cmap table, past the header and all records; with two
  // subtables the first begins at byte 20. Records stay in the caller's order.
  uint32_t offset = uint32_t(4 + 8 * subs.size());
  for (const auto& [p, e, bytes] : subs) {
    push_u16(t, p);
    push_u16(t, e);
    push_u32(t, offset);
    offset += uint32_t(bytes.size());
  }
  for (const auto& s : subs) t.insert(t.end(), std::get<2>(s).begin(), std::get<2>(s).end());
  return t;
}

// A name table of (platform, encoding, name id, raw string bytes) records.
inline std::vector<uint8_t> name_table(const std::vector<std::tuple<uint16_t, uint16_t, uint16_t, std::string>>& recs) {
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, uint16_t(recs.size()));
  push_u16(t, uint16_t(6 + 12 * recs.size()));
  // String offsets count from the end of the records, not from the table start, and are 16 bits
  // wide, so the strings together must stay below 65536 bytes.
  uint16_t offset = 0;
  for (const auto& [p, e, id, s] : recs) {
    push_u16(t, p);
    push_u16(t, e);
    push_u16(t, 0);
    push_u16(t, id);
    push_u16(t, uint16_t(s.size()));
    push_u16(t, offset);
    offset = uint16_t(offset + s.size());
  }
  for (const auto& r : recs) t.insert(t.end(), std::get<3>(r).begin(), std::get<3>(r).end());
  return t;
}

// Puts a zero byte before each character, so "AB" becomes 00 41 00 42. This fits only characters
// whose code point equals their byte value.
inline std::string utf16be(std::string_view ascii) {
  std::string s;
  for (char c : ascii) {
    s += '\0';
    s += c;
  }
  return s;
}

// A TrueType font of `glyphs` (glyph 0 first) with `cmap` pairs in a 3/1 format 4 subtable.
inline TestFont make_truetype_font(const std::vector<TestGlyph>& glyphs,
                                   const std::vector<std::pair<uint16_t, uint16_t>>& cmap, uint16_t upem = 1000,
                                   bool long_loca = false) {
  TestFont f;
  std::vector<uint8_t> head(54, 0);
  put_u32(head, 0, 0x00010000);
  put_u32(head, 12, 0x5F0F3CF5);
  put_u16(head, 18, upem);
  put_u16(head, 50, long_loca ? 1 : 0);

  std::vector<uint8_t> glyf, loca;
  // The short format drops the lowest bit of the offset, which loses nothing because glyf_entry
  // returns even lengths.
  auto push_loca = [&](size_t off) {
    if (long_loca) {
      push_u32(loca, uint32_t(off));
    } else {
      push_u16(loca, uint16_t(off / 2));
    }
  };
  std::vector<uint8_t> hmtx;
  for (const TestGlyph& g : glyphs) {
    // The offset is taken before the glyph is appended, so it marks the glyph's start.
    push_loca(glyf.size());
    auto e = glyf_entry(g);
    glyf.insert(glyf.end(), e.begin(), e.end());
    push_u16(hmtx, g.advance);
    push_u16(hmtx, uint16_t(g.lsb_from_xmin ? glyph_xmin(g) : g.lsb));
  }
  // One more entry than there are glyphs, giving the last glyph its end.
  push_loca(glyf.size());

  std::vector<uint8_t> hhea(36, 0);
  put_u32(hhea, 0, 0x00010000);
  // Ascent and descent scale with the em: 1000 units give 800 and -200.
  put_u16(hhea, 4, uint16_t(upem * 4 / 5));
  put_u16(hhea, 6, uint16_t(-int(upem / 5)));
  // Every glyph has a full advance and bearing pair, so hmtx has no trailing list of bearings.
  put_u16(hhea, 34, uint16_t(glyphs.size()));

  std::vector<uint8_t> maxp(32, 0);
  put_u32(maxp, 0, 0x00010000);
  put_u16(maxp, 4, uint16_t(glyphs.size()));

  std::vector<uint8_t> post(32, 0);
  put_u32(post, 0, 0x00030000);

  f.set(sfnt_tag("head"), head);
  f.set(sfnt_tag("hhea"), hhea);
  f.set(sfnt_tag("maxp"), maxp);
  f.set(sfnt_tag("hmtx"), hmtx);
  f.set(sfnt_tag("loca"), loca);
  f.set(sfnt_tag("glyf"), glyf);
  f.set(sfnt_tag("cmap"), cmap_table({{3, 1, cmap_format4_subtable(cmap)}}));
  f.set(sfnt_tag("post"), post);
  return f;
}

// Three glyphs: .notdef (a box), A (a triangle) and space (nothing).
inline TestFont make_small_font(uint16_t upem = 1000, bool long_loca = false) {
  // The box takes 34 bytes, the triangle 30 and the space none, so the byte offsets in loca are 0,
  // 34, 64, 64. The short format stores them as 0, 17, 32, 32.
  TestGlyph notdef{{{{50, 0}, {450, 0}, {450, 700}, {50, 700}}}, 500};
  TestGlyph a{{{{40, 0}, {600, 0}, {320, 700}}}, 640};
  TestGlyph space{{}, 250};
  return make_truetype_font({notdef, a, space}, {{'A', 1}, {' ', 2}}, upem, long_loca);
}

}  // namespace kx::testing
