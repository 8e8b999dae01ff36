// Engines made over the real Tesseract with models linked from the system's
// folder into folders of each test's own.
#include "kx/ocr/ocr_engine.h"

#include <gtest/gtest.h>

#include "kx/ocr/ocr_threads.h"
#include "kx/ocr/tessdata_search.h"
#include "ocr_test_env.h"

namespace kx::ocr {
namespace {

namespace fs = std::filesystem;
using Variables = std::vector<std::pair<std::string, std::string>>;

// One "eng" and sixteen more make 17 names, one over the limit of 16. Repeats count towards it.
std::string seventeen_names() {
  std::string out = "eng";
  for (int i = 0; i < 16; ++i) out += "+eng";
  return out;
}

TEST(OcrEngine, CreationChecksLanguagesFolderAndModels) {
  testing::TempDir dir;
  const fs::path eng_only = test::linked_models(dir.path() / "eng only", {"eng"});
  // The empty file exists, so the check for missing models passes and the failure comes from
  // Tesseract's initialisation: code 9, not 11.
  const fs::path empty_model = test::planted_models(dir.path() / "empty", {"eng"}, "");
  // The byte E8 starts a three-byte sequence in UTF-8 but is followed by a plain "l", so the
  // folder name is not valid Unicode. The expected message shows U+FFFD in its place.
  const fs::path latin1 = test::linked_models(dir.path() / "mod\xE8les", {"eng"});
  const fs::path a_file = eng_only / "eng.traineddata";
  struct Case {
    const char* why;
    std::string languages;
    fs::path folder;
    int code;  // 0 for success
    std::string message;
  };
  // The codes tell the failures apart: 9 for an OCR error, 10 for an invalid argument, 11 for
  // something not found. The order of checks shows too: a regular file given as the folder is
  // reported as a missing directory, before any model is looked for.
  const Case cases[] = {
      {"one model", "eng", eng_only, 0, ""},
      {"spaces around", " eng ", eng_only, 0, ""},
      {"a model missing", "eng+kor", eng_only, 11,
       "not found: OCR model " + (eng_only / "kor.traineddata").string() + " (language \"kor\")"},
      {"no folder", "eng", dir.path() / "none", 11, "not found: OCR data directory " + (dir.path() / "none").string()},
      {"a file for a folder", "eng", a_file, 11, "not found: OCR data directory " + a_file.string()},
      {"an empty model", "eng", empty_model, 9,
       "OCR error: Tesseract initialization failed (missing or invalid traineddata?)"},
      {"a folder that is not UTF-8", "eng", latin1, 10,
       "invalid argument: OCR data directory is not valid Unicode: " + (dir.path() / "mod\uFFFDles").string()},
      {"an empty piece", "eng+", eng_only, 10, "invalid argument: invalid OCR language \"\" in \"eng+\""},
      {"17 names", seventeen_names(), eng_only, 10, "invalid argument: too many OCR languages (max 16)"},
  };
  for (const Case& c : cases) {
    const Result<OcrEngine> engine = OcrEngine::create({c.languages, c.folder, 300});
    if (c.code == 0) {
      // ASSERT rather than EXPECT, because the lines below dereference the result, which holds no
      // engine after a failure.
      ASSERT_TRUE(engine.ok()) << c.why << ": " << engine.error().to_string();
      // The expected text is "eng" for " eng " as well, so the spaces must be gone from what the
      // engine reports.
      EXPECT_EQ(engine->tess_languages(), "eng") << c.why;
      EXPECT_EQ(engine->data_path(), c.folder.string()) << c.why;
    } else {
      ASSERT_FALSE(engine.ok()) << c.why;
      EXPECT_EQ(engine.error().code(), c.code) << c.why;
      EXPECT_EQ(engine.error().to_string(), c.message) << c.why;
    }
  }
}

TEST(OcrEngine, StartsInAutomaticSegmentationAndKeepsOneEntryPerVariable) {
  ASSERT_TRUE(tesseract_available());
  testing::TempDir dir;
  Result<OcrEngine> made = OcrEngine::create({"eng+eng", test::linked_models(dir.path(), {"eng"}), 150});
  ASSERT_TRUE(made.ok()) << made.error().to_string();
  OcrEngine engine = std::move(*made);
  EXPECT_EQ(engine.tess_languages(), "eng+eng");
  // A repeated language is kept as given and not merged, both in the joined text and in the list.
  EXPECT_EQ(engine.languages(), (std::vector<std::string>{"eng", "eng"}));
  EXPECT_EQ(engine.page_seg_mode(), PageSegMode::Auto);
  EXPECT_EQ(engine.dpi(), 150u);
  EXPECT_EQ(engine.threads(), 0u);
  EXPECT_FALSE(engine.timeout().has_value());
  EXPECT_TRUE(engine.pool().empty());
  // One variable is already set in a new engine, so the lists below start from this entry and not
  // from nothing.
  EXPECT_EQ(engine.variables(), (Variables{{"invert_threshold", "0.6"}}));

  struct Case {
    std::string name, value;
    std::string error;  // empty for success
    Variables after;
  };
  // The rows run in order on one engine, so each row's final list is the next row's starting state
  // and rows can't be moved freely. Refused settings must leave the list as it was. The strings
  // with a NUL are built with explicit lengths (8 and 2), because a plain literal would be cut at
  // the NUL and the case would test another name or value.
  const Case cases[] = {
      {"tessedit_char_blacklist", "|", "", {{"invert_threshold", "0.6"}, {"tessedit_char_blacklist", "|"}}},
      // Set again: moved to the end with its new value.
      {"invert_threshold", "0.5", "", {{"tessedit_char_blacklist", "|"}, {"invert_threshold", "0.5"}}},
      {"no_such_variable", "1", "invalid argument: unknown or read-only Tesseract variable \"no_such_variable\"",
       {{"tessedit_char_blacklist", "|"}, {"invert_threshold", "0.5"}}},
      {std::string("invert\0x", 8), "1", "invalid argument: NUL in variable name",
       {{"tessedit_char_blacklist", "|"}, {"invert_threshold", "0.5"}}},
      {"invert_threshold", std::string("0\0", 2), "invalid argument: NUL in variable value",
       {{"tessedit_char_blacklist", "|"}, {"invert_threshold", "0.5"}}},
  };
  for (const Case& c : cases) {
    const Result<void> set = engine.set_variable(c.name, c.value);
    // Success is turned into an empty string, so one comparison covers both outcomes and a failure
    // prints the actual message.
    EXPECT_EQ(set.ok() ? "" : set.error().to_string(), c.error) << c.name;
    EXPECT_EQ(engine.variables(), c.after) << c.name;
  }

  ASSERT_TRUE(engine.set_page_seg_mode(PageSegMode::SparseText).ok());
  EXPECT_EQ(engine.page_seg_mode(), PageSegMode::SparseText);
  // The flag is shared with the engine: a store through this pointer must show in cancelled() with
  // no further call on the engine.
  const std::shared_ptr<std::atomic<bool>> flag = engine.cancel_flag();
  EXPECT_FALSE(engine.cancelled());
  flag->store(true);
  EXPECT_TRUE(engine.cancelled());
  const size_t threads = default_ocr_threads();
  EXPECT_GE(threads, 1u);
  // The bound follows the machine: with 4 available CPUs the default may be 1 to 4, with 32 it may
  // be 1 to 8.
  EXPECT_LE(threads, std::min<size_t>(available_cpus(), 8));
}

TEST(OcrEngine, FindsModelsOnlyWhereTheyWereChosen) {
  testing::TempDir dir;
  // Declared after dir, so it is destroyed first and the process has left the working folder
  // before dir goes. Its constructor also unsets both search variables, so the outer environment
  // can't choose a folder.
  test::TestEnv env;
  const fs::path chosen = test::linked_models(dir.path() / "chosen", {"eng"});
  // Models planted in the working folder: read by Tesseract, they would
  // fail its initialisation.
  const fs::path work = test::planted_models(dir.path() / "work", {"eng", "kxplant"});
  // The same names are planted one level down, so a search for a tessdata folder relative to the
  // working folder would be caught as well.
  test::planted_models(work / "tessdata", {"eng", "kxplant"});
  env.enter(work);

  struct Case {
    const char* why;
    const char* kxpdf;
    const char* languages;
    std::optional<fs::path> found;
  };
  // Holds the characters that the case's pointer refers to; c_str() on a temporary would dangle by
  // the time the loop runs.
  const std::string chosen_text = chosen.string();
  const Case cases[] = {
      {"KXPDF_TESSDATA honoured", chosen_text.c_str(), "eng", chosen},
      {"the system's folder, not the working folder", nullptr, "eng", test::kSystemModels},
      {"a model only in the working folder", nullptr, "kxplant", {}},
  };
  for (const Case& c : cases) {
    env.set("KXPDF_TESSDATA", c.kxpdf);
    const std::optional<fs::path> found = find_tessdata_dir(c.languages);
    EXPECT_EQ(found, c.found) << c.why;
    if (!found) continue;
    // Creating the engine shows that the folder found holds real models, which the path alone
    // would not: the planted files are not loadable.
    const Result<OcrEngine> engine = OcrEngine::create({c.languages, *found, 0});
    EXPECT_TRUE(engine.ok()) << c.why << ": " << engine.error().to_string();
  }
}

}  // namespace
}  // namespace kx::ocr
