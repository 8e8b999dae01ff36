/*
 * Builds small sfnt fonts byte by byte and checks how directories are read, collection faces are
 * extracted and fonts are written. tags_of turns a directory into one string, so a single
 * comparison covers table order, tags and clipped sizes. Two readers are held to different rules:
 * read_sfnt_directory refuses the typ1 version and drops repeated tags, while sfnt_table_directory
 * accepts both. Writer tests read their output back through read_sfnt_directory, so a change in
 * that reader can fail them too. The last test makes the same round trip with installed fonts.
 */
#include "kx/font/sfnt_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kx/testing/corpus.h"
#include "test_font_builder.h"

namespace kx {
namespace {

using testing::push_u16;
using testing::push_u32;

// Offsets count from the start of the whole file, not of the face, and are written as given, so a
// case can point at or past the end. The tag is a borrowed pointer that must outlive the record.
struct RawRecord {
  const char* tag;
  uint32_t offset;
  uint32_t length;
};

// A face header at `origin` of `out` (zero-filled up to it) with the given
// records; the caller appends table bytes.
void put_face(std::vector<uint8_t>& out, uint32_t version, uint16_t declared, const std::vector<RawRecord>& recs) {
  // Appends at the current end of out. With a 12-byte header and 16 bytes per record, the first
  // table of a two-record font can start at 12 + 2 * 16 = 44. The declared count is independent of
  // recs.size(), which lets a case claim more records than it holds.
  push_u32(out, version);
  push_u16(out, declared);
  push_u16(out, 0);
  push_u16(out, 0);
  push_u16(out, 0);
  for (const RawRecord& r : recs) {
    push_u32(out, testing::tag_of(r.tag));
    push_u32(out, 0);
    push_u32(out, r.offset);
    push_u32(out, r.length);
  }
}

std::vector<uint8_t> single_face(uint32_t version, uint16_t declared, const std::vector<RawRecord>& recs,
                                 size_t total) {
  std::vector<uint8_t> out;
  put_face(out, version, declared, recs);
  // Filler only lengthens the font. With one record and a total of 40, 12 bytes follow the
  // record's end at 28, four short of a second record.
  for (size_t i = out.size(); i < total; ++i) out.push_back(uint8_t(i));
  return out;
}

std::string tags_of(const SfntDirectory& d) {
  std::string s;
  for (const SfntTable& t : d.tables) {
    for (int k = 3; k >= 0; --k) s += char(t.tag >> (8 * k));
    s += "/" + std::to_string(t.bytes.size()) + " ";
  }
  return s;
}

TEST(SfntDirectory, ReadsFaceTables) {
  struct Case {
    const char* name;
    std::vector<uint8_t> font;
    uint32_t face;
    bool readable;
    std::string tables;
  };
  // In the case with a length past the end, the file has 50 bytes: glyf at 44 asks for 100 and
  // keeps 50 - 44 = 6, while loca at 50 has nothing left and is dropped.
  const Case cases[] = {
      {"two tables in record order", single_face(0x00010000, 2, {{"glyf", 44, 4}, {"cmap", 48, 8}}, 56), 0, true,
       "glyf/4 cmap/8 "},
      {"OTTO version", single_face(sfnt_tag("OTTO"), 1, {{"CFF ", 28, 4}}, 32), 0, true, "CFF /4 "},
      {"true version", single_face(sfnt_tag("true"), 1, {{"glyf", 28, 4}}, 32), 0, true, "glyf/4 "},
      {"Type 1 or CFF data is not a face", single_face(0x01000404, 1, {{"glyf", 28, 4}}, 32), 0, false, ""},
      {"typ1 is not a face here", single_face(sfnt_tag("typ1"), 1, {{"glyf", 28, 4}}, 32), 0, false, ""},
      {"single font answers only face 0", single_face(0x00010000, 1, {{"glyf", 28, 4}}, 32), 1, false, ""},
      {"offset at the end is dropped, length past it is cut",
       single_face(0x00010000, 2, {{"glyf", 44, 100}, {"loca", 50, 4}}, 50), 0, true, "glyf/6 "},
      {"record cut by the end makes the face unreadable", single_face(0x00010000, 2, {{"glyf", 40, 4}}, 40), 0,
       false, ""},
      {"repeated tag keeps the first", single_face(0x00010000, 2, {{"cmap", 44, 4}, {"cmap", 48, 8}}, 56), 0, true,
       "cmap/4 "},
      {"no tables", single_face(0x00010000, 0, {}, 12), 0, true, ""},
      {"header cut short", std::vector<uint8_t>{0, 1, 0, 0, 0}, 0, false, ""},
  };
  for (const Case& c : cases) {
    auto dir = read_sfnt_directory(c.font, c.face);
    ASSERT_EQ(dir.has_value(), c.readable) << c.name;
    if (dir) {
      EXPECT_EQ(tags_of(*dir), c.tables) << c.name;
    }
  }
}

TEST(SfntDirectory, ReadsAtMost64Records) {
  std::vector<RawRecord> recs;
  std::vector<std::string> names;
  // All names are stored before any c_str() is taken, since a growing vector moves its strings and
  // could leave the pointers dangling. The tags must differ, as the strict reader drops repeats: 0
  // gives tAax, 26 gives tBax and 69 gives tCrx.
  for (int i = 0; i < 70; ++i) names.push_back("t" + std::string(1, char('A' + i / 26)) + char('a' + i % 26) + "x");
  const uint32_t data_at = 12 + 16 * 70;
  for (int i = 0; i < 70; ++i) recs.push_back({names[i].c_str(), data_at, 4});
  auto font = single_face(0x00010000, 70, recs, data_at + 4);
  auto dir = read_sfnt_directory(font, 0);
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->tables.size(), 64u);
  // The lenient reader goes on to 256 records.
  auto lenient = sfnt_table_directory(font, 0);
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->tables.size(), 70u);
}

