/*
 * Tests subset_truetype from two sides: small made-up inputs must be refused with a given message,
 * and installed fonts must give subsets that another reader finds intact. font_of lays zero-filled
 * tables out through write_sfnt, so the refused fonts have a real directory but no real contents.
 * An accepted subset goes to a temporary file, which a Python script compares with the full font,
 * printing findings that the test matches as text. That second test is skipped without a Python
 * that has fontTools or without either of the listed fonts.
 */
#include "kx/annot/truetype_subsetter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "kx/testing/tools.h"
#include "fonttools_python.h"

namespace kx {
namespace {

// A path that cannot be opened gives an empty vector rather than an error, so the caller checks
// that the file exists first.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the characters alone, with no closing zero: "ttcf" gives four bytes.
std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A font of the given tables, each `size` zero bytes.
std::vector<uint8_t> font_of(const std::vector<std::pair<const char*, size_t>>& tables) {
  std::vector<std::vector<uint8_t>> data;
  std::vector<SfntTable> records;
  for (const auto& [tag, size] : tables) data.emplace_back(size, 0);
  for (size_t i = 0; i < tables.size(); ++i) {
    const char* t = tables[i].first;
    // A tag needs exactly four characters, hence the padded "CFF "; they are packed first
    // character highest, so "head" becomes 0x68656164. The cast to uint8_t comes before the
    // widening because a plain char may be signed, and a negative one would set all the upper
    // bits.
    const uint32_t tag = (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
                         (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
    records.push_back({tag, data[i]});
  }
  return write_sfnt(kSfntVersionTrueType, records);
}

TEST(TrueTypeSubsetter, BadFontsGiveAFontErrorAndNoFont) {
  std::vector<uint8_t> cut_directory = font_of({{"glyf", 8}, {"head", 54}});
  // The header takes 12 bytes and a table record 16, so the first record would end at byte 28; a
  // cut at 20 leaves only its first half.
  cut_directory.resize(20);  // the first table record runs past the end
  std::vector<uint8_t> collection = bytes_of("ttcf");
  // The tag and eight zero bytes make a collection header that counts no fonts and holds no
  // offsets.
  collection.resize(12);
  struct Case {
    const char* label;
    std::vector<uint8_t> font;
    const char* message;
  };
  // The last two fonts also lack hmtx, yet the message has to name head or maxp, so these rows fix
  // which missing table is reported first.
  const Case cases[] = {
      {"empty", {}, "not a TrueType font"},
      {"text", bytes_of("not a font at all"), "not a TrueType font"},
      {"cut directory", cut_directory, "not a TrueType font"},
      {"collection header cut short", collection, "not a TrueType font"},
      {"no outlines", font_of({{"CFF ", 16}, {"head", 54}, {"maxp", 6}}), "font has no glyf table (CFF outlines)"},
      {"no head", font_of({{"glyf", 8}, {"loca", 8}, {"maxp", 6}, {"hhea", 36}}), "missing head"},
      {"no maxp", font_of({{"glyf", 8}, {"loca", 8}, {"head", 54}, {"hhea", 36}}), "missing maxp"},
  };
  const uint32_t glyphs[] = {1, 2};
  for (const Case& c : cases) {
    const Result<std::vector<uint8_t>> r = subset_truetype(c.font, glyphs);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.error().kind(), ErrorKind::Font) << c.label;
    EXPECT_EQ(r.error().message(), c.message) << c.label;
  }
  EXPECT_FALSE(read_table_directory(cut_directory).has_value());
  EXPECT_FALSE(read_table_directory(collection).has_value());
  // A directory of no tables is still readable: the result holds a value with an empty list,
  // unlike the cut inputs above, which give no value.
  const std::vector<uint8_t> empty_font = font_of({});
  ASSERT_TRUE(read_table_directory(empty_font).has_value());
  EXPECT_TRUE(read_table_directory(empty_font)->tables.empty());
}

// Reads the full font and its subset with fontTools and prints what a reader
// of the subset can tell: whether each requested glyph kept
// its id, bytes and advance, whether the non-empty glyphs are exactly the
// requested ones with their components at any depth and glyph 0, and whether
// the hinting programs came through unchanged, and whether the glyph count
// ends at the highest kept id.
constexpr const char* kCheckScript = R"(
import sys
from fontTools.ttLib import TTFont
full, sub = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ids = [int(a) for a in sys.argv[3:]]
fg, sg = full['glyf'], sub['glyf']
closure, pending = set(), [0] + ids
while pending:
    g = pending.pop()
    if g in closure: continue
    closure.add(g)
    glyph = fg[full.getGlyphName(g)]
    if glyph.isComposite():
        pending.extend(full.getGlyphID(c.glyphName) for c in glyph.components)
for g in ids:
    a, b = fg[full.getGlyphName(g)], sg[sub.getGlyphName(g)]
    same = a.getCoordinates(fg)[0] == b.getCoordinates(sg)[0] and a.numberOfContours == b.numberOfContours
    prog = getattr(a, 'program', None), getattr(b, 'program', None)
    same = same and (prog[0] is None or prog[0].getBytecode() == prog[1].getBytecode())
    same = same and full['hmtx'][full.getGlyphName(g)] == sub['hmtx'][sub.getGlyphName(g)]
    print('kept', g, int(same))
nonempty = {g for g in range(sub['maxp'].numGlyphs) if sg[sub.getGlyphName(g)].numberOfContours != 0}
expected = {g for g in closure if fg[full.getGlyphName(g)].numberOfContours != 0}
print('closure', int(nonempty == expected), int(len(closure) > len(ids) + 1))
print('glyph count', int(sub['maxp'].numGlyphs == len(sub.getGlyphOrder()) == max(closure) + 1))
for tag in ('fpgm', 'prep', 'cvt '):
    print('hinting', tag.strip(), int(tag in full and tag in sub and full.getTableData(tag) == sub.getTableData(tag)))
)";

TEST(TrueTypeSubsetter, ReadersSeeTheGlyphsUnderTheirIdsWithComponentsAndHinting) {
  const std::optional<std::string> python = fonttools_python();
  if (!python) GTEST_SKIP() << "no python3 with fontTools";
  struct Case {
    const char* path;
    // 131 stands twice and 999999 is beyond any TrueType glyph id; the subset must still succeed,
    // so duplicates and unknown ids are tolerated.
    std::vector<uint32_t> glyphs;  // ids in the full font
    // The second number says whether components were added, by len(closure) > len(ids) + 1.
    // NanumGothic has one id and a closure of it and glyph 0, so 2 > 2 gives 0. DejaVu passes
    // three ids counting the duplicate, so its closure must hold at least five glyphs.
    const char* closure;           // all kept as needed; components added
  };
  // DejaVu Sans: Aacute (131) and Aringacute (444), composites whose
  // Aring is itself made of parts; NanumGothic: U+AC00 (1086).
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {444, 131, 131, 999999}, "closure 1 1\n"},
      {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", {1086}, "closure 1 0\n"},
  };
  int tested = 0;
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;
    const std::vector<uint8_t> full = file_bytes(c.path);
    const Result<std::vector<uint8_t>> subset = subset_truetype(full, c.glyphs);
    ASSERT_TRUE(subset.ok()) << c.path << ": " << subset.error().to_string();
    EXPECT_LT(subset->size(), full.size() / 4) << c.path;
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("kx-annot-subset-" + std::to_string(::getpid()) + ".ttf");
    {
      // The inner scope closes the stream, which flushes it, before Python opens the file.
      std::ofstream o(out, std::ios::binary);
      o.write(reinterpret_cast<const char*>(subset->data()), std::streamsize(subset->size()));
    }
    std::vector<std::string> argv = {*python, "-c", kCheckScript, c.path, out.string()};
    std::string expected;
    for (uint32_t g : c.glyphs) {
      // The script looks each id up in the full font, so the id that does not exist there is left
      // out of both its arguments and the expected text. 131 is passed twice and so expected
      // twice, in the order given.
      if (g > 100000) continue;
      argv.push_back(std::to_string(g));
      expected += "kept " + std::to_string(g) + " 1\n";
    }
    const std::optional<testing::ToolOutput> report = testing::run_tool(argv);
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(out);
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->exit_code, 0) << c.path;
    const std::string& text = report->out;
    EXPECT_NE(text.find(expected), std::string::npos) << c.path << "\n" << text;
    EXPECT_NE(text.find(c.closure), std::string::npos) << c.path << "\n" << text;
    EXPECT_NE(text.find("glyph count 1\n"), std::string::npos) << c.path << "\n" << text;
    // The script prints 1 only if the table is in both fonts with equal bytes, so a table that
    // both fonts lack would fail here too.
    EXPECT_NE(text.find("hinting fpgm 1\nhinting prep 1\nhinting cvt 1\n"), std::string::npos) << c.path << "\n"
                                                                                              << text;
    ++tested;
  }
  // With no font found the loop has checked nothing, and a skip shows that where a pass would hide
  // it.
  if (tested == 0) GTEST_SKIP() << "no installed TrueType font";
}

}  // namespace
}  // namespace kx
