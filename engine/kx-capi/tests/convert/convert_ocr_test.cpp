// kx_convert to a searchable PDF: a three-page scan (tracemonkey pages 1-3
// drawn at 300 dpi in gray by pdftoppm, placed as images on Letter pages)
// keeps its pages, sizes and image resolution, and its text is the words
// the Tesseract CLI reads in the same pixels; the model folder is refused
// before anything is written, naming what is missing and what is
// installed, and a failure or a stop keeps an existing output and leaves
// no temporary file.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert_fixtures.h"
#include "kx/testing/pdfimages.h"
#include "kx/testing/scoped_env.h"
#include "kx/testing/tools.h"

namespace kx::capi_convert_test {
namespace {

using kx::testing::run_tool;

// libgomp, under Tesseract, reads this once when the engine first loads
// it: recognition here runs on one OpenMP thread, as in the program.
[[maybe_unused]] const bool kOneOmpThread = setenv("OMP_THREAD_LIMIT", "1", 1) == 0;

const std::filesystem::path kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";
constexpr int kScanPages = 3;

std::filesystem::path tracemonkey() {
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.path.ends_with("/tracemonkey.pdf")) return file.full_path();
  }
  ADD_FAILURE() << "tracemonkey.pdf is not in the corpus";
  return {};
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct SharedWords {
  size_t theirs = 0;  // words of theirs found in ours
  size_t ours = 0;    // words of ours that are words of theirs, or 2 or 3 of them run together
};

// Each word used once. pdftotext runs together words whose boxes nearly
// touch ("{mohammad.r.haghighat}@intel.com" for the CLI's three): such a
// word of ours matches the CLI's consecutive words it is made of.
SharedWords shared_words(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  std::map<std::string, size_t> left;
  for (const std::string& word : theirs) ++left[word];
  SharedWords shared;
  std::vector<std::string> unmatched;
  for (const std::string& word : ours) {
    auto found = left.find(word);
    if (found != left.end() && found->second > 0) {
      --found->second;
      ++shared.theirs;
      ++shared.ours;
    } else {
      unmatched.push_back(word);
    }
  }
  for (const std::string& word : unmatched) {
    bool matched = false;
    for (size_t i = 0; i < theirs.size() && !matched; ++i) {
      std::string joined = theirs[i];
      for (size_t n = 2; n <= 3 && i + n <= theirs.size() && !matched; ++n) {
        joined += theirs[i + n - 1];
        if (joined != word) continue;
        bool all_left = true;
        for (size_t k = i; k < i + n; ++k) all_left = all_left && left[theirs[k]] > 0;
        if (!all_left) continue;
        for (size_t k = i; k < i + n; ++k) --left[theirs[k]];
        shared.theirs += n;
        ++shared.ours;
        matched = true;
      }
    }
  }
  return shared;
}

// `tesseract IMG - -c invert_threshold=0.6` (its own automatic page
// segmentation, as the engine's) on one OpenMP thread.
std::vector<std::string> cli_words(const std::string& png) {
  const auto ran =
      run_tool({"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "-", "--dpi", "300", "-c", "invert_threshold=0.6"});
  if (!ran || ran->exit_code != 0) {
    ADD_FAILURE() << "tesseract failed on " << png;
    return {};
  }
  return words_of(ran->out);
}

// The scan, made once: the page images as PNG files and the image-only PDF.
struct Scan {
  TempDir dir;
  std::vector<std::string> pngs;
  std::string pdf;
};

const Scan& scan() {
  static const std::unique_ptr<Scan> made = [] {
    auto s = std::make_unique<Scan>();
    KxDocument* raw = nullptr;
    EXPECT_EQ(kx_doc_new(&raw), 0) << kx_last_error();
    const OwnedDoc doc(raw);
    for (int page = 1; page <= kScanPages; ++page) {
      const std::string p = std::to_string(page), prefix = s->dir.file("page" + p).string();
      const auto ran = run_tool({"pdftoppm", "-r", "300", "-gray", "-png", "-singlefile", "-f", p, "-l", p,
                                 tracemonkey().string(), prefix});
      EXPECT_TRUE(ran && ran->exit_code == 0) << "pdftoppm failed";
      s->pngs.push_back(prefix + ".png");
      const std::string png = read_file(s->pngs.back());
      KxObj* image = kx_doc_add_image_file(doc.get(), png.data(), png.size());
      EXPECT_NE(image, nullptr) << kx_last_error();
      KxObj* xobjects = kx_obj_new_dict();
      KxObj* resources = kx_obj_new_dict();
      EXPECT_EQ(kx_dict_put(xobjects, "Im0", image), 0);
      EXPECT_EQ(kx_dict_put(resources, "XObject", xobjects), 0);
      const std::string content = "q 612 0 0 792 0 0 cm /Im0 Do Q";
      KxObj* new_page = kx_doc_new_page(doc.get(), 612, 792, resources,
                                        reinterpret_cast<const uint8_t*>(content.data()), content.size());
      EXPECT_NE(new_page, nullptr) << kx_last_error();
      EXPECT_EQ(kx_doc_insert_page(doc.get(), -1, new_page), 0) << kx_last_error();
      for (KxObj* obj : {new_page, resources, xobjects, image}) kx_obj_free(obj);
    }
    s->pdf = s->dir.file("scan.pdf").string();
    EXPECT_EQ(kx_doc_save(doc.get(), s->pdf.c_str(), nullptr), 0) << kx_last_error();
    return s;
  }();
  return *made;
}

// "eng, kor, ...": the models installed in the system's folder.
std::string installed_models() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSystemModels)) {
    const std::string file = entry.path().filename().string();
    if (file.ends_with(".traineddata")) names.push_back(file.substr(0, file.size() - 12));
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

TEST(ConvertOcr, ThreePageScanBecomesASearchablePdfOfTheSameWords) {
  const Scan& s = scan();
  ASSERT_EQ(s.pngs.size(), size_t{kScanPages});
  std::vector<std::future<std::vector<std::string>>> cli;
  for (const std::string& png : s.pngs) {
    cli.push_back(std::async(std::launch::async, [png] { return cli_words(png); }));
  }
  const TempDir out_dir;
  const std::string out = out_dir.file("searchable.pdf").string();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(kx_convert(s.pdf.c_str(), out.c_str(), "ocr", nullptr), 0) << kx_last_error();
  std::printf("conversion: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  EXPECT_EQ(folder_names(out_dir.path()), std::vector<std::string>{"searchable.pdf"});

  const auto info = run_tool({"pdfinfo", "-f", "1", "-l", std::to_string(kScanPages), out});
  ASSERT_TRUE(info && info->exit_code == 0);
  EXPECT_NE(info->out.find("Pages:           3\n"), std::string::npos) << info->out;
  for (int page = 1; page <= kScanPages; ++page) {
    EXPECT_NE(info->out.find("Page    " + std::to_string(page) + " size:  612 x 792 pts"), std::string::npos)
        << info->out;
  }
  const auto images = run_tool({"pdfimages", "-list", out});
  ASSERT_TRUE(images && images->exit_code == 0);
  EXPECT_EQ(kx::testing::pdfimages_sizes(images->out), std::vector<std::string>(kScanPages, "2550x3300 gray 300x300"))
      << images->out;
  const auto checked = run_tool({"qpdf", "--check", out});
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(checked->exit_code, 0) << checked->out;
  EXPECT_NE(checked->out.find("No syntax or stream encoding errors found"), std::string::npos) << checked->out;

  std::vector<std::string> theirs;
  for (auto& words : cli) {
    const std::vector<std::string> page = words.get();
    theirs.insert(theirs.end(), page.begin(), page.end());
  }
  // -raw keeps the words in the order of the file and a line-end hyphen
  // on its word, as the CLI prints them.
  const auto text = run_tool({"pdftotext", "-raw", out, "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  const std::vector<std::string> ours = words_of(text->out);
  const SharedWords shared = shared_words(ours, theirs);
  std::printf("words: %zu of the CLI's %zu found, %zu of our %zu\n", shared.theirs, theirs.size(), shared.ours,
              ours.size());
  ASSERT_GT(theirs.size(), 2000u);
  EXPECT_GE(shared.theirs * 100, theirs.size() * 99);
  EXPECT_GE(shared.ours * 100, ours.size() * 99);

  // Phrases, one over two lines of the title, are found as often as in the
  // source's own text.
  const OwnedDoc searchable = open_file(out), source = open_file(tracemonkey().string());
  KxTextPage* ours_page = kx_doc_text_page(searchable.get(), 0, 0);
  KxTextPage* source_page = kx_doc_text_page(source.get(), 0, 0);
  ASSERT_TRUE(ours_page && source_page) << kx_last_error();
  for (const char* phrase : {"Type Specialization for Dynamic Languages", "Dynamic languages such as"}) {
    const int found = kx_textpage_search(source_page, phrase, 0, nullptr, 0, nullptr, 0);
    EXPECT_GE(found, 1) << phrase;
    EXPECT_EQ(kx_textpage_search(ours_page, phrase, 0, nullptr, 0, nullptr, 0), found) << phrase;
  }
  kx_textpage_free(ours_page);
  kx_textpage_free(source_page);
}

TEST(ConvertOcr, ModelFolderRefusedBeforeAnythingIsWritten) {
  // The searched variables unset for the test, then set by its cases.
  const kx::testing::ScopedEnv no_prefix("TESSDATA_PREFIX", nullptr), no_kxpdf("KXPDF_TESSDATA", nullptr);
  const TempDir dir;
  const std::string in = letter_file(dir, 1);
  const std::string out = dir.file("out.pdf").string();
  write_file(out, "the old output");
  const TempDir planted;
  write_file(planted.file("xyz.traineddata"), "not a model");
  const TempDir empty_model;
  write_file(empty_model.file("eng.traineddata"), "");
  const std::string searched = " in $KXPDF_TESSDATA, $TESSDATA_PREFIX, or " + kSystemModels.string() +
                               "; installed in '" + kSystemModels.string() + "': " + installed_models() +
                               "; set ocr-datadir=DIR";
  struct Case {
    const char* name;
    std::string options;
    std::optional<std::string> kxpdf_tessdata;
    int status;
    std::string error;  // the last error, or its start when it ends with "..."
  };
  const std::vector<Case> cases = {
      {"folder missing", "ocr-datadir=/nonexistent", std::nullopt, 11,
       "not found: ocr-datadir '/nonexistent' does not exist"},
      {"model missing", "ocr-language=eng+xyz", std::nullopt, 11,
       "not found: no OCR model for 'xyz' (xyz.traineddata)" + searched},
      {"models split", "ocr-language=eng+xyz", planted.path().string(), 11,
       "not found: the OCR models for 'eng+xyz' are not in one directory (eng.traineddata, xyz.traineddata)" +
           searched},
      {"relative folder", "ocr-datadir=models", std::nullopt, 10,
       "invalid argument: ocr-datadir 'models' is relative; give an absolute folder, or 'tessdata' for the models "
       "installed beside the program"},
      {"bad language list", "ocr-language=eng++kor", std::nullopt, 10,
       "invalid argument: invalid OCR language \"\" in \"eng++kor\""},
      {"empty model", "ocr-datadir=" + empty_model.path().string(), std::nullopt, 9, "OCR error: ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kx::testing::ScopedEnv kxpdf("KXPDF_TESSDATA", c.kxpdf_tessdata);
    EXPECT_EQ(kx_convert(in.c_str(), out.c_str(), "ocr", c.options.c_str()), c.status);
    const std::string error = kx_last_error();
    if (c.error.ends_with("...")) {
      EXPECT_TRUE(error.starts_with(c.error.substr(0, c.error.size() - 3))) << error;
    } else {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(read_file(out), "the old output");
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "out.pdf"}));
  }
}

// Of the Letter fixture, pages 2 and 3 only, each read at 100 dpi by two
// recognition threads.
TEST(ConvertOcr, ListedPagesOnly) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  const std::string out = dir.file("out.pdf").string();
  ASSERT_EQ(kx_convert(in.c_str(), out.c_str(), "ocr", "pages=2-3,resolution=100,ocr-threads=2"), 0)
      << kx_last_error();
  const auto images = run_tool({"pdfimages", "-list", out});
  ASSERT_TRUE(images && images->exit_code == 0);
  EXPECT_EQ(kx::testing::pdfimages_sizes(images->out), std::vector<std::string>(2, "850x1100 gray 100x100")) << images->out;
  const auto text = run_tool({"pdftotext", "-raw", out, "-"});
  ASSERT_TRUE(text && text->exit_code == 0);
  EXPECT_EQ(words_of(text->out), (std::vector<std::string>{kWords[1], kWords[2]})) << text->out;
}

// Three pages read at 100 dpi, from a file and from an open document with an
// unsaved page deletion: a stop anywhere (page 2 then under recognition, or
// after the last page is written) ends with 13 and leaves the old output as
// it was and no temporary file; run to the end, the output holds the pages
// listed.
TEST(ConvertOcr, StopsAtAnyPageAndLeavesNoOutput) {
  const TempDir dir;
  const std::string in = letter_file(dir, 3);
  const OwnedDoc doc = open_file(letter_file(dir, 4, "edited.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_delete_page(doc.get(), 1), 0) << kx_last_error();
  const std::string out = dir.file("out.pdf").string();
  struct Road {
    const char* name;
    std::function<int(Progress&)> convert;
    std::vector<std::string> words;
  };
  const Road roads[] = {
      {"file",
       [&](Progress& p) {
         return kx_convert_with_progress(in.c_str(), out.c_str(), "ocr", "resolution=100", Progress::hear, &p);
       },
       {kWords[0], kWords[1], kWords[2]}},
      {"open document",
       [&](Progress& p) {
         return kx_doc_convert(doc.get(), out.c_str(), "ocr", "resolution=100", Progress::hear, &p);
       },
       {kWords[0], kWords[2], kWords[3]}},
  };
  struct Case {
    const char* why;
    int stop_at;
    int status;
    Calls calls;
  };
  const Case cases[] = {
      {"stopped before anything", 0, 13, {{0, 3}}},
      {"stopped while page 2 is recognised", 1, 13, {{0, 3}, {1, 3}}},
      {"stopped once every page is written", 3, 13, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {"run to the end", -1, 0, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
  };
  for (const Road& road : roads) {
    write_file(out, "the old output");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road.name) + ": " + c.why);
      Progress progress{c.stop_at, {}};
      EXPECT_EQ(road.convert(progress), c.status) << kx_last_error();
      EXPECT_EQ(progress.calls, c.calls);
      EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"edited.pdf", "in.pdf", "out.pdf"}));
      if (c.status != 0) {
        EXPECT_EQ(std::string(kx_last_error()), "conversion cancelled");
        EXPECT_EQ(read_file(out), "the old output");
      }
    }
    const auto text = run_tool({"pdftotext", "-raw", out, "-"});
    ASSERT_TRUE(text && text->exit_code == 0);
    EXPECT_EQ(words_of(text->out), road.words) << road.name << ": " << text->out;
  }
}

TEST(ConvertOcr, DocumentWithoutPagesIsWrittenAsItIs) {
  const TempDir dir;
  const std::string in = letter_file(dir, 0);
  const std::string out = dir.file("out.pdf").string();
  ASSERT_EQ(kx_convert(in.c_str(), out.c_str(), "ocr", nullptr), 0) << kx_last_error();
  const auto pages = run_tool({"qpdf", "--show-npages", out});
  ASSERT_TRUE(pages && pages->exit_code == 0);
  EXPECT_EQ(pages->out, "0\n");
}

}  // namespace
}  // namespace kx::capi_convert_test
