/*
 * Checks the seven built-in tables that map a byte code to a glyph name, and the Encoding value
 * that starts from such a table and lets single slots be changed. Expected values come from four
 * places: literals written here, AFM files, a codec data file, and the glyph list that turns names
 * into characters. Most table tests walk kAll, so its order is shared state: lists of expected
 * numbers are matched to it by index. The later tests treat Encoding as a value, checking that
 * slots share their strings, that edits stay private to one copy, and that concurrent use gives
 * the same counts. The tests do not depend on each other's order, and the AFM comparison skips
 * when its files are absent.
 */
#include "kx/font/encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "afm_file.h"
#include "kx/font/glyph_names.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

// The order is part of the contract: element i must be the encoding whose integer value is i.
// NamedSlotCounts pairs this array with a list of numbers by index, so swapping two entries here
// would compare the wrong table.
constexpr BaseEncoding kAll[] = {BaseEncoding::Standard, BaseEncoding::WinAnsi,   BaseEncoding::MacRoman,
                                 BaseEncoding::MacExpert, BaseEncoding::PdfDoc,   BaseEncoding::Symbol,
                                 BaseEncoding::ZapfDingbats};

// gtest cannot print char32_t.
std::optional<uint32_t> as_u32(std::optional<char32_t> u) {
  // An absent character stays absent instead of becoming 0, so a missing result and U+0000 still
  // compare as different.
  if (!u) return std::nullopt;
  return static_cast<uint32_t>(*u);
}

// Gives "" for an empty slot, which lets the case tables write "no name here" as a plain string.
// The cast keeps the low eight bits, so callers must pass 0 to 255; 256 would read slot 0.
std::string name_at(BaseEncoding e, int code) {
  return std::string(builtin_glyph_name(e, static_cast<uint8_t>(code)).value_or(""));
}

// The match is on the whole string and is case-sensitive: lower case, a trailing space and the
// short form "WinAnsi" all give nothing. A recognised name must also come back unchanged from
// pdf_name, which checks both directions with one table.
TEST(BaseEncoding, FromNameTakesExactlyTheSevenNames) {
  struct Case {
    std::string_view name;
    std::optional<BaseEncoding> want;
  };
  const Case cases[] = {
      {"StandardEncoding", BaseEncoding::Standard},
      {"WinAnsiEncoding", BaseEncoding::WinAnsi},
      {"MacRomanEncoding", BaseEncoding::MacRoman},
      {"MacExpertEncoding", BaseEncoding::MacExpert},
      {"PDFDocEncoding", BaseEncoding::PdfDoc},
      {"SymbolEncoding", BaseEncoding::Symbol},
      {"ZapfDingbatsEncoding", BaseEncoding::ZapfDingbats},
      {"winansiencoding", std::nullopt},
      {"WinAnsiEncoding ", std::nullopt},
      {"WinAnsi", std::nullopt},
      {"Identity-H", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<BaseEncoding> got = BaseEncoding::from_name(c.name);
    // Must be an ASSERT: once both sides are known to agree on having a value, c.want can be
    // dereferenced below whenever got is set.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.name;
      EXPECT_EQ(got->pdf_name(), c.name);
    }
  }
}

// Pins each enumerator to its position in kAll. The loops that run to kCount index the array
// directly, so kCount must not grow without a matching entry there.
TEST(BaseEncoding, ValuesAreFixed) {
  for (int i = 0; i < BaseEncoding::kCount; ++i) EXPECT_EQ(static_cast<int>(kAll[i]), i);
}

