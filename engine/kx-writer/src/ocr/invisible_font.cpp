#include "kx/writer/invisible_font.h"

#include <array>
#include <string>
#include <string_view>

namespace kx {
namespace {

class Be {
 public:
  void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void i16(int32_t v) { u16(static_cast<uint32_t>(v) & 0xFFFF); }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void tag(std::string_view t) { bytes.insert(bytes.end(), t.begin(), t.end()); }
  std::vector<uint8_t> bytes;
};

uint32_t checksum(const std::vector<uint8_t>& data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
    sum += word;
  }
  return sum;
}

std::vector<uint8_t> os2_table(int32_t descent) {
  Be t;
  t.u16(4);       // version
  t.i16(500);     // xAvgCharWidth
  t.u16(400);     // usWeightClass
  t.u16(5);       // usWidthClass
  t.u16(0);       // fsType
  t.i16(650), t.i16(600), t.i16(0), t.i16(75);     // subscript
  t.i16(650), t.i16(600), t.i16(0), t.i16(350);    // superscript
  t.i16(50), t.i16(250);                           // strikeout
  t.i16(0);                                        // sFamilyClass
  t.zeros(10);                                     // PANOSE
  t.u32(0), t.u32(0), t.u32(0), t.u32(0);          // Unicode ranges
  t.tag("KX  ");
  t.u16(0x0040);                                   // fsSelection: regular
  t.u16(0x0020), t.u16(0xFFFF);                    // first and last char
  t.i16(1000 + descent), t.i16(descent), t.i16(0); // typo ascender, descender, line gap
  t.u16(static_cast<uint32_t>(1000 + descent));    // win ascent
  t.u16(static_cast<uint32_t>(-descent));          // win descent
  t.u32(1), t.u32(0);                              // code page ranges
  t.i16(0), t.i16(700);                            // x-height, cap height
  t.u16(0), t.u16(0x0020), t.u16(1);               // default char, break char, max context
  return t.bytes;
}

std::vector<uint8_t> cmap_table() {
  Be t;
  t.u16(0), t.u16(1);                    // version, one record
  t.u16(3), t.u16(1), t.u32(12);         // Windows Unicode BMP at offset 12
  t.u16(4), t.u16(24), t.u16(0);         // format 4, length, language
  t.u16(2), t.u16(2), t.u16(0), t.u16(0);  // segCountX2, searchRange, entrySelector, rangeShift
  t.u16(0xFFFF);                         // end code
  t.u16(0);                              // reserved
  t.u16(0xFFFF);                         // start code
  t.i16(1);                              // idDelta
  t.u16(0);                              // idRangeOffset
  return t.bytes;
}

std::vector<uint8_t> glyf_table() {
  Be t;
  t.i16(1);                                      // one contour
  t.i16(50), t.i16(0), t.i16(450), t.i16(700);   // bounds
  t.u16(3);                                      // end point
  t.u16(0);                                      // no instructions
  t.u8(1), t.u8(1), t.u8(1), t.u8(1);            // on-curve flags
  t.i16(50), t.i16(400), t.i16(0), t.i16(-400);  // x deltas
  t.i16(0), t.i16(0), t.i16(700), t.i16(0);      // y deltas
  t.zeros(2);
  return t.bytes;
}

std::vector<uint8_t> head_table(int32_t descent) {
  Be t;
  t.u32(0x00010000);            // version 1.0
  t.u32(0x00010000);            // font revision 1.0
  t.u32(0);                     // checksum adjustment, set last
  t.u32(0x5F0F3CF5);            // magic
  t.u16(0x000B);                // flags
  t.u16(1000);                  // units per em
  t.zeros(16);                  // created, modified
  t.i16(0), t.i16(descent), t.i16(500), t.i16(1000 + descent);
  t.u16(0);                     // macStyle
  t.u16(3);                     // lowest readable size
  t.i16(2);                     // direction hint
  t.i16(0);                     // short loca offsets
  t.i16(0);                     // glyph data format
  return t.bytes;
}

std::vector<uint8_t> hhea_table(int32_t descent) {
  Be t;
  t.u32(0x00010000);
  t.i16(1000 + descent), t.i16(descent), t.i16(0);  // ascender, descender, line gap
  t.u16(500);                       // advance width max
  t.i16(0), t.i16(0), t.i16(500);   // min left and right bearings, x max extent
  t.i16(1), t.i16(0), t.i16(0);     // caret slope rise, run, offset
  t.zeros(8);                       // reserved
  t.i16(0);                         // metric data format
  t.u16(2);                         // number of h-metrics
  return t.bytes;
}

std::vector<uint8_t> hmtx_table() {
  Be t;
  t.u16(500), t.i16(0), t.u16(500), t.i16(0);
  return t.bytes;
}

std::vector<uint8_t> loca_table() {
  Be t;
  t.u16(0), t.u16(18), t.u16(18);
  return t.bytes;
}

std::vector<uint8_t> maxp_table() {
  Be t;
  t.u32(0x00010000);
  t.u16(2);  // glyphs
  t.u16(4);  // max points
  t.u16(1);  // max contours
  t.u16(0), t.u16(0);
  t.u16(2);  // max zones
  t.zeros(32 - t.bytes.size());
  return t.bytes;
}

std::vector<uint8_t> post_table() {
  Be t;
  t.u32(0x00030000);
  t.u32(0);                  // italic angle
  t.i16(-100), t.i16(50);    // underline position, thickness
  t.u32(0);                  // fixed pitch
  t.zeros(16);               // memory fields
  return t.bytes;
}

}  // namespace

