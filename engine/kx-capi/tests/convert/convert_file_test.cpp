// kx_convert: a PDF file into a rewritten PDF, PNG page files, text or DOCX,
// checked through the files it writes; kx_convert_with_progress's progress.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/refusals.h"
#include "convert_fixtures.h"
#include "kx/testing/scoped_env.h"
#include "kx/testing/tools.h"

namespace kx::capi_convert_test {
namespace {

using capi_test::expect_refusals;
using capi_test::Refusal;
using kx::testing::have_tool;
using kx::testing::run_tool;

// Runs kx_convert and kx_convert_with_progress from path to path and checks the status, the last
// error and the files left behind. Inputs are mostly letter_file documents with one known word per
// page, so page_words, docx_body and text searches show which pages arrived and in what order,
// while png_header reads back size, colour type and density. Refusals are compared as whole
// messages, so this list has to follow the engine's keys in wording and order. Comparisons with
// qpdf, pdftoppm and unzip run only where those tools are found.
const std::string kKnownKeys =
    "; known keys: password, pages, compression, garbage, object-streams, dedup, resolution, png-compression, "
    "alpha, ocr-language, ocr-datadir, ocr-threads, page-breaks, reading-order";

// Null options go through as null, which kx_convert takes as no options at all.
int convert(const std::string& in, const std::string& out, const char* format, const char* options = nullptr) {
  return kx_convert(in.c_str(), out.c_str(), format, options);
}

using kx::testing::ScopedEnv;

TEST(ConvertFile, RefusesBadArgumentsInOrderBeforeOpeningTheInput) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  const std::string out = dir.file("out.pdf").string();
  const std::string missing = dir.file("missing.pdf").string();
  // These point into the strings above, which must stay alive and unchanged while the lambdas run.
  const char* i = in.c_str();
  const char* o = out.c_str();
  const char* m = missing.c_str();
  // Each case passes the checks of the cases before it and fails the next one, which pins their
  // order. A missing input with a bad option gives 10, not 1, so options are judged before the
  // file is opened; only the last case, with nothing else wrong, reaches the I/O error.
  expect_refusals({
      {"all NULL", [] { return kx_convert(nullptr, nullptr, nullptr, nullptr); }, 10,
       "invalid argument: input must not be NULL"},
      {"output and format NULL", [&] { return kx_convert(i, nullptr, nullptr, nullptr); }, 10,
       "invalid argument: output must not be NULL"},
      {"format NULL", [&] { return kx_convert(i, o, nullptr, nullptr); }, 10,
       "invalid argument: format must not be NULL"},
      {"unknown format", [&] { return kx_convert(i, o, "pdfx", nullptr); }, 10,
       "invalid argument: unknown format 'pdfx'"},
      {"one unknown key, input missing", [&] { return kx_convert(m, o, "png", "dpi=300"); }, 10,
       "invalid argument: unknown option 'dpi'" + kKnownKeys},
      {"two unknown keys, input missing", [&] { return kx_convert(m, o, "pdf", "foo=1,bar"); }, 10,
       "invalid argument: unknown options 'foo', 'bar'" + kKnownKeys},
      {"ocr threads out of range, input missing", [&] { return kx_convert(m, o, "ocr", "ocr-threads=65"); }, 10,
       "invalid argument: ocr-threads must be 0..=64"},
      {"known options, input missing", [&] { return kx_convert(m, o, "pdf", nullptr); }, 1,
       "I/O error: cannot open '" + missing + "': No such file or directory"},
  });
  // No refusal may leave an output, not even an empty one.
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"in.pdf"});
}

