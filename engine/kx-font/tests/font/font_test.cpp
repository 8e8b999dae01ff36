// The Font object: metrics decided at construction, loaders and their
// errors, character lookup with the Mac Roman fallback, advances and widths,
// face data of collection faces and digests, and use from many threads.
#include "kx/font/font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <thread>

#include "../sfnt/test_font_builder.h"
#include "../type1/type1_builder.h"
#include "kx/core/crypto.h"
#include "kx/font/sfnt_directory.h"

namespace kx {
namespace {

using testing::cmap_format4_subtable;
using testing::cmap_table;
using testing::put_u16;
using testing::TestFont;
using testing::TestGlyph;

// Neither font has to be installed: the tests check that the file exists and leave out or skip
// what needs it.
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

SharedBytes shared(const std::vector<uint8_t>& v) { return SharedBytes::copy_of(Bytes(v)); }

// A file that can't be opened yields empty bytes rather than an error, so callers check for
// existence first.
SharedBytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function instead of a vector.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SharedBytes::adopt(std::move(bytes));
}

// Passes no name, so the font has to take its name from the program. A program that fails to load
// records a test failure and returns null, which lets the caller stop with its own ASSERT.
FontPtr font_from(const std::vector<uint8_t>& bytes, FontFormat format = FontFormat::Sfnt) {
  auto p = FontProgram::from_bytes(shared(bytes), format, 0);
  EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().message());
  return p.ok() ? Font::make(*p) : nullptr;
}

// Installed faces against FreeType's reading of the same tables: ascent and
// descent from hhea (none of these asks for typographic metrics), the head
// box, the OS/2 cap height, and the style flags.
TEST(Font, InstalledFaceMetrics) {
  // The flags are written out by hand because they come from the engine's own rules, while the
  // metrics are compared with what FreeType reads from the same bytes.
  struct Case {
    const char* path;
    uint32_t face;
    uint8_t flags;
  };
  const Case cases[] = {
      {kLiberationSans, 0, 0},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf", 0, kFontBold | kFontItalic | kFontSerif},
      {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 0, kFontFixedPitch},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf", 0, kFontItalic | kFontFixedPitch},
      {"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Bold.otf", 0, kFontBold | kFontSerif},
      {"/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", 0, kFontSerif},
  };
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const Case& c : cases) {
    // Absent fonts are passed over, so on a machine with none of them this test checks nothing and
    // still passes.
    if (!std::filesystem::exists(c.path)) continue;
    auto loaded = Font::load_file(c.path, c.face);
    ASSERT_TRUE(loaded.ok()) << c.path;
    const Font& font = **loaded;
    // FreeType reads a memory face straight from this buffer and makes no copy, so the bytes must
    // stay alive until FT_Done_Face.
    SharedBytes bytes = font.program()->data();
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), FT_Long(c.face), &face), 0);
    // FreeType gives these face metrics in font units while Font gives fractions of an em, so each
    // value is divided by the units per em: 1854 of 2048 units would be about 0.905.
    const float upem = float(face->units_per_EM);
    EXPECT_EQ(font.name(), FT_Get_Postscript_Name(face)) << c.path;
    EXPECT_FLOAT_EQ(font.ascent(), float(face->ascender) / upem) << c.path;
    EXPECT_FLOAT_EQ(font.descent(), float(face->descender) / upem) << c.path;
    EXPECT_FLOAT_EQ(font.bbox().x0, float(face->bbox.xMin) / upem) << c.path;
    EXPECT_FLOAT_EQ(font.bbox().y0, float(face->bbox.yMin) / upem) << c.path;
    EXPECT_FLOAT_EQ(font.bbox().x1, float(face->bbox.xMax) / upem) << c.path;
    EXPECT_FLOAT_EQ(font.bbox().y1, float(face->bbox.yMax) / upem) << c.path;
    // Cap height and x-height are only checked for plausible size and order, not against exact
    // values.
    EXPECT_GT(font.cap_height(), 0.5f) << c.path;
    EXPECT_LT(font.x_height(), font.cap_height()) << c.path;
    EXPECT_EQ(int(font.flags()), int(c.flags)) << c.path;
    // Advances and widths in em units.
    const uint16_t a = font.glyph_for_char('A');
    ASSERT_NE(a, 0) << c.path;
    // FT_LOAD_NO_SCALE keeps the advance in font units; a scaled load would need a pixel size set
    // first and would return 26.6 values.
    FT_Load_Glyph(face, a, FT_LOAD_NO_SCALE);
    EXPECT_FLOAT_EQ(font.advance(a), float(face->glyph->advance.x) / upem) << c.path;
    // The width of a run is the plain sum of its advances.
    EXPECT_FLOAT_EQ(font.text_width("AAA"), 3 * font.advance(a)) << c.path;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

