#include "kx/render/load_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "../imgstream/image_fixture.h"
#include "jpeg_writer.h"
#include "kx/render/image_rows.h"

namespace kx {
namespace {
namespace load_image_test {

using image_test::bytes_of;
using image_test::dict_of;
using image_test::empty_document;
using image_test::flate_stream;
using image_test::object_of;
using image_test::raw_stream;
using image_test::stored;
using image_test::write_jpeg;

constexpr float kInf = std::numeric_limits<float>::infinity();

LoadedImage load_ok(const Document& doc, const Stream& s, float tw = kInf, float th = kInf,
                    const Limits& limits = Limits{}) {
  auto r = load_image(doc, s, std::nullopt, nullptr, limits, tw, th);
  EXPECT_TRUE(r.ok()) << r.error().to_string();
  if (!r.ok() || !*r) return LoadedImage{};
  return **r;
}

std::string load_error(const Document& doc, const Stream& s) {
  auto r = load_image(doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf);
  return r.ok() ? std::string("(no error)") : r.error().message();
}

std::vector<uint8_t> pixels(const LoadedImage& img) {
  if (!img.image) return {};
  return std::vector<uint8_t>(img.image->data(), img.image->data() + img.image->byte_size());
}

// A stencil's coverage bytes, row after row, however it keeps them.
std::vector<uint8_t> coverage(const LoadedImage& img) {
  std::vector<uint8_t> out, scratch;
  if (!img.image) return out;
  for (uint32_t y = 0; y < img.image->height(); ++y) {
    const uint8_t* row = img.image->sample_row(y, scratch);
    out.insert(out.end(), row, row + img.image->width());
  }
  return out;
}

// Samples packed MSB first at `bits`, one row.
std::string pack(const std::vector<uint32_t>& samples, uint32_t bits) {
  std::string out;
  uint64_t acc = 0;
  uint32_t have = 0;
  for (uint32_t s : samples) {
    acc = acc << bits | s;
    have += bits;
    while (have >= 8) {
      out += static_cast<char>((acc >> (have - 8)) & 0xFF);
      have -= 8;
    }
  }
  if (have) out += static_cast<char>((acc << (8 - have)) & 0xFF);
  return out;
}

TEST(LoadImageTest, EveryDepthInEverySpace) {
  auto doc = empty_document();
  struct Space {
    const char* text;
    uint32_t components;
    bool gray;  // every colour a gray: the image keeps a byte a pixel
  } spaces[] = {
      {"/DeviceGray", 1, true},
      {"/DeviceRGB", 3, false},
      {"/DeviceCMYK", 4, false},
      {"[/Indexed /DeviceRGB 3 <FF000000FF000000FF808080>]", 1, false},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]", 3, false},
      {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 1 0] /N 1 >>]", 1,
       false},
      {"[/Separation /All /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>]", 1,
       true},
      {"[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]", 1, true},
      {"[/ICCBased << /N 3 /Alternate /DeviceRGB >>]", 3, false},
      {"[/ICCBased << /N 1 >>]", 1, true},
      {"[/ICCBased << /N 4 >>]", 4, false},
  };
  for (const Space& sp : spaces) {
    auto space = ColorSpace::parse(*doc, object_of(sp.text), nullptr);
    ASSERT_TRUE(space.ok()) << sp.text;
    const bool indexed = space->family() == ColorFamily::Indexed;
    for (uint32_t bits : {1u, 2u, 4u, 8u, 16u}) {
      // Three pixels: samples 0, the top value (index 3 for Indexed), and a middle one.
      const uint32_t top = indexed ? std::min<uint32_t>(3, (1u << bits) - 1) : (1u << bits) - 1;
      const uint32_t mid = indexed ? top / 2 : (bits == 1 ? 1 : (1u << (bits - 1)));
      std::vector<uint32_t> samples;
      std::vector<uint8_t> comps;  // what the samples are as 8-bit components
      for (uint32_t v : {0u, top, mid}) {
        for (uint32_t k = 0; k < sp.components; ++k) {
          samples.push_back(indexed && bits == 16 ? v << 8 : v);  // an index is the high byte
          if (indexed) comps.push_back(static_cast<uint8_t>(v));
          else if (bits == 16) comps.push_back(static_cast<uint8_t>(v >> 8));
          else comps.push_back(static_cast<uint8_t>(std::lround(v * 255.0 / ((1u << bits) - 1))));
        }
      }
      const std::string dict = "<< /Width 3 /Height 1 /BitsPerComponent " + std::to_string(bits) +
                               " /ColorSpace " + sp.text + " >>";
      const LoadedImage img = load_ok(*doc, raw_stream(dict, pack(samples, bits)));
      ASSERT_TRUE(img.image) << dict;
      EXPECT_EQ(img.width, 3u);
      EXPECT_EQ(img.full_size, 3u * (indexed ? 3 : sp.components));
      EXPECT_FALSE(img.stencil);
      std::vector<uint8_t> want(9);
      ASSERT_TRUE(convert_rows_to_rgb(*space, comps, 3, 1, want).ok());
      ASSERT_EQ(img.image->kind(), sp.gray ? ImageKind::Gray : ImageKind::Rgb) << dict;
      std::vector<uint8_t> got = pixels(img);
      if (sp.gray) got = {got[0], got[0], got[0], got[1], got[1], got[1], got[2], got[2], got[2]};
      EXPECT_EQ(got, want) << dict;
    }
  }
}

