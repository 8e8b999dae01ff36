// The argument checks of the font handle and font file functions: each
// refusal with its exact code and message, the fallback returned, and
// nothing handed out.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <functional>
#include <string>

#include "../support/refusals.h"
#include "font_files.h"

namespace kx::capi_test {
namespace {

// 0 when the pointer is NULL, so that the expectation reads as a status.
int null_or_leak(void* p) { return p == nullptr ? 0 : -1; }

// Creating functions signal failure by a null pointer alone, so null_or_leak turns that into the
// expected 0, and the message tells one refusal from another. A font handed out by mistake would
// read as -1.
TEST(FontChecks, CreatingRefusesBadArguments) {
  // Valid as text, but no such file. With face -1 the refusal names the index and not the file, so
  // the index is checked before anything is opened.
  const std::string missing = "/nonexistent/folder/font.ttf";
  // Serves two cases: passed with length 0 it counts as empty input, and passed whole it fails in
  // format detection. With face -1 the index is refused before the bytes are looked at.
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  // A null pointer with length 0 gets the same font error as real data with length 0: load_memory
  // treats both as an unknown format, not as a bad argument. The bad texts differ in kind: FF
  // never occurs in UTF-8, C3 at the end lacks its second byte, and 80 is a continuation byte with
  // nothing before it. An empty language tag is valid text, so it gets as far as the lookup and
  // ends as "not found".
  expect_refusals({
      {"load_file NULL", [] { return null_or_leak(kx_font_load_file(nullptr, 0)); }, 0,
       "invalid argument: path must not be NULL"},
      {"load_file bad UTF-8", [] { return null_or_leak(kx_font_load_file("\xff.ttf", 0)); }, 0,
       "invalid argument: path is not valid UTF-8"},
      // The text check comes before the face index.
      {"load_file NULL, face -1", [] { return null_or_leak(kx_font_load_file(nullptr, -1)); }, 0,
       "invalid argument: path must not be NULL"},
      {"load_file face -1", [&] { return null_or_leak(kx_font_load_file(missing.c_str(), -1)); }, 0,
       "invalid argument: negative face index"},
      {"load_memory NULL", [] { return null_or_leak(kx_font_load_memory(nullptr, 0, 0)); }, 0,
       "font error: unrecognized font program format"},
      {"load_memory data, len 0", [&] { return null_or_leak(kx_font_load_memory(junk, 0, 0)); }, 0,
       "font error: unrecognized font program format"},
      {"load_memory junk", [&] { return null_or_leak(kx_font_load_memory(junk, sizeof junk, 0)); }, 0,
       "font error: unrecognized font program format"},
      {"load_memory face -1", [&] { return null_or_leak(kx_font_load_memory(junk, sizeof junk, -1)); }, 0,
       "invalid argument: negative face index"},
      {"base14 NULL", [] { return null_or_leak(kx_font_base14(nullptr)); }, 0,
       "invalid argument: name must not be NULL"},
      {"base14 bad UTF-8", [] { return null_or_leak(kx_font_base14("Cour\xc3")); }, 0,
       "invalid argument: name is not valid UTF-8"},
      {"base14 other family", [] { return null_or_leak(kx_font_base14("Garamond-Bold")); }, 0,
       "not found: no system font for 'Garamond-Bold'"},
      {"system NULL", [] { return null_or_leak(kx_font_system(nullptr, 0, 0)); }, 0,
       "invalid argument: family must not be NULL"},
      {"system bad UTF-8", [] { return null_or_leak(kx_font_system("\x80", 1, 1)); }, 0,
       "invalid argument: family is not valid UTF-8"},
      {"system unknown", [] { return null_or_leak(kx_font_system("Qwzx Nonesuch", 0, 0)); }, 0,
       "not found: no system font 'Qwzx Nonesuch'"},
      {"system_cjk NULL", [] { return null_or_leak(kx_font_system_cjk(nullptr, 0)); }, 0,
       "invalid argument: lang must not be NULL"},
      {"system_cjk bad UTF-8", [] { return null_or_leak(kx_font_system_cjk("k\xffo", 0)); }, 0,
       "invalid argument: lang is not valid UTF-8"},
      {"system_cjk unknown tag", [] { return null_or_leak(kx_font_system_cjk("xx-YY", 1)); }, 0,
       "not found: no CJK system font for 'xx-YY'"},
      {"system_cjk empty tag", [] { return null_or_leak(kx_font_system_cjk("", 0)); }, 0,
       "not found: no CJK system font for ''"},
  });

  // A file that cannot be opened is an I/O error with the system's text.
  EXPECT_EQ(kx_font_load_file(missing.c_str(), 0), nullptr);
  // rfind with position 0 tests for a prefix. Only that part is fixed, as the rest comes from the
  // system and may differ between machines.
  EXPECT_EQ(std::string(kx_last_error()).rfind("I/O error: ", 0), 0u) << kx_last_error();
}

// Faces count from 0, so face 1 is the second one, which a single font lacks.
TEST(FontChecks, FaceIndexBeyondTheFileIsAFontError) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KX_REQUIRE_FONT(kNotoSansCjk);
  // Holds the same font for the memory variant, so that both ways of loading must give the same
  // message. The lambda below refers to it and does not copy it.
  const std::vector<uint8_t> single = file_bytes(kDejaVuSans);
  expect_refusals({
      {"file face 1 of a single font", [] { return null_or_leak(kx_font_load_file(kDejaVuSans.c_str(), 1)); }, 0,
       "font error: font has no face 1"},
      {"memory face 1 of a single font",
       [&] { return null_or_leak(kx_font_load_memory(single.data(), single.size(), 1)); }, 0,
       "font error: font has no face 1"},
  });
  // A file is parsed before its face count is known: a face beyond a
  // collection is refused by the parser.
  EXPECT_EQ(kx_font_load_file(kNotoSansCjk.c_str(), 40), nullptr);
  // Only the prefix is compared, because the wording after it belongs to the parser and not to the
  // argument checks.
  EXPECT_EQ(std::string(kx_last_error()).rfind("font error: ", 0), 0u) << kx_last_error();
}

TEST(FontChecks, EveryQueryRefusesANullHandleWithItsFallback) {
  // Values that no failed call would plausibly write, so that the checks at the end can tell
  // untouched outputs from ones set to 0.
  float ascent = 5, descent = 5;
  KxBuffer buffer{nullptr, 7, 7};
  uint8_t digest[16] = {};
  const char* const kNull = "invalid argument: font handle must not be NULL";
  // -0.0 compares equal to 0.0, so the sign bit is tested as well: the fallback must be plain
  // positive zero.
  auto float_status = [](float value) { return value == 0.0f && !std::signbit(value) ? 0 : -1; };
  // Queries that return their value directly fall back to 0 or null, which can also be a real
  // answer, so only the message marks the failure. Functions that write through pointers return
  // status 10 instead. Rows with two bad arguments fix the order of the checks by the message they
  // expect.
  expect_refusals({
      {"name", [] { return null_or_leak(kx_font_name(nullptr)); }, 0, kNull},
      {"kind", [] { return kx_font_kind(nullptr); }, 0, kNull},
      {"flags", [] { return static_cast<int>(kx_font_flags(nullptr)); }, 0, kNull},
      {"units per em", [] { return kx_font_units_per_em(nullptr); }, 0, kNull},
      {"glyph count", [] { return kx_font_glyph_count(nullptr); }, 0, kNull},
      {"metrics", [&] { return kx_font_metrics(nullptr, &ascent, &descent); }, 10, kNull},
      {"substitute", [] { return kx_font_is_embedded_substitute(nullptr); }, 0, kNull},
      {"glyph", [] { return kx_font_glyph(nullptr, 'A'); }, 0, kNull},
      {"has glyph", [] { return kx_font_has_glyph(nullptr, 'A'); }, 0, kNull},
      {"advance", [&] { return float_status(kx_font_advance(nullptr, 1)); }, 0, kNull},
      // The handle is checked before the text.
      {"text width", [&] { return float_status(kx_font_text_width(nullptr, nullptr)); }, 0, kNull},
      {"wrap", [] { return null_or_leak(kx_font_wrap_text(nullptr, "a", 10, 10, 10, 0)); }, 0, kNull},
      {"glyph path", [] { return null_or_leak(kx_font_glyph_path(nullptr, 0)); }, 0, kNull},
      {"data", [&] { return kx_font_data(nullptr, &buffer); }, 10, kNull},
      {"digest", [&] { return kx_font_digest(nullptr, digest); }, 10, kNull},
      // out is checked before the handle.
      {"data, out NULL", [] { return kx_font_data(nullptr, nullptr); }, 10, "invalid argument: out must not be NULL"},
      {"digest, out NULL", [] { return kx_font_digest(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
  });
  // The refusal comes before the outputs are written: both still hold the 5 they started with.
  EXPECT_EQ(ascent, 5);
  EXPECT_EQ(descent, 5);
  EXPECT_EQ(buffer.len, 7u);  // a failure leaves the caller's record alone
}

TEST(FontChecks, QueriesOfALoadedFontRefuseBadTextsAndGlyphs) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  // Glyph ids run from 0 to count - 1, so count itself is the first id outside the font and serves
  // as the upper edge case below.
  const int count = kx_font_glyph_count(font);
  ASSERT_GT(count, 0);
  // ED A0 80 would be the surrogate U+D800 and C0 AF an overlong form of "/"; both look like
  // well-formed sequences but are forbidden in UTF-8. A path for an id outside the font is
  // refused, unlike the advance further down.
  expect_refusals({
      {"text width NULL", [&] { return kx_font_text_width(font, nullptr) == 0.0f ? 0 : -1; }, 0,
       "invalid argument: text must not be NULL"},
      {"text width bad UTF-8", [&] { return kx_font_text_width(font, "ab\xed\xa0\x80") == 0.0f ? 0 : -1; }, 0,
       "invalid argument: text is not valid UTF-8"},
      {"wrap NULL", [&] { return null_or_leak(kx_font_wrap_text(font, nullptr, 10, 0, 0, 0)); }, 0,
       "invalid argument: text must not be NULL"},
      {"wrap bad UTF-8", [&] { return null_or_leak(kx_font_wrap_text(font, "\xc0\xaf", 10, 0, 0, 1)); }, 0,
       "invalid argument: text is not valid UTF-8"},
      {"glyph path -1", [&] { return null_or_leak(kx_font_glyph_path(font, -1)); }, 0,
       "invalid argument: glyph id out of range"},
      {"glyph path count", [&] { return null_or_leak(kx_font_glyph_path(font, count)); }, 0,
       "invalid argument: glyph id out of range"},
  });

  // Both metrics outputs may be NULL.
  EXPECT_EQ(kx_font_metrics(font, nullptr, nullptr), 0);
  // The refusals above left a message behind, so an empty text here shows that a successful call
  // clears it.
  EXPECT_STREQ(kx_last_error(), "");

  // Outside the font an advance is 0 and a success.
  for (int glyph : {-1, count, 0x7fffffff}) {
    // A width of 0 alone could also be a failure's fallback; the empty message in the next line is
    // what makes it a success.
    EXPECT_EQ(kx_font_advance(font, glyph), 0.0f) << glyph;
    EXPECT_STREQ(kx_last_error(), "") << glyph;
  }
  // Values that are no Unicode scalar have no glyph and are no failure.
  for (int cp : {-1, 0xD800, 0xDFFF, 0x110000, 0x7fffffff}) {
    // D800 and DFFF are the two ends of the surrogate range, and 110000 is the first value after
    // the last code point, 10FFFF.
    EXPECT_EQ(kx_font_glyph(font, cp), 0) << cp;
    EXPECT_EQ(kx_font_has_glyph(font, cp), 0) << cp;
    EXPECT_STREQ(kx_last_error(), "") << cp;
  }
  // Gives back the one hold that loading handed out; the lambdas above use the font until here.
  kx_font_drop(font);
}

TEST(FontChecks, FontFileFunctionsCheckOutCountAndArrayInThatOrder) {
  KxBuffer out{};
  // A usable array, so that in the case with count -1 the count is the only argument at fault
  // besides the empty input.
  const int glyphs[] = {1, 2};
  // The rows leave later arguments bad too, so the message shows which check came first: a null
  // out wins over face -1 and over count -1. A null array is refused when count is 2 but passes
  // when count is 0, and that call goes on to fail on the empty font. Bad arguments give code 10,
  // font errors code 7.
  expect_refusals({
      {"extract, out NULL first", [] { return kx_font_extract_ttc(nullptr, 0, -1, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"extract, face -1", [&] { return kx_font_extract_ttc(nullptr, 0, -1, &out); }, 10,
       "invalid argument: negative face index"},
      {"extract, empty input", [&] { return kx_font_extract_ttc(nullptr, 0, 0, &out); }, 7,
       "font error: not an sfnt font / bad face index"},
      {"subset, out NULL first", [&] { return kx_font_subset_ttf(nullptr, 0, nullptr, -1, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"subset, count -1", [&] { return kx_font_subset_ttf(nullptr, 0, glyphs, -1, &out); }, 10,
       "invalid argument: count must not be negative"},
      {"subset, array NULL", [&] { return kx_font_subset_ttf(nullptr, 0, nullptr, 2, &out); }, 10,
       "invalid argument: array must not be NULL"},
      {"subset, empty input", [&] { return kx_font_subset_ttf(nullptr, 0, nullptr, 0, &out); }, 7,
       "font error: not a TrueType font"},
  });
  // No failed call left memory in out, so there is nothing to free.
  EXPECT_EQ(out.data, nullptr);
}

TEST(FontHandles, KeepAddsHoldersAndTheLastDropReleases) {
  // Null goes through both functions without effect: keep returns it, and drop accepts it.
  EXPECT_EQ(kx_font_keep(nullptr), nullptr);
  kx_font_drop(nullptr);
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  // keep returns the same pointer, so it adds a holder and does not copy the font. Loading gives
  // one hold and the two keeps raise it to three; the two drops below bring it back to one, and
  // the drop at the end to zero.
  EXPECT_EQ(kx_font_keep(font), font);
  EXPECT_EQ(kx_font_keep(font), font);
  kx_font_drop(font);
  kx_font_drop(font);
  // Still held once: usable (ASan would report a use after free).
  EXPECT_GT(kx_font_glyph_count(font), 0);
  kx_font_drop(font);  // the last holder (a leak here fails the leak check)
}

}  // namespace
}  // namespace kx::capi_test
