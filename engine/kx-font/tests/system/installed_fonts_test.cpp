/*
 * Tests three ways of finding an installed font: by name in an index held in memory, by name in a
 * database that loads real files, and by file name through a list of folders. The first group
 * needs no disk, because its index entries are written by hand. The others use a fixture that
 * writes small generated fonts into a sandbox, so each expected result is the name stored in one
 * of those files. The last tests cover state that outlives a call: the folder where a search found
 * its font, and the cache of loaded fonts.
 */
#include "kx/font/installed_fonts.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_font_builder.h"
#include "kx/font/font.h"

namespace kx {
namespace {

using testing::FontSandbox;
namespace fs = std::filesystem;

// Makes an index entry without any file behind it. An empty family or full name leaves its list
// empty instead of adding an empty string, so the last face of the index below really has no
// family to match. Bold is derived from the weight: 700 sets it, while 300, 350 and 400 do not.
IndexedFace face(std::string family, std::string style, std::string full, std::string ps, uint16_t weight,
                 bool italic, bool variable = false) {
  IndexedFace f;
  // The path is built from `ps` before `ps` is moved from below; after the move its content could
  // no longer be relied on.
  f.path = "/fonts/" + ps + ".ttf";
  if (!family.empty()) f.families = {std::move(family)};
  f.style = std::move(style);
  if (!full.empty()) f.full_names = {std::move(full)};
  f.postscript_name = std::move(ps);
  f.weight = weight;
  f.bold = weight >= 600;
  f.italic = italic;
  f.variable = variable;
  return f;
}

// The faces overlap on purpose. "Arial" is both a family of four styles and the full name of its
// regular face, Segoe UI has three upright weights and no bold, and Inter has a variable and a
// static regular face under the same family, so a lookup has to rank them and not merely find one.
FontIndex arial_like_index() {
  FontIndex index;
  index.faces = {
      face("Arial", "Regular", "Arial", "ArialMT", 400, false),
      face("Arial", "Bold", "Arial Bold", "Arial-BoldMT", 700, false),
      face("Arial", "Italic", "Arial Italic", "Arial-ItalicMT", 400, true),
      face("Arial", "Bold Italic", "Arial Bold Italic", "Arial-BoldItalicMT", 700, true),
      face("Arial Narrow", "Regular", "Arial Narrow", "ArialNarrow", 400, false),
      face("Segoe UI", "Regular", "Segoe UI", "SegoeUI", 400, false),
      face("Segoe UI", "Light", "Segoe UI Light", "SegoeUI-Light", 300, false),
      face("Segoe UI", "Semilight", "Segoe UI Semilight", "SegoeUI-Semilight", 350, false),
      face("Inter", "Regular", "Inter", "Inter-Var", 400, false, true),
      face("Inter", "Italic", "Inter", "Inter-Italic", 400, true),
      face("Inter", "Regular", "Inter Regular", "Inter-Regular", 400, false),
      face("Roboto Flex", "Regular", "Roboto Flex", "RobotoFlex", 400, false, true),
      face("Roboto Flex", "Italic", "Roboto Flex", "RobotoFlex-Italic", 400, true, true),
      face("", "", "", "OnlyPostScript", 400, false),
  };
  return index;
}

TEST(IndexFaceByName, ChoosesByNameThenStyle) {
  const FontIndex index = arial_like_index();
  struct Case {
    const char* name;
    bool bold, italic;
    const char* expected;  // PostScript name, or "" for none
    const char* why;
  };
  // The flags passed in and the style words in the name both count. "Arial" with both flags set
  // has one full-name match, ArialMT, but that face is neither bold nor italic, so the search goes
  // on to the family and ends at the 700 italic face. "Segoe" equals no family, yet five letters
  // are enough for the prefix pass to reach Segoe UI.
  const Case cases[] = {
      {"Arial", true, true, "Arial-BoldItalicMT", "full name Arial is only a fallback; the family pass wins"},
      {"Arial", false, false, "ArialMT", "exact pass matches both flags"},
      {"Arial-BoldMT", false, false, "Arial-BoldMT", "suffix asks for bold; PostScript name matches"},
      {"Arial,BoldItalic", false, false, "Arial-BoldItalicMT", "family pass with the base name"},
      {"ABCDEF+Arial-ItalicMT", false, false, "Arial-ItalicMT", "subset tag dropped"},
      {"  arial bold  ", false, false, "Arial-BoldMT", "full name, trimmed and normalised"},
      {"Arial Narrow", false, false, "ArialNarrow", "family pass with the whole name"},
      {"Arial Black", false, false, "", "no family pass; prefix of arialblack finds nothing"},
      {"Segoe", false, false, "SegoeUI", "prefix pass"},
      {"Segoe", true, false, "SegoeUI", "prefix pass scores by style only: Regular is closest to bold target"},
      {"Seg", false, false, "", "three bytes are too short for the prefix pass"},
      {"Segoe UI", false, false, "SegoeUI", "light and semi styles cost more in the family pass"},
      {"Inter", false, false, "Inter-Regular", "a static exact candidate exists: the variable winner is the fallback"},
      {"Inter", false, true, "Inter-Italic", "the static exact candidate matches both flags"},
      {"Roboto Flex", false, true, "RobotoFlex-Italic", "all exact candidates variable: the best is returned"},
      {"OnlyPostScript", false, false, "OnlyPostScript", "face without a family found by PostScript name"},
      {"", false, false, "", "empty"},
      {"   ", false, false, "", "spaces only"},
      {"- ,", false, false, "", "separators only"},
      {"Courier", false, false, "", "nothing installed under that name"},
  };
  for (const auto& c : cases) {
    // No match comes back as null and is compared as an empty string. This is unambiguous because
    // every face in the index has a PostScript name.
    const IndexedFace* found = index_face_by_name(index, c.name, c.bold, c.italic);
    EXPECT_EQ(found ? found->postscript_name : std::string(), c.expected) << c.name << ": " << c.why;
  }
}

TEST(SubsetTag, OnlySixCapitalsAndAPlus) {
  // The tag goes only if something is left after it: "ABCDEF+X" becomes "X", but "ABCDEF+" stays
  // whole. Five or seven capitals, or one small letter among the six, also leave the name as it
  // was. Both functions must agree on each row.
  const std::pair<const char*, const char*> cases[] = {
      {"ABCDEF+Calibri", "Calibri"}, {"ABCDEF+", "ABCDEF+"},      {"ABCDEf+Calibri", "ABCDEf+Calibri"},
      {"ABCDE+Calibri", "ABCDE+Calibri"}, {"ABCDEFG+Calibri", "ABCDEFG+Calibri"}, {"ABCDEF+X", "X"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(strip_subset_tag(in), out) << in;
    EXPECT_EQ(strip_subset_tag_owned(in), out) << in;
  }
}

// A sandbox with real files for the operations that load.
struct LoadedFonts : ::testing::Test {
  // The test framework builds a new fixture for each test, so files added in one test do not show
  // up in the next.
  FontSandbox box;
  void add(const std::string& file, testing::FaceRecipe recipe) { box.add(file, testing::face_bytes(recipe)); }
};

TEST_F(LoadedFonts, DatabaseMatchesPostScriptThenFamilyThenBase) {
  // Weight, selection bits and style name are set together so that they describe the same face. In
  // fs_selection bit 0 means italic and bit 5 bold, hence 0x1, 0x20 and 0x21 for bold italic.
  auto recipe = [](std::string family, std::string ps, uint16_t weight, uint16_t fs_selection, std::string style) {
    auto s = testing::face_named(std::move(family), std::move(ps));
    s.weight = weight;
    s.fs_selection = fs_selection;
    s.style = std::move(style);
    return s;
  };
  add("calibri.ttf", recipe("Calibri", "Calibri-Regular", 400, 0, "Regular"));
  add("calibrib.ttf", recipe("Calibri", "Calibri-Bold", 700, 0x20, "Bold"));
  add("calibrii.ttf", recipe("Calibri", "Calibri-Italic", 400, 0x1, "Italic"));
  add("calibriz.ttf", recipe("Calibri", "Calibri-BoldItalic", 700, 0x21, "Bold Italic"));
  add("light.ttf", recipe("Calibri Light", "Calibri-Light", 300, 0, "Regular"));
  // Despite its name this is built like the other fonts, and it is one of the six faces counted
  // below.
  add("broken.ttf", recipe("Broken", "Broken", 400, 0, "Regular"));
  SystemFontDatabase database = font_database_from_index(build_font_index(false));
  ASSERT_EQ(database.faces.size(), 6u);
  // The position follows from file name order: broken.ttf is 0, calibri.ttf 1, calibrib.ttf 2 and
  // calibrii.ttf 3. Adding a file whose name sorts before calibrii.ttf would shift it.
  EXPECT_EQ(database.faces[3].style, DatabaseFaceStyle::Italic);

  struct Case {
    const char* name;
    bool bold, italic;
    const char* expected;  // the loaded program's name, "" for none
  };
  const Case cases[] = {
      {"ABCDEF+Calibri", false, false, "Calibri-Regular"},
      {"Calibri", true, false, "Calibri-Bold"},
      {"Calibri", true, true, "Calibri-BoldItalic"},
      {"Calibri", false, true, "Calibri-Italic"},
      {"Calibri-Bold", false, true, "Calibri-Bold"},         // PostScript pass ignores the flags
      {"Calibri-Regular", true, false, "Calibri-Regular"},
      {"Calibri,Italic", false, true, "Calibri-Italic"},     // base-name pass
      {"calibri light", true, false, "Calibri-Light"},       // the only face of that family
      {"    ", false, false, ""},
      {"Cambria", false, false, ""},
  };
  for (const auto& c : cases) {
    FontProgramPtr program = database_font_by_name(database, c.name, c.bold, c.italic);
    // A missing program and a program without a name both give an empty string.
    std::string got = program && program->font_name() ? *program->font_name() : "";
    EXPECT_EQ(got, c.expected) << c.name << " bold=" << c.bold << " italic=" << c.italic;
  }
}

TEST_F(LoadedFonts, FolderSearchTriesEveryCandidateInAFolderFirst) {
  testing::TempDir second;
  testing::write_bytes(second.path() / "first.ttf", testing::face_bytes(testing::face_named("InSecond", "InSecond")));
  box.add("second.ttf", testing::face_bytes(testing::face_named("InFirst", "InFirst")));
  testing::write_file(box.fonts() / "broken.ttf", "not a font");
  // The order of the list matters: the sandbox folder comes first. There broken.ttf exists but
  // does not parse, first.ttf is absent and second.ttf loads, so the search ends before it reaches
  // the second folder.
  testing::ScopedEnv dirs("KXPDF_FONT_DIRS", box.fonts().string() + ":" + second.path().string());

  const FontFileCandidate candidates[] = {{"broken.ttf", 0}, {"first.ttf", 0}, {"second.ttf", 0}};
  auto program = program_from_font_folders(candidates);
  ASSERT_TRUE(program);
  EXPECT_EQ(program->font_name(), "InFirst") << "second.ttf in the first folder wins over first.ttf in the second";
  auto font = font_from_font_folders(candidates);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name(), "InFirst");

  // A file that is present but is not a font must end the same way as a file that is absent: no
  // result from either function.
  const FontFileCandidate missing[] = {{"nothing.ttf", 0}, {"broken.ttf", 0}};
  EXPECT_FALSE(program_from_font_folders(missing));
  EXPECT_FALSE(font_from_font_folders(missing));
}

TEST_F(LoadedFonts, FolderSearchAfterItsFileIsGoneSearchesAgain) {
  // The search remembers where it found a font; once that file is gone the
  // next candidate is found as a first search would find it.
  testing::TempDir second;
  const auto first_path = box.add("gone.ttf", testing::face_bytes(testing::face_named("WillGo", "WillGo")));
  testing::write_bytes(second.path() / "stays.ttf", testing::face_bytes(testing::face_named("Stays", "Stays")));
  testing::ScopedEnv dirs("KXPDF_FONT_DIRS", box.fonts().string() + ":" + second.path().string());
  const FontFileCandidate candidates[] = {{"gone.ttf", 0}, {"stays.ttf", 0}};
  // The first round has to search; the second can use the remembered place and must give the same
  // answer.
  for (int round = 0; round < 2; ++round) {
    auto program = program_from_font_folders(candidates);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->font_name(), "WillGo") << "round " << round;
  }
  std::filesystem::remove(first_path);
  // Now the first folder holds neither candidate, so the search must move on to stays.ttf in the
  // second folder and not fail on the remembered path.
  auto program = program_from_font_folders(candidates);
  ASSERT_TRUE(program);
  EXPECT_EQ(program->font_name(), "Stays");
  auto font = font_from_font_folders(candidates);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name(), "Stays");
}

