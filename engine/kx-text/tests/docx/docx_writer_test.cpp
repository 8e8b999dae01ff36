// DOCX packages: the archive's entries, headers and directory, the fixed
// parts, pages and page breaks, the section, use after finish and sink
// failures; and the files as independent tools read them (python's
// zipfile, unzip -t, xmllint, and LibreOffice when it is installed).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/text_string.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"
#include "kx/text/extraction_context.h"
#include "kx/text/docx_writer.h"
#include "../tables/page_builder.h"

namespace kx::text {
namespace {

namespace fs = std::filesystem;
using testing::PageBuilder;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/kx-docx-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Writes a package of the given pages to `target` through the conversion sink.
Status write_docx(const std::string& target, const std::vector<const TextLayout*>& pages) {
  conversion::SpillWriter sink(target);
  Status s = [&]() -> Status {
    KX_TRY_ASSIGN(DocxWriter w, DocxWriter::create(sink));
    for (const TextLayout* p : pages) KX_TRY(w.add_page(*p));
    return w.finish();
  }();
  return conversion::finish_output(sink, std::move(s));
}

// One line per entry: name, method, date, flags of the central record and
// of the local header, whether the local header agrees with the directory,
// and the size; python's zipfile checks every CRC first.
constexpr const char* kListScript = R"(
import sys, zipfile, struct
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
if bad: print('BAD', bad); sys.exit(1)
data = open(sys.argv[1], 'rb').read()
for i in z.infolist():
    sig, ver, flags, method, t, d, crc, cs, us, nl, xl = struct.unpack('<IHHHHHIIIHH', data[i.header_offset:i.header_offset + 30])
    same = (crc, cs, us, method) == (i.CRC, i.compress_size, i.file_size, i.compress_type)
    print(i.filename, i.compress_type, '%d-%02d-%02d %02d:%02d:%02d' % i.date_time, hex(i.flag_bits), hex(flags), same, i.file_size)
)";

std::string list_entries(const std::string& path) {
  const auto r = kx::testing::run_tool({"python3", "-c", kListScript, path});
  return r && r->exit_code == 0 ? r->out : "python3 failed";
}
std::string read_entry(const std::string& path, const std::string& name) {
  const auto r = kx::testing::run_tool(
      {"python3", "-c", "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())", path, name});
  return r && r->exit_code == 0 ? r->out : "";
}
// xmllint over every entry; the names of those it refuses.
std::string xml_failures(const std::string& path, const fs::path& dir) {
  const auto r = kx::testing::run_tool(
      {"python3", "-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", path, dir.string()});
  if (!r || r->exit_code != 0) return "extract failed";
  std::string failures;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const auto lint = kx::testing::run_tool({"xmllint", "--noout", e.path().string()});
    if (!lint || lint->exit_code != 0) failures += e.path().filename().string() + " ";
  }
  return failures;
}

TEST(DocxPackage, FixedParts) {
  const std::pair<const char*, size_t> sizes[] = {
      {"[Content_Types].xml", 976}, {"_rels/.rels", 589},      {"docProps/core.xml", 348},
      {"docProps/app.xml", 195},    {"word/styles.xml", 609},  {"word/settings.xml", 359},
      {"word/_rels/document.xml.rels", 414}, {"word/document.xml", 225}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(fixed_docx_part_text(name).size(), size) << name;
  const auto parts = fixed_docx_parts();
  ASSERT_TRUE(parts);
  EXPECT_EQ((*parts)->before.size(), 4u);
  EXPECT_EQ((*parts)->after.size(), 3u);
  EXPECT_EQ(*parts, *fixed_docx_parts()) << "prepared once";
  // A part that deflating would not shrink is stored.
  const auto tiny = prepare_fixed_part("x", "ab");
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->method, 0);
  EXPECT_EQ(std::string(tiny->data.begin(), tiny->data.end()), "ab");
  EXPECT_EQ(tiny->crc, 0x9E83486Du);
  EXPECT_FALSE(zip_u32(uint64_t{1} << 32, "entry"));
  EXPECT_EQ(zip_u32(uint64_t{1} << 32, "entry").error().message(), "zip: entry exceeds 4 GiB");
  EXPECT_EQ(zip_u32(0xFFFFFFFFu, "entry").value(), 0xFFFFFFFFu);
}

