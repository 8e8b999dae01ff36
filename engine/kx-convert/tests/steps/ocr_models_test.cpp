// The folder an OCR conversion reads its models from, and what it says when
// none holds them: a given folder (absolute, or "tessdata" beside the
// program), else the folders kx-ocr searches; the messages
// name what is missing and what the folder holding eng has.
#include "kx/convert/ocr_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../../kx-ocr/tests/lib/ocr_test_env.h"
#include "kx/ocr/ocr_defaults.h"
#include "kx/testing/corpus.h"

namespace kx::conversion {
namespace {

using kx::ocr::test::kSystemModels;
using kx::ocr::test::planted_models;
using kx::ocr::test::TestEnv;
using kx::testing::TempDir;

// The part of the failure message between the missing models and the installed ones, for rows with
// no defaults' folder. It starts with a space because it is joined straight onto the file names.
// The two variables are named whether or not they are set: the row that sets KXPDF_TESSDATA
// expects this same text.
const std::string kSearched =
    " in $KXPDF_TESSDATA, $TESSDATA_PREFIX, or /usr/share/tesseract-ocr/5/tessdata";

// Worked out when the test runs, because the models in the system's folder differ from machine to
// machine. The expected messages then follow whatever is installed there.
std::string system_note() { return installed_models_note(kSystemModels); }

TEST(OcrModelNames, OnlyModelFilesSortedByTheirBytes) {
  const TempDir dir;
  planted_models(dir.path(), {"osd", "eng", "Zed"});
  // Three files that must stay out of the list: one with another extension, one with nothing
  // before the extension, and one whose name holds the byte 0xff, which is never valid in UTF-8.
  kx::testing::write_file(dir.file("notes.txt"), "x");
  kx::testing::write_file(dir.file(".traineddata"), "x");
  kx::testing::write_file(dir.file(std::string("bad\xff") + ".traineddata"), "x");
  // Byte order puts capitals first: 'Z' (0x5a) sorts before 'e' (0x65), so "Zed" leads although it
  // was planted last.
  EXPECT_EQ(model_names_in(dir.path()), (std::vector<std::string>{"Zed", "eng", "osd"}));
  EXPECT_EQ(installed_models_note(dir.path()), "; installed in '" + dir.path().string() + "': Zed, eng, osd");

  const TempDir empty;
  // An existing folder without models and a folder that does not exist both give an empty note, so
  // a message can append the note without testing for either.
  EXPECT_EQ(installed_models_note(empty.path()), "");
  EXPECT_EQ(installed_models_note(empty.file("missing")), "");
  // The names keep the order they were given in, "kor" before "jpn", unlike the sorted list of
  // installed models.
  EXPECT_EQ(missing_models_text({"kor", "jpn"}), "'kor', 'jpn' (kor.traineddata, jpn.traineddata)");
}

TEST(OcrModelFolder, GivenFolderIsUsedOrExplained) {
  const TestEnv env;
  const TempDir dir;
  const std::filesystem::path eng_only = planted_models(dir.file("eng_only"), {"eng"});
  const std::string shown = eng_only.string();
  // A row with `found` set expects success and leaves `error` empty; a row without it expects
  // exactly the text in `error`.
  struct Case {
    const char* name;
    std::string languages;
    std::filesystem::path datadir;
    std::optional<std::filesystem::path> found;
    std::string error;
  };
  // With "eng+kor" only kor is reported missing, since the folder holds eng. In "eng++kor" the two
  // plus signs enclose an empty name, and that name is what the error quotes.
  const std::vector<Case> cases = {
      {"holds the model", "eng", eng_only, eng_only, ""},
      {"white space around the list", " eng ", eng_only, eng_only, ""},
      {"does not exist", "eng", "/nonexistent", std::nullopt, "ocr-datadir '/nonexistent' does not exist"},
      {"a file, not a folder", "eng", eng_only / "eng.traineddata", std::nullopt,
       "ocr-datadir '" + (eng_only / "eng.traineddata").string() + "' does not exist"},
      {"one model missing", "eng+kor", eng_only, std::nullopt,
       "ocr-datadir '" + shown + "' has no OCR model for 'kor' (kor.traineddata); installed in '" + shown +
           "': eng"},
      {"bad list", "eng++kor", eng_only, std::nullopt, "invalid OCR language \"\" in \"eng++kor\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::filesystem::path> folder = settle_model_folder(c.languages, c.datadir, {});
    if (c.found) {
      ASSERT_TRUE(folder.ok()) << folder.error().to_string();
      EXPECT_EQ(*folder, *c.found);
    } else {
      ASSERT_FALSE(folder.ok());
      EXPECT_EQ(folder.error().message(), c.error);
      // The kind is derived from the expected text: only the bad list's message starts with
      // "invalid". A new row that fails with InvalidArgument under other wording would need a kind
      // of its own.
      EXPECT_EQ(folder.error().kind(), c.error.starts_with("invalid") ? ErrorKind::InvalidArgument
                                                                      : ErrorKind::NotFound);
    }
  }
}

// A relative folder is taken only as "tessdata", the models installed
// beside the program; nothing is looked for below the working folder or
// the program's ancestors.
TEST(OcrModelFolder, RelativeFolderOnlyAsTheProgramsOwnModels) {
  TestEnv env;
  const TempDir dir;
  const std::filesystem::path work = dir.path() / "work";
  // A decoy holding both models: if the working folder were searched, the "eng+kor" row below
  // would succeed instead of reporting kor missing.
  planted_models(work / "tessdata", {"eng", "kor"});
  planted_models(work / "models", {"eng"});
  env.enter(work);
  const std::filesystem::path exe = dir.path() / "a" / "b" / "bin";
  const std::filesystem::path own = planted_models(exe / "tessdata", {"eng"});
  // A second decoy, in a folder two levels above `exe`, so that a walk up through the program's
  // ancestors would find "models".
  planted_models(dir.path() / "a" / "models", {"eng"});
  // This folder exists but has no "tessdata" in it, so the expected error names the subfolder and
  // not the program's folder.
  const std::filesystem::path bare = dir.path() / "bare";
  std::filesystem::create_directories(bare);
  const auto refused = [](const std::string& shown) {
    return "ocr-datadir '" + shown +
           "' is relative; give an absolute folder, or 'tessdata' for the models installed beside the program";
  };
  // `kind` comes last and defaults to NotFound, so only the rows refused for their relative path
  // have to state InvalidArgument.
  struct Case {
    const char* why;
    std::filesystem::path datadir;
    std::filesystem::path exe_dir;
    std::string languages;
    std::optional<std::filesystem::path> found;
    std::string error;
    ErrorKind kind = ErrorKind::NotFound;
  };
  // "./tessdata" and "tessdata/" count as "tessdata", but "../work/tessdata" is refused even
  // though it leads to a folder that holds eng. With an empty program folder, "tessdata" is
  // refused too and does not fall back to the working folder.
  const std::vector<Case> cases = {
      {"the program's own models", "tessdata", exe, "eng", own, ""},
      {"written with a dot", "./tessdata", exe, "eng", own, ""},
      {"written with a slash", "tessdata/", exe, "eng", own, ""},
      {"the program's folder lacks a model, whatever the working folder holds", "tessdata", exe, "eng+kor",
       std::nullopt,
       "ocr-datadir '" + own.string() + "' has no OCR model for 'kor' (kor.traineddata); installed in '" +
           own.string() + "': eng"},
      {"no models beside the program", "tessdata", bare, "eng", std::nullopt,
       "ocr-datadir '" + (bare / "tessdata").string() + "' does not exist"},
      {"the program's folder unknown", "tessdata", {}, "eng", std::nullopt, refused("tessdata"),
       ErrorKind::InvalidArgument},
      {"another relative folder, though the working folder holds it", "models", exe, "eng", std::nullopt,
       refused("models"), ErrorKind::InvalidArgument},
      {"a way up from the working folder", "../work/tessdata", exe, "eng", std::nullopt,
       refused("../work/tessdata"), ErrorKind::InvalidArgument},
      {"below tessdata", "tessdata/more", exe, "eng", std::nullopt, refused("tessdata/more"),
       ErrorKind::InvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Result<std::filesystem::path> folder = settle_model_folder(c.languages, c.datadir, c.exe_dir);
    if (c.found) {
      ASSERT_TRUE(folder.ok()) << folder.error().to_string();
      EXPECT_EQ(*folder, *c.found);
    } else {
      ASSERT_FALSE(folder.ok());
      EXPECT_EQ(folder.error().message(), c.error);
      EXPECT_EQ(folder.error().kind(), c.kind);
    }
  }
}

// These rows need eng in the system's folder, and xyz, qqq and zzz absent from it.
TEST(OcrModelFolder, SearchedFoldersAndTheirMessages) {
  TestEnv env;
  const TempDir dir;
  const std::filesystem::path xyz = planted_models(dir.file("xyz"), {"xyz"});
  const std::filesystem::path fresh = planted_models(dir.file("fresh"), {"eng", "xyz"});
  const std::filesystem::path defaults = planted_models(dir.file("defaults"), {"xyz"});
  // The defaults' folder is named between the variables and the system's folder, which is also its
  // place in the search.
  const std::string defaults_searched = " in $KXPDF_TESSDATA, $TESSDATA_PREFIX, '" + defaults.string() +
                                        "' (the OCR defaults' folder), or /usr/share/tesseract-ocr/5/tessdata";
  // `kxpdf_tessdata` borrows its characters from the paths `fresh` and `xyz`, which must outlive
  // the rows. Null stands for an unset variable.
  struct Case {
    const char* name;
    const char* kxpdf_tessdata;
    std::optional<std::string> defaults_dir;  // kx_set_ocr_defaults' folder
    std::string languages;
    std::optional<std::filesystem::path> found;
    std::string error;
  };
  // "eng+xyz" succeeds when `fresh` holds both. With xyz in one folder and eng in the system's,
  // each model exists but no single folder has the pair, which gives a message different from that
  // for a missing model.
  const std::vector<Case> cases = {
      {"the system's folder", nullptr, std::nullopt, "eng", kSystemModels, ""},
      {"KXPDF_TESSDATA first", fresh.c_str(), defaults.string(), "eng+xyz", fresh, ""},
      {"the defaults' folder before the system's", nullptr, defaults.string(), "xyz", defaults, ""},
      {"the defaults' folder named", nullptr, defaults.string(), "qqq", std::nullopt,
       "no OCR model for 'qqq' (qqq.traineddata)" + defaults_searched + system_note() + "; set ocr-datadir=DIR"},
      {"missing everywhere", nullptr, std::nullopt, "eng+qqq+zzz", std::nullopt,
       "no OCR model for 'qqq', 'zzz' (qqq.traineddata, zzz.traineddata)" + kSearched + system_note() +
           "; set ocr-datadir=DIR"},
      {"split over two folders", xyz.c_str(), std::nullopt, "eng+xyz", std::nullopt,
       "the OCR models for 'eng+xyz' are not in one directory (eng.traineddata, xyz.traineddata)" + kSearched +
           system_note() + "; set ocr-datadir=DIR"},
      {"bad list", nullptr, std::nullopt, "", std::nullopt, "empty OCR language"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written for every row, so none inherits the one before. The third row
    // depends on null clearing the variable: `fresh`, set by the second row, also holds xyz and
    // would be found first.
    env.set("KXPDF_TESSDATA", c.kxpdf_tessdata);
    ocr::store_ocr_defaults(ocr::OcrDefaults{c.defaults_dir, "eng"});
    // No folder at all, as opposed to an empty path, is what asks for the search.
    const Result<std::filesystem::path> folder = settle_model_folder(c.languages, std::nullopt, {});
    if (c.found) {
      ASSERT_TRUE(folder.ok()) << folder.error().to_string();
      EXPECT_EQ(*folder, *c.found);
    } else {
      ASSERT_FALSE(folder.ok());
      EXPECT_EQ(folder.error().message(), c.error);
    }
  }
  // The defaults are stored outside this test and reach settle_model_folder without being passed,
  // so the last row's value is replaced before other tests run.
  ocr::store_ocr_defaults({});
}

// The answer is a plain bool, so a malformed list such as "xyz++" gives the same false as a
// missing model, even though xyz itself is there.
TEST(OcrModelFolder, ModelsPresentNeedsEveryModelAndAValidList) {
  const TempDir dir;
  const std::filesystem::path xyz = planted_models(dir.file("xyz"), {"xyz"});
  EXPECT_TRUE(models_present("xyz", xyz));
  EXPECT_FALSE(models_present("xyz+eng", xyz));
  EXPECT_FALSE(models_present("xyz++", xyz));
}

}  // namespace
}  // namespace kx::conversion
