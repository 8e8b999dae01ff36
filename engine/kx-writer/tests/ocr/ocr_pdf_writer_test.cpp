/*
 * Writes whole PDFs and judges them with outside readers: qpdf for structure, pdftotext for words
 * and their boxes, and pdftoppm for the rendered page. The fixture collects the writer's output in
 * memory, stores it in a scratch directory and hands the path to a command whose result file is
 * read back. Pages have to be written before finish, which completes the document. At 72 dpi a
 * pixel equals a point, so most expected positions are simply the image coordinates.
 */
#include "kx/writer/ocr_pdf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace kx {
namespace {

namespace fs = std::filesystem;
using Bytes8 = std::vector<uint8_t>;

// Draws a checkerboard of 10-pixel squares in 40 and 230. The pattern makes shifted or misread
// rows show up, which a flat image would hide.
Pixmap scan(uint32_t w, uint32_t h) {
  Pixmap p = *Pixmap::create(w, h, ColorKind::gray(), false);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p.data[y * p.stride + x] = static_cast<uint8_t>(((x / 10 + y / 10) % 2) ? 40 : 230);
  return p;
}

// A file that cannot be opened reads as an empty string, so callers that compare two files check
// for emptiness first.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OcrPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory,
    // which TearDown deletes as a whole.
    dir_ = fs::path(::testing::TempDir()) / ("kx_ocr_pdf_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the pages to a file and returns its path.
  fs::path write(const std::string& name, const std::vector<OcrPage>& pages, bool object_streams, bool compress) {
    // The sink is declared before the writer and so outlives it, because finish still writes into
    // it. The checks are EXPECTs since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    MemorySink sink;
    auto writer = OcrPdfWriter::create(sink, object_streams, compress);
    EXPECT_TRUE(writer.ok());
    for (const OcrPage& page : pages) EXPECT_TRUE((*writer)->write_page(page).ok());
    const Status finished = (*writer)->finish();
    EXPECT_TRUE(finished.ok()) << finished.error().to_string();
    const fs::path path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a command opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(sink.bytes().data()), static_cast<std::streamsize>(sink.bytes().size()));
    return path;
  }
  // Returns the raw status of std::system, which is 0 when the command succeeds. A missing tool,
  // an error or a run cut off after 60 seconds gives another value and fails the calling test.
  int run(const std::string& command) { return std::system(("timeout 60 " + command).c_str()); }
  fs::path dir_;
};

// Two Latin words 10 pixels apart on one line, and a Hangul word of two syllables further down.
// The order matters, since the results are compared by index.
const std::vector<OcrPageWord> kWords = {{"Hello", 20, 30, 120, 60},
                                         {"world", 130, 30, 230, 60},
                                         {"\xED\x95\x9C\xEA\xB8\x80", 20, 100, 80, 130}};

TEST_F(OcrPdf, WordsAreFoundAtTheirPlaces) {
  // The four combinations change how objects and streams are stored but must not change the words
  // or where they are found.
  for (bool object_streams : {false, true}) {
    for (bool compress : {false, true}) {
      // The second page has no words, so the count below also shows that it adds none. Its 300
      // pixels at 144 dpi make 150 points, the size looked for at the end.
      const fs::path pdf = write("words.pdf", {{scan(400, 200), kWords, 72}, {scan(300, 300), {}, 144}},
                                 object_streams, compress);
      EXPECT_EQ(run("qpdf --check '" + pdf.string() + "' > /dev/null"), 0);
      ASSERT_EQ(run("pdftotext -bbox '" + pdf.string() + "' '" + (dir_ / "words.html").string() + "' 2> /dev/null"), 0);
      const std::string html = read_text(dir_ / "words.html");
      std::vector<std::tuple<std::string, double, double, double, double>> found;
      // Stepping one character past the last match finds the next tag. The box comes from the
      // tag's attributes and the text from between its closing bracket and the end tag.
      for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &x0, &y0,
                              &x1, &y1),
                  4);
        const size_t text = html.find('>', at) + 1;
        found.emplace_back(html.substr(text, html.find("</word>", text) - text), x0, y0, x1, y1);
      }
      ASSERT_EQ(found.size(), 3u) << html;
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::get<0>(found[i]), kWords[i].text);
        EXPECT_NEAR(std::get<1>(found[i]), kWords[i].x0, 1.0) << kWords[i].text;
        EXPECT_NEAR(std::get<3>(found[i]), kWords[i].x1, 1.5) << kWords[i].text;
        EXPECT_NEAR(std::get<2>(found[i]), kWords[i].y0, 2.0) << kWords[i].text;
        // The baseline is the box's bottom; pdftotext hangs its default
        // descent (0.35 em) below it for a font whose descriptor says 0.
        const double size = kWords[i].y1 - kWords[i].y0;
        // For "Hello" the size is 60 - 30 = 30, so the reported bottom is expected near 60 + 0.35
        // * 30 = 70.5.
        EXPECT_NEAR(std::get<4>(found[i]), kWords[i].y1 + 0.35 * size, 2.0) << kWords[i].text;
      }
      EXPECT_NE(html.find("<page width=\"150.000000\" height=\"150.000000\">"), std::string::npos);
    }
  }
}