TEST(LoadImageTest, SpotChecksOfConversions) {
  auto doc = empty_document();
  // A Separation tint of 1 is red through its CMYK alternate; Indexed picks palette entries.
  auto sep = load_ok(*doc, raw_stream("<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Spot "
                                      "/DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>] >>",
                                      "\xFF"));
  EXPECT_EQ(pixels(sep), (std::vector<uint8_t>{255, 0, 0}));
  auto ix = load_ok(*doc, raw_stream("<< /W 2 /H 1 /BPC 4 /CS [/I /RGB 1 <0A0B0C0D0E0F>] >>", "\x1F"));
  EXPECT_EQ(pixels(ix), (std::vector<uint8_t>{13, 14, 15, 13, 14, 15}));  // index 15 limited to hival 1
  // Lab L=100, a=b=0 is white.
  auto lab = load_ok(*doc, raw_stream("<< /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Lab << /WhitePoint "
                                      "[0.9642 1 0.8249] /Range [-128 127 -128 127] >>] /Decode [0 100 0 0 0 0] >>",
                                      "\xFF\x00\x00"));
  for (uint8_t b : pixels(lab)) EXPECT_GE(b, 250);
}

TEST(LoadImageTest, DecodeArrays) {
  auto doc = empty_document();
  // [1 0] on 8-bit gray inverts every level; [0 1] is the default and passes the bytes through.
  auto inv = load_ok(*doc, raw_stream("<< /Width 3 /Height 1 /ColorSpace /DeviceGray /Decode [1 0] >>", "\x00\x40\xFF"));
  EXPECT_EQ(pixels(inv), (std::vector<uint8_t>{255, 191, 0}));
  const Stream plain = raw_stream("<< /Width 3 /Height 1 /ColorSpace /DeviceGray /Decode [0 1] >>", "\x00\x40\xFF");
  auto same = load_ok(*doc, plain);
  EXPECT_EQ(pixels(same), (std::vector<uint8_t>{0, 64, 255}));
  EXPECT_EQ(same.image->data(), plain.data.data()) << "the stored bytes themselves";
  // 1-bit gray with [1 0]: sample 0 white.
  auto bits = load_ok(*doc, raw_stream("<< /Width 2 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray "
                                       "/Decode [1 0] >>", "\x40"));
  EXPECT_EQ(pixels(bits), (std::vector<uint8_t>{255, 0}));
  // Indexed [255 0] reverses the indices: sample 0 picks entry 255.
  std::string palette;
  for (int i = 0; i < 256; ++i) {
    static const char* hex = "0123456789ABCDEF";
    palette += hex[i >> 4];
    palette += hex[i & 15];
    palette += "0000";
  }
  auto ix = load_ok(*doc, raw_stream("<< /Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 255 <" + palette +
                                         ">] /Decode [255 0] >>", std::string("\x00\x01", 2)));
  EXPECT_EQ(pixels(ix), (std::vector<uint8_t>{255, 0, 0, 254, 0, 0}));
}