TEST(DocxPackage, EmptyDocument) {
  TempDir dir;
  const std::string path = (dir.path / "empty.docx").string();
  ASSERT_TRUE(write_docx(path, {}));
  EXPECT_EQ(list_entries(path),
            "[Content_Types].xml 8 2026-01-01 00:00:00 0x800 0x800 True 976\n"
            "_rels/.rels 8 2026-01-01 00:00:00 0x800 0x800 True 589\n"
            "docProps/core.xml 8 2026-01-01 00:00:00 0x800 0x800 True 348\n"
            "docProps/app.xml 8 2026-01-01 00:00:00 0x800 0x800 True 195\n"
            "word/document.xml 8 2026-01-01 00:00:00 0x800 0x800 True 418\n"
            "word/styles.xml 8 2026-01-01 00:00:00 0x800 0x800 True 609\n"
            "word/settings.xml 8 2026-01-01 00:00:00 0x800 0x800 True 359\n"
            "word/_rels/document.xml.rels 8 2026-01-01 00:00:00 0x800 0x800 True 414\n");
  const std::string doc = read_entry(path, "word/document.xml");
  EXPECT_NE(doc.find("<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11900\" w:h=\"16840\"/>"), std::string::npos) << doc;
  const auto unzip = kx::testing::run_tool({"unzip", "-t", path});
  ASSERT_TRUE(unzip);
  EXPECT_EQ(unzip->exit_code, 0) << unzip->out;
  EXPECT_EQ(xml_failures(path, dir.path / "x"), "");
}

TEST(DocxPackage, PagesBreaksAndSection) {
  PageBuilder a, b, c;
  a.layout.page_width = 842;
  a.layout.page_height = 595;
  a.text(U"First page & more", 100, 100);
  b.text(U"Second", 100, 100);
  c.layout.page_width = 100;
  c.layout.page_height = 900;
  c.text(U"Third", 100, 100);
  TempDir dir;
  const std::string path = (dir.path / "three.docx").string();
  ASSERT_TRUE(write_docx(path, {&a.layout, &b.layout, &c.layout}));
  const std::string doc = read_entry(path, "word/document.xml");
  size_t breaks = 0;
  for (size_t at = 0; (at = doc.find("<w:br w:type=\"page\"/>", at)) != std::string::npos; ++at) ++breaks;
  EXPECT_EQ(breaks, 2u);
  EXPECT_NE(doc.find("First page &amp; more"), std::string::npos);
  EXPECT_LT(doc.find("First page"), doc.find("Second"));
  EXPECT_LT(doc.find("Second"), doc.find("Third"));
  EXPECT_NE(doc.find("<w:pgSz w:w=\"16840\" w:h=\"11900\" w:orient=\"landscape\"/>"), std::string::npos)
      << "the first page sets the section";
  EXPECT_EQ(doc.find("<w:p/><w:sectPr>"), std::string::npos) << "no empty paragraph when pages wrote content";
  const auto unzip = kx::testing::run_tool({"unzip", "-t", path});
  ASSERT_TRUE(unzip);
  EXPECT_EQ(unzip->exit_code, 0);
  EXPECT_EQ(xml_failures(path, dir.path / "x"), "");
}

