// Adding raw pixels through the C interface: the checks and their order,
// exactly the bytes the rows need being read, the quality clamp, soft masks
// only for a non-opaque alpha (Flate beside a JPEG main image too), and a
// saved file that qpdf and pdfimages accept.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/refusals.h"
#include "image_files.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// Raw pixel buffers go through a thin wrapper into kx_doc_add_image_pixels, and the tests read the
// new object's dictionary and stream to see what was stored. Encoding 0 must give a Flate image
// and encoding 1 a JPEG one, with the alpha of four-channel input moved to a separate mask. The
// stream helper returns encoded bytes when raw is true and decoded samples otherwise, so the
// quality test can compare JPEG output directly while other tests compare pixels. The last test
// saves its images together and checks the file with external tools.
std::vector<uint8_t> stream_bytes(KxObj* stream, bool raw) {
  KxBuffer b{};
  EXPECT_EQ(raw ? kx_stream_raw(stream, &b) : kx_stream_data(stream, &b), 0) << kx_last_error();
  std::vector<uint8_t> out(b.data, b.data + b.len);
  kx_free_buffer(&b);
  return out;
}

// The length of data is not passed on, so the caller must supply (h - 1) x stride + w x channels
// bytes. A stride of 0 means packed rows of w x channels bytes.
OwnedObj add(KxDocument* doc, int w, int h, int channels, const std::vector<uint8_t>& data, size_t stride,
             int encoding, int quality) {
  return OwnedObj(kx_doc_add_image_pixels(doc, w, h, channels, data.data(), stride, encoding, quality));
}

TEST(AddImagePixels, RefusalsAddNothing) {
  OwnedDoc doc = new_doc();
  const int objects = kx_doc_object_count(doc.get());
  const std::vector<uint8_t> data(4096, 50);
  // Quality is fixed at 75 because no refusal here depends on it. The result is 1 for an image and
  // 0 for a refusal, and the handle is freed either way.
  auto call = [&](KxDocument* d, int w, int h, int channels, const uint8_t* bytes, size_t stride, int encoding) {
    KxObj* image = kx_doc_add_image_pixels(d, w, h, channels, bytes, stride, encoding, 75);
    kx_obj_free(image);
    return (long long)(image != nullptr);
  };
  const uint8_t* p = data.data();
  // One full gray row of 65536 pixels, so the data is long enough and the width alone is at fault.
  // A JPEG frame header stores width in 16 bits, which ends at 65535.
  const std::vector<uint8_t> wide(65536, 50);
  // Several rows are wrong in more than one way, and the message shows which check comes first. A
  // null document wins over everything else. Two channels are reported as an unknown encoding for
  // JPEG but as a channel count for Flate. Width -1 becomes 4294967295, whose two rows can still
  // be counted in 64 bits, so the size check answers. Stride 29 is one byte short of a 10 x 3 row.
  expect_refusals({
      {"no document first", [&] { return call(nullptr, 0, 0, 0, nullptr, 0, 9); }, 0,
       "invalid argument: document handle must not be NULL"},
      // The byte count comes before the data: SIZE_MAX x 2 does not fit.
      {"rows that cannot be counted", [&] { return call(doc.get(), 1, 3, 1, nullptr, SIZE_MAX, 0); }, 0,
       "invalid argument: image too large"},
      {"no data", [&] { return call(doc.get(), 10, 2, 3, nullptr, 0, 0); }, 0,
       "invalid argument: data must not be NULL"},
      {"encoding 7", [&] { return call(doc.get(), 10, 2, 3, p, 0, 7); }, 0,
       "invalid argument: unknown image encoding 7"},
      {"encoding -1", [&] { return call(doc.get(), 10, 2, 3, p, 0, -1); }, 0,
       "invalid argument: unknown image encoding -1"},
      {"JPEG of two channels", [&] { return call(doc.get(), 10, 2, 2, p, 0, 1); }, 0,
       "invalid argument: unknown image encoding 1"},
      {"Flate of two channels", [&] { return call(doc.get(), 10, 2, 2, p, 0, 0); }, 0,
       "invalid argument: images need 1, 3 or 4 channels (got 2)"},
      {"five channels", [&] { return call(doc.get(), 10, 2, 5, p, 0, 0); }, 0,
       "invalid argument: images need 1, 3 or 4 channels (got 5)"},
      // Height 0 reads one row, so the size check speaks, not the count.
      {"height 0", [&] { return call(doc.get(), 10, 0, 3, p, 0, 0); }, 0, "invalid argument: bad image size 10x0"},
      {"negative width read unsigned", [&] { return call(doc.get(), -1, 2, 1, p, 0, 0); }, 0,
       "invalid argument: bad image size 4294967295x2"},
      {"stride below a row", [&] { return call(doc.get(), 10, 2, 3, p, 29, 0); }, 0,
       "invalid argument: image data is shorter than height x stride"},
      {"JPEG wider than the encoder takes", [&] { return call(doc.get(), 65536, 1, 1, wide.data(), 0, 1); }, 0,
       "invalid argument: cannot store a 65536x1 image as JPEG"},
  });
  EXPECT_EQ(kx_doc_object_count(doc.get()), objects);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

// Buffers of exactly the bytes needed: a read past them is caught by the
// sanitizer, a padding byte reaching the image by the sample comparison.
TEST(AddImagePixels, ReadsExactlyTheRowsAndDropsThePadding) {
  struct Case {
    const char* why;
    size_t stride;
    // Two rows of 10 x 3 = 30 bytes take 60 when packed. At stride 40 the second row starts at 40
    // and ends at 70, as no padding is needed after the last row.
    size_t length;
  } cases[] = {
      {"packed rows", 0, 60},
      {"rows 40 bytes apart, the last without padding", 40, 70},
  };
  for (const Case& c : cases) {
    // The filler 0xEE (238) lies outside the pixel values, which run from 0 to 29 and from 100 to
    // 129, so a padding byte that slips into the image is recognisable.
    std::vector<uint8_t> data(c.length, 0xEE);
    std::vector<uint8_t> expected(60);
    const size_t step = c.stride ? c.stride : 30;
    for (size_t i = 0; i < 30; ++i) {
      data[i] = expected[i] = static_cast<uint8_t>(i);
      data[step + i] = expected[30 + i] = static_cast<uint8_t>(100 + i);
    }
    OwnedDoc doc = new_doc();
    OwnedObj image = add(doc.get(), 10, 2, 3, data, c.stride, 0, 0);
    ASSERT_TRUE(image) << c.why << ": " << kx_last_error();
    EXPECT_EQ(name_at(image.get(), "Filter"), "FlateDecode") << c.why;
    EXPECT_EQ(stream_bytes(image.get(), false), expected) << c.why;
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << c.why;
    EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), -1)), "Add image") << c.why;
  }
}