TEST(Font, Type1FallbackMetricsAndBox) {
  using testing::Cs;
  testing::Type1Font t;
  // The outline of W runs from (-100, -300) to (1200, -300) and then up to (1200, 400), so it
  // leaves the default box on the left, right and bottom but not at the top.
  t.glyphs = {{".notdef", Cs().hsbw(0, 250).endchar()},
              {"W", Cs().hsbw(0, 900).rmoveto(-100, -300).rlineto(1300, 0).rlineto(0, 700).closepath().endchar()}};
  FontPtr without_w;
  {
    // Works on a copy and drops the last glyph, which is W, so the order of the glyph list above
    // matters.
    testing::Type1Font bare = t;
    bare.glyphs.pop_back();
    without_w = font_from(bare.font_file(), FontFormat::Type1);
  }
  FontPtr with_w = font_from(t.font_file(), FontFormat::Type1);
  ASSERT_TRUE(without_w && with_w);
  // Both fonts must report the same metrics, so the presence of W affects nothing but the box. The
  // cap height 0.7 is 0.875 * 0.8, and the x-height 0.49 is 0.7 * 0.7.
  for (const FontPtr& font : {without_w, with_w}) {
    EXPECT_FLOAT_EQ(font->ascent(), 0.8f);
    EXPECT_FLOAT_EQ(font->descent(), -0.2f);
    EXPECT_FLOAT_EQ(font->cap_height(), 0.7f);
    EXPECT_FLOAT_EQ(font->x_height(), 0.49f);
    EXPECT_EQ(font->name(), "TestFont");
  }
  EXPECT_EQ(without_w->bbox(), (Rect{0, -0.2f, 1, 0.8f}));
  // The box is the union of the default box and that of W: left, bottom and right come from W,
  // while the top stays at 0.8 because W reaches only 0.4.
  EXPECT_EQ(with_w->bbox(), (Rect{-0.1f, -0.3f, 1.2f, 0.8f}));
}

// A TrueType font whose glyph 1 (mapped to `letter`) spans y from `bottom` to `top`.
std::vector<uint8_t> font_with_letter(char letter, int16_t bottom, int16_t top, int16_t hhea_ascender) {
  // Glyph 0 has no outline, so it adds nothing to measurements taken from glyphs.
  TestGlyph notdef{{}, 500};
  TestGlyph glyph{{{{0, bottom}, {400, bottom}, {400, top}}}, 500};
  TestFont font = testing::make_truetype_font({notdef, glyph}, {{uint16_t(letter), 1}});
  // Offset 4 of hhea is the ascender, and offset 6, used further down, is the descender.
  put_u16(*font.find(sfnt_tag("hhea")), 4, uint16_t(hhea_ascender));
  // A head box outside the usable range, so the box comes from the glyphs.
  std::vector<uint8_t>* head = font.find(sfnt_tag("head"));
  // Offsets 40 and 42 of head are xMax and yMax; 20000 units are 20 em here.
  put_u16(*head, 40, 20000);
  put_u16(*head, 42, 20000);
  return font.bytes();
}

