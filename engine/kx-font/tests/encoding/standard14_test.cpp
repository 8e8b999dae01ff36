/*
 * Checks the table of the fourteen standard fonts and the function that resolves a font name and
 * style to one of its records. Widths and metrics are tested twice: against AFM files, which skip
 * when those are missing, and against literals that need no file. The table is walked through
 * std14_fonts, while the local font helper fetches a record by its exact name, so table tests do
 * not lean on the name resolver. Resolver tests come last and look at which record is returned, or
 * at a null pointer for names that do not belong.
 */
#include "kx/font/standard14.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "afm_file.h"
#include "kx/font/glyph_names.h"

namespace kx {
namespace {

// Also fixes the order of the records: entry i must name record i. The monospace test depends on
// this when it takes the first four records as the Courier fonts.
constexpr std::string_view kNames[] = {
    "Courier",     "Courier-Bold",   "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Symbol",        "ZapfDingbats",
};

// Looks up by exact name, without aliases or style. An unknown name records a failure but does not
// stop the test; the first record is returned so that the reference stays valid, and later
// mismatches in that test then follow from the missing record.
const Std14Font& font(std::string_view name) {
  for (const Std14Font& f : std14_fonts()) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << "no record " << name;
  return std14_fonts()[0];
}

TEST(Std14Fonts, FourteenRecordsInOrder) {
  // Has to stop the test on a wrong size, because the next line indexes fourteen records.
  ASSERT_EQ(std14_fonts().size(), 14u);
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(std14_fonts()[i].name, kNames[i]);
}

// Every width of every font equals its AFM file, and nothing else is listed.
TEST(Std14Fonts, EveryWidthEqualsTheAfmFile) {
  for (const Std14Font& f : std14_fonts()) {
    test::AfmFile afm;
    // One unreadable file ends the test as skipped, including for the fonts that come after it.
    if (!test::read_afm(std::string(f.name), &afm)) GTEST_SKIP() << "AFM files not found under " << test::afm_dir();
    // Compares two counts from the reader before its widths are trusted as the reference, so rows
    // lost or merged while reading do not pass unnoticed.
    EXPECT_EQ(afm.metrics_count, static_cast<int>(afm.widths.size())) << f.name;
    ASSERT_EQ(f.width_count(), afm.widths.size()) << f.name;
    // From file to table: each glyph in the file must be found with the same width.
    for (const auto& [glyph, width] : afm.widths) {
      EXPECT_EQ(f.glyph_width(glyph), std::optional<uint16_t>(static_cast<uint16_t>(width))) << f.name << " " << glyph;
    }
    // From table to file: each stored row must exist in the file. The strict comparison with the
    // previous row also rules out repeated names.
    for (size_t i = 0; i < f.width_count(); ++i) {
      auto [glyph, width] = f.width_entry(i);
      EXPECT_TRUE(afm.widths.count(std::string(glyph))) << f.name << " " << glyph;
      if (i > 0) {
        EXPECT_LT(f.width_entry(i - 1).first, glyph) << f.name << " not sorted at " << i;
      }
    }
  }
}

// Each row carries the scalar the glyph list gives its name, so that placing
// a substitute's widths need not look the names up.
TEST(Std14Fonts, EveryRowCarriesItsGlyphListScalar) {
  size_t with_scalar = 0;
  for (const Std14Font& f : std14_fonts()) {
    for (size_t i = 0; i < f.width_count(); ++i) {
      const std::string_view name = f.width_entry(i).first;
      // Compares optionals, so a glyph name without a single character must have no stored scalar
      // either.
      EXPECT_EQ(f.width_scalar(i), char_for_glyph_name(name)) << f.name << " " << name;
      // The bool adds 0 or 1. Twelve fonts of 315 rows plus 190 and 202 make 4172 rows, so the
      // threshold of 3000 below leaves room for names without a scalar but fails if both sides
      // return nothing throughout.
      with_scalar += f.width_scalar(i).has_value();
    }
  }
  EXPECT_GT(with_scalar, 3000u) << "nearly every standard name is in the glyph list";
}

// Bounding box, italic angle and vertical metrics as the AFM files give them
// (Symbol and ZapfDingbats give no vertical metrics: their box stands in).
TEST(Std14Fonts, MetricsEqualTheAfmFiles) {
  for (const Std14Font& f : std14_fonts()) {
    test::AfmFile afm;
    if (!test::read_afm(std::string(f.name), &afm)) GTEST_SKIP() << "AFM files not found under " << test::afm_dir();
    // The brackets insert an empty string for a missing key, so afm must not be const and later
    // presence checks have to use count.
    std::istringstream box(afm.keys["FontBBox"]);
    int b[4];
    // The order is left, bottom, right, top, which is why b[1] serves as descender and b[3] as
    // ascender and cap height for the symbolic fonts below.
    box >> b[0] >> b[1] >> b[2] >> b[3];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.bbox[static_cast<size_t>(i)], b[i]) << f.name << " bbox " << i;
    // stof throws when the key is missing and its text is therefore empty, so an incomplete file
    // makes the test fail instead of comparing with 0.
    EXPECT_FLOAT_EQ(f.italic_angle, std::stof(afm.keys["ItalicAngle"])) << f.name;
    EXPECT_EQ(f.fixed_pitch, afm.keys["IsFixedPitch"] == "true") << f.name;
    const bool symbolic = f.name == "Symbol" || f.name == "ZapfDingbats";
    EXPECT_EQ(f.symbolic, symbolic) << f.name;
    if (symbolic) {
      // Confirms that the file really has no value before the box is accepted in its place. It
      // uses count because reading the key with brackets would create it.
      EXPECT_FALSE(afm.keys.count("Ascender")) << f.name;
      EXPECT_EQ(f.ascender, b[3]) << f.name;
      EXPECT_EQ(f.descender, b[1]) << f.name;
      EXPECT_EQ(f.cap_height, b[3]) << f.name;
      EXPECT_EQ(f.x_height, 0) << f.name;
    } else {
      EXPECT_EQ(f.ascender, std::stoi(afm.keys["Ascender"])) << f.name;
      EXPECT_EQ(f.descender, std::stoi(afm.keys["Descender"])) << f.name;
      EXPECT_EQ(f.cap_height, std::stoi(afm.keys["CapHeight"])) << f.name;
      EXPECT_EQ(f.x_height, std::stoi(afm.keys["XHeight"])) << f.name;
    }
  }
}

// The values as stored, independent of any file.
TEST(Std14Fonts, StoredMetrics) {
  struct Case {
    std::string_view name;
    std::array<int16_t, 4> bbox;
    float angle;
    int16_t ascender, descender, cap_height, x_height;
    size_t widths;
  };
  const Case cases[] = {
      {"Courier", {-23, -250, 715, 805}, 0, 629, -157, 562, 426, 315},
      {"Courier-Bold", {-113, -250, 749, 801}, 0, 629, -157, 562, 439, 315},
      {"Courier-Oblique", {-27, -250, 849, 805}, -12, 629, -157, 562, 426, 315},
      {"Courier-BoldOblique", {-57, -250, 869, 801}, -12, 629, -157, 562, 439, 315},
      {"Helvetica", {-166, -225, 1000, 931}, 0, 718, -207, 718, 523, 315},
      {"Helvetica-Bold", {-170, -228, 1003, 962}, 0, 718, -207, 718, 532, 315},
      {"Helvetica-Oblique", {-170, -225, 1116, 931}, -12, 718, -207, 718, 523, 315},
      {"Helvetica-BoldOblique", {-174, -228, 1114, 962}, -12, 718, -207, 718, 532, 315},
      {"Times-Roman", {-168, -218, 1000, 898}, 0, 683, -217, 662, 450, 315},
      {"Times-Bold", {-168, -218, 1000, 935}, 0, 683, -217, 676, 461, 315},
      {"Times-Italic", {-169, -217, 1010, 883}, -15.5f, 683, -217, 653, 441, 315},
      {"Times-BoldItalic", {-200, -218, 996, 921}, -15, 683, -217, 669, 462, 315},
      {"Symbol", {-180, -293, 1090, 1010}, 0, 1010, -293, 1010, 0, 190},
      {"ZapfDingbats", {-1, -143, 981, 820}, 0, 820, -143, 820, 0, 202},
  };
  for (const Case& c : cases) {
    const Std14Font& f = font(c.name);
    EXPECT_EQ(f.bbox, c.bbox) << c.name;
    // Exact comparison is fine for these floats: 0, -12, -15 and -15.5 have exact binary
    // representations.
    EXPECT_EQ(f.italic_angle, c.angle) << c.name;
    EXPECT_EQ(f.ascender, c.ascender) << c.name;
    EXPECT_EQ(f.descender, c.descender) << c.name;
    EXPECT_EQ(f.cap_height, c.cap_height) << c.name;
    EXPECT_EQ(f.x_height, c.x_height) << c.name;
    EXPECT_EQ(f.width_count(), c.widths) << c.name;
    // The expected flag is derived from the name. substr shortens its range for shorter names, so
    // the six letters of "Symbol" are compared as they are and nothing is thrown.
    EXPECT_EQ(f.fixed_pitch, c.name.substr(0, 7) == "Courier") << c.name;
  }
}

// Glyph names must match in full and within the font's own list. "Agrave.sc" is not reduced to its
// base name, "Aacutex" does not match through "Aacute", and Alpha exists in Symbol but not in
// Helvetica.
TEST(Std14Fonts, GlyphWidthSamples) {
  struct Case {
    std::string_view font;
    std::string_view glyph;
    std::optional<uint16_t> want;
  };
  const Case cases[] = {
      {"Helvetica", "A", 667},         {"Helvetica", "AE", 1000},      {"Helvetica", "space", 278},
      {"Helvetica", "quotesingle", 191}, {"Helvetica", "Euro", 556},  {"Helvetica", "a", 556},
      {"Helvetica-Bold", "A", 722},    {"Times-Roman", "A", 722},      {"Times-Roman", "space", 250},
      {"Symbol", "Alpha", 722},        {"Symbol", "space", 250},       {"Symbol", "apple", 790},
      {"ZapfDingbats", "a1", 974},     {"ZapfDingbats", "space", 278}, {"Courier-BoldOblique", "Euro", 600},
      {"Helvetica", "Agrave.sc", std::nullopt}, {"Helvetica", "", std::nullopt},
      {"Helvetica", "Aacute", 667},    {"Helvetica", "Aacutex", std::nullopt},
      {"Helvetica", "AA", std::nullopt}, {"Helvetica", "zzzzz", std::nullopt},
      {"Helvetica", "Alpha", std::nullopt}, {"Symbol", "A", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font(c.font).glyph_width(c.glyph), c.want) << c.font << " " << c.glyph;
  }
}

TEST(Std14Fonts, CourierIsMonospacedAndObliqueFontsShareWidths) {
  // Relies on records 0 to 3 being the Courier fonts, as kNames sets out.
  for (size_t i = 0; i < 4; ++i) {
    const Std14Font& f = std14_fonts()[i];
    for (size_t j = 0; j < f.width_count(); ++j) EXPECT_EQ(f.width_entry(j).second, 600) << f.name;
  }
  // Compares addresses, not contents: an oblique font must point at the width list of its upright
  // font, and an equal copy would fail.
  EXPECT_EQ(font("Helvetica").widths.data(), font("Helvetica-Oblique").widths.data());
  EXPECT_EQ(font("Helvetica-Bold").widths.data(), font("Helvetica-BoldOblique").widths.data());
  EXPECT_EQ(font("Courier").widths.data(), font("Courier-BoldOblique").widths.data());
  // A set of addresses counts a shared list once, so fourteen records come down to the number of
  // separate lists. The four Times fonts share nothing among themselves.
  std::set<const void*> lists;
  for (const Std14Font& f : std14_fonts()) lists.insert(f.widths.data());
  EXPECT_EQ(lists.size(), 9u);  // Courier 1, Helvetica 2, Times 4, Symbol, ZapfDingbats
}

// The resolver drops a subset tag, ignores case and separators, then needs the whole rest to be a
// known family and style. "ABCDEF+Arial-BoldMT" becomes Arial with bold, so Helvetica-Bold.
// Leftover text such as Narrow or Light gives null instead of the nearest family. This is stricter
// than BaseEncoding::for_font_name, which takes "ZapfDingbatsITC" by its prefix.
TEST(Std14Fonts, FontForName) {
  struct Case {
    std::string_view name;
    FontStyle style;
    std::optional<std::string_view> want;
  };
  // These styles are filled by position, so reordering the fields of FontStyle would silently
  // change what the cases below ask for.
  const FontStyle plain{};
  const FontStyle bold{1, 0, 0, 0, 0};
  const FontStyle italic{0, 1, 0, 0, 0};
  // Sets each field, including those that must not affect the choice. Symbol with this style still
  // gives Symbol, as it has no bold or oblique variant.
  const FontStyle both{1, 1, 1, 1, 0x40000};
  // Style from the name and from the caller is combined: "Times-Bold" with the italic style gives
  // Times-BoldItalic. Regular, Medium and Normal are accepted as adding no style. Bytes outside
  // ASCII are not treated as separators, so "Arial" followed by two such bytes finds nothing.
  const Case cases[] = {
      // Standard names.
      {"Courier", plain, "Courier"},
      {"Courier-BoldOblique", plain, "Courier-BoldOblique"},
      {"Helvetica-Oblique", plain, "Helvetica-Oblique"},
      {"Times-Roman", plain, "Times-Roman"},
      {"Times-Italic", plain, "Times-Italic"},
      {"Times-BoldItalic", plain, "Times-BoldItalic"},
      {"Symbol", plain, "Symbol"},
      {"ZapfDingbats", plain, "ZapfDingbats"},
      // Subset tags.
      {"ABCDEF+Arial-BoldMT", plain, "Helvetica-Bold"},
      {"abcdef+Arial", plain, std::nullopt},
      {"ABCDEF+Times-Roman", plain, "Times-Roman"},
      {"ABCDEF+", plain, std::nullopt},
      // Aliases.
      {"Arial", plain, "Helvetica"},
      {"ArialMT", plain, "Helvetica"},
      {"Arial,Bold", plain, "Helvetica-Bold"},
      {"Arial-ItalicMT", plain, "Helvetica-Oblique"},
      {"Arial Bold Italic", plain, "Helvetica-BoldOblique"},
      {"TimesNewRomanPS-BoldItalicMT", plain, "Times-BoldItalic"},
      {"TimesNewRomanPSMT", plain, "Times-Roman"},
      {"Times New Roman", plain, "Times-Roman"},
      {"TimesNewRoman,Italic", plain, "Times-Italic"},
      {"Courier New,Bold", plain, "Courier-Bold"},
      {"CourierNewPS-BoldItalicMT", plain, "Courier-BoldOblique"},
      {"CourierNewPSMT", plain, "Courier"},
      {"Helvetica-Regular", plain, "Helvetica"},
      {"Helvetica-Medium", plain, "Helvetica"},
      {"Helvetica-Normal", plain, "Helvetica"},
      {"helvetica_bold", plain, "Helvetica-Bold"},
      {"HELVETICA-BOLDOBLIQUE", plain, "Helvetica-BoldOblique"},
      {"Times-RomanBold", plain, "Times-Bold"},
      // Style flags of the caller.
      {"Arial", italic, "Helvetica-Oblique"},
      {"Arial", bold, "Helvetica-Bold"},
      {"Courier", both, "Courier-BoldOblique"},
      {"Times-Bold", italic, "Times-BoldItalic"},
      {"Symbol", both, "Symbol"},
      // Not standard 14.
      {"Helvetica-Narrow", plain, std::nullopt},
      {"Helvetica-Light", plain, std::nullopt},
      {"Symbol,Bold", plain, std::nullopt},
      {"SymbolMT", plain, "Symbol"},
      {"SymbolPS", plain, std::nullopt},
      {"ZapfDingbatsITC", plain, std::nullopt},
      {"ITC Zapf Dingbats", plain, "ZapfDingbats"},
      {"Dingbats", plain, "ZapfDingbats"},
      {"ZapfDingbatsMT", plain, std::nullopt},
      {"Time", plain, std::nullopt},
      {"Times", plain, "Times-Roman"},
      {"Arialx", plain, std::nullopt},
      {"Calibri", plain, std::nullopt},
      {"", plain, std::nullopt},
      {"Arial\xC3\xA9", plain, std::nullopt},
      {"Ar-i-al", plain, "Helvetica"},  // separators dropped before matching
  };
  for (const Case& c : cases) {
    const Std14Font* got = std14_font_for_name(c.name, c.style);
    if (!c.want) {
      // A wrong match prints the name of the record found; the conditional keeps the message from
      // reading through a null pointer.
      EXPECT_EQ(got, nullptr) << c.name << " gave " << (got ? got->name : "");
    } else {
      // Stops here on null, since the next line reads through the pointer.
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_EQ(got->name, *c.want) << c.name;
    }
  }
}

// Leaves the fields behind the bold and italic cases at their defaults and sets everything else,
// with all 32 bits of flags on. The plain Helvetica record must still come back, so neither the
// flags word nor the serif and fixed-pitch hints may select a style or another family.
TEST(Std14Fonts, FontForNameIgnoresSerifAndFixedPitchFlags) {
  FontStyle style;
  style.serif = 1;
  style.fixed_pitch = 1;
  style.flags = 0xFFFFFFFF;
  const Std14Font* got = std14_font_for_name("Helvetica", style);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name, "Helvetica");
}

}  // namespace
}  // namespace kx