TEST(AddImagePixels, JpegQualityIsClampedTo1Through100) {
  std::vector<uint8_t> noise(32 * 32 * 3);
  // Detailed, irregular content makes the quality setting visible in the output. A flat picture
  // could encode much the same at different settings.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  OwnedDoc doc = new_doc();
  auto jpeg_at = [&](int quality) {
    OwnedObj image = add(doc.get(), 32, 32, 3, noise, 0, 1, quality);
    EXPECT_TRUE(image) << quality << ": " << kx_last_error();
    EXPECT_EQ(name_at(image.get(), "Filter"), "DCTDecode") << quality;
    // Raw bytes are the encoded JPEG, so equal results mean that the same effective quality was
    // used.
    return image ? stream_bytes(image.get(), true) : std::vector<uint8_t>{};
  };
  EXPECT_EQ(jpeg_at(0), jpeg_at(1));
  EXPECT_EQ(jpeg_at(500), jpeg_at(100));
  // Without this the two equalities above would also hold if quality were ignored altogether.
  EXPECT_NE(jpeg_at(1), jpeg_at(100));
}

// Three RGBA images, saved and listed: an opaque one has no soft mask, a
// translucent one gets a Flate gray mask, JPEG-encoded or not.
TEST(AddImagePixels, SoftMasksSavedBesideFlateAndJpegImages) {
  for (const char* tool : {"qpdf", "pdfimages"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  auto rgba = [](uint8_t first_alpha) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 8 * 8; ++i) px.insert(px.end(), {30, 120, 220, 255});
    // Index 3 is the alpha of the first pixel; the other 63 stay opaque. A single pixel is
    // therefore enough to require a mask.
    px[3] = first_alpha;
    return px;
  };
  struct Case {
    const char* why;
    uint8_t first_alpha;
    int encoding;
    const char* filter;
  } cases[] = {
      {"opaque, Flate", 255, 0, "FlateDecode"},
      {"one transparent pixel, Flate", 0, 0, "FlateDecode"},
      {"one transparent pixel, JPEG", 0, 1, "DCTDecode"},
  };
  OwnedDoc doc = new_doc();
  std::vector<OwnedObj> images;
  for (const Case& c : cases) {
    OwnedObj image = add(doc.get(), 8, 8, 4, rgba(c.first_alpha), 0, c.encoding, 80);
    ASSERT_TRUE(image) << c.why << ": " << kx_last_error();
    EXPECT_EQ(name_at(image.get(), "ColorSpace"), "DeviceRGB") << c.why;
    EXPECT_EQ(name_at(image.get(), "Filter"), c.filter) << c.why;
    EXPECT_EQ(has_key(image.get(), "SMask"), c.first_alpha != 255) << c.why;
    if (c.first_alpha != 255) {
      OwnedObj mask(kx_dict_get(image.get(), "SMask"));
      EXPECT_EQ(name_at(mask.get(), "Filter"), "FlateDecode") << c.why;
      // The rows that reach this point have a first alpha of 0, so the mask must be 0 followed by
      // 63 times 255. It is compared exactly even beside a JPEG image, because the mask itself is
      // stored losslessly.
      std::vector<uint8_t> alpha(64, 255);
      alpha[0] = 0;
      EXPECT_EQ(stream_bytes(mask.get(), false), alpha) << c.why;
    }
    images.push_back(std::move(image));
  }
  kx::testing::TempDir dir;
  const std::string path = dir.file("pixels.pdf").string();
  // The bare pointers stay valid because images still owns the handles during the save.
  ASSERT_EQ(save_on_a_page(doc.get(), {images[0].get(), images[1].get(), images[2].get()}, path), "");
  auto check = kx::testing::run_tool({"qpdf", "--check", path});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  // A mask is listed directly after its image, so the first image shows none and the other two
  // show one each. The last column is the stored encoding: only the third image reads "jpeg", and
  // its mask still reads "image".
  EXPECT_EQ(listed_images(path), (std::vector<std::string>{"image 8x8 rgb 3 8 image", "image 8x8 rgb 3 8 image",
                                                           "smask 8x8 gray 1 8 image", "image 8x8 rgb 3 8 jpeg",
                                                           "smask 8x8 gray 1 8 image"}));
}

}  // namespace
}  // namespace kx::capi_test