// Recognised boxes of neighbours can touch or overlap: a short word's box
// reaching into the previous word's, or starting where it ends.
TEST_F(OcrPdf, NeighboursWhoseBoxesMeetStayTwoWords) {
  // "a" starts at 99, one pixel before "When" ends, and its box is taller than its neighbours;
  // "is" starts exactly where "trace" ends. Neither pair leaves room for a space, yet the reader
  // must still see one.
  const std::vector<OcrPageWord> words = {{"When", 20, 30, 100, 60}, {"a", 99, 24, 110, 70},
                                          {"trace", 120, 30, 200, 60}, {"is", 200, 30, 230, 60}};
  const fs::path pdf = write("meet.pdf", {{scan(400, 200), words, 72}}, false, true);
  // The raw mode keeps the order of the content stream, and pdftotext closes each page with a form
  // feed, hence the ending of the expected text.
  ASSERT_EQ(run("pdftotext -raw '" + pdf.string() + "' '" + (dir_ / "meet.txt").string() + "'"), 0);
  EXPECT_EQ(read_text(dir_ / "meet.txt"), "When a trace is\n\f");
}

// Tight Korean lines as the recogniser gives them: a syllable or a few at
// a time, 2 pixels apart within a word and 12 between words, boxes whose
// bottoms differ, the line's baseline above them. Readers of text see each
// word whole and apart from the next, each line whole and on one baseline.
TEST_F(OcrPdf, TightKoreanLinesReadAsWholeWordsOnTheirLines) {
  // The integer after the box is 0 for the upper line and 1 for the lower. The last value is the
  // baseline, about 3 to 6 pixels above the box's bottom.
  const std::vector<OcrPageWord> pieces = {
      {"\xEB\xAA\xA8", 20, 30, 44, 60, 0, 0, 57.0f},                        // 모
      {"\xEB\x93\xA0", 46, 31, 70, 62, 0, 0, 57.5f},                        // 든
      {"\xEA\xB5\xAD", 82, 30, 106, 60, 0, 0, 57.0f},                       // 국
      {"\xEB\xAF\xBC", 108, 29, 132, 59, 0, 0, 56.5f},                      // 민
      {"\xEC\x9D\x80", 134, 31, 158, 61, 0, 0, 57.0f},                      // 은
      {"\xEB\xB2\x95", 170, 30, 194, 63, 0, 0, 57.0f},                      // 법
      {"\xEC\x95\x9E", 206, 30, 230, 60, 0, 0, 57.5f},                      // 앞
      {"\xEC\x97\x90", 232, 31, 256, 60, 0, 0, 57.0f},                      // 에
      {"\xED\x8F\x89", 20, 80, 44, 111, 1, 0, 107.0f},                      // 평
      {"\xEB\x93\xB1", 46, 80, 70, 112, 1, 0, 107.0f},                      // 등
      {"\xED\x95\x98\xEB\x8B\xA4.", 72, 80, 130, 110, 1, 0, 107.0f},       // 하다.
      {"\xEB\x88\x84\xEA\xB5\xAC\xEB\x93\xA0\xEC\xA7\x80", 142, 81, 262, 110, 1, 0, 107.5f},  // 누구든지
  };
  // A word as a reader should see it: x0 is the left edge of its first piece and x1 the right edge
  // of its last. Pieces 20 to 44 and 46 to 70 become one word from 20 to 70.
  struct Word {
    const char* text;
    float x0, x1;
    int line;
  };
  const Word expected[] = {{"\xEB\xAA\xA8\xEB\x93\xA0", 20, 70, 0},
                           {"\xEA\xB5\xAD\xEB\xAF\xBC\xEC\x9D\x80", 82, 158, 0},
                           {"\xEB\xB2\x95", 170, 194, 0},
                           {"\xEC\x95\x9E\xEC\x97\x90", 206, 256, 0},
                           {"\xED\x8F\x89\xEB\x93\xB1\xED\x95\x98\xEB\x8B\xA4.", 20, 130, 1},
                           {"\xEB\x88\x84\xEA\xB5\xAC\xEB\x93\xA0\xEC\xA7\x80", 142, 262, 1}};
  const fs::path pdf = write("korean.pdf", {{scan(300, 150), pieces, 72}}, false, true);
  ASSERT_EQ(run("pdftotext -raw '" + pdf.string() + "' '" + (dir_ / "korean.txt").string() + "'"), 0);
  std::string lines[2];
  // Joins the words of a line with single spaces, so a space too many or too few inside the PDF
  // changes the comparison.
  for (const Word& w : expected) lines[w.line] += (lines[w.line].empty() ? "" : " ") + std::string(w.text);
  EXPECT_EQ(read_text(dir_ / "korean.txt"), lines[0] + "\n" + lines[1] + "\n\f");
  ASSERT_EQ(run("pdftotext -bbox '" + pdf.string() + "' '" + (dir_ / "korean.html").string() + "' 2> /dev/null"), 0);
  const std::string html = read_text(dir_ / "korean.html");
  std::vector<std::tuple<std::string, double, double, double>> found;  // text, xMin, xMax, yMax
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &x0, &y0,
                          &x1, &y1),
              4);
    const size_t text = html.find('>', at) + 1;
    found.emplace_back(html.substr(text, html.find("</word>", text) - text), x0, x1, y1);
  }
  // Asserted before the loop because expected is indexed by the position in found, and entry 4 is
  // read as the first word of the lower line.
  ASSERT_EQ(found.size(), std::size(expected)) << html;
  for (size_t i = 0; i < found.size(); ++i) {
    const Word& w = expected[i];
    EXPECT_EQ(std::get<0>(found[i]), w.text) << i;
    // Each word starts at its first piece and ends within a quarter em of
    // its last.
    EXPECT_NEAR(std::get<1>(found[i]), w.x0, 1.0) << i;
    EXPECT_LE(std::get<2>(found[i]), w.x1 + 1.0) << i;
    EXPECT_GE(std::get<2>(found[i]), w.x1 - 8.0) << i;
    // Exact equality works on these doubles because both come from decimals printed by the same
    // run; words set on one baseline at one size print the same bottom.
    EXPECT_EQ(std::get<3>(found[i]), std::get<3>(found[w.line == 0 ? 0 : 4])) << i << ": one baseline per line";
  }
  // pdftotext measures y from the top of the page, so the lower line has the larger value.
  EXPECT_LT(std::get<3>(found[0]), std::get<3>(found[4]));
}

