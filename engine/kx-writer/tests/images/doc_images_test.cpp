// The image builders and add_image_pixels: JPEG or Flate streams with the
// dictionary entries readers need, the argument refusals and an encoder
// failure that add nothing, and soft masks only for a non-opaque alpha,
// always Flate whatever the main image's encoding.
#include "kx/writer/doc_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kx {
namespace {

// Feeds small, known pixel buffers to the image builders and reads the resulting streams back to
// compare dictionary entries and samples. Flate streams are read through the document's stream
// decoding and must match exactly where they are compared alone, while JPEG streams go through the
// image pipeline and are allowed a small error. The tests of add_image_pixels take a new document
// for each case, so object counts and history entries can be put down to that one call.
DocPtr empty_doc() {
  auto doc = Document::new_empty();
  EXPECT_TRUE(doc.ok());
  return std::move(*doc);
}

// A missing entry and one that is not a name both give "(none)", so a comparison fails with a
// readable value instead of dereferencing null.
std::string name_of(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value && value->as_name() ? std::string(*value->as_name()) : std::string("(none)");
}

// Returns a copy because the pointer leads into the local result, which ends with this function.
// On failure the caller gets an empty stream along with the recorded test failure.
Stream stream_at(const Document& doc, ObjRef ref) {
  auto object = doc.object(ref.num);
  EXPECT_TRUE(object.ok());
  const Stream* stream = object.ok() ? object->as_stream() : nullptr;
  EXPECT_NE(stream, nullptr);
  return stream ? *stream : Stream{};
}

std::vector<uint8_t> samples_of(const Document& doc, const Stream& stream) {
  auto data = doc.stream_data(stream);
  EXPECT_TRUE(data.ok()) << (data.ok() ? "" : data.error().message());
  return data.ok() ? std::move(*data) : std::vector<uint8_t>{};
}

// The image's colour samples as the engine's image pipeline decodes them
// (without its soft mask).
std::vector<uint8_t> decoded_samples(const Document& doc, Stream stream) {
  // The stream was taken by value, so removing the entry leaves the caller's image and its later
  // mask checks untouched.
  stream.dict.remove("SMask");
  auto pixmap = decode_image_pixmap(doc, stream, nullptr);
  EXPECT_TRUE(pixmap.ok()) << (pixmap.ok() ? "" : pixmap.error().message());
  return pixmap.ok() ? std::move(pixmap->data) : std::vector<uint8_t>{};
}

std::vector<uint8_t> repeated(const std::vector<uint8_t>& pixel, size_t count) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

TEST(ImageStreamFromPixels, JpegOrFlateWithItsFilterAndLength) {
  DocPtr doc = empty_doc();
  struct Case {
    uint32_t channels;
    bool jpeg;
    const char* space;
    const char* filter;
  } cases[] = {
      {1, false, "DeviceGray", "FlateDecode"},
      {3, false, "DeviceRGB", "FlateDecode"},
      {1, true, "DeviceGray", "DCTDecode"},
      {3, true, "DeviceRGB", "DCTDecode"},
  };
  for (const Case& c : cases) {
    const std::string why = std::to_string(c.channels) + (c.jpeg ? " JPEG" : " Flate");
    const std::vector<uint8_t> pixel = c.channels == 1 ? std::vector<uint8_t>{90} : std::vector<uint8_t>{200, 40, 60};
    // 128 pixels: 128 bytes for gray and 384 for RGB.
    const std::vector<uint8_t> samples = repeated(pixel, 16 * 8);
    Result<Object> made = image_stream_from_pixels(16, 8, c.channels, samples, c.jpeg, 90);
    ASSERT_TRUE(made.ok()) << why << ": " << made.error().message();
    const Stream& stream = *made->as_stream();
    EXPECT_EQ(name_of(stream.dict, "ColorSpace"), c.space) << why;
    EXPECT_EQ(name_of(stream.dict, "Filter"), c.filter) << why;
    EXPECT_EQ(stream.dict.get("BitsPerComponent")->as_int(), 8) << why;
    EXPECT_EQ(stream.dict.get("Length")->as_int(), static_cast<int64_t>(stream.data.size())) << why;
    // Flate is lossless, so the samples must come back identical; the JPEG path below allows a
    // difference of 4 per sample.
    if (!c.jpeg) {
      EXPECT_EQ(samples_of(*doc, stream), samples) << why;
      continue;
    }
    const std::vector<uint8_t> back = decoded_samples(*doc, stream);
    // Checked with ASSERT since the loop indexes both vectors by the length of the first.
    ASSERT_EQ(back.size(), samples.size()) << why;
    for (size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(back[i], samples[i], 4) << why << " at " << i;
  }
}

TEST(ImageStreamFromPixels, JpegQualityReachesTheEncoder) {
  std::vector<uint8_t> noise(64 * 64 * 3);
  // A multiplicative pattern stands in for noise: it is the same on every run, yet compresses
  // badly enough for the quality to dominate the file size.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  Result<Object> low = image_stream_from_pixels(64, 64, 3, noise, true, 1);
  Result<Object> high = image_stream_from_pixels(64, 64, 3, noise, true, 100);
  ASSERT_TRUE(low.ok() && high.ok());
  // Quality 1 has to come out below a third of the size of quality 100, a gap that a quality
  // argument dropped on the way could not produce.
  EXPECT_LT(low->as_stream()->data.size() * 3, high->as_stream()->data.size());
}

TEST(AddImagePixels, RefusalsAndEncoderFailuresAddNothing) {
  // One buffer of 280000 bytes serves all cases, each taking a prefix. The longest needs 65536 x 4
  // = 262144. The value 7 also makes the alpha of four-channel data non-opaque, so the masked JPEG
  // case would need a soft mask.
  const std::vector<uint8_t> data(70000 * 4, 7);
  struct Case {
    const char* why;
    uint32_t width, height, channels;
    // Bytes handed over, chosen around the minimum of stride x (height - 1) plus one packed row.
    // For 10x2 RGB that is 60 packed and 40 + 30 = 70 at stride 40, so 59 and 69 are each one
    // short.
    size_t length;
    // Bytes from one row to the next; 0 stands for packed rows.
    uint64_t stride;
    bool jpeg;
    const char* message;
  } cases[] = {
      {"no width", 0, 1, 3, 3, 0, false, "invalid argument: bad image size 0x1"},
      {"too tall", 1, 65537, 1, 65537, 0, false, "invalid argument: bad image size 1x65537"},
      {"two channels", 2, 2, 2, 8, 0, false, "invalid argument: images need 1, 3 or 4 channels (got 2)"},
      {"two channels as JPEG", 2, 2, 2, 8, 0, true, "invalid argument: images need 1, 3 or 4 channels (got 2)"},
      {"one byte short, packed", 10, 2, 3, 59, 0, false,
       "invalid argument: image data is shorter than height x stride"},
      {"one byte short, padded", 10, 2, 3, 69, 40, false,
       "invalid argument: image data is shorter than height x stride"},
      {"stride below a row", 10, 2, 3, 600, 29, false,
       "invalid argument: image data is shorter than height x stride"},
      {"wider than JPEG can be", 65536, 1, 1, 65536, 0, true,
       "invalid argument: cannot store a 65536x1 image as JPEG"},
      {"wider than JPEG can be, with a mask", 65536, 1, 4, 65536 * 4, 0, true,
       "invalid argument: cannot store a 65536x1 image as JPEG"},
  };
  for (const Case& c : cases) {
    DocPtr doc = empty_doc();
    // Taken before the call because a new document may already hold objects.
    const uint32_t objects = doc->object_count();
    auto added = add_image_pixels(*doc, c.width, c.height, c.channels, std::span(data).first(c.length), c.stride,
                                  c.jpeg, 75);
    // ASSERT, because the next line reads the error, which exists only on failure.
    ASSERT_FALSE(added.ok()) << c.why;
    EXPECT_EQ(added.error().to_string(), c.message) << c.why;
    // Catches a soft mask left behind when the main image is refused, as well as the image itself.
    EXPECT_EQ(doc->object_count(), objects) << c.why;
    EXPECT_EQ(doc->history_len(), 0u) << c.why;
  }
}

// The accepting side of the limits above: the shortest data that suffices, and a width of 65536,
// where 65537 is refused as a height.
TEST(AddImagePixels, ExactDataAndTheLargestSideAreTaken) {
  const std::vector<uint8_t> data(65536, 9);
  struct Case {
    uint32_t width, height, channels;
    size_t length;
    uint64_t stride;
  } cases[] = {
      {10, 2, 3, 60, 0},      // packed: exactly width x channels x height
      {10, 2, 3, 70, 40},     // the last row needs no padding
      {65536, 1, 1, 65536, 0},  // Flate has no side limit of its own
  };
  for (const Case& c : cases) {
    DocPtr doc = empty_doc();
    auto added = add_image_pixels(*doc, c.width, c.height, c.channels, std::span(data).first(c.length), c.stride,
                                  false, 75);
    EXPECT_TRUE(added.ok()) << c.width << "x" << c.height;
  }
}

TEST(AddImagePixels, SoftMaskOnlyForANonOpaqueAlphaAndAlwaysFlate) {
  // 3x2 RGBA rows 16 bytes apart; the padding must not reach the image.
  auto rows = [](uint8_t corner_alpha) {
    // A row has 12 bytes of pixels and 4 of padding. The 0xEE filler differs from the pixel
    // values, so padding read as samples would show.
    std::vector<uint8_t> rows(16 * 2, 0xEE);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        uint8_t* p = rows.data() + y * 16 + x * 4;
        p[0] = 200, p[1] = 40, p[2] = 60, p[3] = 255;
      }
    }
    // Byte 3 is the alpha of the first pixel in the first row; the other five pixels stay opaque.
    rows[3] = corner_alpha;
    return rows;
  };
  struct Case {
    const char* why;
    uint8_t corner_alpha;
    bool jpeg;
    const char* filter;
  } cases[] = {
      {"opaque, Flate", 255, false, "FlateDecode"},
      {"one transparent pixel, Flate", 0, false, "FlateDecode"},
      {"opaque, JPEG", 255, true, "DCTDecode"},
      {"half transparent pixel, JPEG", 128, true, "DCTDecode"},
  };
  for (const Case& c : cases) {
    DocPtr doc = empty_doc();
    auto added = add_image_pixels(*doc, 3, 2, 4, rows(c.corner_alpha), 16, c.jpeg, 90);
    ASSERT_TRUE(added.ok()) << c.why << ": " << added.error().message();
    const Stream image = stream_at(*doc, *added);
    EXPECT_EQ(name_of(image.dict, "ColorSpace"), "DeviceRGB") << c.why;
    EXPECT_EQ(name_of(image.dict, "Filter"), c.filter) << c.why;
    // Samples of a DCT stream have to pass through the image decoder, while Flate data is already
    // the samples.
    const std::vector<uint8_t> colour = c.jpeg ? decoded_samples(*doc, image) : samples_of(*doc, image);
    // 3 x 2 pixels x 3 colours: neither alpha nor padding is left in the main image.
    ASSERT_EQ(colour.size(), 18u) << c.why;
    const int rgb[] = {200, 40, 60};
    // Holds for the transparent corner as well, so the colour is stored as given and not
    // multiplied by its alpha.
    for (size_t i = 0; i < colour.size(); ++i) EXPECT_NEAR(colour[i], rgb[i % 3], 4) << c.why;
    const Object* mask = image.dict.get("SMask");
    EXPECT_EQ(mask != nullptr, c.corner_alpha != 255) << c.why;
    if (mask) {
      // The mask is an object of its own, reached through a reference.
      const Stream soft = stream_at(*doc, *mask->as_ref());
      EXPECT_EQ(name_of(soft.dict, "ColorSpace"), "DeviceGray") << c.why;
      EXPECT_EQ(name_of(soft.dict, "Filter"), "FlateDecode") << c.why;
      // One byte per pixel in row order, packed, with the altered corner first.
      EXPECT_EQ(samples_of(*doc, soft), (std::vector<uint8_t>{c.corner_alpha, 255, 255, 255, 255, 255})) << c.why;
    }
    // Image and mask together make a single history entry. ASSERT guards the label lookup at index
    // 0.
    ASSERT_EQ(doc->history_len(), 1u) << c.why;
    EXPECT_EQ(doc->history_label(0), "Add image") << c.why;
  }
}

}  // namespace
}  // namespace kx
