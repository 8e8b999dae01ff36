/*
 * Checks which folder the search for trained data picks, and in what order it considers them.
 * Small folders are filled with files that merely bear model names, since the search goes by name
 * and never loads them here. Each table row sets the two environment variables, passes an optional
 * defaults' folder and compares the folder found. The last part compares the full candidate list.
 * The rows that expect the system's folder need its eng and kor models installed.
 */
#include "kx/ocr/tessdata_search.h"

#include <gtest/gtest.h>

#include "ocr_test_env.h"

namespace kx::ocr {
namespace {

namespace fs = std::filesystem;
using test::planted_models;

TEST(TessdataSearch, TakesTheFirstChosenFolderHoldingEveryModel) {
  testing::TempDir dir;
  test::TestEnv env;
  const fs::path a = planted_models(dir.path() / "a", {"eng", "kxa"});  // models directly, no tessdata below
  const fs::path b = planted_models(dir.path() / "b", {"kxa"});
  // The model is in both b and b/tessdata, so the result shows which of the two is tried first.
  planted_models(b / "tessdata", {"kxa"});
  const fs::path c = planted_models(dir.path() / "c", {"kxb"});
  const fs::path d = planted_models(dir.path() / "d", {"kxa", "kxd"});
  // A directory with a model's file name: a test for mere existence would wrongly accept it.
  fs::create_directories(a / "kxdir.traineddata");
  // Models planted in the working folder and where a search that starts
  // there would look.
  const fs::path work = planted_models(dir.path() / "work", {"kxa", "kxw"});
  planted_models(work / "tessdata", {"kxa", "kxw"});
  planted_models(work / "data" / "tessdata", {"kxa", "kxw"});
  env.enter(work);

  struct Case {
    const char* why;
    const char* kxpdf;   // KXPDF_TESSDATA; null unset
    const char* prefix;  // TESSDATA_PREFIX
    std::optional<fs::path> defaults;
    const char* languages;
    std::optional<fs::path> found;
  };
  // These strings must outlive the table, whose rows hold pointers into them.
  const std::string sa = a.string(), sb = b.string(), sc = c.string();
  // One folder must hold every language asked for: a has kxa and c has kxb, yet "kxa+kxb" finds
  // nothing.
  const Case cases[] = {
      {"tessdata below the variable first, then the folder", sa.c_str(), nullptr, {}, "eng", a},
      {"tessdata below wins", sb.c_str(), nullptr, {}, "kxa", b / "tessdata"},
      {"KXPDF_TESSDATA before TESSDATA_PREFIX", sa.c_str(), sb.c_str(), {}, "kxa", a},
      {"TESSDATA_PREFIX when the first lacks a model", sc.c_str(), sa.c_str(), {}, "kxa", a},
      {"models split over two folders", sa.c_str(), sc.c_str(), {}, "kxa+kxb", {}},
      {"the defaults' folder", nullptr, nullptr, d, "kxd", d},
      {"variables before the defaults' folder", sa.c_str(), nullptr, d, "kxa", a},
      {"the system folder last", nullptr, nullptr, d, "eng+kor", test::kSystemModels},
      {"never the working folder", nullptr, nullptr, {}, "kxw", {}},
      {"an empty variable is no folder", "", "", {}, "kxw", {}},
      {"a folder of that name is no model", sa.c_str(), nullptr, {}, "kxdir", {}},
      {"a bad list finds nothing", sa.c_str(), nullptr, {}, "eng+", {}},
  };
  for (const Case& c : cases) {
    // Both variables are set or unset for each row, so nothing carries over from the row before.
    env.set("KXPDF_TESSDATA", c.kxpdf);
    env.set("TESSDATA_PREFIX", c.prefix);
    EXPECT_EQ(find_tessdata_dir(c.languages, c.defaults), c.found) << c.why;
  }

  env.set("KXPDF_TESSDATA", sa.c_str());
  env.set("TESSDATA_PREFIX", sb.c_str());
  // Candidates are listed whether or not they exist: a/tessdata was never created, yet it comes
  // first.
  const std::vector<fs::path> order = {a / "tessdata", a, b / "tessdata", b, d, test::kSystemModels};
  EXPECT_EQ(tessdata_candidates(d), order);
}

}  // namespace
}  // namespace kx::ocr
