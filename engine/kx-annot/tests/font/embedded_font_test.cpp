// The embedded fallback font of appearance text: its dictionaries, its font
// file (the loaded face, cut to the text's glyphs under their own ids), its
// ToUnicode map, and one stored font per document and glyph set; checked
// with pdffonts, pdftotext, fontTools and ots-sanitize where installed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kx/annot/appearance_font.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/truetype_subsetter.h"
#include "kx/core/document.h"
#include "kx/font/sfnt_directory.h"
#include "kx/options.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/save_options.h"
#include "fonttools_python.h"

namespace kx {
namespace embedded_font_test {
namespace {

namespace fs = std::filesystem;

// Tests that need one of these fonts skip themselves when it is not installed.
constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kGaNa = "\xEA\xB0\x80\xEB\x82\x98";  // U+AC00 U+B098

// Null both for a missing file and for one that does not load, so callers test one thing before
// they skip. `face` picks the font inside a collection; face 1 of the Noto file is the Korean one.
FontProgramPtr load(const char* path, uint32_t face = 0) {
  if (!fs::exists(path)) return nullptr;
  Result<FontProgramPtr> program = FontProgram::from_file(path, face);
  return program.ok() ? std::move(program).value() : nullptr;
}

// Glyph ids as write_text and the ToUnicode map spell them: upper case, padded to four digits, so
// 0x2A becomes 002A.
std::string hex4(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// Keys in the order the dictionary holds them, so a comparison also catches entries that moved.
std::vector<std::string> keys(const Dict& d) {
  std::vector<std::string> out;
  for (const DictEntry& e : d) out.emplace_back(e.key.view());
  return out;
}

std::string text_of(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

// The pieces of a Type0 font resource, references followed.
struct FontParts {
  Dict type0, cid, descriptor, file_dict;
  std::vector<uint8_t> file;  // decoded
  std::string to_unicode;
};

// Expects a complete embedded font, since entries are dereferenced without a check; a standard
// font's resource has no /DescendantFonts and cannot be passed. Works for a reference into `doc`
// as well as for a font dictionary given directly.
FontParts parts_of(const Document& doc, const Object& font) {
  DocumentProvider p(doc);
  FontParts out;
  out.type0 = *p.resolve(font)->as_dict();
  out.cid = *p.resolve(out.type0.get("DescendantFonts")->as_array()->at(0))->as_dict();
  out.descriptor = *p.resolve(*out.cid.get("FontDescriptor"))->as_dict();
  // TrueType outlines are stored under /FontFile2 and CFF outlines under /FontFile3, so one of the
  // two is expected.
  const Object* key = out.descriptor.get("FontFile2");
  if (key == nullptr) key = out.descriptor.get("FontFile3");
  // Held in a local because as_stream() points into it, and both the dictionary and the data are
  // read through that pointer.
  const Object file = p.resolve(*key).value();
  out.file_dict = file.as_stream()->dict;
  out.file = p.stream_data(*file.as_stream()).value();
  const Object cmap = p.resolve(*out.type0.get("ToUnicode")).value();
  const std::vector<uint8_t> text = p.stream_data(*cmap.as_stream()).value();
  out.to_unicode.assign(text.begin(), text.end());
  return out;
}

// The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The process id keeps test runs that go on at the same time from sharing files. It also means
// that a child process gets other paths than its parent.
fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / ("kx-annot-font-" + std::to_string(getpid()) + "-" + name);
}

void write_file(const fs::path& path, std::string_view bytes) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete when a
  // tool opens it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Rewrites the whole document in memory under an option string. A failed rewrite is recorded as a
// test failure and gives an empty vector.
std::vector<uint8_t> saved(const Document& doc, std::string_view options) {
  auto list = OptionList::parse(options);
  auto save = SaveOptions::from_options(*list);
  EXPECT_TRUE(save.ok());
  Result<std::vector<uint8_t>> bytes = rewrite_to_memory(doc, *save);
  EXPECT_TRUE(bytes.ok()) << bytes.error().to_string();
  return bytes.ok() ? std::move(bytes).value() : std::vector<uint8_t>{};
}

// A one-page document whose page shows `operand` in the font resource F1.
DocPtr page_document() {
  // Page 3 names object 2 as its parent, but the text here does not write that object;
  // show_on_page sets it when a page tree is needed.
  return testing::object_document(
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >> endobj\n");
}

void show_on_page(const Document& doc, const Object& font, const std::string& operand) {
  DocumentProvider p(doc);
  // `operand` comes from write_text and ends with a space, which is what separates it from Tj.
  const std::string content = "BT /F1 20 Tf 10 40 Td " + operand + "Tj ET";
  const ObjRef contents = p.add_stream(Dict(), as_bytes(content), false).value();
  // The dictionary is a copy: the changes below reach the document only through set_dict.
  Dict page = p.object_dict(3, 0).value();
  page.set("Resources", dict_object_from_entries({{"Font", dict_object_from_entries({{"F1", font}})}}));
  page.set("Contents", Object::from_ref(contents));
  ASSERT_TRUE(p.set_dict(3, 0, std::move(page)).ok());
  // Makes page 3 the one kid of the page tree, so that tools reading the saved file find the page
  // and, through its resources, the font.
  ASSERT_TRUE(p.set_object(2, 0,
                           dict_object_from_entries({{"Type", Object::new_name("Pages")},
                                                     {"Kids", Object::from_array({Object::from_ref(3, 0)})},
                                                     {"Count", Object::from_int(1)}}))
                  .ok());
}

// Prints, for each character, whether the glyph under its id in the subset
// has the full font's outline ("same") and the id.
constexpr const char* kSameGlyphs = R"(
import sys
from fontTools.ttLib import TTFont
full, sub = TTFont(sys.argv[1]), TTFont(sys.argv[2])
for ch in sys.argv[3]:
    name = full.getBestCmap()[ord(ch)]
    gid = full.getGlyphID(name)
    a = full['glyf'][name]
    b = sub['glyf'][sub.getGlyphOrder()[gid]]
    same = a.numberOfContours == b.numberOfContours and a.getCoordinates(full['glyf'])[0] == b.getCoordinates(sub['glyf'])[0]
    print('%04X %s' % (gid, 'same' if same else 'differs'))
)";

TEST(EmbeddedFont, KoreanTextGetsNanumGothicAsCidTrueType) {
  const AppearanceFont font = select_appearance_font("Helv", kGaNa);
  // Without a fallback the selection returns a standard font, and nothing below would apply to it.
  if (!font.is_embedded()) GTEST_SKIP() << "no Korean fallback font installed";
  ASSERT_EQ(font.base_font(), "NanumGothic");  // TrueType, before Noto Sans CJK
  EXPECT_EQ(font.program()->format(), FontFormat::Sfnt);
  EXPECT_TRUE(font.can_draw(0xAC00));
  EXPECT_FALSE(font.can_draw(0x1F600));
  EXPECT_GT(font.char_width(0xAC00), 0.5f);
  // A character the font lacks has width 0, not the width of the missing-glyph box.
  EXPECT_EQ(font.char_width(0x1F600), 0.0f);
  EXPECT_GT(font.ascent(), 0.5f);
  EXPECT_LT(font.descent(), 0.0f);

  const uint16_t ga = *font.program()->glyph_for_char(0xAC00);
  const uint16_t na = *font.program()->glyph_for_char(0xB098);
  ContentWriter w;
  font.write_text(w, kGaNa);
  // The string holds glyph ids and not character codes: under Identity-H each two-byte code is the
  // CID, and the CID is the glyph id.
  EXPECT_EQ(w.bytes(), "<" + hex4(ga) + hex4(na) + "> ");

  const DocPtr doc = page_document();
  const DocumentProvider provider(*doc);
  const Object resource = embed_appearance_font(provider, font, kGaNa).value();
  // Given a provider, the font is stored in the document and comes back as a reference, which the
  // page's resources can share.
  ASSERT_TRUE(resource.as_ref());
  show_on_page(*doc, resource, std::string(w.bytes()));
  const FontParts parts = parts_of(*doc, resource);

  // Entries in their order, names and numbers as a reader expects them.
  EXPECT_EQ(keys(parts.type0),
            (std::vector<std::string>{"Type", "Subtype", "BaseFont", "Encoding", "DescendantFonts", "ToUnicode"}));
  EXPECT_EQ(keys(parts.cid), (std::vector<std::string>{"Type", "Subtype", "BaseFont", "CIDSystemInfo", "FontDescriptor",
                                                       "DW", "W", "CIDToGIDMap"}));
  EXPECT_EQ(keys(parts.descriptor),
            (std::vector<std::string>{"Type", "FontName", "Flags", "FontBBox", "ItalicAngle", "Ascent", "Descent",
                                      "CapHeight", "StemV", "FontFile2"}));
  EXPECT_EQ(keys(parts.file_dict), (std::vector<std::string>{"Length1", "Filter"}));
  // /Length1 is the size of the font file before compression, so it is compared with the decoded
  // bytes.
  EXPECT_EQ(parts.file_dict.get("Length1")->as_int(), static_cast<int64_t>(parts.file.size()));
  const std::string base = std::string(*parts.type0.get_name("BaseFont"));
  // The first six characters are the subset tag, so the rest starts at the plus sign. The same
  // tagged name has to stand in the Type0 font, the CID font and the descriptor.
  EXPECT_EQ(base.substr(6), "+NanumGothic");
  EXPECT_EQ(*parts.cid.get_name("BaseFont"), base);
  EXPECT_EQ(*parts.descriptor.get_name("FontName"), base);
  EXPECT_EQ(text_of(*parts.cid.get("CIDSystemInfo")), "<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>");
  // One ToUnicode block of the two glyphs, in glyph order.
  const auto line = [](uint16_t g, const char* u) { return "<" + hex4(g) + "> <" + u + ">\n"; };
  // The map is sorted by glyph id, whatever the order in the text, and the ids depend on the
  // installed font, so the expected block is built for either order.
  const std::string block = ga < na ? line(ga, "AC00") + line(na, "B098") : line(na, "B098") + line(ga, "AC00");
  EXPECT_NE(parts.to_unicode.find("2 beginbfchar\n" + block + "endbfchar\n"), std::string::npos) << parts.to_unicode;

  const std::vector<uint8_t> file = saved(*doc, "garbage=yes");
  const fs::path pdf = temp_path("nanum.pdf");
  write_file(pdf, file);
  // A missing tool only leaves out its own check; the test goes on.
  if (testing::have_tool("pdffonts")) {
    const std::optional<testing::ToolOutput> fonts = testing::run_tool({"pdffonts", pdf.string()});
    ASSERT_TRUE(fonts);
    // pdffonts pads its columns with a varying number of spaces, so runs of spaces are reduced to
    // one before the search.
    std::string words;  // the columns one space apart
    for (const char c : fonts->out) {
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    }
    // The three "yes" are pdffonts' columns for embedded, subset and has a ToUnicode map.
    EXPECT_NE(words.find("+NanumGothic CID TrueType Identity-H yes yes yes"), std::string::npos) << fonts->out;
  }
  if (testing::have_tool("pdftotext")) {
    const std::optional<testing::ToolOutput> text = testing::run_tool({"pdftotext", pdf.string(), "-"});
    ASSERT_TRUE(text);
    // The page's string holds only glyph ids, so the syllables can come back only through the
    // ToUnicode map.
    EXPECT_NE(text->out.find(kGaNa), std::string::npos) << text->out;
  }
  fs::remove(pdf);

  // The subset holds each glyph under the full font's id, outline unchanged.
  const std::optional<std::string> python = fonttools_python();
  // The checks above have already run by now; only the outline comparison is left out.
  if (!python) GTEST_SKIP() << "no python3 with fontTools";
  const fs::path subset = temp_path("nanum.ttf");
  write_file(subset, parts.file);
  const std::optional<testing::ToolOutput> check =
      testing::run_tool({*python, "-c", kSameGlyphs, kNanum, subset.string(), kGaNa});
  // Removed before the assertion, so the file goes away also when the tool could not be run.
  fs::remove(subset);
  ASSERT_TRUE(check);
  EXPECT_EQ(check->out, hex4(ga) + " same\n" + hex4(na) + " same\n");
}

TEST(EmbeddedFont, ToUnicodeBlocksWidthsAndTags) {
  const FontProgramPtr nanum = load(kNanum);
  if (!nanum) GTEST_SKIP() << "NanumGothic is not installed";
  const AppearanceFont font = AppearanceFont::embedded(nanum);
  // Embeds without a provider, so nothing is stored: the resource carries its parts in itself, and
  // the page document only serves parts_of to resolve and decode them.
  const auto embed = [&](std::string_view text) {
    const DocPtr doc = page_document();
    return parts_of(*doc, embed_appearance_font(font, text).value());
  };

  // 250 distinct glyphs: blocks of 100, 100 and 50.
  std::string syllables;
  // Writes each syllable as three UTF-8 bytes, which is enough below U+10000: U+AC00 becomes EA B0
  // 80.
  for (char32_t c = 0xAC00; c < 0xAC00 + 250; ++c) {
    syllables += static_cast<char>(0xE0 | (c >> 12));
    syllables += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    syllables += static_cast<char>(0x80 | (c & 0x3F));
  }
  const FontParts many = embed(syllables);
  // A CMap block may hold at most 100 entries, so 250 glyphs need three: 100 + 100 + 50.
  EXPECT_EQ(count(many.to_unicode, "100 beginbfchar\n"), 2u);
  // The leading line break ties the number to the start of its line, so 150 or 250 would not
  // match.
  EXPECT_EQ(count(many.to_unicode, "\n50 beginbfchar\n"), 1u);
  EXPECT_EQ(count(many.to_unicode, "endbfchar\n"), 3u);
  EXPECT_EQ(count(many.to_unicode, "> <"), 1u + 250u);  // the code space line too
  // /W: runs of consecutive ids, widths scaled to thousandths of an em.
  const Array& w = *many.cid.get("W")->as_array();
  // /W is pairs of a first glyph id and an array of widths, so the arrays sit at the odd indexes.
  // Their sizes add up to the number of glyphs, however the ids fall into runs.
  size_t widths = 0;
  for (size_t i = 1; i < w.size(); i += 2) widths += w[i].as_array()->size();
  EXPECT_EQ(widths, 250u);
  const float scale = 1000.0f / nanum->units_per_em();
  // Both sides go through number_object and are compared as text, so rounding cannot make them
  // differ. As an example of the scale, an advance of 512 in a font of 2048 units per em is a
  // width of 250.
  EXPECT_EQ(text_of(w[1].as_array()->at(0)), text_of(number_object(nanum->glyph_advance(*w[0].as_int()) * scale)));

  // A character repeated keeps one line; line breaks with a glyph count too.
  EXPECT_EQ(count(embed("\xEA\xB0\x80\xEA\xB0\x80").to_unicode, "> <"), 1u + 1u);

  // Nothing drawn: the empty list's tag, no widths, no block, glyph 0 alone.
  const FontParts empty = embed("");
  // The tag is written out here, so a change in how tags are derived from the glyphs shows up in
  // this line.
  EXPECT_EQ(*empty.type0.get_name("BaseFont"), "DEHNLM+NanumGothic");
  EXPECT_EQ(text_of(*empty.cid.get("W")), "[]");
  EXPECT_EQ(empty.to_unicode.find("beginbfchar"), std::string::npos);
  EXPECT_NE(empty.to_unicode.find("endcodespacerange\nendcmap\n"), std::string::npos);
  // The cut file is loaded again as a font of its own, which also shows that a font holding only
  // glyph 0 can be parsed.
  const FontProgramPtr cut = FontProgram::from_bytes(SharedBytes::copy_of(as_bytes(std::string_view(
                                                         reinterpret_cast<const char*>(empty.file.data()),
                                                         empty.file.size()))),
                                                     FontFormat::Sfnt, 0)
                                 .value();
  EXPECT_EQ(cut->glyph_count(), 1u);

  // Above U+FFFF: a surrogate pair on one line.
  const FontProgramPtr dejavu = load(kDejaVu);
  if (!dejavu || !dejavu->glyph_for_char(0x1F600)) GTEST_SKIP() << "no font with U+1F600";
  const DocPtr doc = page_document();
  const FontParts emoji =
      parts_of(*doc, embed_appearance_font(AppearanceFont::embedded(dejavu), "\xF0\x9F\x98\x80").value());
  // The code is still one glyph id; only the text side takes two units. 0x1F600 - 0x10000 =
  // 0xF600, whose upper ten bits, 0x3D, give D83D and whose lower ten, 0x200, give DE00.
  EXPECT_NE(emoji.to_unicode.find("1 beginbfchar\n<" + hex4(*dejavu->glyph_for_char(0x1F600)) + "> <D83DDE00>\n"),
            std::string::npos)
      << emoji.to_unicode;
  EXPECT_EQ(*emoji.type0.get_name("BaseFont"), std::string(*emoji.cid.get_name("BaseFont")));
  EXPECT_EQ(std::string(*emoji.type0.get_name("BaseFont")).substr(6), "+DejaVuSans");
}

// A collection's TrueType face is cut from the face the program was loaded
// from, not from the collection's first face.
TEST(EmbeddedFont, CollectionFacesAreTheLoadedOnes) {
  const FontProgramPtr nanum = load(kNanum);
  const FontProgramPtr dejavu = load(kDejaVu);
  if (!nanum || !dejavu) GTEST_SKIP() << "NanumGothic or DejaVu Sans is not installed";
  // Face 0 DejaVu Sans, face 1 NanumGothic; the table offsets move with each face.
  std::vector<uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  // Writes a big-endian 32-bit number, as font files store them.
  const auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  for (size_t i = 0; i < 2; ++i) {
    const Bytes face = (i == 0 ? dejavu : nanum)->bytes();
    std::vector<uint8_t> copy(face.begin(), face.end());
    const uint32_t base = static_cast<uint32_t>(ttc.size());
    // The collection header is 20 bytes: the tag, the version, the face count and, from byte 12
    // on, one four-byte offset per face. The first face therefore starts at 20.
    put32(ttc, 12 + 4 * i, base);
    // The table count is the 16-bit number at byte 4 of a face.
    const size_t tables = (copy[4] << 8) | copy[5];
    for (size_t t = 0; t < tables; ++t) {
      // Table records start at byte 12 of a face and take 16 bytes each, with the table's offset
      // at byte 8 of the record.
      const size_t at = 12 + 16 * t + 8;
      // Offsets in a collection count from the start of the whole file and not of the face, so
      // each grows by the position at which the face is placed.
      put32(copy, at, ((uint32_t(copy[at]) << 24) | (copy[at + 1] << 16) | (copy[at + 2] << 8) | copy[at + 3]) + base);
    }
    ttc.insert(ttc.end(), copy.begin(), copy.end());
    while (ttc.size() % 4) ttc.push_back(0);
  }
  // Face 1, NanumGothic: code that fell back to face 0 would cut DejaVu Sans and fail the name and
  // outline checks below.
  const FontProgramPtr second = FontProgram::from_bytes(SharedBytes::adopt(std::move(ttc)), FontFormat::Sfnt, 1).value();
  ASSERT_TRUE(second->is_collection());
  const AppearanceFont font = AppearanceFont::embedded(second);
  EXPECT_EQ(font.base_font(), "NanumGothic");
  const DocPtr doc = page_document();
  const FontParts parts = parts_of(*doc, embed_appearance_font(font, kGaNa).value());
  ASSERT_TRUE(parts.descriptor.get("FontFile2"));
  const FontProgramPtr cut =
      FontProgram::from_bytes(SharedBytes::copy_of(Bytes(parts.file)), FontFormat::Sfnt, 0).value();
  EXPECT_FALSE(cut->is_collection());
  const uint16_t ga = *nanum->glyph_for_char(0xAC00);
  // Glyph ids are kept in the cut, so the font has to reach at least as far as the syllable's id
  // although it draws only two syllables.
  EXPECT_GT(cut->glyph_count(), ga);
  ASSERT_NE(cut->glyph_path(ga), nullptr);
  // Compares the outlines themselves, not the pointers, with those of NanumGothic loaded from its
  // own file.
  EXPECT_EQ(*cut->glyph_path(ga), *nanum->glyph_path(ga));
}

// Declared ahead because the next function ends by calling it.
void expect_ots_clean(const std::vector<uint8_t>& font);

// An OpenType font with CFF outlines, here the Korean face of a collection:
// that face alone, cut down with its glyph ids kept, as /FontFile3.
void expect_small_cff_font(const FontParts& parts, const FontProgram& full) {
  EXPECT_EQ(parts.descriptor.get("FontFile2"), nullptr);
  ASSERT_TRUE(parts.descriptor.get("FontFile3"));
  EXPECT_EQ(keys(parts.file_dict), (std::vector<std::string>{"Length1", "Subtype", "Filter"}));
  EXPECT_EQ(*parts.file_dict.get_name("Subtype"), "OpenType");
  EXPECT_EQ(parts.file_dict.get("Length1")->as_int(), static_cast<int64_t>(parts.file.size()));
  // A whole CJK face takes many megabytes, so this bound fails if the face was embedded uncut.
  EXPECT_LT(parts.file.size(), 1000000u);
  const std::optional<SfntDirectory> directory = read_table_directory(parts.file);
  ASSERT_TRUE(directory);
  EXPECT_TRUE(directory->has(sfnt_tag("CFF ")));
  const FontProgramPtr cut =
      FontProgram::from_bytes(SharedBytes::copy_of(Bytes(parts.file)), FontFormat::OpenTypeCff, 0).value();
  const uint16_t ga = *full.glyph_for_char(0xAC00);
  // Both paths are dereferenced in the next line, so a glyph lost in the cut has to stop the check
  // here.
  ASSERT_NE(cut->glyph_path(ga), nullptr);
  EXPECT_EQ(*cut->glyph_path(ga), *full.glyph_path(ga));
  EXPECT_EQ(cut->glyph_advance(ga), full.glyph_advance(ga));
  expect_ots_clean(parts.file);
}

// The OpenType Sanitizer, as browsers run it, accepts the font.
void expect_ots_clean(const std::vector<uint8_t>& font) {
  // The checks made by the callers still count; only the sanitizer's verdict is left out.
  if (!testing::have_tool("ots-sanitize")) return;  // opentype-sanitizer not installed
  const fs::path in = temp_path("cff.otf");
  const fs::path out = temp_path("cff-clean.otf");
  write_file(in, font);
  const std::optional<testing::ToolOutput> ots = testing::run_tool({"ots-sanitize", in.string(), out.string()});
  // Both files go before the assertion. Removing the output is no error even when the tool wrote
  // none.
  fs::remove(in);
  fs::remove(out);
  ASSERT_TRUE(ots);
  EXPECT_EQ(ots->exit_code, 0) << ots->out;
}

TEST(EmbeddedFont, CffFaceOfACollectionIsCutToItsGlyphs) {
  const FontProgramPtr noto = load(kNotoCjk, 1);
  if (!noto) GTEST_SKIP() << "Noto Sans CJK is not installed";
  ASSERT_TRUE(noto->is_collection());
  const AppearanceFont font = AppearanceFont::embedded(noto);
  // The PostScript name tells the Korean face from the others in the collection, so it shows that
  // the face index was honoured.
  EXPECT_EQ(font.base_font(), "NotoSansCJKkr-Regular");
  EXPECT_GT(font.char_width(0xAC00), 0.5f);
  const DocPtr doc = page_document();
  const FontParts parts = parts_of(*doc, embed_appearance_font(font, kGaNa).value());
  expect_small_cff_font(parts, *noto);
  EXPECT_EQ(std::string(*parts.type0.get_name("BaseFont")).substr(6), "+NotoSansCJKkr-Regular");
}

// Noto Sans CJK as the only installed CJK font, found through the font
// folders: a process of its own, since the fallback is looked up once.
TEST(EmbeddedFont, NotoAloneServesThroughTheFontFolders) {
  const FontProgramPtr noto = load(kNotoCjk, 1);
  if (!noto) GTEST_SKIP() << "Noto Sans CJK is not installed";
  // The child process runs this test again: it finds the parent's folder.
  const char* inherited = getenv("KX_ANNOT_NOTO_ONLY");
  // The child has another process id, so temp_path would give it another folder; the environment
  // variable hands it the parent's.
  const fs::path folder = inherited != nullptr ? fs::path(inherited) : temp_path("noto-only");
  std::error_code ignored;
  // Errors are ignored because the child comes through here as well and finds the folder and the
  // link already made.
  fs::create_directories(folder / "fonts", ignored);
  fs::create_symlink(kNotoCjk, folder / "fonts" / "NotoSansCJK-Regular.ttc", ignored);
  // Set before the child starts, which inherits it.
  setenv("KX_ANNOT_NOTO_ONLY", folder.c_str(), 1);
  const fs::path result = folder / "font.otf";
  // In this style the child is a fresh run of the test program, not a bare fork, so it does not
  // inherit a fallback that an earlier test has already looked up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs only in the child, so its font folder and cache settings do not touch the
  // parent. Exit code 2 means that another font was chosen, 3 that the second embedding did not
  // return the stored font. The font file comes back through `result`, since the child's memory is
  // lost when it exits.
  EXPECT_EXIT(
      {
        setenv("KXPDF_FONT_DIRS", (folder / "fonts").c_str(), 1);
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        const AppearanceFont font = select_appearance_font("Helv", kGaNa);
        if (!font.is_embedded() || font.base_font() != "NotoSansCJKkr-Regular") _exit(2);
        const DocPtr doc = page_document();
        const DocumentProvider provider(*doc);
        const Object first = embed_appearance_font(provider, font, kGaNa).value();
        const Object second = embed_appearance_font(provider, font, kGaNa).value();
        if (first.as_ref() != second.as_ref()) _exit(3);
        write_file(result, parts_of(*doc, first).file);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // Cleared so that a repeated run in this process makes its own folder again.
  unsetenv("KX_ANNOT_NOTO_ONLY");
  FontParts parts;
  std::ifstream in(result, std::ios::binary);
  // A file that was never written reads as empty and fails the assertion below.
  parts.file.assign(std::istreambuf_iterator<char>(in), {});
  // Takes away the link and not the installed font it points to, as remove_all does not follow
  // symbolic links.
  fs::remove_all(folder);
  ASSERT_FALSE(parts.file.empty());
  EXPECT_LT(parts.file.size(), 1000000u);
  const std::optional<SfntDirectory> directory = read_table_directory(parts.file);
  ASSERT_TRUE(directory);
  EXPECT_TRUE(directory->has(sfnt_tag("CFF ")));
  expect_ots_clean(parts.file);
}

// Refreshing an appearance twice stores its font once: the same document,
// font and glyphs give the stored font again while it is still there.
TEST(EmbeddedFont, OneStoredFontPerDocumentFontAndGlyphs) {
  const FontProgramPtr nanum = load(kNanum);
  if (!nanum) GTEST_SKIP() << "NanumGothic is not installed";
  const AppearanceFont font = AppearanceFont::embedded(nanum);
  const DocPtr doc = page_document();
  const DocumentProvider provider(*doc);
  // Gives the stored font's reference, whose object number and generation the checks below
  // compare.
  const auto embed = [&](const DocProvider& p, std::string_view text) {
    return embed_appearance_font(p, font, text).value().as_ref().value();
  };

  const uint32_t before = doc->object_count();
  const ObjRef first = embed(provider, kGaNa);
  // Three objects only: the CID font and its descriptor lie directly inside the Type0 dictionary.
  EXPECT_EQ(doc->object_count(), before + 3);  // font file, ToUnicode, Type0
  // A refresh of the same text: the same font, nothing added.
  const auto store_form = [&](ObjRef font_ref) {
    // Always writes the form as object 50, as a refresh does: the second call replaces the first
    // form and adds no object.
    ASSERT_TRUE(provider
                    .set_stream(50, 0,
                                dict_from_entries({{"Type", Object::new_name("XObject")},
                                                   {"Subtype", Object::new_name("Form")},
                                                   {"BBox", floats_to_array(std::vector<float>{0, 0, 10, 10})},
                                                   {"Resources", dict_object_from_entries(
                                                                     {{"Font", dict_object_from_entries(
                                                                                   {{"F1", Object::from_ref(font_ref)}})}})}}),
                                as_bytes(std::string_view("BT /F1 9 Tf (x) Tj ET")))
                    .ok());
  };
  store_form(first);
  // Counted after the form is written, so that the form's own object does not blur the comparison
  // after the refresh.
  const uint32_t after_first = doc->object_count();
  const ObjRef again = embed(provider, kGaNa);
  EXPECT_EQ(again, first);
  store_form(again);
  EXPECT_EQ(doc->object_count(), after_first);
  // The same glyphs in another order are the same font; other glyphs are not.
  EXPECT_EQ(embed(provider, "\xEB\x82\x98\xEA\xB0\x80"), first);
  // One syllable is a subset of what the first font holds, yet it gets a font of its own: the
  // glyph sets have to be equal.
  const ObjRef other = embed(provider, "\xEA\xB0\x80");
  EXPECT_NE(other, first);

  // A saved file holds the one font.
  const std::vector<uint8_t> file = saved(*doc, "garbage=no,compression=none,object-streams=no");
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  EXPECT_EQ(count(text, "/CIDFontType2"), 2u);  // the two glyph sets

  // Another document gets its own; a font deleted behind the cache's back,
  // or a document forgotten, is stored anew.
  const DocPtr other_doc = page_document();
  const DocumentProvider other_provider(*other_doc);
  const ObjRef in_other = embed(other_provider, kGaNa);
  // The font is the newest object of the other document, so it was stored there and not taken from
  // the first.
  EXPECT_EQ(in_other.num, other_doc->object_count());
  // Replaces the stored font by a null object without telling the cache, which has to notice by
  // itself that its reference no longer leads to a font.
  ASSERT_TRUE(provider.set_object(first.num, first.gen, Object()).ok());
  const ObjRef renewed = embed(provider, kGaNa);
  EXPECT_NE(renewed, first);
  EXPECT_EQ(embed(provider, kGaNa), renewed);
  // Forgets the fonts remembered for this document only. The stored objects stay in it, but the
  // next call cannot find them and adds another font.
  evict_appearance_fonts(provider.identity());
  EXPECT_NE(embed(provider, kGaNa), renewed);
}

TEST(EmbeddedFont, ABadFontGivesAFontErrorAndStoresNothing) {
  const FontProgramPtr nanum = load(kNanum);
  if (!nanum) GTEST_SKIP() << "NanumGothic is not installed";
  // NanumGothic without its glyf table still loads, but cannot be cut.
  const std::optional<SfntDirectory> directory = read_table_directory(nanum->bytes());
  ASSERT_TRUE(directory);
  std::vector<SfntTable> tables;
  for (const SfntTable& t : directory->tables) {
    // Only glyf is left out. The program loads without it, so the error has to come from the
    // cutting step.
    if (t.tag != sfnt_tag("glyf")) tables.push_back(t);
  }
  const Result<FontProgramPtr> broken =
      FontProgram::from_bytes(SharedBytes::adopt(write_sfnt(kSfntVersionTrueType, tables)), FontFormat::Sfnt, 0);
  ASSERT_TRUE(broken.ok()) << broken.error().to_string();
  const AppearanceFont font = AppearanceFont::embedded(*broken);
  const Result<Object> direct = embed_appearance_font(font, kGaNa);
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error().kind(), ErrorKind::Font);

  const DocPtr doc = page_document();
  const DocumentProvider provider(*doc);
  const uint32_t before = doc->object_count();
  const Result<Object> stored = embed_appearance_font(provider, font, kGaNa);
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error().kind(), ErrorKind::Font);
  // The count is unchanged, so a failed cut leaves no ToUnicode map or Type0 dictionary behind.
  EXPECT_EQ(doc->object_count(), before);
  // Not a font at all: the same, through the program's own bytes.
  const Result<std::vector<uint8_t>> garbage = subset_opentype(as_bytes(std::string_view("OTTO garbage")), {});
  ASSERT_FALSE(garbage.ok());
  EXPECT_EQ(garbage.error().kind(), ErrorKind::Font);
}

// First callers on many threads share the one fallback and one table.
TEST(EmbeddedFont, ThreadsShareTheFallback) {
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized, so each thread can write its own element
  // without a lock.
  std::vector<FontProgramPtr> seen(4);
  // Counts as int and not flags as bool: the elements of vector<bool> share bytes, and threads
  // writing neighbours would collide.
  std::vector<int> stored(4, 0);
  for (size_t i = 0; i < seen.size(); ++i) {
    // `i` is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      const AppearanceFont font = select_appearance_font("Helv", kGaNa);
      seen[i] = font.is_embedded() ? font.program() : nullptr;
      const DocPtr doc = page_document();
      const DocumentProvider provider(*doc);
      // The first round stores the font and the next two look it up, so both paths run while other
      // threads use the same table.
      for (int k = 0; k < 3; ++k) stored[i] += embed_appearance_font(provider, font, kGaNa).ok() ? 1 : 0;
      // Drops this thread's own document from the table while the others may still be storing
      // theirs.
      evict_appearance_fonts(provider.identity());
    });
  }
  // Joined before the results are read, which makes the threads' writes visible here.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    // Holds without a fallback font too: both sides are null then, and embedding the standard font
    // still succeeds three times.
    EXPECT_EQ(seen[i], appearance_fallback_program());
    EXPECT_EQ(stored[i], 3);
  }
}

}  // namespace
}  // namespace embedded_font_test
}  // namespace kx