TEST(DocxPackage, KoreanPageKeepsEastAsianFonts) {
  PageBuilder p;
  p.font_name = std::make_shared<const std::string>("Batang");
  p.text(U"\ud55c\uad6d\uc5b4 \ubb38\uc11c", 100, 100);
  p.font_name = std::make_shared<const std::string>("Helvetica");
  p.text(U"\ud55c\uae00 text", 100, 130);
  TempDir dir;
  const std::string path = (dir.path / "ko.docx").string();
  ASSERT_TRUE(write_docx(path, {&p.layout}));
  const std::string doc = read_entry(path, "word/document.xml");
  EXPECT_NE(doc.find("w:ascii=\"Batang\" w:hAnsi=\"Batang\" w:cs=\"Batang\" w:eastAsia=\"Batang\" w:hint=\"eastAsia\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" w:eastAsia=\"Malgun Gothic\" w:hint=\"eastAsia\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("<w:lang w:eastAsia=\"ko-KR\"/>"), std::string::npos);
  EXPECT_NE(doc.find("\ud55c\uad6d\uc5b4 \ubb38\uc11c"), std::string::npos);
  const std::string styles = read_entry(path, "word/styles.xml");
  EXPECT_NE(styles.find("w:eastAsia=\"Malgun Gothic\""), std::string::npos);
  EXPECT_EQ(xml_failures(path, dir.path / "x"), "");
}

// A Korean corpus page set in BatangChe.
// The page's layout extracted from a corpus file; none when the file is
// not in the corpus.
std::optional<TextLayout> corpus_page(const char* file, uint64_t page) {
  DocPtr doc = kx::testing::document_of_file(kx::testing::corpus_dir() / file);
  if (!doc) return std::nullopt;
  DocTextContext context;
  auto layout = extract_text_layout(context, doc, page, TextOptions{});
  if (!layout) return std::nullopt;
  return std::move(layout->layout);
}

std::optional<TextLayout> korean_corpus_page() { return corpus_page("pdfjs/bug1627427_reduced.pdf", 0); }

TEST(DocxPackage, KoreanCorpusPageKeepsEastAsianFonts) {
  const std::optional<TextLayout> page = korean_corpus_page();
  if (!page) GTEST_SKIP() << "the Korean corpus page is not in the corpus";
  TempDir dir;
  const std::string path = (dir.path / "ko.docx").string();
  ASSERT_TRUE(write_docx(path, {&*page}));
  const std::string doc = read_entry(path, "word/document.xml");
  // BatangChe is written as Batang for every script, marked East Asian.
  EXPECT_NE(doc.find("<w:rFonts w:ascii=\"Batang\" w:hAnsi=\"Batang\" w:cs=\"Batang\" w:eastAsia=\"Batang\" w:hint=\"eastAsia\"/>"),
            std::string::npos);
  EXPECT_NE(doc.find("<w:lang w:eastAsia=\"ko-KR\"/>"), std::string::npos);
  EXPECT_NE(doc.find("\uce68\ud558\uac8c \ud750\ub9b0"), std::string::npos);
  EXPECT_EQ(xml_failures(path, dir.path / "x"), "");
}

