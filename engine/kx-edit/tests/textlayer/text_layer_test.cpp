// Text layers added to open documents, saved and read back by poppler's
// pdftotext and pdffonts, checked by qpdf and rendered by the engine.
#include "kx/edit/text_layer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/page_content.h"
#include "kx/font/tounicode_edit.h"
#include "kx/options.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/save_options.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using testing::run_tool;

// A gray square on page 1 (200 x 300, turned by `rotate`), with a font of
// its own; page 2 has no content; object 9 is not a page dictionary.
DocPtr open_fixture(int rotate = 0, const std::string& boxes = "/MediaBox [0 0 200 300]") {
  // Page index 2 leads to object 9, a string, which gives the failure tests a page that exists in
  // the tree but is no dictionary. The fonts hang on the Pages node, so both real pages inherit
  // them and own no Resources until a layer is added.
  const std::string bytes =
      testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Kids [3 0 R 6 0 R 9 0 R] /Count 3 /Resources << /Font << /F1 5 0 R >> >> "
          ">> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R " + boxes + " /Rotate " + std::to_string(rotate) +
          " /Contents 4 0 R >> endobj\n"
          "{{object 4 0}} << /Length 31 >>\nstream\n0.5 g 20 20 60 60 re f BT ET\n\nendstream\nendobj\n"
          "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
          "{{object 6 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj\n"
          "{{object 9 0}} (not a page) endobj\n"
          "{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes;
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  // ASSERT macros need a void function, so a failed open is recorded by EXPECT and handed back as
  // null; the tests check the pointer before they use it.
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// Gives each test a scratch directory and the round trip most of them share: save writes the
// document to a PDF there, words_of has pdftotext read page 1 back, and expect_box compares a word
// found with the one that was put in.
class TextLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes running side by side out of
    // each other's files.
    dir_ = fs::temp_directory_path() / ("kx-text-layer-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The document saved by the full rewrite; qpdf finds nothing wrong with it.
  fs::path save(const Document& doc) {
    auto list = OptionList::parse("");
    auto options = SaveOptions::from_options(*list);
    Result<std::vector<uint8_t>> bytes = rewrite_to_memory(doc, *options);
    EXPECT_TRUE(bytes.ok()) << bytes.error().to_string();
    // The counter gives each save of one test its own file, from saved1.pdf on, so a later save
    // leaves an earlier PDF intact.
    const fs::path file = dir_ / ("saved" + std::to_string(++saves_) + ".pdf");
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before qpdf opens it. A named stream would have to be closed first.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    const auto check = run_tool({"qpdf", "--check", file.string()});
    EXPECT_TRUE(check && check->exit_code == 0) << (check ? check->out : "qpdf did not run");
    return file;
  }

  // pdftotext's words of page 1: text, xMin, yMin, xMax, yMax, from the
  // top left of the crop box.
  using Word = std::tuple<std::string, double, double, double, double>;
  std::vector<Word> words_of(const fs::path& pdf) {
    const fs::path html = dir_ / "words.html";
    const auto run = run_tool({"pdftotext", "-cropbox", "-bbox", "-f", "1", "-l", "1", pdf.string(), html.string()});
    EXPECT_TRUE(run && run->exit_code == 0);
    std::ifstream in(html);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Word> found;
    // Each search starts one past the last hit, so words come back in the order pdftotext lists
    // them, which the tests rely on when they index the result.
    for (size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
      Word w;
      EXPECT_EQ(std::sscanf(text.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">",
                            &std::get<1>(w), &std::get<2>(w), &std::get<3>(w), &std::get<4>(w)),
                4);
      // The text runs from the end of the opening tag to the closing one and is taken as it
      // stands. Character entities are not decoded, so a word holding an ampersand would not
      // compare equal to its source.
      const size_t start = text.find('>', at) + 1;
      std::get<0>(w) = text.substr(start, text.find("</word>", start) - start);
      found.push_back(w);
    }
    return found;
  }

  fs::path dir_;
  int saves_ = 0;
};

void expect_box(const std::vector<std::tuple<std::string, double, double, double, double>>& found, size_t i,
                const TextLayerWord& w) {
  // Leaves only this helper when the word is missing; the calling test goes on. It must come
  // before the reads of found[i] below.
  ASSERT_LT(i, found.size());
  EXPECT_EQ(std::get<0>(found[i]), w.text);
  EXPECT_NEAR(std::get<1>(found[i]), w.x0, 0.5) << w.text;
  EXPECT_NEAR(std::get<2>(found[i]), w.y0, 0.5) << w.text;
  EXPECT_NEAR(std::get<3>(found[i]), w.x1, 0.5) << w.text;
  // The glyphs stand on the line's baseline (the box's bottom); pdftotext
  // extends a font without descent below it by a default of its own.
  EXPECT_GE(std::get<4>(found[i]), w.y1 - 0.5) << w.text;
}

// An object that does not resolve, is no stream or cannot be decoded gives an empty string, so a
// comparison with expected text fails instead of crashing. An empty stream looks the same.
std::string stream_text(const Document& doc, const Object& ref) {
  Result<Object> stream = doc.resolve(ref);
  if (!stream || !stream->is_stream()) return {};
  Result<std::vector<uint8_t>> data = doc.stream_data(*stream->as_stream());
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// The ToUnicode map of the page's layer font `name`.
std::string layer_cmap(const Document& doc, std::string_view name) {
  // Follows Resources, Font, the font's name and ToUnicode on the first page. The page must
  // already carry a layer of that name, with Resources held directly in its own dictionary.
  const PageDict page = *page_dict_at(doc, 0);
  const Dict fonts = *doc.get_dict(*page.dict.get("Resources")->as_dict(), "Font");
  const Dict font = *doc.resolve(*fonts.get(name))->as_dict();
  return stream_text(doc, *font.get("ToUnicode"));
}

TEST_F(TextLayer, WordsLandOnTheirBoxesUprightAndTurned) {
  // Both inside the page either way up (200 x 300 or 300 x 200 points).
  const TextLayerWord words[] = {{"Hello", 100, 100, 150, 110}, {"world", 120, 150, 190, 170}};
  // The words are given in the space of the page as shown, so the same boxes are expected in every
  // case. The crop boxes are again 200 x 300 but start at (20, 30), so a layer that ignored the
  // crop origin would land 20 points off across and miss the 0.5 tolerance.
  const struct {
    int rotate;
    std::string boxes;
  } cases[] = {
      {0, "/MediaBox [0 0 200 300]"},
      {90, "/MediaBox [0 0 200 300]"},
      {180, "/MediaBox [0 0 200 300]"},
      {270, "/MediaBox [0 0 200 300]"},
      {0, "/MediaBox [0 0 300 400] /CropBox [20 30 220 330]"},
      {90, "/MediaBox [0 0 300 400] /CropBox [20 30 220 330]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rotate) + " " + c.boxes);
    DocPtr doc = open_fixture(c.rotate, c.boxes);
    ASSERT_TRUE(doc);
    Result<uint32_t> written = add_text_layer(*doc, 0, words);
    ASSERT_TRUE(written.ok()) << written.error().to_string();
    EXPECT_EQ(*written, 2u);
    const std::vector<Word> found = words_of(save(*doc));
    ASSERT_EQ(found.size(), 2u);
    for (size_t i = 0; i < 2; ++i) expect_box(found, i, words[i]);
  }
}

TEST_F(TextLayer, StateTheOldContentLeavesOpenDoesNotMoveTheWords) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  // Two saves left open, each under a matrix of its own.
  const std::string moving = "q 2 0 0 2 0 0 cm q 1 0 0 1 30 40 cm 0 0 5 5 re f";
  // Left in force, these matrices take (x, y) to (2(x + 30), 2(y + 40)). The word's origin, page
  // point (100, 190), would land at (260, 460), off the page. Undoing only the inner save would
  // still leave the doubling and give (200, 380).
  ASSERT_TRUE(set_page_content(*doc, 0, as_bytes(moving), std::nullopt).ok());
  const TextLayerWord word{"Hello", 100, 100, 150, 110};
  ASSERT_TRUE(add_text_layer(*doc, 0, {&word, 1}).ok());
  const std::vector<Word> found = words_of(save(*doc));
  ASSERT_EQ(found.size(), 1u);
  expect_box(found, 0, word);
}

TEST_F(TextLayer, TheFontIsTheEmbeddedInvisibleOne) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  const TextLayerWord word{"Hello", 100, 100, 150, 110};
  ASSERT_TRUE(add_text_layer(*doc, 0, {&word, 1}).ok());
  const auto fonts = run_tool({"pdffonts", save(*doc).string()});
  ASSERT_TRUE(fonts && fonts->exit_code == 0);
  // name, type, encoding, emb, sub, uni
  std::string line;
  // Other fonts of the file may be listed too, so the layer's line is picked by its prefix. On a
  // last line without a newline, end is npos; substr then stops at the end of the text and the
  // loop finishes.
  for (size_t at = 0; at < fonts->out.size();) {
    const size_t end = fonts->out.find('\n', at);
    const std::string l = fonts->out.substr(at, end - at);
    if (l.rfind("KxInvisible", 0) == 0) line = l;
    at = end == std::string::npos ? fonts->out.size() : end + 1;
  }
  ASSERT_FALSE(line.empty()) << fonts->out;
  char name[64], type[16], type2[16], encoding[32], emb[8], sub[8], uni[8];
  // The type column, "CID TrueType", holds a space and so takes two of the seven fields. Each
  // width is one less than its buffer, leaving room for the terminating null.
  ASSERT_EQ(std::sscanf(line.c_str(), "%63s %15s %15s %31s %7s %7s %7s", name, type, type2, encoding, emb, sub, uni), 7)
      << line;
  EXPECT_EQ(std::string(type) + " " + type2, "CID TrueType");
  EXPECT_STREQ(encoding, "Identity-H");
  EXPECT_STREQ(emb, "yes");
  EXPECT_STREQ(uni, "yes");
}

TEST_F(TextLayer, ThePageLooksTheSame) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  const auto render = [&] {
    Result<Pixmap> pm = Renderer(doc).render_page(0, RenderOptions{});
    EXPECT_TRUE(pm.ok());
    return pm.ok() ? pm->data : std::vector<uint8_t>();
  };
  const std::vector<uint8_t> before = render();
  // The square covers 20 to 80 in page space both ways, which is y 220 to 280 from the top,
  // exactly the second word's box. Marks painted there or on the blank paper under the first word
  // would change the pixels.
  const TextLayerWord words[] = {{"Hello", 10, 200, 190, 290}, {"over the square", 20, 220, 80, 280}};
  ASSERT_TRUE(add_text_layer(*doc, 0, words).ok());
  const std::vector<uint8_t> after = render();
  // Two failed renders would both be empty and compare equal, so the first must hold pixels for
  // the comparison to mean anything.
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(before == after);
}