TEST(LoadImageTest, StencilMasks) {
  auto doc = empty_document();
  // Whatever ColorSpace and BitsPerComponent say, an ImageMask is a 1-bit stencil.
  auto m = load_ok(*doc, raw_stream("<< /Width 4 /Height 1 /ImageMask true /ColorSpace /DeviceRGB "
                                    "/BitsPerComponent 8 >>", "\x50"));
  ASSERT_TRUE(m.image);
  // Drawn at its size: kept 1 bit a pixel.
  EXPECT_EQ(m.image->kind(), ImageKind::MaskBits);
  EXPECT_TRUE(m.stencil);
  EXPECT_EQ(m.full_size, 4u);
  EXPECT_EQ(coverage(m), (std::vector<uint8_t>{255, 0, 255, 0}));
  auto inv = load_ok(*doc, raw_stream("<< /W 4 /H 1 /IM true /D [1 0] >>", "\x50"));
  EXPECT_EQ(coverage(inv), (std::vector<uint8_t>{0, 255, 0, 255}));
  // With [1 0] a short stream leaves the tail painted (missing bits are sample 1).
  auto tail = load_ok(*doc, raw_stream("<< /Width 8 /Height 2 /ImageMask true /Decode [1 0] >>", "\x00"));
  EXPECT_EQ(coverage(tail), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}));
  // Whole bytes and a row's last bits are unpacked alike.
  auto wide = load_ok(*doc, raw_stream("<< /Width 13 /Height 2 /ImageMask true >>", std::string("\xA5\x38\x0F\xF8")));
  EXPECT_EQ(coverage(wide), (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 0,
                                                  255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LoadImageTest, ColourKeyMasks) {
  auto doc = empty_document();
  const std::string px("\x00\x00\x09\x00\x01\x00\x01\x00\x00\x00\x00\xFF", 12);
  auto keyed = load_ok(*doc, raw_stream("<< /Width 4 /Height 1 /ColorSpace /DeviceRGB /Mask [0 0 0 0 0 255] >>", px));
  ASSERT_EQ(keyed.image->kind(), ImageKind::Rgba);
  EXPECT_EQ(pixels(keyed), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0, 255, 1, 0, 0, 255, 0, 0, 0, 0}));
  // Five integers for three components: ignored.
  auto five = load_ok(*doc, raw_stream("<< /Width 4 /Height 1 /ColorSpace /DeviceRGB /Mask [0 0 0 0 0] >>", px));
  EXPECT_EQ(five.image->kind(), ImageKind::Rgb);
  // 16-bit gray: the key 0x1234 masks that sample alone (4660 = 0x1234).
  auto sixteen = load_ok(*doc, raw_stream("<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16 "
                                          "/Mask [4660 4660] >>", "\x12\x34\x12\x35\x12\x00"));
  ASSERT_EQ(sixteen.image->kind(), ImageKind::Rgba);
  const auto p = pixels(sixteen);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(p[7], 255);
  EXPECT_EQ(p[11], 255);
}

