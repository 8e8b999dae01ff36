/*
 * Checks how one font file is turned into index faces, and the name normalization and bounded file
 * reads that go with it. Most tests build a face from a FaceRecipe, often replace its name table
 * with raw records, store it in a FontSandbox and pass the path straight to read_font_file_faces,
 * so neither build_font_index nor its cache takes part. Expectations sit in case tables, and the
 * case's text is printed on failure.
 */
#include "kx/font/font_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_font_builder.h"
#include "kx/font/font_folders.h"

namespace kx {
namespace {

using testing::FaceRecipe;
using testing::FontSandbox;

// Spaces, hyphens, underscores and commas vanish and letters are lower-cased, so "Times New Roman"
// and "times_new-roman" both become "timesnewroman" and compare equal. A name made of separators
// alone ends up empty, and bytes that are not UTF-8 are replaced rather than refused.
TEST(NormalizeFontName, DropsSeparatorsAndLowerCasesFully) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Some literals are split right after a hex escape because the next letter, such as C or c, is
  // itself a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"Times New Roman", "timesnewroman"},
      {"times_new-roman", "timesnewroman"},
      {"Arial,Bold", "arialbold"},
      {"\xC3\x89""COLE Sans", "\xC3\xA9""colesans"},            // É is lower-cased past ASCII
      {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},                   // İ becomes two characters
      {"\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82", "\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82"},  // Cyrillic
      {"\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95", "\xEB\xA7\x91\xEC\x9D\x80\xEA\xB3\xA0\xEB\x94\x95"},  // Hangul kept
      {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                          // fullwidth A
      {" - _ ,", ""},
      {"Bad\xFF", "bad\xEF\xBF\xBD"},                             // invalid byte as U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_font_name(c.in), c.out) << c.in;
}

// A recipe and the flags expected from it. The weight has no field of its own because it is
// compared with the weight in the recipe.
struct FaceCase {
  const char* why;
  FaceRecipe recipe;
  bool italic, bold, monospace, variable;
  SerifKind serif;
};

// For italic and bold, one source is enough: bit 1 or bit 0 of macStyle (3 sets both), fsSelection
// bit 9 or bit 5 (0x200, 0x20), or a weight from 600 up for bold. The style name counts for italic
// but not for bold: "Bold Oblique" at weight 400 stays non-bold.
TEST(FontFileFaces, StyleFlagsFromTablesAndStyleName) {
  // Starts each case from the same plain recipe, so a case differs from "plain" just by what its
  // lambda sets.
  auto recipe = [](auto edit) {
    FaceRecipe s = testing::face_named("Test", "Test-Regular");
    edit(s);
    return s;
  };
  // The PANOSE serif value is used with family type 2, where 2 gives Serif and 11 gives Sans;
  // under type 3 the same 11 decides nothing. A family class that decides wins over PANOSE, as in
  // the case with class 1 and serif value 11.
  const FaceCase cases[] = {
      {"plain", recipe([](FaceRecipe&) {}), false, false, false, false, SerifKind::Undecided},
      {"Oblique style name", recipe([](FaceRecipe& s) { s.style = "Bold Oblique"; }), true, false, false, false,
       SerifKind::Undecided},
      {"macStyle italic and bold", recipe([](FaceRecipe& s) { s.mac_style = 3; }), true, true, false, false,
       SerifKind::Undecided},
      {"fsSelection bit 9 (oblique)", recipe([](FaceRecipe& s) { s.fs_selection = 0x200; }), true, false, false, false,
       SerifKind::Undecided},
      {"fsSelection bold", recipe([](FaceRecipe& s) { s.fs_selection = 0x20; }), false, true, false, false,
       SerifKind::Undecided},
      {"weight 600 is bold", recipe([](FaceRecipe& s) { s.weight = 600; }), false, true, false, false,
       SerifKind::Undecided},
      {"weight 599 is not", recipe([](FaceRecipe& s) { s.weight = 599; }), false, false, false, false,
       SerifKind::Undecided},
      {"fixed pitch", recipe([](FaceRecipe& s) { s.fixed_pitch = true; }), false, false, true, false,
       SerifKind::Undecided},
      {"fvar", recipe([](FaceRecipe& s) { s.variable = true; }), false, false, false, true, SerifKind::Undecided},
      {"PANOSE cove serif", recipe([](FaceRecipe& s) { s.panose_family = 2, s.panose_serif = 2; }), false, false, false,
       false, SerifKind::Serif},
      {"PANOSE sans", recipe([](FaceRecipe& s) { s.panose_family = 2, s.panose_serif = 11; }), false, false, false, false,
       SerifKind::Sans},
      {"PANOSE of another family type", recipe([](FaceRecipe& s) { s.panose_family = 3, s.panose_serif = 11; }), false,
       false, false, false, SerifKind::Undecided},
      {"family class overrides PANOSE",
       recipe([](FaceRecipe& s) { s.panose_family = 2, s.panose_serif = 11, s.family_class = 1; }), false, false, false,
       false, SerifKind::Serif},
      {"family class 8 is sans", recipe([](FaceRecipe& s) { s.family_class = 8; }), false, false, false, false,
       SerifKind::Sans},
  };
  FontSandbox box;
  for (const auto& c : cases) {
    // The same file is overwritten for each case. That works because the faces are read directly
    // from it, with no cached result that size and time could keep alive.
    auto path = box.add("face.ttf", testing::face_bytes(c.recipe));
    auto faces = read_font_file_faces(path.string());
    ASSERT_EQ(faces.size(), 1u) << c.why;
    const IndexedFace& f = faces[0];
    EXPECT_EQ(f.italic, c.italic) << c.why;
    EXPECT_EQ(f.bold, c.bold) << c.why;
    EXPECT_EQ(f.monospace, c.monospace) << c.why;
    EXPECT_EQ(f.variable, c.variable) << c.why;
    EXPECT_EQ(f.serif, c.serif) << c.why;
    EXPECT_EQ(f.weight, c.recipe.weight) << c.why;
  }
}

// Family names are gathered from all accepted records in table order, whatever their language,
// while the style is a single value for which language 0x0409 beats 0x0407 even when it comes
// later. Of two PostScript names with equal standing the first is kept.
TEST(FontFileFaces, NamesDecodedByPlatformAndPreferredLanguage) {
  using testing::utf16be;
  // Replacing the name table alone leaves the other tables valid. Their style bits are zero and
  // the weight is 400, so the italic flag checked at the end can come from the style name alone.
  auto font = testing::make_face(testing::face_named("X"));
  font.set(sfnt_tag("name"),
           testing::raw_name_table({
               {3, 1, 0x0407, 1, utf16be("Famille")},
               {3, 1, 0x0409, 1, utf16be("  Family  ")},  // trimmed
               {3, 1, 0x0409, 1, utf16be("Family")},      // duplicate dropped
               {1, 0, 0, 16, "Caf\xE9"},                  // Mac Roman byte 0xE9
               {3, 4, 0x0409, 1, utf16be("Ignored")},     // Windows encoding 4 skipped
               {1, 1, 0, 1, "Japanese Mac"},              // Mac encodings other than Roman skipped
               {2, 1, 0, 1, utf16be("ISO")},              // other platforms skipped
               {3, 1, 0x0407, 2, utf16be("Kursiv")},      // fallback subfamily
               {3, 1, 0x0409, 2, utf16be("Italic")},      // preferred subfamily
               {3, 1, 0x0409, 6, utf16be("Family-Italic")},
               {3, 1, 0x0409, 6, utf16be("Second-PS")},
               {3, 1, 0x0409, 4, utf16be("Family Italic")},
               {3, 1, 0x0409, 4, utf16be("   ")},  // empty after trimming
               {0, 3, 0, 4, std::string("\xD8\x00", 2) + utf16be("x")},  // unpaired surrogate
           }));
  FontSandbox box;
  auto faces = read_font_file_faces(box.add("names.ttf", font.bytes()).string());
  ASSERT_EQ(faces.size(), 1u);
  const IndexedFace& f = faces[0];
  EXPECT_EQ(f.families, (std::vector<std::string>{"Famille", "Family", "Caf\xC3\xA9"}));
  EXPECT_EQ(f.style, "Italic");
  EXPECT_EQ(f.postscript_name, "Family-Italic");
  // The blank name leaves no entry. The lone surrogate D800 becomes U+FFFD and the "x" after it
  // survives, so a bad unit does not cost the whole name.
  EXPECT_EQ(f.full_names, (std::vector<std::string>{"Family Italic", "\xEF\xBF\xBDx"}));
  EXPECT_TRUE(f.italic) << "style name Italic";
}

TEST(FontFileFaces, TypographicSubfamilyWinsAndOnlyNamedFacesAreKept) {
  using testing::utf16be;
  struct Case {
    const char* why;
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, std::string>> records;
    size_t faces;
    const char* style;
  };
  // Language comes first and name id second: with both in 0x0409, id 17 beats id 2, but an id 17
  // in 0x0411 loses to an id 2 in 0x0409. A Mac record counts as preferred even with language 7. A
  // face needs a family or a PostScript name to be kept; a full name is not enough.
  const Case cases[] = {
      {"typographic over subfamily",
       {{3, 1, 0x0409, 1, utf16be("F")}, {3, 1, 0x0409, 2, utf16be("Bold")}, {3, 1, 0x0409, 17, utf16be("Black")}},
       1, "Black"},
      {"preferred subfamily over fallback typographic",
       {{3, 1, 0x0409, 1, utf16be("F")}, {3, 1, 0x0411, 17, utf16be("Other")}, {3, 1, 0x0409, 2, utf16be("Bold")}},
       1, "Bold"},
      {"Mac subfamily counts as preferred",
       {{3, 1, 0x0407, 2, utf16be("Fett")}, {1, 0, 0x0007, 2, "Bold"}, {1, 0, 0, 6, "F-Bold"}}, 1, "Bold"},
      {"PostScript name only", {{3, 1, 0x0409, 6, utf16be("OnlyPS")}}, 1, ""},
      {"neither family nor PostScript name", {{3, 1, 0x0409, 4, utf16be("Full Only")}}, 0, ""},
  };
  FontSandbox box;
  for (const auto& c : cases) {
    auto font = testing::make_face(testing::face_named("X"));
    font.set(sfnt_tag("name"), testing::raw_name_table(c.records));
    auto faces = read_font_file_faces(box.add("f.ttf", font.bytes()).string());
    ASSERT_EQ(faces.size(), c.faces) << c.why;
    // The case without faces has no element 0 to look at.
    if (c.faces) {
      EXPECT_EQ(faces[0].style, c.style) << c.why;
    }
  }
}

TEST(FontFileFaces, CollectionsCountPositionsAndStopAt64) {
  std::vector<std::vector<uint8_t>> members;
  for (int i = 0; i < 70; ++i) {
    if (i == 1) {
      members.emplace_back();  // unreadable member: its position still counts
    } else {
      members.push_back(testing::face_bytes(testing::face_named("Member" + std::to_string(i))));
    }
  }
  FontSandbox box;
  auto faces = read_font_file_faces(box.add("many.ttc", testing::make_collection(members)).string());
  // Positions 0 to 63 are looked at and position 1 is unreadable, so 64 - 1 = 63 faces remain.
  ASSERT_EQ(faces.size(), 63u);
  EXPECT_EQ(faces[0].face_index, 0u);
  // face_index is the position in the collection, not a count of readable faces. Were it 1 here,
  // it would name the unreadable member instead of "Member2".
  EXPECT_EQ(faces[1].face_index, 2u);
  EXPECT_EQ(faces[1].families.front(), "Member2");
  EXPECT_EQ(faces.back().face_index, 63u);
}

TEST(FontFileFaces, FilesOfNoFontKindHaveNoFaces) {
  FontSandbox box;
  // "OT" is shorter than a four-byte tag, and "ttcf" is a collection tag with no header behind it,
  // so both end before the fields a reader needs next.
  const std::pair<const char*, std::string> cases[] = {
      {"empty.ttf", ""},
      {"short.ttf", "OT"},
      {"text.ttf", "not a font at all"},
      {"ttc_short.ttc", "ttcf"},
  };
  for (const auto& [name, bytes] : cases) {
    testing::write_file(box.fonts() / name, bytes);
    EXPECT_TRUE(read_font_file_faces((box.fonts() / name).string()).empty()) << name;
  }
  EXPECT_TRUE(read_font_file_faces((box.fonts() / "missing.ttf").string()).empty());
}

// An empty result and no result mean different things: a read that starts past the end succeeds
// with no bytes, while a zero length, a length over the limit or a bad descriptor gives no value
// at all.
TEST(ReadFileRange, LengthLimitsAndShortReads) {
  FontSandbox box;
  testing::write_file(box.fonts() / "ten", "0123456789");
  int fd = ::open((box.fonts() / "ten").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(read_file_range(fd, 0, 0));
  EXPECT_FALSE(read_file_range(fd, 0, kMaxFileRangeRead + 1));
  // Three bytes remain from offset 7 of a ten-byte file, so asking for ten returns "789" instead
  // of failing.
  auto tail = read_file_range(fd, 7, 10);
  ASSERT_TRUE(tail);
  EXPECT_EQ(std::string(tail->begin(), tail->end()), "789");
  auto past = read_file_range(fd, 20, 4);
  ASSERT_TRUE(past);
  EXPECT_TRUE(past->empty());
  ::close(fd);
  EXPECT_FALSE(read_file_range(-1, 0, 4));
}

}  // namespace
}  // namespace kx