TEST_F(TextLayer, ContentsAndResourcesAreLayered) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  const TextLayerWord word{"Hi", 10, 10, 30, 20};
  ASSERT_TRUE(add_text_layer(*doc, 0, {&word, 1}).ok());
  ASSERT_TRUE(add_text_layer(*doc, 1, {&word, 1}).ok());
  const PageDict one = *page_dict_at(*doc, 0);
  const Array& four = *one.dict.get("Contents")->as_array();
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(stream_text(*doc, four[0]), "q\n");
  // The old stream is still referenced as object 4, not copied or rewritten; the save and restore
  // around it are streams of their own.
  EXPECT_EQ(four[1].as_ref(), std::optional<ObjRef>(ObjRef{4, 0}));
  EXPECT_EQ(stream_text(*doc, four[2]), "\nQ\n");
  EXPECT_NE(stream_text(*doc, four[3]).find("/KxOcr1 10 Tf"), std::string::npos);
  // The inherited font stays beside the layer's, in a copy of the page's own.
  const Dict& fonts = *one.dict.get("Resources")->as_dict()->get("Font")->as_dict();
  EXPECT_TRUE(fonts.get("F1") && fonts.get("KxOcr1"));
  const PageDict two = *page_dict_at(*doc, 1);
  // With no old content there is no graphics state to shield, so the layer stands alone without
  // the surrounding pair.
  EXPECT_EQ(two.dict.get("Contents")->as_array()->size(), 1u);
  // Each call one step; undone, the page is as it was.
  EXPECT_EQ(doc->history_len(), 2u);
  ASSERT_TRUE(doc->undo());
  ASSERT_TRUE(doc->undo());
  // Contents is a bare reference again, not an array of one, and the second page loses the key
  // altogether.
  EXPECT_EQ(page_dict_at(*doc, 0)->dict.get("Contents")->as_ref(), std::optional<ObjRef>(ObjRef{4, 0}));
  EXPECT_FALSE(page_dict_at(*doc, 1)->dict.get("Contents"));
  EXPECT_FALSE(doc->is_modified());
  // Redone, the layer is back and reads as before.
  ASSERT_TRUE(doc->redo());
  EXPECT_EQ(page_dict_at(*doc, 0)->dict.get("Contents")->as_array()->size(), 4u);
  const std::vector<Word> found = words_of(save(*doc));
  ASSERT_EQ(found.size(), 1u);
  expect_box(found, 0, word);
}