// Two faces sharing one glyf table: face 0 has head and glyf, face 1 has
// glyf and cmap.
std::vector<uint8_t> two_face_collection() {
  // The collection header takes 12 bytes plus two 4-byte offsets, 20 in all, and each face takes
  // 44, so table data starts at 20 + 44 + 44 = 108. The six glyf bytes are followed by two of
  // padding, which puts cmap at 108 + 20 = 128.
  std::vector<uint8_t> out;
  push_u32(out, kSfntCollectionTag);
  push_u32(out, 0x00010000);
  push_u32(out, 2);
  push_u32(out, 20);       // face 0
  push_u32(out, 20 + 44);  // face 1
  const uint32_t tables = 20 + 44 + 44;
  put_face(out, 0x00010000, 2, {{"head", tables, 12}, {"glyf", tables + 12, 6}});
  put_face(out, 0x00010000, 2, {{"glyf", tables + 12, 6}, {"cmap", tables + 20, 4}});
  for (int i = 0; i < 12; ++i) out.push_back(uint8_t(0x10 + i));
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(0x40 + i));
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(0x70 + i));
  return out;
}

TEST(SfntDirectory, CollectionFaces) {
  auto ttc = two_face_collection();
  EXPECT_EQ(sfnt_face_count(ttc), 2u);
  auto face1 = read_sfnt_directory(ttc, 1);
  ASSERT_TRUE(face1);
  EXPECT_EQ(tags_of(*face1), "glyf/6 cmap/4 ");
  EXPECT_FALSE(read_sfnt_directory(ttc, 2));
  EXPECT_FALSE(sfnt_table_directory(ttc, 2));

  auto extracted = extract_collection_face(ttc, 1);
  ASSERT_TRUE(extracted);
  auto dir = read_sfnt_directory(*extracted, 0);
  ASSERT_TRUE(dir);
  // The writer sorts by tag, so cmap now precedes glyf although face 1 lists them the other way
  // round.
  EXPECT_EQ(tags_of(*dir), "cmap/4 glyf/6 ");
  EXPECT_EQ(dir->table(sfnt_tag("glyf"))[0], 0x40);

  auto bad = extract_collection_face(ttc, 2);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), Error::font("not an sfnt font / bad face index"));
  auto single = single_face(0x00010000, 1, {{"glyf", 28, 4}}, 32);
  EXPECT_EQ(extract_collection_face(single, 1).error(), Error::font("not an sfnt font / bad face index"));
  EXPECT_TRUE(extract_collection_face(single, 0));
  EXPECT_EQ(extract_collection_face(single_face(0x00010000, 0, {}, 12), 0).error(),
            Error::font("font has no tables"));
}

TEST(SfntDirectory, LenientReaderRules) {
  // The face index is ignored for a single font, and any version is read.
  auto font = single_face(sfnt_tag("typ1"), 2, {{"glyf", 44, 4}, {"glyf", 48, 8}}, 56);
  auto dir = sfnt_table_directory(font, 5);
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->version, sfnt_tag("typ1"));
  EXPECT_EQ(dir->tables.size(), 2u) << "repeated tags are all kept";
  EXPECT_EQ(dir->table(sfnt_tag("glyf")).size(), 4u) << "lookups see the first";

  // Fewer than 4 bytes of a record left: the list ends there; 4 to 15: unreadable.
  auto cut3 = single_face(0x00010000, 2, {{"glyf", 0, 4}}, 28 + 3);
  ASSERT_TRUE(sfnt_table_directory(cut3, 0));
  EXPECT_EQ(sfnt_table_directory(cut3, 0)->tables.size(), 1u);
  auto cut4 = single_face(0x00010000, 2, {{"glyf", 0, 4}}, 28 + 4);
  EXPECT_FALSE(sfnt_table_directory(cut4, 0));
}

