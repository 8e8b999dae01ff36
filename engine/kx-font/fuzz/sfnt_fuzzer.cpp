// The engine's own sfnt reading on arbitrary bytes: both directory readers,
// the writer and face extraction, the cmap walk and lookups, the name
// table, hmtx/vmtx/loca lookups and the rebuild of damaged fonts. FreeType
// (not instrumented) is reached only to read the rebuilt font once.
//
// Input: 1 byte of face index, then the font bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kx/font/sfnt_cmap.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/sfnt_rebuild.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "sfnt_fuzzer: %s\n", what);
    std::abort();
  }
}

volatile uint32_t sink;

void exercise_cmap(kx::Bytes cmap) {
  auto subtables = kx::read_cmap(cmap);
  auto unicode = kx::cmap_unicode_subtables(subtables);
  auto symbol = kx::cmap_symbol_subtable(subtables);
  check(unicode.size() <= subtables.size(), "unicode view larger than the cmap");
  const uint32_t codes[] = {0, 1, 0x20, 0x41, 0xFF, 0x100, 0x8140, 0xF041, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF,
                            0xFFFFFFFF};
  for (const kx::CmapSubtable& s : subtables) {
    for (uint32_t c : codes) sink = sink + s.glyph(c);
    for (uint32_t c = 0; c < 300; ++c) sink = sink + s.glyph(c * 97);
  }
  if (symbol) sink = sink + symbol->glyph(0xF020);
}

void exercise_face(const kx::SfntFace& face) {
  const uint32_t count = std::min<uint32_t>(face.glyph_count() + 2, 400);
  for (uint32_t g = 0; g < count; ++g) {
    sink = sink + face.advance_width(g).value_or(0) + uint16_t(face.left_side_bearing(g).value_or(0)) +
           face.advance_height(g).value_or(0) + uint16_t(face.top_side_bearing(g).value_or(0)) +
           uint16_t(face.glyf_x_min(g).value_or(0));
  }
  sink = sink + face.cap_height().has_value() + face.x_height().has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (256u << 10)) return 0;
  const uint32_t face_index = data[0] % 4;
  kx::Bytes font(data + 1, size - 1);

  if (auto dir = kx::read_sfnt_directory(font, face_index)) {
    check(dir->tables.size() <= 64, "more than 64 tables");
    for (const kx::SfntTable& t : dir->tables) {
      check(t.bytes.data() >= font.data() && t.bytes.data() + t.bytes.size() <= font.data() + font.size(),
            "table outside the font");
    }
    auto written = kx::write_sfnt(dir->version, dir->tables);
    check(written.size() % 4 == 0, "written file not padded");
    auto again = kx::read_sfnt_directory(written, 0);
    check(again.has_value(), "written directory unreadable");
    // Every table comes back (an empty one written last starts at the end of
    // the file and is dropped by the reader, as any such record is).
    for (const kx::SfntTable& t : dir->tables) {
      kx::Bytes copy = again->table(t.tag);
      check(t.bytes.empty() || (copy.size() == t.bytes.size() &&
                                (t.tag == kx::sfnt_tag("head") ||
                                 std::equal(copy.begin(), copy.end(), t.bytes.begin()))),
            "a table did not survive writing");
    }
    if (dir->has(kx::sfnt_tag("head")) && dir->table(kx::sfnt_tag("head")).size() >= 12) {
      check(kx::sfnt_checksum(written) == 0xB1B0AFBAu, "checksum adjustment wrong");
    }
    auto extracted = kx::extract_collection_face(font, face_index);
    check(extracted.ok() == !dir->tables.empty(), "extraction disagrees with the directory");
  }

  auto lenient = kx::sfnt_table_directory(font, face_index);
  if (lenient) {
    check(lenient->tables.size() <= 256, "more than 256 tables");
    exercise_cmap(lenient->table(kx::sfnt_tag("cmap")));
    sink = sink + kx::sfnt_font_name(lenient->table(kx::sfnt_tag("name"))).has_value();
  }
  // The whole input as a cmap table and as a name table too.
  exercise_cmap(font);
  sink = sink + kx::sfnt_font_name(font).has_value();

  if (auto rebuilt = kx::rebuild_sfnt(font, face_index)) {
    check(lenient.has_value(), "rebuilt without a directory");
    auto dir = kx::sfnt_table_directory(*rebuilt, 0);
    check(dir && dir->has(kx::sfnt_tag("head")) && dir->has(kx::sfnt_tag("maxp")) && dir->has(kx::sfnt_tag("hhea")),
          "rebuilt font lacks its header tables");
    if (size < (64u << 10)) {
      if (auto face = kx::SfntFace::parse(*rebuilt, 0)) exercise_face(*face);
    }
  }
  return 0;
}