TEST_F(OcrPdf, PagesDrawOnlyTheirImage) {
  const Pixmap image = scan(400, 200);
  // The same image is written with and without words. The text is set in rendering mode 3, which
  // neither fills nor strokes glyphs, so the two pages must render to identical bytes.
  const fs::path with_text = write("text.pdf", {{image, kWords, 72}}, false, true);
  const fs::path without = write("plain.pdf", {{image, {}, 72}}, false, true);
  ASSERT_EQ(run("pdftoppm -r 72 -gray '" + with_text.string() + "' '" + (dir_ / "a").string() + "'"), 0);
  ASSERT_EQ(run("pdftoppm -r 72 -gray '" + without.string() + "' '" + (dir_ / "b").string() + "'"), 0);
  const std::string a = read_text(dir_ / "a-1.pgm"), b = read_text(dir_ / "b-1.pgm");
  // Two missing files would both read as empty and compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // The image stream (object 4, PNG-predicted Flate data) decodes to the scan's samples.
  ASSERT_EQ(run("qpdf --show-object=4 --filtered-stream-data '" + with_text.string() + "' > '" +
                (dir_ / "image.raw").string() + "'"),
            0);
  const std::string samples = read_text(dir_ / "image.raw");
  // Compares the whole pixel buffer, 400 * 200 = 80000 gray bytes, so a filter byte left in or a
  // row out of place makes it fail.
  EXPECT_EQ(samples, std::string(image.data.begin(), image.data.end()));
}

TEST_F(OcrPdf, DocumentsWithoutTextHaveNoFont) {
  // The word on the second page has a box of zero width and writes no text, so it must not bring
  // in the font either. Streams stay uncompressed and objects outside object streams so that the
  // searches below can see them as plain bytes.
  const fs::path pdf = write("none.pdf", {{scan(50, 50), {}, 72}, {scan(60, 60), {{"x", 0, 0, 0, 5}}, 72}}, false, false);
  const std::string bytes = read_text(pdf);
  EXPECT_EQ(bytes.find("KxInvisible"), std::string::npos);
  // The leading newline keeps numbers such as 13 from matching. With no font, number 3 stays
  // unused, and the qpdf check below has to accept that gap.
  EXPECT_EQ(bytes.find("\n3 0 obj"), std::string::npos);
  EXPECT_EQ(bytes.find("/Font"), std::string::npos);
  EXPECT_NE(bytes.find("/Producer(KxPDF)"), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.7");
  EXPECT_EQ(run("qpdf --check '" + pdf.string() + "' > /dev/null"), 0);
}

TEST_F(OcrPdf, RefusesAnOutputWithoutPagesAndBadResolutions) {
  MemorySink sink;
  auto writer = OcrPdfWriter::create(sink, false, true);
  // The refused page does not count: finish still reports that there are no pages, and it returns
  // an error instead of completing an empty document.
  const Status bad = (*writer)->write_page({scan(10, 10), {}, 0});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().to_string(), "invalid argument: bad OCR page dpi 0");
  const Status empty = (*writer)->finish();
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().to_string(), "invalid argument: OCR output needs at least one page");
}

}  // namespace
}  // namespace kx