// A subset tag is six capitals and a plus sign, and it is dropped before a prefix match that
// ignores case. "ABCDEF+Symbol" becomes "Symbol" and matches, while "MySymbol" fails because the
// word is not at the start. Text after the prefix is accepted, as in "SymbolMT", but a prefix one
// letter short, such as "Symbo", is not.
TEST(BaseEncoding, ForFontNameByPrefixAfterSubsetTag) {
  struct Case {
    std::string_view font;
    std::optional<BaseEncoding> want;
  };
  const Case cases[] = {
      {"Symbol", BaseEncoding::Symbol},
      {"SymbolMT", BaseEncoding::Symbol},
      {"Symbol,Bold", BaseEncoding::Symbol},
      {"SYMBOL", BaseEncoding::Symbol},
      {"ABCDEF+Symbol", BaseEncoding::Symbol},
      {"ABCDEf+Symbol", std::nullopt},  // not a tag, and "abcdef+symbol" does not start with symbol
      {"ABCDEF+", std::nullopt},        // seven bytes: no tag is dropped
      {"Symbo", std::nullopt},
      {"ZapfDingbats", BaseEncoding::ZapfDingbats},
      {"ZapfDingbatsITC", BaseEncoding::ZapfDingbats},
      {"ZapfDingbat", std::nullopt},
      {"Dingbats", BaseEncoding::ZapfDingbats},
      {"dingbats", BaseEncoding::ZapfDingbats},
      {"Dingbat", std::nullopt},
      {"XYZABC+Dingbats", BaseEncoding::ZapfDingbats},
      {"Helvetica", std::nullopt},
      {"MySymbol", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<BaseEncoding> got = BaseEncoding::for_font_name(c.font);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.font;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.font;
    }
  }
}

TEST(BuiltinEncodings, NamedSlotCounts) {
  // Some totals can be derived from the empty slots. WinAnsi fills 0x20 to 0xFF, 224 codes.
  // MacRoman has the same range without 0x7F and 0xF0, so 222. PdfDoc runs from 0x18 to 0xFF, 232
  // codes, less 0x7F, 0x9F and 0xAD, so 229.
  const int want[] = {149, 224, 222, 165, 229, 189, 202};
  for (int i = 0; i < BaseEncoding::kCount; ++i) {
    int named = 0;
    // Counted slot by slot here and then through Encoding::builtin below, so a slot lost or added
    // while the Encoding is built shows up even when the raw table is right.
    for (int code = 0; code < 256; ++code) named += builtin_glyph_name(kAll[i], static_cast<uint8_t>(code)) ? 1 : 0;
    EXPECT_EQ(named, want[i]) << kAll[i].pdf_name();
    EXPECT_EQ(Encoding::builtin(kAll[i]).named_count(), want[i]) << kAll[i].pdf_name();
  }
}

// Picks codes where the tables are easy to confuse or where a range ends. Code 0x27 is quoteright
// in Standard but quotesingle in WinAnsi, and 0xFB and 0xFC in MacExpert are a filled slot
// followed by an empty one.
TEST(BuiltinEncodings, SampleSlots) {
  struct Case {
    BaseEncoding enc;
    int code;
    std::string_view name;  // "" for an empty slot
  };
  const Case cases[] = {
      {BaseEncoding::Standard, 0x27, "quoteright"},
      {BaseEncoding::Standard, 0x60, "quoteleft"},
      {BaseEncoding::Standard, 0xA4, "fraction"},
      {BaseEncoding::Standard, 0xE1, "AE"},
      {BaseEncoding::Standard, 0xF5, "dotlessi"},
      {BaseEncoding::Standard, 0x80, ""},
      {BaseEncoding::Standard, 0x1F, ""},
      {BaseEncoding::WinAnsi, 0x27, "quotesingle"},
      {BaseEncoding::WinAnsi, 0x80, "Euro"},
      {BaseEncoding::WinAnsi, 0x7F, "bullet"},
      {BaseEncoding::WinAnsi, 0x81, "bullet"},
      {BaseEncoding::WinAnsi, 0x8D, "bullet"},
      {BaseEncoding::WinAnsi, 0x8F, "bullet"},
      {BaseEncoding::WinAnsi, 0x90, "bullet"},
      {BaseEncoding::WinAnsi, 0x9D, "bullet"},
      {BaseEncoding::WinAnsi, 0xA0, "space"},
      {BaseEncoding::WinAnsi, 0xAD, "hyphen"},
      {BaseEncoding::WinAnsi, 0x1F, ""},
      {BaseEncoding::MacRoman, 0xDB, "currency"},
      {BaseEncoding::MacRoman, 0xF0, ""},
      {BaseEncoding::MacRoman, 0xCA, "space"},
      {BaseEncoding::MacRoman, 0xBD, "Omega"},
      {BaseEncoding::MacRoman, 0x7F, ""},
      {BaseEncoding::MacExpert, 0x20, "space"},
      {BaseEncoding::MacExpert, 0x56, "ff"},
      {BaseEncoding::MacExpert, 0xCF, "OEsmall"},
      {BaseEncoding::MacExpert, 0xD0, "figuredash"},
      {BaseEncoding::MacExpert, 0xFB, "Ringsmall"},
      {BaseEncoding::MacExpert, 0xFC, ""},
      {BaseEncoding::PdfDoc, 0x18, "breve"},
      {BaseEncoding::PdfDoc, 0x1F, "tilde"},
      {BaseEncoding::PdfDoc, 0x17, ""},
      {BaseEncoding::PdfDoc, 0x7F, ""},
      {BaseEncoding::PdfDoc, 0x80, "bullet"},
      {BaseEncoding::PdfDoc, 0x9E, "zcaron"},
      {BaseEncoding::PdfDoc, 0x9F, ""},
      {BaseEncoding::PdfDoc, 0xA0, "Euro"},
      {BaseEncoding::PdfDoc, 0xAD, ""},
      {BaseEncoding::Symbol, 0x41, "Alpha"},
      {BaseEncoding::Symbol, 0xA0, "Euro"},
      {BaseEncoding::Symbol, 0xF0, ""},
      {BaseEncoding::ZapfDingbats, 0x21, "a1"},
      {BaseEncoding::ZapfDingbats, 0xFE, "a191"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_at(c.enc, c.code), c.name) << c.enc.pdf_name() << " code 0x" << std::hex << c.code;
  }
}