// Files in a folder, by name.
std::vector<std::string> folder_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Pictures of a page: each a paragraph of its own where it is read, shown
// from a relationship that names a stored part under word/media; one larger
// than the page scaled into the first page's margins, its shape kept. A
// picture past the memory threshold waits in a temporary file beside the
// target, copied into the package at the end and gone afterwards, and gone
// too when the package is abandoned.
TEST(DocxPackage, PicturesArePartsWhereTheyAreRead) {
  PageBuilder p;
  p.text(U"Before", 100, 100);
  p.text(U"After", 100, 300);
  p.layout.images.resize(2);
  using K = BlockRef::Kind;
  p.layout.order = {{K::Text, 0}, {K::Image, 0}, {K::Text, 1}, {K::Image, 1}};
  const std::vector<uint8_t> small = {'s', 'm', 'a', 'l', 'l'};
  const std::vector<uint8_t> big(conversion::SpillWriter::kThreshold + 1000, 'x');
  const auto pictures = [&](size_t index) -> std::optional<DocxPicture> {
    // Twice as wide as the page, as tall as it.
    return index == 0 ? DocxPicture{small, 200, 100} : DocxPicture{big, 1224, 792};
  };
  TempDir dir;
  const std::string path = (dir.path / "pictures.docx").string();
  for (const bool abandoned : {true, false}) {
    conversion::SpillWriter sink(path);
    Status s = [&]() -> Status {
      KX_TRY_ASSIGN(DocxWriter w, DocxWriter::create(sink, path));
      KX_TRY(w.page_break(docx_page_body(p.layout, pictures)));
      EXPECT_EQ(w.pictures(), 2u);
      // The big picture's file beside the target; the package itself is still small.
      EXPECT_EQ(folder_names(dir.path).size(), 1u);
      if (abandoned) return Error::other("abandoned");
      return w.finish();
    }();
    EXPECT_EQ(s.ok(), !abandoned);
    ASSERT_EQ(conversion::finish_output(sink, std::move(s)).ok(), !abandoned);
    const std::vector<std::string> left =
        abandoned ? std::vector<std::string>{} : std::vector<std::string>{"pictures.docx"};
    EXPECT_EQ(folder_names(dir.path), left);
  }
  const std::string entries = list_entries(path);
  const size_t document = entries.find("word/document.xml 8 ");
  const size_t first = entries.find("word/media/image1.png 0 2026-01-01 00:00:00 0x800 0x800 True 5\n");
  const size_t second = entries.find("word/media/image2.png 0 2026-01-01 00:00:00 0x800 0x800 True " +
                                     std::to_string(big.size()) + "\n");
  ASSERT_NE(document, std::string::npos) << entries;
  ASSERT_NE(first, std::string::npos) << entries;
  ASSERT_NE(second, std::string::npos) << entries;
  EXPECT_LT(document, first);
  EXPECT_LT(first, second);
  const std::string rels = read_entry(path, "word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/image\" Target=\"media/image1.png\"/><Relationship Id=\"rId4\""),
            std::string::npos)
      << rels;
  EXPECT_NE(rels.find("Target=\"media/image2.png\"/></Relationships>"), std::string::npos) << rels;
  EXPECT_NE(read_entry(path, "[Content_Types].xml").find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
            std::string::npos);
  const std::string doc = read_entry(path, "word/document.xml");
  const size_t before = doc.find(">Before<"), one = doc.find("r:embed=\"rId3\""), after = doc.find(">After<"),
               two = doc.find("r:embed=\"rId4\"");
  ASSERT_NE(two, std::string::npos) << doc;
  EXPECT_LT(before, one);
  EXPECT_LT(one, after);
  EXPECT_LT(after, two);
  EXPECT_NE(doc.find("<wp:extent cx=\"2540000\" cy=\"1270000\"/>"), std::string::npos) << "200 x 100 points as drawn";
  EXPECT_NE(doc.find("<wp:extent cx=\"6332220\" cy=\"4097319\"/>"), std::string::npos)
      << "the width inside the margins of a 612-point page";
  // Every XML part parses.
  const auto parsed = kx::testing::run_tool(
      {"python3", "-c",
       "import sys, zipfile, xml.etree.ElementTree as ET\n"
       "z = zipfile.ZipFile(sys.argv[1])\n"
       "[ET.fromstring(z.read(n)) for n in z.namelist() if n.endswith(('.xml', '.rels'))]\n",
       path});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->exit_code, 0);
}

TEST(DocxPackage, UseAfterFinishAndSinkFailures) {
  conversion::SpillWriter sink("/nonexistent/never.docx");
  auto w = DocxWriter::create(sink);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->finish());
  PageBuilder p;
  for (const Status& s : {w->finish(), w->page_break(docx_page_body(p.layout)), w->add_page(p.layout)}) {
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(s.error().message(), "docx: writer already finished");
  }
  // A sink that refuses writes after a point: the error comes back as I/O.
  struct FailingSink : conversion::OutputSink {
    uint64_t pos = 0, limit;
    explicit FailingSink(uint64_t l) : limit(l) {}
    Status write_all(std::span<const uint8_t> b) override {
      if (pos + b.size() > limit) return Error::io("no space left");
      pos += b.size();
      return {};
    }
    Result<uint64_t> position() override { return pos; }
    Status seek(uint64_t o) override { pos = o; return {}; }
    Status flush() override { return {}; }
  };
  for (uint64_t limit : {uint64_t{100}, uint64_t{2000}}) {
    FailingSink failing(limit);
    Status s = [&]() -> Status {
      KX_TRY_ASSIGN(DocxWriter dw, DocxWriter::create(failing));
      KX_TRY(dw.add_page(p.layout));
      return dw.finish();
    }();
    ASSERT_FALSE(s) << limit;
    EXPECT_EQ(s.error().kind(), ErrorKind::Io) << limit;
  }
}