TEST(SfntWriter, SortsPadsAndSums) {
  const std::vector<uint8_t> head(54, 0x11), glyf = {1, 2, 3, 4, 5}, cmap = {9, 9};
  std::vector<SfntTable> tables = {{sfnt_tag("head"), head}, {sfnt_tag("glyf"), glyf}, {sfnt_tag("cmap"), cmap}};
  auto out = write_sfnt(0x00010000, tables);
  EXPECT_EQ(out.size() % 4, 0u);
  // The adjustment stored in head is 0xB1B0AFBA minus the sum of the file with that field zero, so
  // a finished font with a full head sums to this constant.
  EXPECT_EQ(sfnt_checksum(out), 0xB1B0AFBAu);
  auto dir = read_sfnt_directory(out, 0);
  ASSERT_TRUE(dir);
  EXPECT_EQ(tags_of(*dir), "cmap/2 glyf/5 head/54 ");
  // searchRange 32, entrySelector 1, rangeShift 16 for three tables.
  EXPECT_EQ(out[6] * 256 + out[7], 32);
  EXPECT_EQ(out[8] * 256 + out[9], 1);
  EXPECT_EQ(out[10] * 256 + out[11], 16);
  // Each record's checksum is its table's (head summed with a zero adjustment).
  std::vector<uint8_t> zeroed = head;
  // The adjustment sits in bytes 8 to 11 of head. The table read back holds its final value, so
  // summing that as it stands would miss the recorded checksum.
  zeroed[8] = zeroed[9] = zeroed[10] = zeroed[11] = 0;
  for (size_t i = 0; i < 3; ++i) {
    const uint8_t* rec = out.data() + 12 + 16 * i;
    uint32_t sum = uint32_t(rec[4]) << 24 | uint32_t(rec[5]) << 16 | uint32_t(rec[6]) << 8 | rec[7];
    Bytes table = dir->tables[i].bytes;
    EXPECT_EQ(sum, sfnt_checksum(i == 2 ? Bytes(zeroed) : table)) << i;
  }

  // A head of 8 bytes is written unchanged and no adjustment is stored.
  const std::vector<uint8_t> short_head = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<SfntTable> one = {{sfnt_tag("head"), short_head}};
  auto small = write_sfnt(0x00010000, one);
  // The file is 12 + 16 + 8 = 36 bytes with no padding, so the last eight are the table. The
  // adjustment field would begin at byte 8, just past its end.
  EXPECT_EQ(std::vector<uint8_t>(small.end() - 8, small.end()), short_head);
}

TEST(SfntWriter, FourteenSubsetTables) {
  const char* tags[] = {"post", "prep", "OS/2", "cmap", "cvt ", "fpgm", "gasp",
                        "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name"};
  std::vector<std::vector<uint8_t>> store(14, std::vector<uint8_t>(16, 1));
  std::vector<SfntTable> tables;
  for (int i = 0; i < 14; ++i) tables.push_back({testing::tag_of(tags[i]), store[i]});
  auto out = write_sfnt(0x00010000, tables);
  // The largest power of two not above 14 is 8, so searchRange is 8 * 16 = 128, entrySelector is
  // log2(8) = 3 and rangeShift is 14 * 16 - 128 = 96.
  EXPECT_EQ(out[6] * 256 + out[7], 128);
  EXPECT_EQ(out[8] * 256 + out[9], 3);
  EXPECT_EQ(out[10] * 256 + out[11], 96);
  auto dir = read_sfnt_directory(out, 0);
  ASSERT_TRUE(dir);
  std::string order;
  for (const SfntTable& t : dir->tables) order += std::string(1, char(t.tag >> 24)) + char(t.tag >> 16) + char(t.tag >> 8) + char(t.tag) + ",";
  EXPECT_EQ(order, "OS/2,cmap,cvt ,fpgm,gasp,glyf,head,hhea,hmtx,loca,maxp,name,post,prep,");
}

// Installed fonts and collection faces rewritten from their directories
// keep every table byte for byte.
TEST(SfntWriter, RewritesInstalledFontsTableForTable) {
  struct Case {
    const char* path;
    uint32_t face;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", 0},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 3},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) GTEST_SKIP() << c.path;
    std::string file = testing::read_file(c.path);
    Bytes font = as_bytes(file);
    auto dir = read_sfnt_directory(font, c.face);
    ASSERT_TRUE(dir) << c.path;
    auto out = extract_collection_face(font, c.face);
    ASSERT_TRUE(out) << c.path;
    EXPECT_EQ(sfnt_checksum(*out), 0xB1B0AFBAu) << c.path;
    auto again = read_sfnt_directory(*out, 0);
    ASSERT_TRUE(again) << c.path;
    ASSERT_EQ(again->tables.size(), dir->tables.size()) << c.path;
    for (const SfntTable& t : dir->tables) {
      Bytes copy = again->table(t.tag);
      // Sizes must match before std::equal runs, since it reads as many bytes of the original as
      // the copy has.
      ASSERT_EQ(copy.size(), t.bytes.size()) << c.path;
      // For head, bytes 0 to 7 and 12 onward are compared, leaving out the adjustment that the
      // writer computes anew. For other tables skip_from is the full size, so the first comparison
      // covers the whole table and the second is empty.
      size_t skip_from = t.tag == sfnt_tag("head") ? 8 : copy.size();
      EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + skip_from, t.bytes.begin())) << c.path;
      EXPECT_TRUE(std::equal(copy.begin() + std::min<size_t>(skip_from + 4, copy.size()), copy.end(),
                             t.bytes.begin() + std::min<size_t>(skip_from + 4, copy.size())))
          << c.path;
    }
  }
}

}  // namespace
}  // namespace kx