// StandardEncoding is the built-in encoding of the twelve Latin AFM files, and
// the Symbol and ZapfDingbats encodings are those of their AFM files.
TEST(BuiltinEncodings, EqualTheAfmBuiltInEncodings) {
  struct Case {
    std::string_view font;
    BaseEncoding enc;
  };
  const Case cases[] = {
      {"Courier", BaseEncoding::Standard},        {"Courier-Bold", BaseEncoding::Standard},
      {"Courier-Oblique", BaseEncoding::Standard}, {"Courier-BoldOblique", BaseEncoding::Standard},
      {"Helvetica", BaseEncoding::Standard},      {"Helvetica-Bold", BaseEncoding::Standard},
      {"Helvetica-Oblique", BaseEncoding::Standard}, {"Helvetica-BoldOblique", BaseEncoding::Standard},
      {"Times-Roman", BaseEncoding::Standard},    {"Times-Bold", BaseEncoding::Standard},
      {"Times-Italic", BaseEncoding::Standard},   {"Times-BoldItalic", BaseEncoding::Standard},
      {"Symbol", BaseEncoding::Symbol},           {"ZapfDingbats", BaseEncoding::ZapfDingbats},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that codes read for one font cannot remain when the next one is
    // read.
    test::AfmFile afm;
    // The skip leaves the whole test at the first font whose file cannot be read; the fonts after
    // it are not compared.
    if (!test::read_afm(std::string(c.font), &afm)) GTEST_SKIP() << "AFM files not found under " << test::afm_dir();
    for (int code = 0; code < 256; ++code) {
      // Walks the 256 codes instead of the file's entries, so a name in our table at a code the
      // file leaves unencoded is a failure too, not just a wrong or missing name.
      auto it = afm.codes.find(code);
      EXPECT_EQ(name_at(c.enc, code), it == afm.codes.end() ? "" : it->second) << c.font << " code " << code;
    }
  }
}