std::vector<uint8_t> invisible_font_name_table() {
  struct Record {
    uint16_t id;
    std::u16string text;
  };
  // The unique, full and PostScript names are the /BaseFont the writer gives
  // the font, so the program and the PDF name it alike.
  const Record records[] = {{1, u"KxInvisible"},
                            {2, u"Regular"},
                            {3, u"KxInvisible"},
                            {4, u"KxInvisible"},
                            {6, u"KxInvisible"}};
  Be t;
  t.u16(0);
  t.u16(5);
  t.u16(6 + 5 * 12);
  Be strings;
  for (const Record& r : records) {
    t.u16(3), t.u16(1), t.u16(0x0409), t.u16(r.id);
    t.u16(static_cast<uint32_t>(r.text.size() * 2));
    t.u16(static_cast<uint32_t>(strings.bytes.size()));
    for (char16_t c : r.text) strings.u16(c);
  }
  t.bytes.insert(t.bytes.end(), strings.bytes.begin(), strings.bytes.end());
  return t.bytes;
}

std::vector<uint8_t> invisible_font_program(int32_t descent) {
  struct Table {
    std::string_view tag;
    std::vector<uint8_t> data;
  };
  std::array<Table, 10> tables = {{{"OS/2", os2_table(descent)},
                                   {"cmap", cmap_table()},
                                   {"glyf", glyf_table()},
                                   {"head", head_table(descent)},
                                   {"hhea", hhea_table(descent)},
                                   {"hmtx", hmtx_table()},
                                   {"loca", loca_table()},
                                   {"maxp", maxp_table()},
                                   {"name", invisible_font_name_table()},
                                   {"post", post_table()}}};
  Be file;
  file.u32(0x00010000);
  file.u16(10), file.u16(128), file.u16(3), file.u16(32);
  uint32_t offset = 12 + 10 * 16;
  size_t head_offset = 0;
  for (const Table& t : tables) {
    file.tag(t.tag);
    file.u32(checksum(t.data));
    file.u32(offset);
    file.u32(static_cast<uint32_t>(t.data.size()));
    if (t.tag == "head") head_offset = offset;
    offset += static_cast<uint32_t>((t.data.size() + 3) & ~size_t{3});
  }
  for (const Table& t : tables) {
    file.bytes.insert(file.bytes.end(), t.data.begin(), t.data.end());
    file.zeros(((t.data.size() + 3) & ~size_t{3}) - t.data.size());
  }
  const uint32_t adjustment = 0xB1B0AFBAu - checksum(file.bytes);
  for (int k = 0; k < 4; ++k) file.bytes[head_offset + 8 + k] = static_cast<uint8_t>(adjustment >> (24 - 8 * k));
  return file.bytes;
}

}  // namespace kx