TEST(LoadImageTest, SoftMasksAndMatte) {
  auto doc = empty_document();
  const Object smask = stored(doc, raw_stream("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /Matte [1 1 1] >>", "\x80"));
  Stream img = raw_stream("<< /Width 1 /Height 1 /ColorSpace /DeviceRGB >>", "\xC8\xC8\xC8");
  img.dict.set("SMask", smask);
  auto m = load_ok(*doc, img);
  ASSERT_EQ(m.image->kind(), ImageKind::Rgba);
  EXPECT_EQ(pixels(m), (std::vector<uint8_t>{73, 73, 73, 128}));
  // A mask stream that fails to decode leaves the image opaque.
  const Object broken = stored(doc, raw_stream("<< /Width 0 /Height 1 >>", "\x80"));
  img.dict.set("SMask", broken);
  EXPECT_EQ(load_ok(*doc, img).image->kind(), ImageKind::Rgb);
  // Gray image, smaller soft mask: composed at the image's size (the union), the mask stretched.
  const Object small = stored(doc, raw_stream("<< /Width 1 /Height 1 >>", "\xFF"));
  Stream gray = raw_stream("<< /Width 2 /Height 2 /ColorSpace /DeviceGray >>", "\x01\x02\x03\x04");
  gray.dict.set("SMask", small);
  EXPECT_EQ(pixels(load_ok(*doc, gray)),
            (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}));
  // A /Mask stream is a stencil: sample 1 leaves the image out.
  const Object stencil = stored(doc, raw_stream("<< /Width 2 /Height 1 /ImageMask true >>", "\x40"));
  Stream masked = raw_stream("<< /Width 2 /Height 1 /ColorSpace /DeviceGray >>", "\x10\x20");
  masked.dict.set("Mask", stencil);
  EXPECT_EQ(pixels(load_ok(*doc, masked)), (std::vector<uint8_t>{16, 16, 16, 255, 0, 0, 0, 0}));
}

TEST(LoadImageTest, DepthsAndDefaults) {
  auto doc = empty_document();
  // No colour space and no codec: three components, DeviceRGB.
  auto rgb = load_ok(*doc, raw_stream("<< /Width 1 /Height 1 >>", "\x01\x02\x03"));
  EXPECT_EQ(rgb.image->kind(), ImageKind::Rgb);
  EXPECT_EQ(pixels(rgb), (std::vector<uint8_t>{1, 2, 3}));
  // BitsPerComponent 0 reads as 1, 32 as 16.
  EXPECT_EQ(pixels(load_ok(*doc, raw_stream("<< /Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 0 >>",
                                            "\x80"))),
            (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixels(load_ok(*doc, raw_stream("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 32 >>",
                                            "\xAB\xCD"))),
            (std::vector<uint8_t>{0xAB}));
  EXPECT_EQ(load_error(*doc, raw_stream("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3 >>", "\xFF")),
            "bad BitsPerComponent 3");
  EXPECT_EQ(load_error(*doc, raw_stream("<< /Width 0 /Height 480 /Filter /FlateDecode >>", "")),
            "bad image size 0x480");
  EXPECT_EQ(load_error(*doc, raw_stream("<< /Width 1 /Height 1 /ColorSpace /Pattern >>", "\x00")),
            "image with Pattern colour space");
  EXPECT_EQ(load_error(*doc, raw_stream("<< /Width 1 /Height 1 /ColorSpace /Unknown >>", "\x00")).empty(), false);
  Limits tight;
  tight.pixel_limit = 10;
  auto over = load_image(*doc, raw_stream("<< /Width 4 /Height 4 >>", ""), std::nullopt, nullptr, tight, kInf, kInf);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind(), ErrorKind::LimitExceeded);
}

TEST(LoadImageTest, TruncatedDataEndsBlack) {
  auto doc = empty_document();
  // 4 x 4 RGB, 10 bytes short: the missing tail is black.
  std::string data(48 - 10, '\xFF');
  auto img = load_ok(*doc, flate_stream("<< /Width 4 /Height 4 /ColorSpace /DeviceRGB >>", data));
  const auto p = pixels(img);
  ASSERT_EQ(p.size(), 48u);
  EXPECT_EQ(p[37], 255);
  for (size_t i = 38; i < 48; ++i) EXPECT_EQ(p[i], 0) << i;
}