// WinAnsiEncoding, MacRomanEncoding and the upper half of PDFDocEncoding,
// through the glyph list, against Python's cp1252, mac_roman and latin-1
// codecs. The rows below are where the PDF tables knowingly differ.
TEST(BuiltinEncodings, AgreeWithCodecsThroughTheGlyphList) {
  // Keyed by codec name and byte value, because the same byte means different characters in
  // different codecs.
  std::map<std::pair<std::string, int>, uint32_t> oracle;
  {
    std::istringstream in(kx::testing::read_file(test::encoding_test_data_dir() / "codec_oracle.txt"));
    std::string codec, byte, unicode;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      words >> codec >> byte >> unicode;
      // Both numbers are hexadecimal text, so a byte written as 80 is stored under 128.
      oracle[{codec, std::stoi(byte, nullptr, 16)}] = static_cast<uint32_t>(std::stoul(unicode, nullptr, 16));
    }
  }
  // Stops at once when the data was not loaded in full. Going on would report a mismatch for
  // nearly every code and hide the real cause.
  ASSERT_GT(oracle.size(), 700u);

  // One deliberate difference from a codec. The value in ours replaces the codec's answer, nullopt
  // says that the code must give no character, and why ends up in the failure message.
  struct Known {
    std::string_view codec;
    int code;
    std::optional<char32_t> ours;
    const char* why;
  };
  const Known known[] = {
      {"cp1252", 0x7F, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0x81, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0x8D, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0x8F, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0x90, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0x9D, U'\u2022', "unassigned in WinAnsiEncoding: bullet"},
      {"cp1252", 0xA0, U' ', "no-break space is the glyph space"},
      {"cp1252", 0xAD, U'-', "soft hyphen is the glyph hyphen"},
      {"mac_roman", 0xBD, U'\u2126', "the glyph list maps Omega to the ohm sign"},
      {"mac_roman", 0xCA, U' ', "no-break space is the glyph space"},
      {"mac_roman", 0xDB, U'\u00A4', "currency, as before the Euro took the code"},
      {"mac_roman", 0xF0, std::nullopt, "the Apple logo has no slot"},
      {"latin_1", 0xA0, U'\u20AC', "PDFDocEncoding puts the Euro here"},
      {"latin_1", 0xAD, std::nullopt, "undefined in PDFDocEncoding"},
  };
  struct Table {
    BaseEncoding enc;
    std::string codec;
    int first;
  };
  // PDFDocEncoding starts at 0xA0 because its codes below that differ from latin-1 and are checked
  // against literals in PdfDocSpecialCodes.
  const Table tables[] = {{BaseEncoding::WinAnsi, "cp1252", 0x20},
                          {BaseEncoding::MacRoman, "mac_roman", 0x20},
                          {BaseEncoding::PdfDoc, "latin_1", 0xA0}};
  for (const Table& t : tables) {
    for (int code = t.first; code < 256; ++code) {
      // The MacRoman slot is empty here, so a codec that gives a control character would never
      // match. WinAnsi is not skipped: it names a bullet at 0x7F, which the known rows cover.
      if (t.enc == BaseEncoding::MacRoman && code == 0x7F) continue;  // DEL: a control code
      std::optional<char32_t> ours;
      // Code to name, then name to character. An empty slot and a name that does not stand for
      // exactly one character both leave ours unset.
      if (auto name = builtin_glyph_name(t.enc, static_cast<uint8_t>(code))) ours = char_for_glyph_name(*name);
      std::optional<char32_t> want;
      const char* why = "codec";
      auto it = oracle.find({t.codec, code});
      // A byte without a row for this codec leaves want unset, meaning that our table must have no
      // character there either, unless a known row says otherwise.
      if (it != oracle.end()) want = it->second;
      // Runs after the oracle lookup so that a known row wins. For mac_roman 0xDB the expectation
      // becomes U+00A4 whatever the data file holds.
      for (const Known& k : known) {
        if (k.codec == t.codec && k.code == code) {
          want = k.ours;
          why = k.why;
        }
      }
      EXPECT_EQ(as_u32(ours), as_u32(want)) << t.enc.pdf_name() << " code 0x" << std::hex << code << ": " << why;
    }
  }
}