// kx_convert_with_progress outside OCR (whose stops are in
// convert_ocr_test.cpp): the start and the end are heard, and a stop at the
// start writes nothing.
TEST(ConvertFile, ProgressHearsTheStartAndTheEnd) {
  for (const char* format : {"pdf", "docx", "txt", "png"}) {
    SCOPED_TRACE(format);
    const TempDir dir;
    const std::string in = letter_file(dir, 3);
    const std::string out = dir.file("out").string();
    // The stopped run goes first, while the folder holds just the input, so anything it left would
    // show in the listing.
    Progress stopped{0, {}};
    EXPECT_EQ(kx_convert_with_progress(in.c_str(), out.c_str(), format, "resolution=9", Progress::hear, &stopped), 13);
    EXPECT_EQ(last_error(), "conversion cancelled");
    EXPECT_EQ(stopped.calls, (Calls{{0, 3}}));
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"in.pdf"});
    Progress heard;
    EXPECT_EQ(kx_convert_with_progress(in.c_str(), out.c_str(), format, "resolution=9", Progress::hear, &heard), 0)
        << last_error();
    // Only the two ends are heard, for txt and png too, whereas kx_doc_convert reports each page
    // of those formats.
    EXPECT_EQ(heard.calls, (Calls{{0, 3}, {3, 3}}));
    // The names differ by format (png numbers its page files), so this asks only that something
    // was added beside the input.
    EXPECT_GT(folder_names(dir.path()).size(), 1u);
  }
}

TEST(ConvertFile, AcceptsFormatNamesInAnyCase) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  EXPECT_EQ(convert(in, dir.file("p.png").string(), "PNG", "resolution=9"), 0) << last_error();
  EXPECT_EQ(convert(in, dir.file("t.txt").string(), "Txt"), 0) << last_error();
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "p1.png", "p2.png", "p3.png", "t.txt"}));
}

TEST(ConvertFile, RefusesToWriteOverTheInputUnderAnyName) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  const std::string link = dir.file("link.pdf").string();
  // The link shares the input's data under another name, so writing through it would destroy the
  // input although the paths differ.
  ASSERT_EQ(::link(in.c_str(), link.c_str()), 0);
  const std::string before = read_file(in);
  for (const char* format : {"pdf", "docx", "txt"}) {
    for (const std::string& out : {in, link}) {
      EXPECT_EQ(convert(in, out, format), 10) << format << " " << out;
      // The message quotes the output as the caller gave it, so the link is named, not the input
      // it stands for.
      EXPECT_EQ(last_error(), "invalid argument: output '" + out + "' is the input file; refusing to overwrite it")
          << format;
    }
  }
  EXPECT_EQ(read_file(in), before);
}

TEST(ConvertFile, EncryptedInputNeedsItsPassword) {
  if (!have_tool("qpdf")) GTEST_SKIP() << "qpdf missing";
  const TempDir dir;
  const std::string plain = letter_file(dir, 3, "plain.pdf");
  const std::string in = dir.file("in.pdf").string();
  // qpdf takes the user password, the owner password and the key length in that order: "u" opens
  // the file, "o" is its owner password.
  const auto made = run_tool({"qpdf", "--encrypt", "u", "o", "256", "--", plain, in});
  ASSERT_TRUE(made && made->exit_code == 0);
  const std::string out = dir.file("out.pdf").string();

  // A missing password and a wrong one end with the same status, and neither may create the
  // output.
  EXPECT_EQ(convert(in, out, "pdf"), 4);
  EXPECT_EQ(last_error(), "password required or incorrect");
  EXPECT_EQ(convert(in, out, "pdf", "password=x"), 4);
  EXPECT_FALSE(std::filesystem::exists(out));

  ASSERT_EQ(convert(in, out, "pdf", "password=u"), 0) << last_error();
  EXPECT_EQ(page_words(out), (std::vector<int>{0, 1, 2}));
}

TEST(ConvertFile, PdfKeepsTheListedPagesInListOrder) {
  struct Case {
    const char* options;
    std::vector<int> words;
  };
  // Options count pages from 1, words from 0. Semicolons separate like commas. The last case shows
  // that the list selects pages without ordering or repeating them: 5,1-3,2 gives pages 1, 2, 3
  // and 5 once each, so words 0, 1, 2 and 4.
  const std::vector<Case> cases = {
      {"pages=1,3,5-7", {0, 2, 4, 5, 6}},
      {"pages=1;3;5-7", {0, 2, 4, 5, 6}},
      {"pages=5,1-3,2", {0, 1, 2, 4}},
  };
  const TempDir dir;
  const std::string in = letter_file(dir, 7);
  for (const Case& c : cases) {
    // Every case writes to the same path, so the later ones also replace an existing output.
    const std::string out = dir.file("out.pdf").string();
    ASSERT_EQ(convert(in, out, "pdf", c.options), 0) << c.options << ": " << last_error();
    EXPECT_EQ(page_words(out), c.words) << c.options;
    if (have_tool("qpdf")) {
      // page_words counts pages with the engine itself; qpdf gives a count that does not depend on
      // it.
      const auto pages = run_tool({"qpdf", "--show-npages", out});
      ASSERT_TRUE(pages.has_value());
      EXPECT_EQ(pages->out, std::to_string(c.words.size()) + "\n") << c.options;
    }
  }
}

