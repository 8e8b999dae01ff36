// kx_doc_convert: an open document, unsaved edits included, into a PDF,
// DOCX, text or PNG page files, with progress and a stop (the searchable
// PDF's stops are in convert_ocr_test.cpp).
#include <gtest/gtest.h>
#include <kxengine.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "convert_fixtures.h"

namespace kx::capi_convert_test {
namespace {

// Runs kx_doc_convert on open fixture documents and checks the status, the last error, the
// progress calls heard and the files left in the folder. Inputs come from letter_file, where page
// n shows kWords[n - 1], so the words found in an output tell which pages went into it.
// doc_convert hands a Progress over as the user pointer together with its hear callback, or null
// for both when none is given. Status 10 goes with a refused argument and 13 with a cancelled
// conversion.
int doc_convert(KxDocument* doc, const std::string& out, const char* format, const char* options = nullptr,
                Progress* progress = nullptr) {
  return kx_doc_convert(doc, out.c_str(), format, options, progress ? Progress::hear : nullptr, progress);
}

TEST(ConvertDocument, RefusesTheDocumentsOwnFile) {
  const TempDir dir;
  const std::string path = letter_file(dir, 3);
  const std::string link = dir.file("link.pdf").string();
  // A hard link is a second name for the same file, so comparing path strings alone would not
  // catch it.
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  const std::string before = read_file(path);
  const OwnedDoc doc = open_file(path);
  ASSERT_TRUE(doc);

  for (const char* format : {"pdf", "docx", "txt", "ocr"}) {
    for (const std::string& out : {path, link}) {
      EXPECT_EQ(doc_convert(doc.get(), out, format), 10) << format << " " << out;
      EXPECT_EQ(last_error(), "invalid argument: output is the document's own file; use kx_doc_save to save over it")
          << format << " " << out;
    }
  }
  EXPECT_EQ(read_file(path), before);
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "link.pdf"}));
}

TEST(ConvertDocument, StopAtTheFirstCallWritesNothing) {
  const TempDir dir;
  const std::string path = letter_file(dir, 3);
  const OwnedDoc doc = open_file(path);
  ASSERT_TRUE(doc);
  for (const char* format : {"pdf", "docx", "txt", "png", "ocr"}) {
    // stop_at 0 makes hear answer 0 at the first call, (0, 3), so the total is already known there
    // and no second call may follow.
    Progress progress{0, {}};
    EXPECT_EQ(doc_convert(doc.get(), dir.file("out").string(), format, "resolution=9", &progress), 13) << format;
    EXPECT_EQ(last_error(), "conversion cancelled") << format;
    EXPECT_EQ(progress.calls, (Calls{{0, 3}})) << format;
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"in.pdf"}) << format;
  }
}