// The lower half of PDFDocEncoding has no codec to compare with: its
// characters as the format defines them.
TEST(BuiltinEncodings, PdfDocSpecialCodes) {
  // Each pair is a code and the character its glyph name must lead to. Code 0x9F is left out
  // because its slot is empty, as SampleSlots checks.
  const char32_t want[][2] = {
      {0x18, 0x02D8}, {0x19, 0x02C7}, {0x1A, 0x02C6}, {0x1B, 0x02D9}, {0x1C, 0x02DD}, {0x1D, 0x02DB},
      {0x1E, 0x02DA}, {0x1F, 0x02DC}, {0x80, 0x2022}, {0x81, 0x2020}, {0x82, 0x2021}, {0x83, 0x2026},
      {0x84, 0x2014}, {0x85, 0x2013}, {0x86, 0x0192}, {0x87, 0x2044}, {0x88, 0x2039}, {0x89, 0x203A},
      {0x8A, 0x2212}, {0x8B, 0x2030}, {0x8C, 0x201E}, {0x8D, 0x201C}, {0x8E, 0x201D}, {0x8F, 0x2018},
      {0x90, 0x2019}, {0x91, 0x201A}, {0x92, 0x2122}, {0x93, 0xFB01}, {0x94, 0xFB02}, {0x95, 0x0141},
      {0x96, 0x0152}, {0x97, 0x0160}, {0x98, 0x0178}, {0x99, 0x017D}, {0x9A, 0x0131}, {0x9B, 0x0142},
      {0x9C, 0x0153}, {0x9D, 0x0161}, {0x9E, 0x017E}, {0xA0, 0x20AC},
  };
  for (const auto& w : want) {
    auto name = builtin_glyph_name(BaseEncoding::PdfDoc, static_cast<uint8_t>(w[0]));
    // Ends the test on an empty slot, since the next line dereferences the name.
    ASSERT_TRUE(name) << std::hex << uint32_t(w[0]);
    EXPECT_EQ(as_u32(char_for_glyph_name(*name)), uint32_t(w[1])) << *name;
  }
  // The printable ASCII codes need no literals: the WinAnsi names used as reference are compared
  // with a codec in the test above. The loop stops before 0x7F, where WinAnsi has a bullet and
  // this table has nothing.
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(name_at(BaseEncoding::PdfDoc, code), name_at(BaseEncoding::WinAnsi, code)) << code;
  }
}

// Every name of the seven tables is a glyph list name, so each slot has text.
TEST(BuiltinEncodings, EveryNameIsInTheGlyphList) {
  for (BaseEncoding e : kAll) {
    for (int code = 0; code < 256; ++code) {
      if (auto name = builtin_glyph_name(e, static_cast<uint8_t>(code))) {
        // Asks the list itself and not char_for_glyph_name, which would also accept computed forms
        // such as uni20AC that have no row in the list.
        EXPECT_TRUE(glyph_list_lookup(*name)) << e.pdf_name() << " " << *name;
      }
    }
  }
}

// When a name sits at several codes the lowest wins: hyphen is at 0x2D and 0xAD in WinAnsi, so
// 0x2D is returned. The empty name must find nothing, although tables have empty slots that could
// be mistaken for it, and "spac" and "spaces" show that neither a prefix nor a longer name
// matches.
TEST(BuiltinEncodings, CodeForGlyphNameIsTheLowest) {
  struct Case {
    BaseEncoding enc;
    std::string_view name;
    std::optional<uint8_t> want;
  };
  const Case cases[] = {
      {BaseEncoding::MacRoman, "currency", 0xDB},
      {BaseEncoding::MacRoman, "space", 0x20},  // also at 0xCA
      {BaseEncoding::MacRoman, "Omega", 0xBD},
      {BaseEncoding::MacRoman, "Euro", std::nullopt},
      {BaseEncoding::MacRoman, "", std::nullopt},
      {BaseEncoding::MacRoman, "spac", std::nullopt},
      {BaseEncoding::MacRoman, "spaces", std::nullopt},
      {BaseEncoding::WinAnsi, "bullet", 0x7F},
      {BaseEncoding::WinAnsi, "hyphen", 0x2D},
      {BaseEncoding::Symbol, "Euro", 0xA0},
      {BaseEncoding::ZapfDingbats, "a191", 0xFE},
      {BaseEncoding::Standard, "quoteright", 0x27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(builtin_code_for_glyph_name(c.enc, c.name), c.want) << c.enc.pdf_name() << " " << c.name;
    // MacRoman has a lookup function of its own, which must give the same answers as the general
    // one.
    if (c.enc == BaseEncoding::MacRoman) {
      EXPECT_EQ(mac_roman_code_for_glyph_name(c.name), c.want) << c.name;
    }
  }
}

TEST(Encoding, EmptyBuiltinAndSharing) {
  Encoding empty = Encoding::empty();
  EXPECT_EQ(empty.named_count(), 0);
  EXPECT_FALSE(empty.get(65));

  Encoding a = Encoding::builtin(BaseEncoding::WinAnsi);
  Encoding b = Encoding::builtin(BaseEncoding::WinAnsi);
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<uint8_t>(code);
    // Compares the optionals, so an empty slot in the table must also be empty in the Encoding.
    EXPECT_EQ(a.get(c), builtin_glyph_name(BaseEncoding::WinAnsi, c)) << code;
    EXPECT_EQ(a.has(c), a.get(c).has_value());
    // Both copies hold the one shared string of each slot.
    if (a.has(c)) {
      EXPECT_TRUE(a.slot(c).same_payload(b.slot(c))) << code;
    }
  }
  // A copy refers to the same slot strings instead of duplicating them, and still compares equal
  // to its source.
  Encoding copy = a;
  EXPECT_TRUE(copy.slot(65).same_payload(a.slot(65)));
  EXPECT_EQ(copy, a);
}