TEST_F(LoadedFonts, FontCacheKeepsTheNewest48) {
  std::vector<std::string> paths;
  // One file more than the cache is meant to hold. F0 to F47 fill it, and loading F48 has to push
  // one out.
  for (int i = 0; i < 49; ++i) {
    std::string name = "F" + std::to_string(i);
    paths.push_back(box.add(name + ".ttf", testing::face_bytes(testing::face_named(name, name))).string());
  }
  FontPtr first = load_indexed_font(paths[0], 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "F0");
  // The repeated load comes before any other font is loaded, so F0 is the oldest entry whether age
  // counts from insertion or from last use.
  EXPECT_EQ(load_indexed_font(paths[0], 0), first) << "a hit returns the cached font";
  for (int i = 1; i < 48; ++i) ASSERT_TRUE(load_indexed_font(paths[size_t(i)], 0));
  const size_t before = font_cache_size();
  ASSERT_TRUE(load_indexed_font(paths[48], 0));
  EXPECT_EQ(font_cache_size(), std::min<size_t>(before, kFontCacheCapacity));
  // Comparing pointers is meaningful because `first` is still held while the new font is made, so
  // the two cannot share an address.
  EXPECT_NE(load_indexed_font(paths[0], 0), first) << "the oldest font was evicted and is made anew";
  EXPECT_FALSE(load_indexed_font((box.fonts() / "missing.ttf").string(), 0));
}

TEST_F(LoadedFonts, FontNameFallsBackToTheFileName) {
  auto font = testing::make_face(testing::face_named("Family"));
  // The table must be removed before bytes() writes the font out. With no name table left, the
  // name is the file name without its extension.
  font.remove(sfnt_tag("name"));
  auto path = box.add("FileStem.ttf", font.bytes());
  FontPtr loaded = load_indexed_font(path.string(), 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name(), "FileStem");
}

}  // namespace
}  // namespace kx