TEST_F(TextLayer, TwoLayersInOneOperationEachKeepTheirText) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  const TextLayerWord first{"abc", 10, 10, 60, 20};
  const TextLayerWord second{"cba", 10, 40, 60, 50};  // the same characters, numbered otherwise
  // The enclosing operation merges both additions into one history step; without it there would be
  // two, as for the separate calls in the test above.
  doc->begin_op("recognise");
  ASSERT_TRUE(add_text_layer(*doc, 0, {&first, 1}).ok());
  ASSERT_TRUE(add_text_layer(*doc, 0, {&second, 1}).ok());
  doc->end_op();
  EXPECT_EQ(doc->history_len(), 1u);
  // Glyphs are numbered by first use, so both words are written as 1, 2, 3: a, b, c in the first
  // layer and c, b, a in the second. Under a shared map the second word would read back as "abc".
  EXPECT_NE(layer_cmap(*doc, "KxOcr1"), layer_cmap(*doc, "KxOcr2"));
  const std::vector<Word> found = words_of(save(*doc));
  ASSERT_EQ(found.size(), 2u);
  expect_box(found, 0, first);
  expect_box(found, 1, second);
}

TEST_F(TextLayer, ManyKindsOfCharactersExtract) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  std::string many;  // 101 distinct characters
  for (char32_t c = 0x100; c < 0x100 + 101; ++c) many += utf8_of(c);
  const TextLayerWord words[] = {{"한국어", 10, 10, 70, 30}, {"\xF0\x9F\x98\x80", 80, 10, 100, 30}, {many, 10, 40, 190, 50}};
  ASSERT_TRUE(add_text_layer(*doc, 0, words).ok());
  // The Korean characters take numbers 1 to 3 and the emoji 4. U+1F600 lies beyond 16 bits, so its
  // entry is a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
  // lower ten DE00. A bfchar block holds at most 100 entries, hence the split of 106 into 100 and
  // 6.
  const std::string cmap = layer_cmap(*doc, "KxOcr1");
  EXPECT_NE(cmap.find("100 beginbfchar\n"), std::string::npos);
  EXPECT_NE(cmap.find("6 beginbfchar\n"), std::string::npos);  // 3 + 1 + 101 + the space = 106
  EXPECT_NE(cmap.find("<0004> <D83DDE00>\n"), std::string::npos);
  const std::vector<Word> found = words_of(save(*doc));
  ASSERT_EQ(found.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::get<0>(found[i]), words[i].text) << i;
}