TEST(Encoding, SetReplacesAndClearsOneSlot) {
  Encoding e = Encoding::builtin(BaseEncoding::Standard);
  e.set(65, Name::copy_of("Aring"));
  e.set(66, std::nullopt);
  // A default-constructed Name clears the slot just as nullopt does; it must not count as a glyph
  // with an empty name.
  e.set(67, Name());
  e.set(0, Name::copy_of("first"));
  e.set(255, Name::copy_of("last"));
  EXPECT_EQ(e.get(65), "Aring");
  EXPECT_FALSE(e.get(66));
  EXPECT_FALSE(e.get(67));
  EXPECT_EQ(e.get(0), "first");
  EXPECT_EQ(e.get(255), "last");
  EXPECT_EQ(e.get(68), "D");
  // Slots 66 and 67 were cleared, and 0 and 255 were filled from empty. Replacing the name at 65
  // leaves the count alone, so the total is 149 again.
  EXPECT_EQ(e.named_count(), 149 - 2 + 2);
  // The table other callers get is untouched.
  EXPECT_EQ(Encoding::builtin(BaseEncoding::Standard).get(65), "A");
}

// Names go to consecutive slots from first on, and the run ends at slot 255. From 254, x lands in
// 254 and y in 255, and z is dropped.
TEST(Encoding, SetRunStopsAfterSlot255) {
  struct Case {
    int first;
    std::vector<std::string_view> names;
    std::vector<std::pair<int, std::string_view>> want;  // slots that must hold these names
    // The total number of filled slots. Since want lists just the slots that should be set, this
    // count is what exposes a stray write elsewhere.
    int named;
    const char* why;
  };
  const Case cases[] = {
      {254, {"x", "y", "z"}, {{254, "x"}, {255, "y"}}, 2, "names past 255 ignored"},
      {255, {"x", "y"}, {{255, "x"}}, 1, "one slot left"},
      {0, {}, {}, 0, "no names"},
      {10, {"a", "b", "c"}, {{10, "a"}, {11, "b"}, {12, "c"}}, 3, "a run in the middle"},
  };
  for (const Case& c : cases) {
    Encoding e = Encoding::empty();
    std::vector<Name> names;
    for (auto n : c.names) names.push_back(Name::copy_of(n));
    e.set_run(static_cast<uint8_t>(c.first), names);
    for (const auto& [code, name] : c.want) EXPECT_EQ(e.get(static_cast<uint8_t>(code)), name) << c.why;
    EXPECT_EQ(e.named_count(), c.named) << c.why;
    // Guards against an 8-bit index that wraps: with first at 254 the third name would go to 256,
    // which is slot 0 after truncation. The case starting at 0 is exempt.
    EXPECT_FALSE(e.has(0) && c.first != 0) << c.why;
  }
}

TEST(Encoding, BuiltinFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element without a lock and the
  // vector never reallocates under them.
  std::vector<int> counts(16);
  for (int t = 0; t < 16; ++t) {
    // The index is captured by value because the loop changes t while the threads run.
    threads.emplace_back([t, &counts] {
      int total = 0;
      for (int round = 0; round < 50; ++round) {
        for (BaseEncoding e : kAll) total += Encoding::builtin(e).named_count();
      }
      counts[t] = total;
    });
  }
  // Joining first makes the writes to counts visible here and ends the threads before the vector
  // is read.
  for (auto& th : threads) th.join();
  // The seven table sizes add up to 1380, so each thread must reach 69000 after 50 rounds. A
  // thread that saw a half-built table would fall short.
  for (int count : counts) EXPECT_EQ(count, 50 * (149 + 224 + 222 + 165 + 229 + 189 + 202));
}

}  // namespace
}  // namespace kx