TEST(LoadImageTest, EncodedBytesAreDeclinedUnlessTheyStream) {
  auto doc = empty_document();
  const Stream small = raw_stream("<< /Width 100 /Height 100 /ColorSpace /DeviceGray >>", std::string(10000, 'x'));
  auto r = load_image(*doc, small, small.data.span(), nullptr, Limits{}, kInf, kInf);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  const Stream mask = raw_stream("<< /Width 8 /Height 1 /ImageMask true >>", "\x00");
  r = load_image(*doc, mask, mask.data.span(), nullptr, Limits{}, kInf, kInf);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // Large enough to stream, but LZW does not: declined.
  const Stream lzw = raw_stream("<< /Width 4000 /Height 4000 /ColorSpace /DeviceGray /Filter /LZWDecode >>", "");
  r = load_image(*doc, lzw, lzw.data.span(), nullptr, Limits{}, kInf, kInf);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // A raw 3000 x 3000 gray image streams from the bytes passed in.
  const std::string bytes(9000000, '\x42');
  const Stream big = raw_stream("<< /Width 3000 /Height 3000 /ColorSpace /DeviceGray >>", "");
  r = load_image(*doc, big, as_bytes(bytes), nullptr, Limits{}, kInf, kInf);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->image->width(), 3000u);
  EXPECT_EQ((*r)->image->row(2999)[2999], 0x42);
}

// ---- JPEG at a reduced size -----------------------------------------------------