TEST_F(TextLayer, FailuresAndLayersWithoutWordsChangeNothing) {
  DocPtr doc = open_fixture();
  ASSERT_TRUE(doc);
  const TextLayerWord word{"Hi", 10, 10, 30, 20};
  // The first box has no width and the second text is control characters only. Having nothing to
  // place is a success with a count of 0, not an error.
  const TextLayerWord unplaceable[] = {{"Hi", 10, 10, 10, 20}, {"\x01\x02", 10, 10, 30, 20}};
  Result<uint32_t> none = add_text_layer(*doc, 0, unplaceable);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, 0u);

  // The tree has three kids, so index 3 is past the end, while index 2 exists but is the string.
  EXPECT_FALSE(add_text_layer(*doc, 3, {&word, 1}).ok());
  Result<uint32_t> not_dict = add_text_layer(*doc, 2, {&word, 1});
  ASSERT_FALSE(not_dict.ok());
  EXPECT_EQ(not_dict.error().message(), "page object is not a dictionary");
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_FALSE(doc->is_modified());

  // Resources that cannot be read are refused, not replaced by the font.
  Dict broken = page_dict_at(*doc, 0)->dict;
  broken.set("Resources", Object::from_ref(9, 0));  // a string
  ASSERT_TRUE(doc->set_object(3, 0, Object::from_dict(std::move(broken))).ok());
  Result<uint32_t> unreadable = add_text_layer(*doc, 0, {&word, 1});
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().message(), "page resources cannot be read");
  EXPECT_EQ(doc->history_len(), 1u) << "only the breaking edit";
}

}  // namespace
}  // namespace kx