TEST(ConvertFile, PngWritesAFilePerPageAfterTheStem) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  ASSERT_EQ(convert(in, dir.file("scan.png").string(), "png"), 0) << last_error();
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "scan1.png", "scan2.png", "scan3.png"}));
  for (const char* name : {"scan1.png", "scan2.png", "scan3.png"}) {
    // Without options the resolution is 96 dpi: 612 x 792 points times 96/72 make 816 x 1056
    // pixels, and 96 / 0.0254 is 3779.5, rounded to 3780 pixels per metre.
    const PngHeader header = png_header(dir.file(name));
    EXPECT_EQ(header.width, 816u) << name;
    EXPECT_EQ(header.height, 1056u) << name;
    EXPECT_EQ(header.pixels_per_metre, 3780u) << name;
  }
  if (have_tool("pdftoppm")) {
    const TempDir peer;
    const std::string prefix = peer.file("p").string();
    const auto ran = run_tool({"pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", in, prefix});
    ASSERT_TRUE(ran && ran->exit_code == 0);
    // pdftoppm adds "-1" and the extension to the prefix itself.
    const PngHeader theirs = png_header(peer.file("p-1.png"));
    EXPECT_EQ(theirs.width, 816u);
    EXPECT_EQ(theirs.height, 1056u);
  }
}

TEST(ConvertFile, PngResolutionAndAlphaReachTheHeader) {
  struct Case {
    const char* options;
    uint32_t width, height;
    int colour_type;  // -1: not compared
    uint32_t pixels_per_metre;
  };
  // At 72.5 dpi the sides are 616.25 and 797.5 pixels, rounded to 616 and 798. The density comes
  // from 73 / 0.0254 = 2874, where 72.5 would have given 2854. Colour type 6 is RGB with alpha,
  // and 36 dpi gives 1417.
  const std::vector<Case> cases = {
      {"resolution=72.5", 616, 798, -1, 2874},  // pHYs from the rounded 73 dpi
      {"alpha=yes", 816, 1056, 6, 3780},
      {"alpha=yes,resolution=36", 306, 396, 6, 1417},
  };
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  for (const Case& c : cases) {
    const TempDir out;
    // Only page 2 is converted and its file is p2.png, not p1.png: the number is the page's place
    // in the document, not in the list.
    ASSERT_EQ(convert(in, out.file("p.png").string(), "png", ("pages=2," + std::string(c.options)).c_str()), 0)
        << c.options << ": " << last_error();
    ASSERT_EQ(folder_names(out.path()), std::vector<std::string>{"p2.png"}) << c.options;
    const PngHeader header = png_header(out.file("p2.png"));
    EXPECT_EQ(header.width, c.width) << c.options;
    EXPECT_EQ(header.height, c.height) << c.options;
    if (c.colour_type >= 0) {
      EXPECT_EQ(header.colour_type, c.colour_type) << c.options;
    }
    EXPECT_EQ(header.pixels_per_metre, c.pixels_per_metre) << c.options;
  }
}

TEST(ConvertFile, PngOutputPatternsNameThePageFiles) {
  struct Case {
    const char* output;
    std::vector<std::string> names;
  };
  // A %d pattern puts the number where it stands, padded as asked, and %% yields one percent sign.
  // With neither pattern nor extension the number goes at the end.
  const std::vector<Case> cases = {
      {"p%03d.png", {"p001.png", "p002.png", "p003.png"}},
      {"100%%-%d.png", {"100%-1.png", "100%-2.png", "100%-3.png"}},
      {"pages", {"pages1", "pages2", "pages3"}},
  };
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  for (const Case& c : cases) {
    const TempDir out;
    ASSERT_EQ(convert(in, out.file(c.output).string(), "png", "resolution=9"), 0) << c.output << ": " << last_error();
    EXPECT_EQ(folder_names(out.path()), c.names) << c.output;
  }
}