TEST(LoadImageTest, JpegDecodedAtAReducedSize) {
  auto doc = empty_document();
  const Stream s = raw_stream("<< /Width 1600 /Height 1200 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                              "/Filter /DCTDecode >>", write_jpeg(1600, 1200, 3));
  const LoadedImage quarter = load_ok(*doc, s, 400, 300);
  ASSERT_TRUE(quarter.image);
  EXPECT_EQ(quarter.reduction, ReductionKind::DctScaled);
  EXPECT_EQ(quarter.image->width(), 400u);
  EXPECT_EQ(quarter.image->height(), 300u);
  EXPECT_EQ(quarter.width, 1600u);
  EXPECT_EQ(quarter.full_size, 1600u * 1200 * 3);
  // The gradient survives: red grows left to right.
  EXPECT_LT(quarter.image->row(150)[0], 20);
  EXPECT_GT(quarter.image->row(150)[399 * 3], 235);
  const LoadedImage full = load_ok(*doc, s);
  EXPECT_EQ(full.image->width(), 1600u);
  EXPECT_EQ(full.reduction, ReductionKind::DctScaled);  // exponent 0, still the DCT kind
  EXPECT_TRUE(decoded_image_fits(quarter, 400, 300));
  EXPECT_TRUE(decoded_image_fits(quarter, 100, 75));
  EXPECT_FALSE(decoded_image_fits(quarter, 1600, 1200));
  // A DCT stencil: bytes below 128 paint.
  const Stream stencil = raw_stream("<< /Width 64 /Height 8 /ImageMask true /Filter /DCTDecode >>", write_jpeg(64, 8, 1));
  auto m = load_ok(*doc, stencil);
  ASSERT_TRUE(m.image);
  EXPECT_EQ(m.image->row(4)[2], 255);
  EXPECT_EQ(m.image->row(4)[60], 0);
}

TEST(LoadImageTest, SoftMaskOfAReducedJpegIsAveragedDownToIt) {
  // Opaque left of source column 802, clear from there: the colours come
  // from the codec at a quarter, and the mask joins them at that size (the
  // colours are not enlarged back to the mask's), column 200 covering two
  // opaque and two clear mask columns.
  auto doc = empty_document();
  std::string mask_bytes;
  for (uint32_t y = 0; y < 1200; ++y)
    for (uint32_t x = 0; x < 1600; ++x) mask_bytes += x < 802 ? '\xFF' : '\0';
  const Object smask = stored(doc, raw_stream("<< /Width 1600 /Height 1200 /ColorSpace /DeviceGray "
                                              "/BitsPerComponent 8 >>", mask_bytes));
  Stream s = raw_stream("<< /Width 1600 /Height 1200 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                        "/Filter /DCTDecode >>", write_jpeg(1600, 1200, 3));
  s.dict.set("SMask", smask);
  const LoadedImage quarter = load_ok(*doc, s, 400, 300);
  ASSERT_TRUE(quarter.image);
  EXPECT_EQ(quarter.image->kind(), ImageKind::Rgba);
  EXPECT_EQ(quarter.image->width(), 400u);
  EXPECT_EQ(quarter.image->height(), 300u);
  const uint8_t* row = quarter.image->row(150);
  EXPECT_EQ(row[199 * 4 + 3], 255);
  EXPECT_EQ(row[200 * 4 + 3], 128);
  EXPECT_EQ(row[201 * 4 + 3], 0);
  EXPECT_TRUE(decoded_image_fits(quarter, 400, 300));
  EXPECT_FALSE(decoded_image_fits(quarter, 1600, 1200));
  // At full size the mask is taken as it is.
  const LoadedImage full = load_ok(*doc, s);
  ASSERT_TRUE(full.image);
  EXPECT_EQ(full.image->width(), 1600u);
  EXPECT_EQ(full.image->row(600)[801 * 4 + 3], 255);
  EXPECT_EQ(full.image->row(600)[802 * 4 + 3], 0);
}

// A render's monitor reaches the fax decoder of the image and of its
// stencil form: 200 rows of G4 "vertical 0" (one bit each) decode when the
// monitor never asks to stop, and end with the codec's stop error once it
// does, before the rows run out.
TEST(LoadImageTest, RenderMonitorStopsALongCodecDecode) {
  auto doc = empty_document();
  const std::string data(25, '\xFF');
  const char* dicts[] = {
      "<< /Width 8 /Height 200 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 8 /Rows 200 >> >>",
      "<< /Width 8 /Height 200 /ImageMask true /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 /Rows 200 >> >>",
  };
  // Says yes from its `yes_from`th question on (0: never).
  struct Asker final : RenderMonitor {
    int asked = 0;
    int yes_from = 0;
    bool should_stop() override { return ++asked == yes_from || (yes_from > 0 && asked > yes_from); }
  };
  for (const char* dict : dicts) {
    const Stream s = raw_stream(dict, data);
    Asker never;
    auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf, &never);
    ASSERT_TRUE(r.ok() && *r) << dict;
    EXPECT_EQ((*r)->image->height(), 200u) << dict;
    EXPECT_GE(never.asked, 200) << dict;

    Asker midway;
    midway.yes_from = 20;
    r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf, &midway);
    ASSERT_FALSE(r.ok()) << dict;
    EXPECT_EQ(r.error().message(), "CCITT: decode stopped by the caller") << dict;
    EXPECT_EQ(midway.asked, 20) << dict;
  }
}

TEST(DecodedImageFitsTest, DctCopies) {
  // A 4000 x 3000 RGB DCT image decoded at 1/4 fits a draw at 500 x 375, not one at 2000 x 1500.
  LoadedImage li;
  li.width = 4000;
  li.height = 3000;
  li.full_size = 36000000;
  li.reduction = ReductionKind::DctScaled;
  li.image = DecodedImage::create(1000, 750, ImageKind::Rgb, std::vector<uint8_t>(1000 * 750 * 3));
  EXPECT_TRUE(decoded_image_fits(li, 500, 375));
  EXPECT_FALSE(decoded_image_fits(li, 2000, 1500));
  // A plain full-size copy fits every draw.
  li.reduction = ReductionKind::Plain;
  li.image = DecodedImage::create(4000, 3000, ImageKind::Gray, std::vector<uint8_t>(4000 * 3000));
  EXPECT_TRUE(decoded_image_fits(li, 10, 10));
  EXPECT_TRUE(decoded_image_fits(li, kInf, kInf));
}

}  // namespace load_image_test
}  // namespace
}  // namespace kx
