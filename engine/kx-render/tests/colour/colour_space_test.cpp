/*
 * Checks how PDF colour space objects are parsed and how their component values become RGB. Most
 * tests write a space as object 3 of a small document, parse it through the Fixture, and inspect
 * the resulting variant or convert colours with it. The parse tests cover names, nesting,
 * palettes, fallbacks for bad parameters and error messages; the convert tests cover limiting,
 * missing inputs and tint functions. Malformed parameters often give a default instead of an
 * error, so many cases pin down which default is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "../function/function_test_support.h"
#include "kx/core/file_data.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/render/colour_space.h"

namespace kx {
namespace {

using test::object_document;
using test::plain_object;
using test::stream_object;

// Parses object 3 of the document; names are looked up among objects by
// "/Name N" pairs of `names`.
struct Fixture {
  DocPtr doc;
  // Stands in for a resource dictionary. Tests may change it between parses, as it is read at the
  // time of each lookup.
  std::map<std::string, Object> names;

  explicit Fixture(const std::string& objects) : doc(object_document(objects)) {}

  // The returned function keeps a pointer to this Fixture and must not outlive it. An unknown name
  // gives nullopt, which leaves the parser to decide between an error and a fallback.
  ColorSpaceLookup lookup() const {
    return [this](std::string_view name) -> std::optional<Object> {
      auto it = names.find(std::string(name));
      if (it == names.end()) return std::nullopt;
      return it->second;
    };
  }
  Result<ColorSpace> parse(const Object& o) const { return ColorSpace::parse(*doc, o, lookup()); }
  Result<ColorSpace> parse3() const { return parse(Object::from_ref(3, 0)); }
};

// The Fixture is a temporary, so it is gone by the time the caller uses the colour space. Objects
// that the body refers to, such as a tint function numbered 4, are passed in `more`.
Result<ColorSpace> parse_object3(const std::string& body, const std::string& more = "") {
  return Fixture(plain_object(3, body) + more).parse3();
}

void expect_rgb(const Rgb& got, const Rgb& want, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// A bare CIE name carries no parameters and so becomes the matching device space; CalGray as an
// array with a dictionary is a CalGraySpace instead. CalCMYK is accepted as a name but unsupported
// as an array.
TEST(ColorSpaceParse, NamesAndFamilies) {
  Fixture f("");
  struct Case {
    const char* name;
    ColorFamily family;
  } names[] = {{"G", ColorFamily::DeviceGray},   {"CalGray", ColorFamily::DeviceGray},
               {"RGB", ColorFamily::DeviceRGB},  {"CalRGB", ColorFamily::DeviceRGB},
               {"CMYK", ColorFamily::DeviceCMYK}, {"CalCMYK", ColorFamily::DeviceCMYK},
               {"Pattern", ColorFamily::Pattern}};
  for (const Case& c : names) {
    auto cs = f.parse(Object::new_name(c.name));
    ASSERT_TRUE(cs.ok()) << c.name;
    EXPECT_EQ(cs->family(), c.family) << c.name;
  }
  struct Failure {
    std::string body;
    ErrorKind kind;
    std::string message;
  } failures[] = {
      {"/Indexed", ErrorKind::Syntax, "Indexed colour space without array"},
      {"/I", ErrorKind::Syntax, "Indexed colour space without array"},
      {"/Spot", ErrorKind::Syntax, "unknown colour space Spot"},
      {"[/CalCMYK << >>]", ErrorKind::Unsupported, "colour space CalCMYK"},
      {"[]", ErrorKind::Syntax, "colour space array without family"},
      {"[1 2]", ErrorKind::Syntax, "colour space array without family"},
      {"42", ErrorKind::Syntax, "expected colour space, found integer"},
      {"[/Indexed [/Indexed /DeviceRGB 1 <000000FFFFFF>] 0 <00>]", ErrorKind::Syntax, "bad Indexed base"},
      {"[/Indexed /Pattern 0 <00>]", ErrorKind::Syntax, "bad Indexed base"},
      {"[/Separation /Spot /DeviceCMYK 5]", ErrorKind::Syntax, "expected function, found integer"},
  };
  // Both the kind and the exact message are compared, so rewording an error in the parser needs a
  // change here too.
  for (const Failure& c : failures) {
    auto cs = parse_object3(c.body);
    ASSERT_FALSE(cs.ok()) << c.body;
    EXPECT_EQ(cs.error().kind(), c.kind) << c.body;
    EXPECT_EQ(cs.error().message(), c.message) << c.body;
  }
}

TEST(ColorSpaceParse, NestingBeyondEightLevelsIsRefused) {
  // Names that refer to the next name: the tenth level fails.
  Fixture f("");
  // Builds the chain S0 to S1 to S2 and so on; the entries set below end it at a device space.
  for (int i = 0; i < 12; ++i) f.names["S" + std::to_string(i)] = Object::new_name("S" + std::to_string(i + 1));
  f.names["S7"] = Object::new_name("DeviceRGB");
  auto fits = f.parse(Object::new_name("S0"));  // S0 .. S7 and DeviceRGB: nine levels
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits->family(), ColorFamily::DeviceRGB);
  // One more link makes S0 to S8 and DeviceRGB ten levels, one past the limit.
  f.names["S7"] = Object::new_name("S8");
  f.names["S8"] = Object::new_name("DeviceRGB");
  auto deep = f.parse(Object::new_name("S0"));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(deep.error().message(), "colour space nesting too deep");

  // A name that refers to itself ends at the same depth limit and gives the same message, so a
  // cycle cannot recurse without end.
  f.names["Me"] = Object::new_name("Me");
  auto self = f.parse(Object::new_name("Me"));
  ASSERT_FALSE(self.ok());
  EXPECT_EQ(self.error().message(), "colour space nesting too deep");

  // Arrays nest the same way: Pattern over Pattern ... over DeviceRGB.
  std::string nested = "/DeviceRGB";
  for (int i = 0; i < 9; ++i) nested = "[/Indexed " + nested + " 0 <000000>]";
  EXPECT_FALSE(parse_object3(nested).ok());
}

// The palette is turned into RGB while parsing, whatever the base space is. The highest index is
// limited to 0..255: 300 becomes 255, -5 and a non-number become 0, and 2.9 is cut to 2. Missing
// lookup bytes count as 0, which is black in RGB but no ink, hence white, in CMYK.
TEST(ColorSpaceParse, IndexedPalette) {
  struct Case {
    std::string body;
    uint32_t hival;
    std::vector<uint8_t> first_entries;
  } cases[] = {
      {"[/I /DeviceRGB 1 (\\001\\002\\003\\004\\005\\006)]", 1, {1, 2, 3, 4, 5, 6}},
      {"[/Indexed /DeviceRGB 300 <>]", 255, {0, 0, 0}},
      {"[/Indexed /DeviceRGB -5 <FF0000>]", 0, {255, 0, 0}},
      {"[/Indexed /DeviceRGB /x <FF0000>]", 0, {255, 0, 0}},
      {"[/Indexed /DeviceRGB 2.9 <FF0000>]", 2, {255, 0, 0, 0, 0, 0, 0, 0, 0}},  // short: black
      {"[/Indexed /DeviceCMYK 1 <00000000>]", 1, {255, 255, 255, 255, 255, 255}},  // short: white
      {"[/Indexed /DeviceGray 1 <80FF>]", 1, {128, 128, 128, 255, 255, 255}},
      // A Lab base scales the bytes into L 0..100 and the a, b ranges.
      {"[/Indexed [/Lab << /Range [-50 50 -50 50] >>] 0 <FF8080>]", 0, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    auto cs = parse_object3(c.body);
    ASSERT_TRUE(cs.ok()) << c.body << ": " << cs.error().to_string();
    const IndexedSpace* s = cs->as<IndexedSpace>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->hival, c.hival) << c.body;
    // Three bytes an entry even for a CMYK or gray base: hival 1 gives 6 bytes, hival 255 gives
    // 768.
    ASSERT_EQ(s->palette.size(), (c.hival + 1) * 3u) << c.body;
    for (size_t i = 0; i < c.first_entries.size(); ++i) {
      // The Lab case is allowed one step, because byte 0x80 does not land on zero: -50 + 100 * 128
      // / 255 is about 0.2, so the white is very slightly tinted.
      EXPECT_NEAR(s->palette[i], c.first_entries[i], c.body.find("Lab") != std::string::npos ? 1 : 0)
          << c.body << " byte " << i;
    }
  }
  // A lookup stream is decoded.
  Fixture f(plain_object(3, "[/Indexed /DeviceRGB 1 4 0 R]") + stream_object(4, "", "\x10\x20\x30\x40\x50\x60"));
  auto cs = f.parse3();
  ASSERT_TRUE(cs.ok());
  EXPECT_EQ(cs->as<IndexedSpace>()->palette, (std::vector<uint8_t>{16, 32, 48, 64, 80, 96}));
}

// A usable Alternate wins over N, even when its component count differs, as with N 3 and
// DeviceCMYK. An Indexed or unknown Alternate is passed over and N decides: 1 is gray, 4 is CMYK,
// and a missing or odd count such as 2 gives RGB. A fraction is cut, so 1.7 counts as 1.
TEST(ColorSpaceParse, IccBasedBecomesItsAlternate) {
  struct Case {
    std::string dict;
    ColorFamily family;
  } cases[] = {
      {"/N 4 /Alternate [/Indexed /DeviceRGB 0 <000000>]", ColorFamily::DeviceCMYK},
      {"", ColorFamily::DeviceRGB},
      {"/N 2", ColorFamily::DeviceRGB},
      {"/N 1", ColorFamily::DeviceGray},
      {"/N 1.7", ColorFamily::DeviceGray},
      {"/N 3 /Alternate /DeviceCMYK", ColorFamily::DeviceCMYK},
      {"/N 1 /Alternate /NoSuchSpace", ColorFamily::DeviceGray},
      {"/N 3 /Alternate [/Lab]", ColorFamily::Lab},
  };
  for (const Case& c : cases) {
    Fixture f(plain_object(3, "[/ICCBased 4 0 R]") + stream_object(4, c.dict, "profile"));
    auto cs = f.parse3();
    ASSERT_TRUE(cs.ok()) << c.dict;
    EXPECT_EQ(cs->family(), c.family) << c.dict;
  }
}

// An ICC-based space needs only its stream's dictionary: a large profile's
// body is never read from the file.
TEST(ColorSpaceParse, IccProfileBodyIsNotRead) {
  testing::TempDir dir;
  // Large enough to spread over more blocks than the limit checked at the end, so reading the body
  // would show in the count.
  const std::string profile(400000, 'p');
  const std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n" +
                           plain_object(3, "[/ICCBased 4 0 R]") + stream_object(4, "/N 4", profile) +
                           "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const std::string bytes = testing::PdfFixture::from_template(text).bytes;
  testing::write_file(dir.file("icc.pdf"), bytes);
  DocPtr doc = testing::document_of_file(dir.file("icc.pdf"));
  ASSERT_TRUE(doc);
  const FileData& file = doc->source().file();
  // The block count means something only if the file is loaded on demand, so this has to hold
  // before the space is parsed.
  ASSERT_TRUE(file.lazy());
  auto cs = ColorSpace::parse(*doc, Object::from_ref(3, 0), [](std::string_view) -> std::optional<Object> { return std::nullopt; });
  ASSERT_TRUE(cs.ok());
  EXPECT_EQ(cs->family(), ColorFamily::DeviceCMYK);
  // Rounded up to whole blocks; used only in the failure message.
  const uint64_t blocks = (bytes.size() + FileData::kBlockSize - 1) / FileData::kBlockSize;
  // The head, the stream's end and the cross-reference table.
  EXPECT_LE(file.blocks_loaded(), 4u) << "of " << blocks;
}

TEST(ColorSpaceParse, CieParameters) {
  struct GammaCase {
    const char* gamma;
    float value;
  } gammas[] = {{"0", 1}, {"-1", 1}, {"100", 1}, {"/x", 1}, {"2.2", 2.2f}};
  // Zero, negative, too large and non-numeric gammas all become 1, and the space still parses.
  for (const GammaCase& c : gammas) {
    auto cs = parse_object3(std::string("[/CalGray << /Gamma ") + c.gamma + " >>]");
    ASSERT_TRUE(cs.ok());
    EXPECT_FLOAT_EQ(cs->as<CalGraySpace>()->gamma, c.value) << c.gamma;
  }
  // A white point Y of 0 is raised to a tiny positive value, which keeps a division by it finite.
  // The reversed range 100 to -100 is put in order, and the empty range 0 to 0 is kept.
  auto lab = parse_object3("[/Lab << /WhitePoint [0.95 0 1.09] /Range [100 -100 0 0] >>]");
  ASSERT_TRUE(lab.ok());
  const LabSpace* s = lab->as<LabSpace>();
  EXPECT_EQ(s->white_point, (std::array<float, 3>{0.95f, 0.000001f, 1.09f}));
  EXPECT_EQ(std::make_pair(s->amin, s->amax), std::make_pair(-100.0f, 100.0f));
  EXPECT_EQ(std::make_pair(s->bmin, s->bmax), std::make_pair(0.0f, 0.0f));
  // Two numbers are not a white point, so the whole default (D50) is used and not just its missing
  // third value.
  auto short_white = parse_object3("[/Lab << /WhitePoint [0.95 1] >>]");
  ASSERT_TRUE(short_white.ok());
  EXPECT_EQ(short_white->as<LabSpace>()->white_point, (std::array<float, 3>{0.9642f, 1.0f, 0.8249f}));
  // A matrix of three numbers instead of nine neither fails the space nor disturbs its gamma.
  auto cal = parse_object3("[/CalRGB << /Gamma [1.8 1.8 1.8] /Matrix [1 2 3] >>]");
  ASSERT_TRUE(cal.ok());
  EXPECT_EQ(cal->as<CalRgbSpace>()->transform->gamma(), (std::array<float, 3>{1.8f, 1.8f, 1.8f}));
  EXPECT_EQ(cal->component_count(), 3u);
}

TEST(ColorSpaceParse, SeparationAndDeviceN) {
  const std::string tint = plain_object(4, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>");
  // An alternate that is no colour space at all falls back to DeviceGray, whereas a tint transform
  // that is no function is an error, as the failures in NamesAndFamilies show.
  auto garbage_alt = parse_object3("[/Separation /Spot (garbage) 4 0 R]", tint);
  ASSERT_TRUE(garbage_alt.ok());
  const SeparationSpace* sep = garbage_alt->as<SeparationSpace>();
  EXPECT_EQ(sep->kind, SeparationKind::Colorant);
  EXPECT_EQ(sep->alternate->family(), ColorFamily::DeviceGray);
  EXPECT_EQ(parse_object3("[/Separation /All /DeviceGray 4 0 R]", tint)->as<SeparationSpace>()->kind,
            SeparationKind::All);
  EXPECT_EQ(parse_object3("[/Separation /None /DeviceGray 4 0 R]", tint)->as<SeparationSpace>()->kind,
            SeparationKind::None);

  // More names than the 32 components kept, to reach the cap.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "/C" + std::to_string(i) + " ";
  struct Case {
    std::string names;
    uint32_t n;
    bool all_none;
  } cases[] = {{"[" + forty + "]", 32, false},
               {"[]", 1, false},
               {"[/None /None]", 2, true},
               {"[/None /Cyan]", 2, false},
               {"[5 0 R /None]", 2, false},  // through a reference it is not a direct None
               {"/Cyan", 1, false}};
  // An empty name list or a single name outside an array counts as one component. all_none needs
  // at least one name and each of them a direct None, so the empty list gives false.
  for (const Case& c : cases) {
    auto cs = parse_object3("[/DeviceN " + c.names + " /DeviceCMYK 4 0 R]", tint + plain_object(5, "/None"));
    ASSERT_TRUE(cs.ok()) << c.names;
    EXPECT_EQ(cs->component_count(), c.n) << c.names;
    EXPECT_EQ(cs->as<DeviceNSpace>()->all_none, c.all_none) << c.names;
  }
  // An unknown base does not fail a Pattern space; it is left without a base, while the same name
  // standing alone would be an error.
  auto pattern = parse_object3("[/Pattern /NoSuchSpace]");
  ASSERT_TRUE(pattern.ok());
  EXPECT_EQ(pattern->as<PatternSpace>()->base, nullptr);
}

TEST(ColorSpaceConvert, DeviceSpaces) {
  const ColorSpace gray(DeviceGraySpace{}), rgb(DeviceRgbSpace{}), cmyk(DeviceCmykSpace{});
  // Components are limited to 0..1 and NaN counts as 0, so 1.5, -0.2 and NaN come out as pure red.
  EXPECT_EQ(rgb.to_rgb(std::vector<float>{1.5f, -0.2f, NAN}), (Rgb{1, 0, 0}));
  // Missing components count as 0, which is black in gray.
  EXPECT_EQ(gray.to_rgb({}), (Rgb{0, 0, 0}));
  EXPECT_EQ(gray.to_rgb(std::vector<float>{0.25f}), (Rgb{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(cmyk.to_rgb(std::vector<float>{0, 0, 0, 1}), (Rgb{35 / 255.0f, 35 / 255.0f, 34 / 255.0f}));
  // The second argument is the nesting depth already used; past the limit the result is black
  // rather than a deeper recursion.
  EXPECT_EQ(rgb.to_rgb(std::vector<float>{1, 1, 1}, 9), (Rgb{0, 0, 0}));  // beyond the depth
  // Red is in the low byte, and 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(ColorSpace::to_rgb8(std::make_shared<const ColorSpace>(rgb), FloatList{1, 0.5f, 0}), 255u | 128u << 8);
}

TEST(ColorSpaceConvert, CieSpaces) {
  auto cal_gray = parse_object3("[/CalGray << /Gamma 2.2 >>]");
  // The gamma is applied first and the sRGB curve second: 0.5 to the power 2.2 is about 0.218,
  // which encodes to about 0.504. The comparison is exact, so the order and float precision must
  // match the library's.
  const float g = srgb_encode(std::pow(0.5f, 2.2f));
  EXPECT_EQ(cal_gray->to_rgb(std::vector<float>{0.5f}), (Rgb{g, g, g}));

  // Lab values checked against a double-precision evaluation of the
  // CIE formulas (D50 white, D50 XYZ to sRGB).
  auto lab = parse_object3("[/Lab << /Range [-128 127 -128 127] >>]");
  ASSERT_TRUE(lab.ok());
  struct Case {
    std::vector<float> lab;
    Rgb want;
  } cases[] = {
      {{100, 0, 0}, {1, 1, 0.9998f}},
      {{0, 0, 0}, {0, 0, 0}},
      {{50, 20, -30}, {0.52117f, 0.42367f, 0.66839f}},
      {{75, -40, 60}, {0.51673f, 0.79671f, 0.23619f}},
      {{150, 0, 0}, {1, 1, 0.9998f}},  // L limited to 100
  };
  for (const Case& c : cases) expect_rgb(lab->to_rgb(c.lab), c.want, 2e-4, "Lab");
  // a limited to the range: a narrow range makes a large a equal its end.
  auto narrow = parse_object3("[/Lab << /Range [-10 10 -10 10] >>]");
  // With a limited to 10, an input of 90 has to give the very same colour.
  EXPECT_EQ(narrow->to_rgb(std::vector<float>{50, 90, 0}), narrow->to_rgb(std::vector<float>{50, 10, 0}));

  auto cal_rgb = parse_object3(
      "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] "
      "/Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]");
  ASSERT_TRUE(cal_rgb.ok());
  expect_rgb(cal_rgb->to_rgb(std::vector<float>{0.2f, 0.6f, 0.9f}), {0.1866f, 0.6056f, 0.9027f}, 2e-4, "CalRGB");
  // The inputs 2, -1 and NaN are limited to 1, 0 and 0 before the gamma and matrix, leaving the
  // red primary.
  expect_rgb(cal_rgb->to_rgb(std::vector<float>{2, -1, NAN}), {1, 0, 0}, 1e-3, "CalRGB limited");
}

TEST(ColorSpaceConvert, IndexedEntries) {
  auto cs = parse_object3("[/Indexed /DeviceRGB 3 <000000 330000 660000 990000>]");
  ASSERT_TRUE(cs.ok());
  // Scales the result back to the palette's byte, so each expected value names the entry that was
  // chosen.
  auto red = [&](float c0) { return cs->to_rgb(std::vector<float>{c0}).r * 255; };
  // The index is rounded, not cut: 1.5 selects entry 2, which is 0x66, and 0.49 below selects
  // entry 0. It is then held within 0..3.
  EXPECT_FLOAT_EQ(red(1.5f), 0x66);
  EXPECT_FLOAT_EQ(red(-3), 0);
  EXPECT_FLOAT_EQ(red(400), 0x99);
  EXPECT_FLOAT_EQ(red(NAN), 0);
  // Converting a float this large to an integer is undefined in C++, so the limit has to be
  // applied while the index is still a float.
  EXPECT_FLOAT_EQ(red(1e30f), 0x99);
  EXPECT_FLOAT_EQ(red(0.49f), 0);
}

TEST(ColorSpaceConvert, TintTransforms) {
  // A calculator tint transform into CMYK: tint t gives (t, 0, 0, 0).
  const std::string cyan = stream_object(4, "/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                                         "{ 0 0 0 }");
  auto sep = parse_object3("[/Separation /Cyan /DeviceCMYK 4 0 R]", cyan);
  ASSERT_TRUE(sep.ok());
  // Half cyan falls exactly on level 8 of the 16 in the CMYK lattice, so nothing is interpolated
  // and the tolerance can be tiny.
  expect_rgb(sep->to_rgb(std::vector<float>{0.5f}), {128 / 255.0f, 206 / 255.0f, 241 / 255.0f}, 1e-6, "cyan half");
  expect_rgb(sep->to_rgb(std::vector<float>{1}), {0, 159 / 255.0f, 228 / 255.0f}, 1e-6, "cyan full");

  // All does not use its tint transform: the gray is 1 - t, so 0.25 gives 0.75, where the function
  // would have given a light cyan. A NaN tint counts as 0, which is white.
  auto all = parse_object3("[/Separation /All /DeviceCMYK 4 0 R]", cyan);
  EXPECT_EQ(all->to_rgb(std::vector<float>{0.25f}), (Rgb{0.75f, 0.75f, 0.75f}));
  EXPECT_EQ(all->to_rgb(std::vector<float>{NAN}), (Rgb{1, 1, 1}));

  // DeviceN of two colorants into RGB through an array of exponential
  // functions: (x, y) gives (x, y, 1 - x).
  const std::string tint =
      plain_object(4, "[5 0 R 6 0 R 7 0 R]") +
      stream_object(5, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop }") +
      stream_object(6, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ exch pop }") +
      stream_object(7, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]", "{ pop 1 exch sub }");
  auto device_n = parse_object3("[/DeviceN [/A /B] /DeviceRGB 4 0 R]", tint);
  ASSERT_TRUE(device_n.ok()) << device_n.error().to_string();
  // The third input, 0.9, is beyond the two colorants and has no effect.
  expect_rgb(device_n->to_rgb(std::vector<float>{0.25f, 0.5f, 0.9f}), {0.25f, 0.5f, 0.75f}, 1e-6, "DeviceN");
  // The NaN and the absent second input both count as 0, so the functions give (0, 0, 1).
  expect_rgb(device_n->to_rgb(std::vector<float>{NAN}), {0, 0, 1}, 1e-6, "DeviceN missing inputs");

  // Pattern over Pattern over DeviceRGB converts through DeviceRGB.
  auto pattern = parse_object3("[/Pattern [/Pattern /DeviceRGB]]");
  ASSERT_TRUE(pattern.ok());
  EXPECT_EQ(pattern->to_rgb(std::vector<float>{0, 1, 0}), (Rgb{0, 1, 0}));
  // Without a base there is nothing to convert through, so the result is black whatever the
  // inputs.
  EXPECT_EQ(ColorSpace(PatternSpace{}).to_rgb(std::vector<float>{1, 1, 1}), (Rgb{0, 0, 0}));
}

// A background whose length does not fit the space is dropped as a whole, not padded or cut: three
// numbers fit RGB but not CMYK.
TEST(ShadingBackground, KeptWhenItHasOneNumberPerComponent) {
  const std::vector<float> red = {1, 0, 0};
  DeviceNSpace three;
  // Only the component count matters here, so the space needs no names, alternate or tint
  // transform.
  three.n = 3;
  EXPECT_EQ(shading_background(red, ColorSpace(DeviceRgbSpace{})), red);
  EXPECT_FALSE(shading_background(red, ColorSpace(DeviceCmykSpace{})));
  EXPECT_EQ(shading_background(red, ColorSpace(three)), red);
  EXPECT_FALSE(shading_background(std::nullopt, ColorSpace(DeviceRgbSpace{})));
}

}  // namespace
}  // namespace kx
