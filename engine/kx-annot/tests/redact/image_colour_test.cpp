// A partly covered image keeps its colour space, its /Decode and, when it
// came as a large JPEG, its JPEG storage: poppler draws the area outside
// the mark as before, the mark black, and the file stays near its size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "../appearance/saved_file_check.h"
#include "kx/annot/redaction_images.h"
#include "kx/core/parser.h"
#include "kx/testing/corpus.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/tools.h"

namespace kx {
namespace image_colour_test {
namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 360;
// The image is drawn one point a pixel over the whole page; the mark, in
// page space, covers pixels x 100..159, y (from the top) 140..159.
const Matrix kPlace{kWidth, 0, 0, kHeight, 0, 0};
constexpr Rect kMark{100, kHeight - 160.0f, 160, kHeight - 140.0f};

Object object_of(std::string_view text) {
  Parser parser(text, 0);
  Result<Object> object = parser.parse_object();
  EXPECT_TRUE(object.ok()) << text;
  return object.ok() ? *object : Object();
}

// A smooth picture with fine grain, as photographs have: component c of
// pixel (x, y), 0..255.
uint8_t photo(uint32_t x, uint32_t y, uint32_t c) {
  const double wave = 0.5 + 0.25 * std::sin(x * 0.031 + c * 1.7) + 0.2 * std::cos(y * 0.023 - c * 0.9);
  const uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (c * 83492791u);
  const double grain = static_cast<double>(h % 17) - 8;
  return static_cast<uint8_t>(std::clamp(wave * 230 + grain, 0.0, 255.0));
}

std::string photo_samples(uint32_t n, bool inverted) {
  std::string out;
  out.reserve(size_t{kWidth} * kHeight * n);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      for (uint32_t c = 0; c < n; ++c) {
        // CMYK pictures are mostly light: ink kept low, K lowest.
        uint8_t v = photo(x, y, c);
        if (n == 4) v = static_cast<uint8_t>(c == 3 ? v / 4 : v / 2);
        out += static_cast<char>(inverted ? 255 - v : v);
      }
  return out;
}

// 256 entries, the first black: (i, i / 2, 255 - i) beyond it.
const std::string kIndexed = [] {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string space = "[/Indexed /DeviceRGB 255 <000000";
  for (int i = 1; i < 256; ++i) {
    for (const int v : {i, i / 2, 255 - i}) {
      space += kDigits[v >> 4];
      space += kDigits[v & 15];
    }
  }
  return space + ">]";
}();

struct Rendered {
  std::vector<uint8_t> rgb;
  uint32_t width = 0;
  uint32_t height = 0;
  const uint8_t* at(uint32_t x, uint32_t y) const { return rgb.data() + (size_t{y} * width + x) * 3; }
};

// Page 1 drawn by pdftoppm at 72 dpi.
Rendered render(const Document& doc) {
  const testing::SavedFile file(doc);
  if (file.path.empty()) return {};
  const testing::TempDir dir;
  const std::filesystem::path prefix = dir.file("page");
  const auto run = testing::run_tool(
      {"pdftoppm", "-r", "72", "-singlefile", "-aa", "no", "-aaVector", "no", file.path.string(), prefix.string()});
  if (!run || run->exit_code != 0) return {};
  const std::string ppm = testing::read_file(prefix.string() + ".ppm");
  // "P6\n<w> <h>\n255\n" then the samples.
  Rendered r;
  size_t pos = 0;
  std::vector<uint32_t> header;
  while (header.size() < 3 && pos < ppm.size()) {
    if (ppm[pos] == 'P') pos += 2;
    while (pos < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
    size_t end = pos;
    while (end < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[end]))) ++end;
    header.push_back(static_cast<uint32_t>(std::stoul(ppm.substr(pos, end - pos))));
    pos = end;
  }
  ++pos;
  r.width = header[0];
  r.height = header[1];
  r.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(pos), ppm.end());
  EXPECT_EQ(r.rgb.size(), size_t{r.width} * r.height * 3);
  return r;
}

struct Page {
  Page() : doc(testing::pages_document({""})), provider(*doc) {}

  // The page shows image `ref` over its whole box.
  void show(ObjRef ref) {
    const ObjRef content =
        doc->add_stream(Dict(), as_bytes(std::string_view("q 480 0 0 360 0 0 cm /Im0 Do Q")), true).value();
    Dict page = provider.object_dict(100, 0).value();
    page.set("MediaBox", object_of("[0 0 480 360]"));
    page.set("Resources", object_of("<< /XObject << /Im0 " + std::to_string(ref.num) + " 0 R >> >>"));
    page.set("Contents", Object::from_ref(content));
    ASSERT_TRUE(provider.set_dict(100, 0, page).ok());
  }

  DocPtr doc;
  DocumentProvider provider;
};

std::string entry_text(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value ? testing::pdf_text(*value) : "(absent)";
}