TEST(Font, SfntMetricFallbacks) {
  struct Case {
    const char* what;
    char letter;
    int16_t bottom, top, hhea_ascender;
    float ascent, descent, cap_height, x_height;
  };
  // The expected values form a chain: without an H the cap height is 0.875 of the ascent, and
  // without an x the x-height is 0.7 of the cap height. In the first row 720 units give an ascent
  // of 0.72, a cap height of 0.63 and an x-height of 0.441. A measured letter replaces just its
  // own link, so an H of 650 units also moves the x-height, to 0.455.
  const Case cases[] = {
      {"an ascender of 3.5 em falls back to d", 'd', 0, 720, 3500, 0.72f, -0.2f, 0.875f * 0.72f, 0.7f * 0.875f * 0.72f},
      {"a short d is raised to 0.5", 'd', 0, 300, 3500, 0.5f, -0.2f, 0.875f * 0.5f, 0.7f * 0.875f * 0.5f},
      {"a usable ascender is taken", 'd', 0, 300, 900, 0.9f, -0.2f, 0.875f * 0.9f, 0.7f * 0.875f * 0.9f},
      {"H gives the cap height", 'H', 0, 650, 900, 0.9f, -0.2f, 0.65f, 0.7f * 0.65f},
      {"x gives the x-height", 'x', 0, 450, 900, 0.9f, -0.2f, 0.875f * 0.9f, 0.45f},
  };
  for (const Case& c : cases) {
    FontPtr font = font_from(font_with_letter(c.letter, c.bottom, c.top, c.hhea_ascender));
    ASSERT_TRUE(font) << c.what;
    EXPECT_FLOAT_EQ(font->ascent(), c.ascent) << c.what;
    EXPECT_FLOAT_EQ(font->descent(), c.descent) << c.what;
    EXPECT_FLOAT_EQ(font->cap_height(), c.cap_height) << c.what;
    EXPECT_FLOAT_EQ(font->x_height(), c.x_height) << c.what;
  }
  // A descender of 0 is not usable: p gives the descent, lowered to -0.05.
  TestGlyph notdef{{}, 500};
  // The glyph reaches down to -10 units, or -0.01 em, which is too shallow to be used as it is and
  // becomes -0.05.
  TestGlyph p{{{{0, -10}, {400, -10}, {400, 400}}}, 500};
  TestFont font = testing::make_truetype_font({notdef, p}, {{'p', 1}});
  put_u16(*font.find(sfnt_tag("hhea")), 6, 0);
  FontPtr shallow = font_from(font.bytes());
  EXPECT_FLOAT_EQ(shallow->descent(), -0.05f);
}

// Garbage reports the format error for face 3 as well as for face 0, so the format has to be
// recognized before the face number is judged.
TEST(Font, LoadErrors) {
  const std::vector<uint8_t> single = testing::make_small_font().bytes();
  struct Case {
    const char* what;
    SharedBytes bytes;
    uint32_t face;
    std::string message;  // empty: loads
  };
  std::vector<Case> cases = {
      {"a single font, face 0", shared(single), 0, ""},
      {"a single font, face 1", shared(single), 1, "font has no face 1"},
      {"garbage", SharedBytes::copy_of(std::string_view("not a font at all")), 0, "unrecognized font program format"},
      {"garbage, face 3", SharedBytes::copy_of(std::string_view("not a font at all")), 3,
       "unrecognized font program format"},
  };
  if (std::filesystem::exists(kNotoSansCjk)) {
    SharedBytes ttc = read_file(kNotoSansCjk);
    // Faces count from 0: the last valid index is faces - 1, and faces itself is the first that
    // must fail.
    const uint32_t faces = sfnt_face_count(ttc.span());
    cases.push_back({"a collection's last face", ttc, faces - 1, ""});
    cases.push_back({"past a collection's faces", ttc, faces, "font has no face " + std::to_string(faces)});
  }
  for (const Case& c : cases) {
    auto font = Font::load_memory(c.bytes, c.face);
    // A loaded font has no error to read, so the loop moves on before the error checks.
    if (c.message.empty()) {
      EXPECT_TRUE(font.ok()) << c.what;
      continue;
    }
    ASSERT_FALSE(font.ok()) << c.what;
    EXPECT_EQ(font.error().kind(), ErrorKind::Font) << c.what;
    EXPECT_EQ(font.error().message(), c.message) << c.what;
  }
}

// The small font carries no name of its own, so the file name without its extension is used.
// Loading from memory has no such source to fall back on.
TEST(Font, LoadFileNamesAFontWithoutNameByItsFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_font_test_names";
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / "Some Face.ttf";
  const std::vector<uint8_t> bytes = testing::make_small_font().bytes();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before load_file opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto font = Font::load_file(path.string(), 0);
  ASSERT_TRUE(font.ok());
  EXPECT_EQ((*font)->name(), "Some Face");
  auto missing_face = Font::load_file(path.string(), 2);
  EXPECT_FALSE(missing_face.ok());
  std::filesystem::remove_all(dir);
}