TEST(ConvertFile, PngOfADocumentWithoutPagesWritesNothing) {
  const TempDir dir;
  const std::string in = letter_file(dir, 0);
  // No pages is a success with nothing to write, not an error.
  EXPECT_EQ(convert(in, dir.file("scan.png").string(), "png"), 0) << last_error();
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"in.pdf"});
}

// The page files of a 5-page conversion, in page order.
std::vector<std::string> png_bytes(const std::string& in) {
  const TempDir out;
  EXPECT_EQ(convert(in, out.file("p.png").string(), "png"), 0) << last_error();
  std::vector<std::string> files;
  for (int page = 1; page <= 5; ++page) files.push_back(read_file(out.file("p" + std::to_string(page) + ".png")));
  return files;
}

TEST(ConvertFile, PngBytesDoNotDependOnLanesOrEncodingThreads) {
  const TempDir dir;
  const std::string in = letter_file(dir, 5);
  struct Run {
    const char* name;
    const char* value;
  };
  const std::vector<Run> runs = {
      {"KXPDF_PAGE_LANES", "1"},
      {"KXPDF_PAGE_LANES", "4"},
      {"KXPDF_PNG_THREADS", "1"},
      {"KXPDF_PNG_THREADS", "300"},  // out of range: the default
  };
  std::vector<std::string> first;
  for (const Run& run : runs) {
    // Set before the conversion and scoped to one pass, so a lane setting does not carry over into
    // the thread runs.
    const ScopedEnv env(run.name, run.value);
    const std::vector<std::string> files = png_bytes(in);
    // The run with one page lane becomes the reference for the other three.
    if (first.empty()) {
      first = files;
      continue;
    }
    // png_bytes returns five entries on each call, so first[i] stays in range.
    for (size_t i = 0; i < files.size(); ++i) {
      // EXPECT_EQ would print the bytes of both images on a mismatch; this names just the setting
      // and the page.
      EXPECT_TRUE(files[i] == first[i]) << run.name << "=" << run.value << ": page " << i + 1 << " differs";
    }
  }
}

// std::count returns a signed number; the cast lets it be compared with the unsigned expected
// counts.
size_t form_feeds(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\f')); }

TEST(ConvertFile, TextHoldsEveryPageWithFormFeedsBetweenWhenAsked) {
  struct Case {
    const char* options;
    size_t form_feeds;
  };
  // Five pages have four gaps, so 4 also says that no form feed follows the last page. The bare
  // key means the same as "=yes", and without it there is none.
  const std::vector<Case> cases = {{"page-breaks", 4}, {"page-breaks=yes", 4}, {nullptr, 0}};
  const TempDir dir;
  const std::string in = letter_file(dir, 5);
  for (const Case& c : cases) {
    const std::string out = dir.file("out.txt").string();
    ASSERT_EQ(convert(in, out, "txt", c.options), 0) << last_error();
    const std::string text = read_file(out);
    EXPECT_EQ(form_feeds(text), c.form_feeds) << (c.options ? c.options : "none");
    size_t at = 0;
    for (int page = 0; page < 5; ++page) {
      // Each search starts where the previous word was found, so a word that is present but too
      // early counts as missing.
      const size_t found = text.find(kWords[page], at);
      ASSERT_NE(found, std::string::npos) << kWords[page] << " missing or out of order";
      at = found;
    }
  }
}

TEST(ConvertFile, DocxIsAValidArchiveHoldingEachPagesWord) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  const std::string out = dir.file("out.docx").string();
  ASSERT_EQ(convert(in, out, "docx"), 0) << last_error();
  // The engine's own zip reader does these checks first, so they have run even when the test is
  // then skipped for want of unzip.
  const std::string body = docx_body(out);
  size_t at = 0;
  for (int page = 0; page < 3; ++page) {
    const size_t found = body.find(kWords[page], at);
    ASSERT_NE(found, std::string::npos) << kWords[page] << " missing or out of order";
    at = found;
  }
  if (!have_tool("unzip")) GTEST_SKIP() << "unzip missing; archive not checked by it";
  // "unzip -t" extracts in memory and compares each entry's checksum, writing no files.
  const auto tested = run_tool({"unzip", "-t", out});
  ASSERT_TRUE(tested.has_value());
  EXPECT_EQ(tested->exit_code, 0) << tested->out;
}

}  // namespace
}  // namespace kx::capi_convert_test