TEST(ConvertDocument, ProgressHearsTheStartThenThePages) {
  struct Case {
    const char* format;
    Calls calls;
  };
  // Pairs are pages done and total: pdf is heard only at the start and the end, txt and png after
  // each page as well.
  const std::vector<Case> cases = {
      {"pdf", {{0, 5}, {5, 5}}},
      {"txt", {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"png", {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}},
  };
  const TempDir dir;
  const OwnedDoc doc = open_file(letter_file(dir, 5));
  ASSERT_TRUE(doc);
  for (const Case& c : cases) {
    const TempDir out;
    Progress progress;
    ASSERT_EQ(doc_convert(doc.get(), out.file("out").string(), c.format, "resolution=9", &progress), 0)
        << c.format << ": " << last_error();
    EXPECT_EQ(progress.calls, c.calls) << c.format;
  }
}

TEST(ConvertDocument, StoppedPngRemovesItsPageFilesAndKeepsOlderOnes) {
  const TempDir dir;
  const OwnedDoc doc = open_file(letter_file(dir, 5));
  ASSERT_TRUE(doc);
  // Page 2 of an output named scan.png goes to scan2.png, so this file is in the way of the
  // conversion.
  const std::filesystem::path older = dir.file("scan2.png");
  write_file(older, "an older page file");
  // Read-only, yet the complete run further down must still replace it.
  ASSERT_EQ(::chmod(older.c_str(), 0444), 0);

  // The stop comes with pages 1 to 3 reported done, so page files may already exist by then; none
  // may stay, and scan2.png must hold its old text.
  Progress progress{3, {}};
  EXPECT_EQ(doc_convert(doc.get(), dir.file("scan.png").string(), "png", "resolution=9", &progress), 13);
  EXPECT_EQ(last_error(), "conversion cancelled");
  EXPECT_EQ(progress.calls, (Calls{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "scan2.png"}));
  EXPECT_EQ(read_file(older), "an older page file");

  // Run to the end, the same call replaces the older file and leaves no
  // temporary file behind.
  ASSERT_EQ(doc_convert(doc.get(), dir.file("scan.png").string(), "png", "resolution=9"), 0) << last_error();
  EXPECT_EQ(folder_names(dir.path()),
            (std::vector<std::string>{"in.pdf", "scan1.png", "scan2.png", "scan3.png", "scan4.png", "scan5.png"}));
  // 612 points at 9 dpi are 76.5 pixels, rounded up to 77: the old text has given way to a real
  // page image.
  EXPECT_EQ(png_header(older).width, 77u);
}

TEST(ConvertDocument, DocxFollowsThePageList) {
  const TempDir dir;
  const OwnedDoc doc = open_file(letter_file(dir, 3));
  ASSERT_TRUE(doc);
  const std::string out = dir.file("out.docx").string();
  // Listed as 3,1, the pages still come out in document order.
  ASSERT_EQ(doc_convert(doc.get(), out, "docx", "pages=3,1"), 0) << last_error();
  const std::string body = docx_body(out);
  const size_t first = body.find(kWords[0]);
  const size_t third = body.find(kWords[2]);
  // Both must be found before they are compared: npos is the largest size_t, so a missing page 3
  // would pass the order check.
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, third) << "page 1 was listed first";
  EXPECT_EQ(body.find(kWords[1]), std::string::npos) << "page 2 was not listed";
}

TEST(ConvertDocument, OutputShowsAnUnsavedPageDeletion) {
  const TempDir dir;
  const std::string path = letter_file(dir, 5);
  const OwnedDoc doc = open_file(path);
  ASSERT_TRUE(doc);
  // Page indexes count from 0 here, so this removes the second page, the one showing kWords[1].
  ASSERT_EQ(kx_doc_delete_page(doc.get(), 1), 0) << last_error();

  const std::string pdf = dir.file("out.pdf").string();
  ASSERT_EQ(doc_convert(doc.get(), pdf, "pdf"), 0) << last_error();
  EXPECT_EQ(page_words(pdf), (std::vector<int>{0, 2, 3, 4}));

  const std::string txt = dir.file("out.txt").string();
  ASSERT_EQ(doc_convert(doc.get(), txt, "txt", "page-breaks"), 0) << last_error();
  const std::string text = read_file(txt);
  EXPECT_EQ(text.find(kWords[1]), std::string::npos);
  // Four pages are left, with a form feed between neighbours and none after the last: three.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
  EXPECT_NE(text.find(kWords[4]), std::string::npos);

  EXPECT_EQ(read_file(path), letter_pdf(5)) << "the file itself stays as it was";
}

TEST(ConvertDocument, UnknownOptionsAreOnlyNoted) {
  const TempDir dir;
  const OwnedDoc doc = open_file(letter_file(dir, 3));
  ASSERT_TRUE(doc);
  const std::string out = dir.file("out.pdf").string();
  // kx_convert refuses an unknown key with status 10; on an open document the same kind of key
  // leaves the conversion a success.
  EXPECT_EQ(doc_convert(doc.get(), out, "pdf", "colour=red"), 0) << last_error();
  EXPECT_EQ(page_words(out), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace kx::capi_convert_test