TEST(Font, CharacterLookup) {
  // Only a 1/0 subtable: characters reach glyphs through Mac Roman codes.
  std::vector<uint8_t> mac(262, 0);
  // A format 0 subtable has a 6-byte header and 256 one-byte glyph numbers, 262 bytes in all. The
  // format field is already 0, and the glyph for code c sits at 6 + c.
  put_u16(mac, 2, 262);
  mac[6 + 0x80] = 1;  // Adieresis
  mac[6 + 'A'] = 2;
  TestGlyph box{{{{0, 0}, {500, 0}, {500, 700}}}, 600};
  TestFont font = testing::make_truetype_font({box, box, box}, {});
  // Replaces the cmap the builder made, so no Unicode subtable is left to answer first.
  font.set(sfnt_tag("cmap"), cmap_table({{1, 0, mac}}));
  FontPtr mac_font = font_from(font.bytes());
  ASSERT_TRUE(mac_font);
  // The lookup goes from U+00C4 to its Mac Roman code 0x80 and from there to glyph 1; reading the
  // table at 0xC4 directly would give 0.
  EXPECT_EQ(mac_font->glyph_for_char(0xC4), 1);
  EXPECT_EQ(mac_font->glyph_for_char('A'), 2);
  EXPECT_EQ(mac_font->glyph_for_char(0x4E00), 0);  // no standard glyph name
  EXPECT_EQ(mac_font->glyph_for_char(0x2603), 0);
  EXPECT_TRUE(mac_font->has_glyph(0xC4));

  // A Unicode cmap: no Mac Roman fallback.
  FontPtr unicode_font = font_from(testing::make_small_font().bytes());
  EXPECT_EQ(unicode_font->glyph_for_char('A'), 1);
  EXPECT_EQ(unicode_font->glyph_for_char(0xC4), 0);
  // Both ends of the surrogate range and values above 0x10FFFF are not characters and must give
  // glyph 0 rather than an error.
  for (uint32_t bad : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) EXPECT_EQ(unicode_font->glyph_for_char(bad), 0);
  EXPECT_FALSE(unicode_font->has_glyph(0xC4));
}

TEST(Font, AdvancesWidthsAndPaths) {
  FontPtr font = font_from(testing::make_small_font(2048).bytes());  // A: 640 units, space: 250
  ASSERT_TRUE(font);
  // With 2048 units per em, a result that assumed 1000 would show at once: 640 units are 0.3125
  // em, not 0.64.
  EXPECT_FLOAT_EQ(font->advance(1), 640.0f / 2048);
  EXPECT_EQ(font->advance(3), 0.0f);
  EXPECT_EQ(font->text_width(""), 0.0f);
  EXPECT_FLOAT_EQ(font->text_width("A A"), (640.0f + 250 + 640) / 2048);
  // The literal is split before the last A because A is a hex digit and would become part of the
  // \x83 escape.
  EXPECT_FLOAT_EQ(font->text_width("A\xE2\x98\x83" "A"), 1280.0f / 2048);  // no glyph: 0
  EXPECT_FLOAT_EQ(font->text_width("A\xFF"), 640.0f / 2048);               // a bad byte has no glyph
  auto path = font->glyph_path(1);
  ASSERT_TRUE(path);
  const Rect box = path->bounds();
  // Paths are in thousandths of an em whatever the font's own units, unlike advances, which are in
  // ems: 560 units become 560 * 1000 / 2048, about 273.4.
  EXPECT_FLOAT_EQ(box.x1 - box.x0, 560.0f * 1000 / 2048);
  EXPECT_FLOAT_EQ(box.y1, 700.0f * 1000 / 2048);
  EXPECT_FALSE(font->glyph_path(2));  // space has no outline
  EXPECT_FALSE(font->glyph_path(9));
}

