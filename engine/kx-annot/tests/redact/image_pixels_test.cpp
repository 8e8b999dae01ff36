// The pixel redaction of partly covered images, held against the writer's
// own decode of the images before and after: pixels whose centres lie in
// the areas hold the fill (a stencil leaves them unpainted), every other
// pixel and mask sample reads as before, and the old objects stay.
#include "kx/annot/redaction_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "kx/testing/jpeg_writer.h"
#include "../appearance/saved_file_check.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/parser.h"
#include "kx/testing/heap_hooks.h"
#include "kx/writer/doc_images.h"

namespace kx {
namespace {

using testing::pages_document;

// ---- fixtures -----------------------------------------------------------

Object object_of(std::string_view text) {
  // Text that does not parse is a non-fatal failure and gives a default Object, so a fixture with
  // a slip in it is named by its own text and the test runs on.
  Parser parser(text, 0);
  Result<Object> object = parser.parse_object();
  EXPECT_TRUE(object.ok()) << text;
  return object.ok() ? *object : Object();
}

// Text that parses to something other than a dictionary gives an empty Dict without a failure of
// its own. The parsed object is held in a local because as_dict() points into it until the copy is
// made.
Dict dict_of(std::string_view text) {
  const Object object = object_of(text);
  return object.as_dict() ? *object.as_dict() : Dict();
}

// The cast to uint8_t comes before the shift because char may be signed: '\xC0' would otherwise
// give a negative index, where it should give "C0". No closing ">" is added; callers append it to
// ASCIIHex data or place it in the dictionary text.
std::string hex_of(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return out;
}

// A stream object of `data` stored as given (its filters in the text), or
// deflated with /Filter /FlateDecode added.
ObjRef add_stream(const Document& doc, std::string_view dict, std::string_view data, bool deflate) {
  // With `deflate` off the bytes go in untouched, so a /Filter named in `dict` must already match
  // them. Both forms accept temporaries from the callers, as the stream is built and stored within
  // this call.
  Object stream = deflate ? Object::new_stream(dict_of(dict), as_bytes(data), true)
                          : Object::from_stream(Stream{dict_of(dict), SharedBytes::copy_of(data)});
  Result<ObjRef> ref = doc.add_object(std::move(stream));
  EXPECT_TRUE(ref.ok());
  return ref.ok() ? *ref : ObjRef{};
}

// For a fixture that names /FlateDecode in its own dictionary text: the bytes are packed here and
// then stored as given, not deflated a second time.
std::string deflated(std::string_view data) {
  const std::vector<uint8_t> packed = flate_compress(as_bytes(data));
  return std::string(packed.begin(), packed.end());
}

// Every object of the document, by number from 1.
std::vector<Object> all_objects(const Document& doc) {
  // A snapshot in which index i holds object i + 1. An object that does not resolve still takes a
  // slot, as a default Object, so positions in two snapshots of one document line up and can be
  // compared pairwise.
  std::vector<Object> out;
  for (uint32_t n = 1; n <= doc.object_count(); ++n)
    out.push_back(doc.resolve(Object::from_ref(n, 0)).value_or(Object()));
  return out;
}

// The reference as it is written in PDF text, such as "12 0 R", to be spliced into the dictionary
// strings of the fixtures and compared with what entry_text returns.
std::string ref_text(ObjRef ref) { return std::to_string(ref.num) + " " + std::to_string(ref.gen) + " R"; }

// Samples made from (x, y, component).
std::string samples(uint32_t w, uint32_t h, uint32_t n, const std::function<uint8_t(uint32_t, uint32_t, uint32_t)>& f) {
  // One byte per component, interleaved, rows from the top with no padding. A 16-bit RGB image is
  // made with n = 6: c then counts bytes, and the even ones are the high halves.
  std::string out;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t c = 0; c < n; ++c) out += static_cast<char>(f(x, y, c));
  return out;
}

// 1-bit rows from (x, y).
std::string bit_rows(uint32_t w, uint32_t h, const std::function<bool(uint32_t, uint32_t)>& f) {
  // Each row is padded to a whole byte, as PDF image rows must be, and the leftmost pixel is the
  // highest bit. In a 16-pixel row, x = 9 sets 0x40 in the second byte.
  std::string out;
  for (uint32_t y = 0; y < h; ++y) {
    std::string row((w + 7) / 8, '\0');
    for (uint32_t x = 0; x < w; ++x) {
      if (f(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out += row;
  }
  return out;
}

// Chroma kept whole: the cut at the middle of 16 pixels is a block edge
// for every component, so each block is wholly covered or not at all.
std::string jpeg_of(uint32_t w, uint32_t h) {
  // Red rises with x and green with y while blue stays at 128, so a block put in the wrong place
  // shows in the decode. In a picture 16 wide, column 8 has red 8 * 255 / 16 = 127.
  const std::string px = samples(w, h, 3, [&](uint32_t x, uint32_t y, uint32_t c) {
    return static_cast<uint8_t>(c == 0 ? x * 255 / w : c == 1 ? y * 255 / h : 128);
  });
  return testing::jpeg_of_samples(px, w, h, 3, 90, true);
}

// The fax rows of a 16-pixel-wide picture, one-dimensional coding
// (K 0): row y is white for 2 + y % 5 pixels, black for 6, white after.
bool fax_black(uint32_t x, uint32_t y) { return x >= 2 + y % 5 && x < 8 + y % 5; }

std::string fax_rows(uint32_t h) {
  // The white and black terminating codes of the runs used here.
  static const char* kWhite[] = {"00110101", "000111", "0111", "1000",  "1011",
                                 "1100",     "1110",   "1111", "10011", "10100"};
  static const char* kBlack6 = "0010";
  std::string bits;
  for (uint32_t y = 0; y < h; ++y) {
    // The lead is 2 to 6 pixels and the tail, 10 less the lead, is 4 to 8, so both stay within the
    // table, which is indexed by run length. Row 3 is 5 white, 6 black, 5 white: "1100" "0010"
    // "1100".
    const uint32_t lead = 2 + y % 5;
    bits += kWhite[lead];
    bits += kBlack6;
    bits += kWhite[16 - lead - 6];
  }
  // The rows follow one another bit by bit, with no end-of-line codes and no byte alignment
  // between them; only the end of the last row is filled up with zero bits.
  std::string out((bits.size() + 7) / 8, '\0');
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  }
  return out;
}

// ---- reading pixels -------------------------------------------------------

struct Pixels {
  // Channels are interleaved, 8 bits each, rows from the top. at() points to the first channel of
  // a pixel and checks no bounds, so widths and heights must be compared before two grids are
  // walked together.
  std::vector<uint8_t> data;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;

  const uint8_t* at(uint32_t x, uint32_t y) const { return data.data() + (size_t{y} * width + x) * channels; }
};

ColorSpaceLookup lookup_in(const Document& doc, const Dict& resources) {
  // The document is captured by reference and must outlive the lookup; the resources are copied
  // in. The entry is copied out as well, since `spaces` is a local that ends with the call. A name
  // that is not listed gives nullopt.
  return [&doc, resources](std::string_view name) -> std::optional<Object> {
    const std::optional<Dict> spaces = doc.get_dict(resources, "ColorSpace");
    const Object* entry = spaces ? spaces->get(name) : nullptr;
    return entry ? std::optional<Object>(*entry) : std::nullopt;
  };
}

// A failed decode is reported here and returns an empty grid, which compare_grid then rejects by
// its size instead of reading from it. The lookup is needed only when the image names a colour
// space from the resources.
Pixels decode(const Document& doc, const Stream& stream, const ColorSpaceLookup& lookup = nullptr) {
  Result<Pixmap> pixmap = decode_image_pixmap(doc, stream, lookup);
  EXPECT_TRUE(pixmap.ok()) << (pixmap.ok() ? "" : pixmap.error().to_string());
  if (!pixmap.ok()) return {};
  return Pixels{std::move(pixmap->data), pixmap->width, pixmap->height, pixmap->channels};
}

// With its masks in place an image may decode with an alpha channel, as the colour-key one does
// with 4 channels. Removing the mask entries from a copy leaves just the colour, and check_masks
// compares the masks separately.
Stream colour_alone(const Stream& image) {
  Stream copy = image.with_dict(image.dict);
  for (std::string_view key : {"SMask", "Mask", "SMaskInData"}) copy.dict.remove(key);
  return copy;
}

// A reference that resolves to no stream is reported and gives an empty Stream, so the checks that
// follow fail on missing entries.
Stream stream_at(const Document& doc, const Object& ref) {
  Result<Object> resolved = doc.resolve(ref);
  EXPECT_TRUE(resolved.ok() && resolved->is_stream());
  return resolved.ok() && resolved->is_stream() ? *resolved->as_stream() : Stream{};
}

// The entry is not resolved: an indirect one compares as its "n g R" text, which is how a changed
// /SMask reference is noticed. Two missing entries both read "(absent)", so a carried-over key can
// be compared whether or not the source had it.
std::string entry_text(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value ? testing::pdf_text(*value) : "(absent)";
}

// ---- geometry ---------------------------------------------------------------

// The page rectangle as a quad in /QuadPoints order.
RedactionAreas box_areas(float x0, float y0, float x1, float y1) {
  // Page y grows upwards, so y1 is the top edge: the corners go upper left, upper right, lower
  // left, lower right.
  return RedactionAreas::from_quads({Quad{{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}}});
}

// Pixel (x, y) of a w x h grid: its centre under the matrix lies in the areas.
bool centre_covered(const RedactionAreas& areas, const Matrix& ctm, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  // An image fills the unit square with its first row at the top, hence the flipped v. Under
  // kPlace, pixel (7, 0) of a 16 x 8 grid has u = 0.46875 and v = 0.9375, so its centre is at
  // (118.75, 218.75), inside the left half; pixel (8, 0) is at x = 121.25, outside.
  const float u = static_cast<float>((x + 0.5) / w);
  const float v = static_cast<float>(1.0 - (y + 0.5) / h);
  const Point p = ctm.transform_point(Point{u, v});
  return areas.contains(p.x, p.y);
}

// Images are drawn 40 x 20 at (100, 200); the left half is redacted. Its
// edge at x = 120 lies between pixel centres for grids 16 and 32 wide.
const Matrix kPlace{40, 0, 0, 20, 100, 200};
// The box reaches 10 points past the image on the left, top and bottom, so the cut at x = 120 is
// the one edge that decides which pixels are covered.
const RedactionAreas kLeftHalf = box_areas(90, 190, 120, 230);
const FillColor kOrange{1, 0.5f, 0};

// Covered pixels read as `expected` (per channel), the others as in
// `before` within `tolerance`. The count of covered pixels is returned.
int compare_grid(const Pixels& before, const Pixels& after, const Matrix& ctm, const RedactionAreas& areas,
                 const std::vector<uint8_t>& expected, int tolerance, const std::string& what,
                 int covered_tolerance = 0) {
  EXPECT_EQ(after.width, before.width) << what;
  EXPECT_EQ(after.height, before.height) << what;
  EXPECT_EQ(after.channels, before.channels) << what;
  EXPECT_EQ(expected.size(), after.channels) << what;
  // Reading on with unequal grids would run past the end of one of them. The 0 returned also fails
  // the callers that demand a positive count of covered pixels.
  if (after.width != before.width || after.height != before.height || after.channels != before.channels ||
      expected.size() != after.channels) {
    return 0;
  }
  int covered = 0;
  int faults = 0;
  for (uint32_t y = 0; y < after.height; ++y) {
    for (uint32_t x = 0; x < after.width; ++x) {
      // Coverage is worked out afresh from the matrix and the areas for this grid's own size, so
      // the same function serves a colour of 16 x 8 and its mask of 32 x 16.
      const bool in = centre_covered(areas, ctm, after.width, after.height, x, y);
      covered += in;
      for (uint32_t c = 0; c < after.channels; ++c) {
        const int got = after.at(x, y)[c];
        const int want = in ? expected[c] : before.at(x, y)[c];
        // The fault counter moves only on a mismatch, because && stops before it otherwise. At
        // most 5 are reported per call, so an image that is wrong throughout does not flood the
        // log.
        if (std::abs(got - want) > (in ? covered_tolerance : tolerance) && ++faults <= 5) {
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " channel " << c << " is " << got << ", not " << want
                        << (in ? " (covered)" : "");
        }
      }
    }
  }
  return covered;
}

// The provider is built from *doc, so `doc` must stay declared first: members are initialised in
// the order of declaration.
struct Doc {
  Doc() : doc(pages_document({""})), provider(*doc) {}
  DocPtr doc;
  DocumentProvider provider;
};

// ---- the kinds ------------------------------------------------------------

enum class MaskKind { None, Soft, Stencil, ColourKey };

// One image: the object or inline image redacted, and what to expect.
struct Subject {
  // For an inline image this keeps the abbreviated keys as written, so comparisons with the
  // replacement have to ask for "I" where the replacement has "Interpolate".
  Stream stream;              // the stored image, or the inline image as written
  std::optional<ObjRef> ref;  // an image XObject's object
  // When set, redact() takes the inline path, and `ref` stays empty because there is no old object
  // to differ from.
  std::optional<std::string> inline_data;
  Dict resources;
  MaskKind mask = MaskKind::None;
  // The image is itself a stencil. MaskKind::Stencil is a different case: a colour image with a
  // stencil in its /Mask.
  bool stencil = false;
  uint32_t channels = 3;  // of the colour decoded alone
  int tolerance = 0;      // outside the areas, from the original decode
  // JPEG data stays JPEG: the covered blocks' flat colour is quantized.
  bool dct = false;
  int covered_tolerance = 0;
};

// The image is made on demand and not kept, so every run can build it in a fresh document and no
// objects are left over from the run before.
struct Kind {
  const char* name;
  std::function<Subject(const Document&)> make;
};

Subject xobject(const Document& doc, ObjRef ref) {
  Subject s;
  s.ref = ref;
  s.stream = stream_at(doc, Object::from_ref(ref));
  return s;
}

Subject inline_image(std::string_view dict, std::string data, std::string_view resources = "<< >>") {
  Subject s;
  // The stream takes its copy of the bytes before `data` is moved into inline_data; the other way
  // round it would copy from a moved-from string.
  s.stream = Stream{dict_of(dict), SharedBytes::copy_of(data)};
  s.inline_data = std::move(data);
  s.resources = dict_of(resources);
  return s;
}

// Sums beyond 255 wrap: (15, 7) in component 2 gives 240 + 49 + 160 = 449, stored as 193.
// Neighbouring columns differ by 16 and rows by 7, so a picture shifted by one pixel fails a
// comparison with tolerance 0.
uint8_t ramp(uint32_t x, uint32_t y, uint32_t c) { return static_cast<uint8_t>(x * 16 + y * 7 + c * 80); }

// Neither black nor the orange fill is among the entries: entry 0 is (0, 255, 0), and red is a
// multiple of 16 that stops at 240. A covered pixel can therefore read as expected only if the
// replacement leaves the palette for direct colour.
const std::string kPalette = [] {
  std::string p;
  for (int i = 0; i < 16; ++i)
    p += {static_cast<char>(i * 16), static_cast<char>(255 - i * 16), static_cast<char>(i * 7)};
  return p;
}();

const Kind kKinds[] = {
    {"8-bit RGB, Flate",
     [](const Document& doc) {
       // /Interpolate and /Intent are here to be carried over to the replacement, and /Alternates
       // to be dropped, since an alternate would still show the picture without the redaction.
       return xobject(doc, add_stream(doc,
                                      "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8 /Interpolate true /Intent /Perceptual "
                                      "/Alternates [<< /Image 100 0 R >>] >>",
                                      samples(16, 8, 3, ramp), true));
     }},
    {"DCT",
     [](const Document& doc) {
       Subject s = xobject(doc, add_stream(doc,
                                           "<< /Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace "
                                           "/DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>",
                                           jpeg_of(16, 16), false));
       s.tolerance = 2;
       s.dct = true;
       s.covered_tolerance = 2;
       return s;
     }},
    {"CCITT 1-bit gray",
     [](const Document& doc) {
       // The orange fill reads as gray 151, which one bit cannot hold, so this kind also proves
       // that the samples are widened to 8 bits.
       Subject s = xobject(doc, add_stream(doc,
                                           "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace "
                                           "/DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
                                           "/DecodeParms << /K 0 /Columns 16 /Rows 8 >> >>",
                                           fax_rows(8), false));
       s.channels = 1;
       return s;
     }},
    {"Indexed, 4 bits",
     [](const Document& doc) {
       const std::string dict =
           "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /BitsPerComponent 4 "
           "/ColorSpace [/Indexed /DeviceRGB 15 <" +
           hex_of(kPalette) + ">] >>";
       std::string data;
       // Two pixels to a byte, the left one in the high half. In row 1 the pair at x = 14 has
       // indices 15 and (15 + 1) % 16 = 0, stored as 0xF0.
       for (uint32_t y = 0; y < 8; ++y)
         for (uint32_t x = 0; x < 16; x += 2) data += static_cast<char>(((x + y) % 16) << 4 | ((x + 1 + y) % 16));
       return xobject(doc, add_stream(doc, dict, data, true));
     }},
    {"16-bit RGB with a finer 8-bit SMask",
     [](const Document& doc) {
       // Twice as fine as the colour in both directions, so the mask has to be blanked on its own
       // grid. Its covered columns, 0 to 15, hold 40 to 175 beforehand: a 0 found there can only
       // come from the redaction.
       const ObjRef smask = add_stream(
           doc,
           "<< /Type /XObject /Subtype /Image /Width 32 /Height 16 /ColorSpace /DeviceGray "
           "/BitsPerComponent 8 /Matte [0 0 0] >>",
           samples(32, 16, 1,
                   [](uint32_t x, uint32_t y, uint32_t) { return static_cast<uint8_t>(40 + x * 6 + y * 3); }),
           true);
       // Six bytes a pixel, high byte first in each component: even c is the high byte and follows
       // x, odd c is the low byte and follows y. The comparison is made on 8-bit decodes with
       // tolerance 0, so the reduction to 8 bits must agree with the decoder's own.
       const std::string data = samples(16, 8, 6, [](uint32_t x, uint32_t y, uint32_t c) {
         return static_cast<uint8_t>(c % 2 == 0 ? x * 15 + c * 20 : y * 31 + c);
       });
       Subject s = xobject(doc, add_stream(doc,
                                           "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace "
                                           "/DeviceRGB /BitsPerComponent 16 /SMask " +
                                               ref_text(smask) + " >>",
                                           data, true));
       s.mask = MaskKind::Soft;
       return s;
     }},
    {"stencil",
     [](const Document& doc) {
       // Without a /Decode a 0 bit paints, so covered bits have to become 1 to leave the page
       // unpainted.
       Subject s =
           xobject(doc, add_stream(doc, "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ImageMask true >>",
                                   bit_rows(16, 8, [](uint32_t x, uint32_t y) { return (x / 2 + y) % 3 == 0; }), true));
       s.stencil = true;
       return s;
     }},
    {"stencil painting with 1 (Decode [1 0])",
     [](const Document& doc) {
       // The /Decode turns the sense round: here a 1 bit paints, and covered bits must become 0.
       // Both stencils still read 255 under the areas once decoded, which is why one expectation
       // serves both.
       Subject s =
           xobject(doc, add_stream(doc,
                                   "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ImageMask true "
                                   "/Decode [1 0] >>",
                                   bit_rows(16, 8, [](uint32_t x, uint32_t y) { return (x + y) % 4 == 0; }), true));
       s.stencil = true;
       return s;
     }},
    {"RGB with a stencil /Mask",
     [](const Document& doc) {
       // Row 0 has no bit set, since x * 0 is 0, so the whole row lets paint through beforehand
       // and its covered half must visibly change.
       const ObjRef mask = add_stream(doc, "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ImageMask true >>",
                                      bit_rows(16, 8, [](uint32_t x, uint32_t y) { return (x * y) % 3 == 1; }), true);
       Subject s = xobject(doc, add_stream(doc,
                                           "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace "
                                           "/DeviceRGB /BitsPerComponent 8 /Mask " +
                                               ref_text(mask) + " >>",
                                           samples(16, 8, 3, ramp), true));
       s.mask = MaskKind::Stencil;
       return s;
     }},
    {"RGB with a colour-key /Mask",
     [](const Document& doc) {
       // Green and blue match over their full range, so red alone decides. In row 0 it is x * 65
       // modulo 256: pixels 0 and 1, with 0 and 65, are keyed out, while pixel 2, with 130, is
       // shown.
       Subject s = xobject(
           doc, add_stream(doc,
                           "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace "
                           "/DeviceRGB /BitsPerComponent 8 /Mask [0 100 0 255 0 255] >>",
                           samples(16, 8, 3,
                                   [](uint32_t x, uint32_t y, uint32_t c) {
                                     return static_cast<uint8_t>(c == 0 ? ((x * 5 + y * 3) * 13) % 256 : x * 16 + c);
                                   }),
                           true));
       s.mask = MaskKind::ColourKey;
       return s;
     }},
    {"inline RGB, abbreviated",
     [](const Document&) {
       // The ">" ends the ASCIIHex data. Keys, colour space and filter are all in their short
       // forms, which are valid only inside a content stream, so the replacement object must spell
       // them out in full.
       return inline_image("<< /W 16 /H 8 /BPC 8 /CS /RGB /I true /F /AHx >>", hex_of(samples(16, 8, 3, ramp)) + ">");
     }},
    {"inline Indexed named in the resources",
     [](const Document&) {
       std::string data;
       for (uint32_t y = 0; y < 8; ++y)
         for (uint32_t x = 0; x < 16; x += 2) data += static_cast<char>(((x * 3 + y) % 16) << 4 | ((x + y) % 16));
       // /P0 means nothing without the resources: the redaction gets them as an argument, and the
       // test's own decode gets them through lookup_in.
       return inline_image("<< /W 16 /H 8 /BPC 4 /CS /P0 /F [/AHx] >>", hex_of(data) + ">",
                           "<< /ColorSpace << /P0 [/Indexed /DeviceRGB 15 <" + hex_of(kPalette) + ">] >> >>");
     }},
    {"inline stencil, abbreviated",
     [](const Document&) {
       Subject s =
           inline_image("<< /W 16 /H 8 /IM true /F /AHx >>",
                        hex_of(bit_rows(16, 8, [](uint32_t x, uint32_t y) { return (x + 2 * y) % 5 < 2; })) + ">");
       s.stencil = true;
       return s;
     }},
};

// An unknown name is reported and gives an empty Subject, so a renamed kind shows up as a failure
// that quotes the old name.
Subject make(const Document& doc, std::string_view name) {
  for (const Kind& kind : kKinds) {
    if (kind.name == name) return kind.make(doc);
  }
  ADD_FAILURE() << "no kind " << name;
  return {};
}

Result<ImageRedaction> redact(const PixelRedaction& job, const Subject& s, const Matrix& ctm) {
  if (s.inline_data) {
    // The InlineImage is handed a view of the bytes held in `s`, so the Subject must live until
    // the call returns.
    return redact_inline_image_pixels(job, InlineImage{s.stream.dict, as_bytes(*s.inline_data)}, s.resources, ctm);
  }
  return redact_image_pixels(job, s.stream, ctm);
}

// The mask of an image as a grid of samples: a soft mask's alpha, a
// stencil's decode (0 where it lets paint through).
Pixels mask_pixels(const Document& doc, const Stream& image, std::string_view key) {
  return decode(doc, stream_at(doc, *image.dict.get(key)));
}

// The placement and the areas are fixed to kPlace and kLeftHalf, so this fits only images redacted
// with those. An ASSERT in here leaves this function and not the test that called it.
void check_masks(const Document& doc, const Subject& s, const Stream& before, const Stream& after,
                 const std::string& what) {
  switch (s.mask) {
    case MaskKind::None:
      EXPECT_EQ(entry_text(after.dict, "SMask"), "(absent)") << what;
      return;
    case MaskKind::Soft: {
      // On the mask's own, finer grid; /Matte stays with it.
      const Pixels old_mask = mask_pixels(doc, before, "SMask");
      const Pixels new_mask = mask_pixels(doc, after, "SMask");
      // The covered alpha is 0 with a fill and without one; the fill goes into the colour samples
      // alone.
      EXPECT_GT(compare_grid(old_mask, new_mask, kPlace, kLeftHalf, {0}, 0, what + " (soft mask)"), 0);
      EXPECT_EQ(entry_text(stream_at(doc, *after.dict.get("SMask")).dict, "Matte"), "[0 0 0]") << what;
      return;
    }
    case MaskKind::Stencil: {
      // Covered samples masked out: they decode as not painting (255).
      const Pixels old_mask = mask_pixels(doc, before, "Mask");
      const Pixels new_mask = mask_pixels(doc, after, "Mask");
      EXPECT_GT(compare_grid(old_mask, new_mask, kPlace, kLeftHalf, {255}, 0, what + " (stencil mask)"), 0);
      return;
    }
    case MaskKind::ColourKey: {
      // The key becomes a soft mask of the original decode's alpha.
      EXPECT_EQ(entry_text(after.dict, "Mask"), "(absent)") << what;
      // The key shows up as the fourth channel of the decode. It cannot simply be kept on the
      // replacement: the orange fill has red 255, outside the keyed range 0 to 100, and would show
      // where the alpha has to be 0.
      const Pixels rgba = decode(doc, before);
      ASSERT_EQ(rgba.channels, 4u) << what;
      Pixels old_alpha{{}, rgba.width, rgba.height, 1};
      for (size_t p = 3; p < rgba.data.size(); p += 4) old_alpha.data.push_back(rgba.data[p]);
      // Without a single keyed-out pixel the comparison below would pass on a picture whose key
      // never had any effect.
      ASSERT_NE(std::count(old_alpha.data.begin(), old_alpha.data.end(), 0), 0) << what << ": nothing keyed out";
      const Pixels new_alpha = mask_pixels(doc, after, "SMask");
      EXPECT_GT(compare_grid(old_alpha, new_alpha, kPlace, kLeftHalf, {0}, 0, what + " (key alpha)"), 0);
      return;
    }
  }
}

TEST(ImagePixelsTest, EveryKindBlanksThePixelsUnderTheAreasAndNothingElse) {
  // Each kind runs twice, with and without a fill, each time in a new document. An ASSERT that
  // fails ends the whole test, so the kinds after it are not reached; `what` tells which one it
  // was.
  for (const Kind& kind : kKinds) {
    for (const std::optional<FillColor>& fill : {std::optional<FillColor>(), std::optional<FillColor>(kOrange)}) {
      const std::string what = std::string(kind.name) + (fill ? ", orange fill" : ", no fill");
      Doc d;
      const Subject s = kind.make(*d.doc);
      const ColorSpaceLookup lookup = lookup_in(*d.doc, s.resources);
      // Taken after the fixture has stored its image and masks and before the redaction, so that
      // it holds exactly the objects that must not change.
      const std::vector<Object> objects_before = all_objects(*d.doc);

      const PixelRedaction job{d.provider, kLeftHalf, fill};
      const Result<ImageRedaction> r = redact(job, s, kPlace);
      ASSERT_TRUE(r.ok()) << what << ": " << r.error().to_string();
      ASSERT_EQ(r->outcome, ImageRedaction::Replaced) << what;
      if (s.ref) {
        EXPECT_NE(r->replacement, *s.ref) << what;
      }
      const Stream after = stream_at(*d.doc, Object::from_ref(r->replacement));

      // A new image of plain 8-bit device samples (1-bit for stencils),
      // deflated when the document is written; JPEG data stays JPEG.
      EXPECT_EQ(entry_text(after.dict, "Filter"), s.dct ? "/DCTDecode" : "(absent)") << what;
      EXPECT_EQ(after.deflate_when_written, !s.dct) << what;
      EXPECT_EQ(entry_text(after.dict, "DecodeParms"), "(absent)") << what;
      EXPECT_EQ(entry_text(after.dict, "Subtype"), "/Image") << what;
      if (s.inline_data) {
        EXPECT_EQ(entry_text(after.dict, "Type"), "/XObject") << what;
      }
      if (s.stencil) {
        EXPECT_EQ(entry_text(after.dict, "BitsPerComponent"), "1") << what;
        EXPECT_EQ(entry_text(after.dict, "ImageMask"), "true") << what;
        EXPECT_EQ(entry_text(after.dict, "Decode"), entry_text(s.stream.dict, "Decode")) << what;
        // Covered samples leave the page unpainted: 255 in the decode.
        const Pixels before_px = decode(*d.doc, s.stream);
        const Pixels after_px = decode(*d.doc, after);
        // The expectation is the same for both fills: a stencil has no colour of its own to hold
        // one.
        EXPECT_GT(compare_grid(before_px, after_px, kPlace, kLeftHalf, {255}, 0, what), 0);
      } else {
        EXPECT_EQ(entry_text(after.dict, "BitsPerComponent"), "8") << what;
        EXPECT_EQ(entry_text(after.dict, "ColorSpace"), s.channels == 1 ? "/DeviceGray" : "/DeviceRGB") << what;
        EXPECT_EQ(entry_text(after.dict, "Decode"), "(absent)") << what;
        EXPECT_EQ(entry_text(after.dict, "Alternates"), "(absent)") << what;
        EXPECT_EQ(entry_text(after.dict, "Interpolate"), entry_text(s.stream.dict, s.inline_data ? "I" : "Interpolate"))
            << what;
        EXPECT_EQ(entry_text(after.dict, "Intent"), entry_text(s.stream.dict, "Intent")) << what;
        // No fill means black. Orange in 8 bits is (255, 128, 0), with 0.5 * 255 = 127.5 rounded
        // up; as gray it is 0.299 + 0.587 * 0.5 = 0.5925 of full scale, about 151.
        const std::vector<uint8_t> expected = !fill             ? std::vector<uint8_t>(s.channels, 0)
                                              : s.channels == 1 ? std::vector<uint8_t>{151}
                                                                : std::vector<uint8_t>{255, 128, 0};
        const Pixels before_px = decode(*d.doc, colour_alone(s.stream), lookup);
        const Pixels after_px = decode(*d.doc, colour_alone(after));
        const int covered =
            compare_grid(before_px, after_px, kPlace, kLeftHalf, expected, s.tolerance, what, s.covered_tolerance);
        // Exactly half the grid, 64 pixels of 16 x 8 or 128 of 16 x 16. This catches a placement
        // or an area that covers nothing, where the comparison alone would still pass.
        EXPECT_EQ(covered, static_cast<int>(before_px.width * before_px.height / 2)) << what;
        check_masks(*d.doc, s, s.stream, after, what);
      }
      // The old image and masks stay as they were.
      const std::vector<Object> objects_after = all_objects(*d.doc);
      // The replacement adds objects to the document, so the count may grow; only the numbers that
      // existed before are compared.
      ASSERT_GE(objects_after.size(), objects_before.size()) << what;
      for (size_t i = 0; i < objects_before.size(); ++i) {
        EXPECT_TRUE(objects_after[i] == objects_before[i]) << what << ": object " << i + 1 << " changed";
      }
    }
  }
}

TEST(ImagePixelsTest, TheCcittFixtureDecodesAsDrawn) {
  // The codes in fax_rows are written by hand: the decode they must give.
  Doc d;
  const Subject s = make(*d.doc, "CCITT 1-bit gray");
  const Pixels px = decode(*d.doc, s.stream);
  ASSERT_EQ(px.channels, 1u);
  // The drawing is compared pixel by pixel with fax_black, so a slip in a code table fails here
  // and is not mistaken for a fault of the redaction.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(*px.at(x, y), fax_black(x, y) ? 0 : 255) << x << "," << y;
}

TEST(ImagePixelsTest, ARotatedImageIsBlankedAlongItsOwnGrid) {
  Doc d;
  const Subject s = make(*d.doc, "8-bit RGB, Flate");
  // Turned by 30 degrees about its origin, a vertical cut crosses its rows
  // and columns at a slant.
  const float c = std::cos(0.5235988f), sn = std::sin(0.5235988f);
  // The scale stays 40 x 20: the image's bottom edge runs along (34.64, 20) and its left edge
  // along (-10, 17.32). It spans x from 90 to 134.64 and y from 200 to 237.32, so the box covers
  // all of it to the left of x = 118.
  const Matrix turned{40 * c, 40 * sn, -20 * sn, 20 * c, 100, 200};
  const RedactionAreas cut = box_areas(80, 150, 118, 260);
  const PixelRedaction job{d.provider, cut, kOrange};
  const Result<ImageRedaction> r = redact_image_pixels(job, s.stream, turned);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->outcome, ImageRedaction::Replaced);
  const Pixels before = decode(*d.doc, s.stream);
  const Pixels after = decode(*d.doc, stream_at(*d.doc, Object::from_ref(r->replacement)));
  EXPECT_GT(compare_grid(before, after, turned, cut, {255, 128, 0}, 0, "turned"), 0);
  // The covered columns differ from row to row: the cut is not the grid's.
  std::set<uint32_t> first_uncovered;
  for (uint32_t y = 0; y < 8; ++y) {
    uint32_t x = 0;
    while (x < 16 && centre_covered(cut, turned, 16, 8, x, y)) ++x;
    // One row down moves the centres 1.25 to the right, and one column moves them about 2.17. Row
    // 0 is therefore covered up to column 12 and row 7 only up to column 8, giving 13 and 9 here;
    // a cut along the grid would give one value for all rows.
    first_uncovered.insert(x);
  }
  EXPECT_GT(first_uncovered.size(), 2u);
}

TEST(ImagePixelsTest, NoCoveredCentreLeavesTheImageAlone) {
  struct Case {
    const char* why;
    RedactionAreas areas;
  };
  const Case cases[] = {
      {"areas elsewhere on the page", box_areas(0, 0, 50, 50)},
      // Beside the centres of the colour's pixel (0, 0), (101.25, 218.75),
      // and of the mask's, (100.625, 219.375) and (101.875, 219.375).
      {"an area between pixel centres", box_areas(100.7f, 219.5f, 101.2f, 219.9f)},
      {"no areas", RedactionAreas{}},
  };
  for (const Case& c : cases) {
    Doc d;
    const Subject s = make(*d.doc, "16-bit RGB with a finer 8-bit SMask");
    // Counted once the fixture is stored. An equal count afterwards shows that no replacement was
    // stored, neither for the colour nor for its mask.
    const uint32_t objects = d.doc->object_count();
    const Result<ImageRedaction> r =
        redact_image_pixels(PixelRedaction{d.provider, c.areas, kOrange}, s.stream, kPlace);
    ASSERT_TRUE(r.ok()) << c.why;
    EXPECT_EQ(r->outcome, ImageRedaction::Unchanged) << c.why;
    EXPECT_EQ(d.doc->object_count(), objects) << c.why;
  }
}

TEST(ImagePixelsTest, AMaskCoveredAloneIsReplacedOverTheStoredColour) {
  // A 2 x 1 image whose soft mask is 32 x 16: a small area covers mask
  // samples but no centre of the colour's two pixels.
  Doc d;
  // Every sample is 0xC0, well away from 0, so a blanked sample cannot be confused with one left
  // alone.
  const ObjRef smask = add_stream(*d.doc, "<< /Width 32 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
                                  std::string(32 * 16, '\xC0'), true);
  const ObjRef image = add_stream(*d.doc,
                                  "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                  "/BitsPerComponent 8 /Filter /ASCIIHexDecode /SMask " +
                                      ref_text(smask) + " >>",
                                  "FF000000FF00>", false);
  const Stream before = stream_at(*d.doc, Object::from_ref(image));
  // The colour's two centres lie at (110, 210) and (130, 210), outside this corner. The mask's
  // columns have centres at 100.625, 101.875 and 103.125 before 104.375 falls out, and its rows
  // run from 219.375 down to 215.625.
  const RedactionAreas corner = box_areas(95, 215, 104, 225);
  const Result<ImageRedaction> r = redact_image_pixels(PixelRedaction{d.provider, corner, kOrange}, before, kPlace);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->outcome, ImageRedaction::Replaced);
  const Stream after = stream_at(*d.doc, Object::from_ref(r->replacement));
  // The colour keeps its stored form; only /SMask points elsewhere.
  EXPECT_EQ(entry_text(after.dict, "Filter"), "/ASCIIHexDecode");
  // The bytes are still the hex text as stored: the colour was neither decoded nor written anew.
  EXPECT_EQ(after.data.view(), before.data.view());
  EXPECT_NE(entry_text(after.dict, "SMask"), ref_text(smask));
  const Pixels old_mask = mask_pixels(*d.doc, before, "SMask");
  const Pixels new_mask = mask_pixels(*d.doc, after, "SMask");
  // Mask columns 0 to 2 and rows 0 to 3 have their centres in the corner.
  EXPECT_EQ(compare_grid(old_mask, new_mask, kPlace, corner, {0}, 0, "mask alone"), 3 * 4);
}

TEST(ImagePixelsTest, WhatCannotBeReadIsUndecodableAndStoresNothing) {
  struct Case {
    const char* why;
    std::string dict;
    std::string data;
    // The broken mask needs an object in the document of its case, so it is built inside the loop
    // and only asked for here. The colour of that image reads well, yet the image as a whole must
    // count as undecodable.
    bool smask_undecodable = false;
  };
  const Case cases[] = {
      {"DCT data that is no JPEG", "/Width 16 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
       "not a JPEG at all"},
      {"a size of 4 x 10^8 pixels with a few bytes",
       "/Width 20000 /Height 20000 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
       deflated(std::string(64, '\0'))},
      {"a width of 0", "/Width 0 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8", std::string(48, 'x')},
      {"a soft mask that does not decode", "/Width 16 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8",
       samples(16, 8, 3, ramp), true},
  };
  for (const Case& c : cases) {
    Doc d;
    std::string dict = "<< /Type /XObject /Subtype /Image " + c.dict;
    if (c.smask_undecodable) {
      dict += " /SMask " + ref_text(add_stream(*d.doc,
                                               "<< /Width 16 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                               "/Filter /DCTDecode >>",
                                               "broken", false));
    }
    const Stream image = stream_at(*d.doc, Object::from_ref(add_stream(*d.doc, dict + " >>", c.data, false)));
    const uint32_t objects = d.doc->object_count();
    // The peak is reset and the live bytes are read after the fixture is built, so the difference
    // belongs to the redaction alone. At 20000 x 20000 x 3 the declared size would be 1.2 * 10^9
    // bytes, against the 4 MiB allowed.
    testing::reset_heap_peak();
    const int64_t live = testing::heap_live_bytes();
    const Result<ImageRedaction> r = redact_image_pixels(PixelRedaction{d.provider, kLeftHalf, kOrange}, image, kPlace);
    // Nothing near the declared size is ever allocated.
    EXPECT_LT(testing::heap_peak_bytes() - live, int64_t{4} << 20) << c.why;
    // Unreadable data is an outcome and not an error: the result is ok() and says Undecodable,
    // while a store that fails, as in the next test, gives an error.
    ASSERT_TRUE(r.ok()) << c.why;
    EXPECT_EQ(r->outcome, ImageRedaction::Undecodable) << c.why;
    EXPECT_EQ(d.doc->object_count(), objects) << c.why;
  }
}

TEST(ImagePixelsTest, AFailedStoreIsTheErrorAndTakesBackTheMasksStored) {
  for (const int fail_at : {1, 2}) {
    Doc d;
    const Subject s = make(*d.doc, "16-bit RGB with a finer 8-bit SMask");  // mask stored first
    // It wraps the same document as d.provider, which stays free of the forced failure and is used
    // below to look at what is left.
    testing::WrappedProvider provider(*d.doc);
    provider.fail_store_at = fail_at;
    const Result<ImageRedaction> r =
        redact_image_pixels(PixelRedaction{provider, kLeftHalf, kOrange}, s.stream, kPlace);
    ASSERT_FALSE(r.ok()) << fail_at;
    EXPECT_EQ(r.error().message(), "refused for the test");
    // With fail_at 1 the mask's own store is refused and the list is empty. With 2 the mask is in
    // when the colour is refused, and it must read as null again afterwards, or an object that
    // nothing refers to would remain.
    for (const ObjRef ref : provider.stored) {
      EXPECT_TRUE(d.provider.object(ref.num, ref.gen).value().is_null()) << "object " << ref.num << " stayed";
    }
    EXPECT_EQ(provider.stored.size(), static_cast<size_t>(fail_at - 1));
  }
}

TEST(ImagePixelsTest, ASavedReplacementIsDeflatedAndPassesQpdf) {
  Doc d;
  const Subject s = make(*d.doc, "16-bit RGB with a finer 8-bit SMask");
  const Result<ImageRedaction> r =
      redact_image_pixels(PixelRedaction{d.provider, kLeftHalf, kOrange}, s.stream, kPlace);
  ASSERT_TRUE(r.ok() && r->outcome == ImageRedaction::Replaced);
  // Drawn by the page, so that the rewrite keeps it.
  const ObjRef content =
      d.doc->add_stream(Dict(), as_bytes(std::string_view("q 40 0 0 20 100 200 cm /Im0 Do Q")), true).value();
  // This is a copy of the page's dictionary; the changes reach the document only through set_dict.
  Dict page = d.provider.object_dict(100, 0).value();
  page.set("Resources", object_of("<< /XObject << /Im0 " + ref_text(r->replacement) + " >> >>"));
  page.set("Contents", Object::from_ref(content));
  ASSERT_TRUE(d.provider.set_dict(100, 0, page).ok());
  testing::expect_qpdf_accepts(*d.doc);

  // The replacement and its soft mask are written deflated.
  const testing::SavedFile file(*d.doc);
  ASSERT_FALSE(file.path.empty());
  const DocPtr saved = testing::document_of_file(file.path);
  ASSERT_TRUE(saved);
  int images = 0;
  for (const Object& object : all_objects(*saved)) {
    const Stream* stream = object.as_stream();
    // Other streams, such as the page's content, carry no /Subtype /Image and are passed over.
    if (!stream || entry_text(stream->dict, "Subtype") != "/Image") continue;
    ++images;
    EXPECT_EQ(entry_text(stream->dict, "Filter"), "/FlateDecode") << testing::pdf_text(Object::from_dict(stream->dict));
  }
  // The replacement and its soft mask. The page no longer leads to the original pair, and a count
  // of 4 would mean that the unredacted picture is still in the saved file.
  EXPECT_EQ(images, 2);
}

}  // namespace
}  // namespace kx