TEST(RedactImageColour, TheColourSpaceDecodeAndJpegStorageAreKept) {
  if (!testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  struct Case {
    const char* name;
    uint32_t components;
    bool jpeg;
    bool inverted;       // samples stored inverted, /Decode [1 0 ...] undoing it
    const char* space;   // the /ColorSpace value ("ICC": a profile stream of 4 components)
    const char* filter;  // of the replacement: DCT kept, else plain samples deflated at the save
    const char* parms = "";
    // Outside the mark; JPEG data coded afresh loses a little again.
    int tolerance = 2;
  };
  const Case cases[] = {
      {"RGB JPEG", 3, true, false, "/DeviceRGB", "/DCTDecode"},
      {"CMYK JPEG", 4, true, false, "/DeviceCMYK", "/DCTDecode"},
      {"inverted CMYK JPEG (Adobe) under /Decode [1 0 1 0 1 0 1 0]", 4, true, true, "/DeviceCMYK", "/DCTDecode"},
      {"gray JPEG", 1, true, false, "/DeviceGray", "/DCTDecode"},
      {"RGB, Flate", 3, false, false, "/DeviceRGB", "(absent)"},
      {"CMYK, Flate", 4, false, false, "/DeviceCMYK", "(absent)"},
      {"ICCBased CMYK, Flate", 4, false, false, "ICC", "(absent)"},
      {"Indexed, 8 bits, Flate", 1, false, false, kIndexed.c_str(), "(absent)"},
      {"Separation, Flate", 1, false, false,
       "[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", "(absent)"},
      // Its blocks cannot be copied: the markers written would not say what
      // the filter's transform says. Encoded at the quality its tables show.
      {"RGB JPEG with a /ColorTransform of its own", 3, true, false, "/DeviceRGB", "/DCTDecode",
       " /DecodeParms << /ColorTransform 1 >>", 24},
  };
  for (const Case& c : cases) {
    Page page;
    const std::string samples = photo_samples(c.components, c.inverted);
    const std::string data = c.jpeg ? testing::jpeg_of_samples(samples, kWidth, kHeight, c.components, 75) : samples;
    std::string space = c.space;
    if (space == "ICC") {
      // A profile the renderer does not read: its /Alternate stands for it.
      const Dict icc = *object_of("<< /N 4 /Alternate /DeviceCMYK >>").as_dict();
      const ObjRef profile =
          page.doc->add_object(Object::new_stream(icc, as_bytes(std::string_view("not a profile")), true)).value();
      space = "[/ICCBased " + std::to_string(profile.num) + " 0 R]";
    }
    std::string dict_text =
        "<< /Type /XObject /Subtype /Image /Width 480 /Height 360 /BitsPerComponent 8 /ColorSpace " + space;
    if (c.inverted) dict_text += " /Decode [1 0 1 0 1 0 1 0]";
    if (c.jpeg) dict_text += " /Filter /DCTDecode";
    dict_text += c.parms;
    dict_text += " >>";
    const Dict dict = *object_of(dict_text).as_dict();
    const Object stored = c.jpeg ? Object::from_stream(Stream{dict, SharedBytes::copy_of(data)})
                                 : Object::new_stream(dict, as_bytes(data), true);
    const ObjRef ref = page.doc->add_object(stored).value();
    const Stream image = *page.doc->resolve(Object::from_ref(ref)).value().as_stream();
    page.show(ref);
    const Rendered before = render(*page.doc);
    ASSERT_EQ(before.width, kWidth) << c.name;

    const RedactionAreas areas =
        RedactionAreas::from_quads({Quad{{kMark.x0, kMark.y1}, {kMark.x1, kMark.y1}, {kMark.x0, kMark.y0},
                                         {kMark.x1, kMark.y0}}});
    const Result<ImageRedaction> r = redact_image_pixels(PixelRedaction{page.provider, areas, std::nullopt}, image,
                                                         kPlace);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().to_string();
    ASSERT_EQ(r->outcome, ImageRedaction::Replaced) << c.name;
    const Stream after = *page.doc->resolve(Object::from_ref(r->replacement)).value().as_stream();
    EXPECT_EQ(entry_text(after.dict, "ColorSpace"), entry_text(image.dict, "ColorSpace")) << c.name;
    EXPECT_EQ(entry_text(after.dict, "Decode"), entry_text(image.dict, "Decode")) << c.name;
    EXPECT_EQ(entry_text(after.dict, "BitsPerComponent"), "8") << c.name;
    EXPECT_EQ(entry_text(after.dict, "Filter"), c.filter) << c.name;
    EXPECT_EQ(entry_text(after.dict, "DecodeParms"), "(absent)") << c.name;
    if (c.jpeg) {
      EXPECT_LT(after.data.size(), data.size() * 3 / 2) << c.name << ": " << data.size() << " bytes before";
    }

    page.show(r->replacement);
    const Rendered shown = render(*page.doc);
    ASSERT_EQ(shown.width, kWidth) << c.name;
    ASSERT_EQ(shown.height, kHeight) << c.name;
    int worst_outside = 0;
    int brightest_inside = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        // pdftoppm blends the pixels along the mark's edges; JPEG data is
        // recoded in the 16-pixel blocks the mark touches (x 96..175,
        // y 128..175), and chroma upsampling reaches one pixel further.
        const bool inside = x >= 101 && x < 159 && y >= 141 && y < 159;
        const bool edge = !inside && (c.jpeg ? x >= 95 && x <= 176 && y >= 127 && y <= 176
                                             : x >= 99 && x <= 160 && y >= 139 && y <= 160);
        if (edge) continue;
        for (int k = 0; k < 3; ++k) {
          const int now = shown.at(x, y)[k];
          if (inside) {
            brightest_inside = std::max(brightest_inside, now);
          } else {
            worst_outside = std::max(worst_outside, std::abs(now - before.at(x, y)[k]));
          }
        }
      }
    }
    EXPECT_LE(worst_outside, c.tolerance) << c.name << ": levels moved outside the mark";
    EXPECT_LE(brightest_inside, 40) << c.name << ": the mark is not black";
  }
}

}  // namespace
}  // namespace image_colour_test
}  // namespace kx