TEST(Font, FaceDataAndDigest) {
  const std::vector<uint8_t> single = testing::make_small_font().bytes();
  auto plain = Font::load_memory(shared(single), 0);
  ASSERT_TRUE(plain.ok());
  // A font that is not in a collection needs no extraction, so its face data must share the
  // program's bytes instead of copying them.
  EXPECT_TRUE((*plain)->face_data().same_payload((*plain)->program()->data()));
  const Sha256Digest full = sha256(as_chars(Bytes(single)));
  const FontDigest digest = (*plain)->digest();
  // Compares as many bytes as the font digest holds, so the digest has to be the start of the
  // SHA-256 of the file.
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), full.begin()));
  auto again = Font::load_memory(shared(single), 0);
  EXPECT_EQ((*again)->digest(), digest);  // equal bytes, equal digests

  // The skip comes after the single-font checks, which therefore run even where no collection is
  // installed.
  if (!std::filesystem::exists(kNotoSansCjk)) GTEST_SKIP() << "no collection installed";
  SharedBytes ttc = read_file(kNotoSansCjk);
  auto face1 = Font::load_memory(ttc, 1);
  auto face2 = Font::load_memory(ttc, 2);
  ASSERT_TRUE(face1.ok() && face2.ok());
  SharedBytes standalone = (*face1)->face_data();
  EXPECT_LT(standalone.size(), ttc.size());
  EXPECT_EQ(sfnt_face_count(standalone.span()), 1u);
  // Both faces come from the same file, so their digests can differ only if each covers its own
  // face and not the whole collection.
  EXPECT_NE((*face1)->digest(), (*face2)->digest());
  // The extracted face loads as the same font.
  auto reloaded = Font::load_memory(standalone, 0);
  ASSERT_TRUE(reloaded.ok());
  EXPECT_EQ((*reloaded)->name(), (*face1)->name());
  // Equal digests show that a face is identified by its extracted bytes, whether it was loaded
  // from the collection or on its own.
  EXPECT_EQ((*reloaded)->digest(), (*face1)->digest());
  EXPECT_EQ((*reloaded)->glyph_for_char(0xD55C), (*face1)->glyph_for_char(0xD55C));
}

// Eight threads asking one fresh font everything at once get what one
// thread gets from another copy: the lazily built tables, records, face
// data and digest are built once and shared.
TEST(Font, EightThreadsAgreeWithOne) {
  const char* path = std::filesystem::exists(kNotoSansCjk) ? kNotoSansCjk : kLiberationSans;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no font installed";
  SharedBytes bytes = read_file(path);
  // Two separate fonts over the same bytes: asking the reference first must not build the tables
  // of the shared one, which the threads have to find unbuilt.
  auto shared_font = Font::load_memory(bytes, 0);
  auto reference_font = Font::load_memory(bytes, 0);
  ASSERT_TRUE(shared_font.ok() && reference_font.ok());

  struct Answers {
    std::vector<uint16_t> glyphs;
    std::vector<float> advances;
    std::vector<std::optional<uint16_t>> cid_glyphs;
    std::vector<std::optional<uint16_t>> named;
    float width = 0;
    FontDigest digest{};
    std::string wrapped;
  };
  const std::string text = "Kestrel \xED\x95\x9C\xEA\xB8\x80 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text, 12-34 words";
  // Queries every kind of lazily built data in one pass. The character loop stops at 0xD7A4, just
  // after the Hangul syllables and before the surrogates; steps of 7 and 13 keep the run short
  // while still spreading over the tables.
  auto ask = [&](const Font& font) {
    Answers a;
    for (char32_t c = 0x20; c < 0xD7A4; c += 7) a.glyphs.push_back(font.glyph_for_char(c));
    for (uint16_t g : a.glyphs) a.advances.push_back(font.advance(g));
    for (uint32_t cid = 0; cid < 20000; cid += 13) a.cid_glyphs.push_back(font.program()->glyph_for_cid(cid));
    for (const char* name : {"A", "uni4E00", "uniD55C", "space", "zero", "nosuch"}) {
      a.named.push_back(font.program()->glyph_for_name(name));
    }
    a.width = font.text_width(text);
    a.digest = font.digest();
    a.wrapped = font.wrap_text(text, 10, 60, 40, true);
    return a;
  };
  const Answers expected = ask(**reference_font);
  // Sized before any thread starts and never resized afterwards, so each thread can write its own
  // element without a lock.
  std::vector<Answers> results(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    // t is captured by value because the loop changes it while threads run; the rest is captured
    // by reference and outlives them thanks to the joins below.
    threads.emplace_back([&, t] { results[t] = ask(**shared_font); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Answers& a : results) {
    EXPECT_EQ(a.glyphs, expected.glyphs);
    EXPECT_EQ(a.advances, expected.advances);
    EXPECT_EQ(a.cid_glyphs, expected.cid_glyphs);
    EXPECT_EQ(a.named, expected.named);
    // Exact equality is meant here: both fonts add the same floats in the same order.
    EXPECT_EQ(a.width, expected.width);
    EXPECT_EQ(a.digest, expected.digest);
    EXPECT_EQ(a.wrapped, expected.wrapped);
  }
  // Agreement alone would also hold if every lookup returned 0, so a good number of the sampled
  // characters must have real glyphs.
  EXPECT_GT(std::count_if(expected.glyphs.begin(), expected.glyphs.end(), [](uint16_t g) { return g != 0; }), 1000);
}

}  // namespace
}  // namespace kx