// The words of the layout's characters, split at spaces.
std::vector<std::string> layout_words(const TextLayout& layout) {
  std::vector<std::string> words(1);
  const auto put = [&](char32_t c) {
    if (c == U' ') {
      if (!words.back().empty()) words.emplace_back();
      return;
    }
    append_utf8(words.back(), c);
  };
  for (const TextBlock& block : layout.blocks) {
    for (const TextLine& line : block.lines) {
      for (const TextChar& ch : line.chars) put(ch.c);
      put(U' ');
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// The number after `key="` in the first element `element` of the markup.
long attribute(const std::string& markup, const std::string& element, const std::string& key) {
  const size_t at = markup.find("<" + element + " ");
  if (at == std::string::npos) return -1;
  const size_t end = markup.find("/>", at);
  const size_t value = markup.find(" " + key + "=\"", at);
  if (value == std::string::npos || value > end) return -1;
  return std::stol(markup.substr(value + key.size() + 3));
}

// The text of the package converted by LibreOffice (a private profile in
// `dir`) to `filter`, giving a file with the extension `ext`; a PDF is read
// by pdftotext.
std::string office_text(const std::string& path, const fs::path& dir, const std::string& filter, const std::string& ext) {
  const auto conv = kx::testing::run_tool({"timeout", "120", "soffice", "--headless",
                                           "-env:UserInstallation=file://" + (dir / "profile").string(), "--convert-to",
                                           filter, "--outdir", dir.string(), path});
  EXPECT_TRUE(conv && conv->exit_code == 0) << path << " to " << ext;
  const fs::path out = (dir / fs::path(path).filename()).replace_extension(ext);
  if (ext == "pdf") {
    const auto text = kx::testing::run_tool({"timeout", "60", "pdftotext", out.string(), "-"});
    return text && text->exit_code == 0 ? text->out : "";
  }
  std::ifstream in(out, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pages too short or narrow for the usual margins: the margins shrink to a
// quarter of the side, leaving the body half of it, and LibreOffice reads
// and lays out every word (its text export alone reads them even when the
// margins meet and no page shows any). Pages of a usual size keep the usual
// margins.
TEST(DocxPackage, SmallPagesKeepEveryWordInLibreOffice) {
  struct Case {
    const char* name;
    std::vector<TextLayout> pages;
    long width, height;           // twips written
    long top_bottom, left_right;  // margins written
  };
  std::vector<Case> cases;
  // A strip of a label: 300 x 40 points, two lines.
  PageBuilder strip;
  strip.layout.page_width = 300;
  strip.layout.page_height = 40;
  strip.text(U"Label strip alpha", 10, 15);
  strip.more(U"second line omega", 10, 30);
  cases.push_back({"strip", {strip.layout}, 6000, 1440, 360, 1134});
  // Narrow as well as short: 60 x 60 points.
  PageBuilder tiny;
  tiny.layout.page_width = 60;
  tiny.layout.page_height = 60;
  tiny.text(U"Tiny", 5, 20);
  tiny.more(U"card", 5, 40);
  cases.push_back({"tiny", {tiny.layout}, 1440, 1440, 360, 360});
  PageBuilder letter;
  letter.text(U"Usual page", 100, 100);
  cases.push_back({"letter", {letter.layout}, 12240, 15840, 1134, 1134});
  // Two pages of 400 x 50 points.
  std::optional<TextLayout> first = corpus_page("pdfjs/pr4922.pdf", 0), second = corpus_page("pdfjs/pr4922.pdf", 1);
  if (first && second) cases.push_back({"pr4922", {*first, *second}, 8000, 1440, 360, 1134});

  const bool have_office = kx::testing::have_tool("soffice");
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = (dir.path / (std::string(c.name) + ".docx")).string();
    std::vector<const TextLayout*> pages;
    for (const TextLayout& p : c.pages) pages.push_back(&p);
    ASSERT_TRUE(write_docx(path, pages)) << c.name;
    const std::string doc = read_entry(path, "word/document.xml");
    ASSERT_EQ(attribute(doc, "w:pgSz", "w:w"), c.width) << c.name;
    ASSERT_EQ(attribute(doc, "w:pgSz", "w:h"), c.height) << c.name;
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:top"), c.top_bottom) << c.name;
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:bottom"), c.top_bottom) << c.name;
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:left"), c.left_right) << c.name;
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:right"), c.left_right) << c.name;
    const long distance = std::min(567L, c.top_bottom / 2);
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:header"), distance) << c.name;
    EXPECT_EQ(attribute(doc, "w:pgMar", "w:footer"), distance) << c.name;

    if (!have_office) continue;
    // The text as LibreOffice reads it, and as it lays it out on its pages.
    const std::string read = office_text(path, dir.path, "txt:Text (encoded):UTF8", "txt");
    const std::string drawn = office_text(path, dir.path, "pdf", "pdf");
    size_t words = 0;
    for (const TextLayout& p : c.pages) {
      for (const std::string& word : layout_words(p)) {
        ++words;
        EXPECT_NE(read.find(word), std::string::npos) << c.name << ": \"" << word << "\" not read in: " << read;
        EXPECT_NE(drawn.find(word), std::string::npos) << c.name << ": \"" << word << "\" not laid out in: " << drawn;
      }
    }
    EXPECT_GT(words, 1u) << c.name;
  }
  if (!have_office) GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer): words not read back";
}

TEST(DocxPackage, OpensInLibreOffice) {
  if (!kx::testing::have_tool("soffice")) {
    GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer): DOCX files not opened in LibreOffice";
  }
  PageBuilder p;
  p.text(U"Alpha beta gamma", 100, 100);
  p.text(U"Delta epsilon", 100, 130);
  const char32_t* cells[3][3] = {{U"Apple", U"12", U"Red"}, {U"Pear", U"7", U"Green"}, {U"Plum", U"30", U"Blue"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.text(cells[r][c], 100.0f + 100.0f * static_cast<float>(c), 200 + 14.0f * static_cast<float>(r));
  }
  // A Korean page after it, where the corpus has it.
  const std::optional<TextLayout> korean = korean_corpus_page();
  std::vector<const TextLayout*> pages = {&p.layout};
  if (korean) pages.push_back(&*korean);
  TempDir dir;
  const std::string path = (dir.path / "page.docx").string();
  ASSERT_TRUE(write_docx(path, pages));
  const auto conv = kx::testing::run_tool({"timeout", "120", "soffice", "--headless", "-env:UserInstallation=file://" + (dir.path / "profile").string(),
                                           "--convert-to", "pdf", "--outdir", dir.path.string(), path});
  ASSERT_TRUE(conv);
  ASSERT_EQ(conv->exit_code, 0);
  // -layout keeps the rows of the table on their lines.
  const auto text = kx::testing::run_tool({"timeout", "60", "pdftotext", "-layout", (dir.path / "page.pdf").string(), "-"});
  ASSERT_TRUE(text);
  std::string flat;
  for (char ch : text->out) flat += (ch == '\n' || ch == '\t') ? ' ' : ch;
  size_t at = 0;
  for (const char* word : {"Alpha", "gamma", "Delta", "Apple", "12", "Red", "Pear", "Blue"}) {
    const size_t found = flat.find(word, at);
    ASSERT_NE(found, std::string::npos) << word << " in order in: " << flat;
    at = found;
  }
  if (korean) {
    EXPECT_NE(flat.find("\uce68\ud558\uac8c \ud750\ub9b0", at), std::string::npos) << flat;
  }
}

}  // namespace
}  // namespace kx::text
