// Which pixels Do and inline images draw with: decoded from the file (in
// place or copied), taken from the document's map or the process-wide
// cache, decoded again when the cached copy is too coarse, and nothing at
// all for the values that cannot be drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "kx/render/image_cache.h"
#include "kx/testing/deflate_zeros.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::item_kinds;

// An image XObject stored as object `num`, its data raw after the dictionary entries.
std::string image_object(uint32_t num, std::string_view entries, std::string_view data) {
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Image " + std::string(entries) +
         " /Length {{streamlen}} >>\nstream\n" + std::string(data) + "\nendstream\nendobj\n";
}

// Resources naming object 4 /Im, then `more` objects.
std::string with_image(std::string_view entries, std::string_view data, std::string_view more = "") {
  return "{{object 3 0}} << /XObject << /Im 4 0 R >> >> endobj\n" + image_object(4, entries, data) +
         std::string(more);
}

const ImagePaint* image_paint(const DisplayItem& item) { return fill_of(item).paint.image(); }

std::vector<uint8_t> row_bytes(const DecodedImage& image, uint32_t y) {
  return {image.row(y), image.row(y) + image.stride()};
}

TEST(ImageResolution, DoDrawsTheImagePixels) {
  interp_test::InterpRun r(with_image("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x40\xC0"));
  r.run("q 2 0 0 1 10 10 cm /Im Do Q");
  const DisplayItems& items = r.interp->items();
  ASSERT_EQ(item_kinds(items), "F");
  const ImagePaint* paint = image_paint(items[0]);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(row_bytes(paint->pixels(), 0), (std::vector<uint8_t>{0x40, 0xC0}));
  EXPECT_FALSE(paint->smooth());  // drawn pixel for pixel
  EXPECT_TRUE(r.caches->warnings().empty());
}

TEST(ImageResolution, ValuesThatCannotBeDrawnDrawNothingSilently) {
  const std::string ps = "{{object 5 0}} << /Subtype /PS /Length {{streamlen}} >>\nstream\n0 0 moveto\nendstream\nendobj\n";
  const std::string none = "{{object 6 0}} << /Length {{streamlen}} >>\nstream\nx\nendstream\nendobj\n";
  const std::string bad_filter = image_object(7, "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                 "/Filter /NoSuchDecode", "x");
  const std::string no_size = image_object(8, "/ColorSpace /DeviceGray /BitsPerComponent 8", "x");
  interp_test::InterpRun r("{{object 3 0}} << /XObject << /PS 5 0 R /None 6 0 R /Bad 7 0 R /NoSize 8 0 R "
                           "/Missing 99 0 R /Number 5 >> >> endobj\n" + ps + none + bad_filter + no_size);
  for (const char* name : {"/Absent", "/PS", "/None", "/Bad", "/NoSize", "/Missing", "/Number"}) {
    r.run(std::string(name) + " Do");
    EXPECT_EQ(item_kinds(r.interp->items()), "") << name;
  }
  // An inline image with a broken filter: the content after EI still draws.
  r.run("BI /W 2 /H 1 /BPC 8 /CS /G /F /NoSuchDecode ID xx EI 0 0 5 5 re f");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  EXPECT_EQ(image_paint(r.interp->items()[0]), nullptr);
  EXPECT_TRUE(r.caches->warnings().empty());
  EXPECT_EQ(r.caches->image_counts().images, 0u);
}

TEST(ImageResolution, InlineImageDrawsAndIsNotCached) {
  interp_test::InterpRun r;
  r.run("q 3 0 0 1 0 0 cm BI /W 3 /H 1 /BPC 8 /CS /RGB ID \x01\x02\x03\x04\x05\x06\x07\x08\x09 EI Q");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const ImagePaint* paint = image_paint(r.interp->items()[0]);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->pixels().kind(), ImageKind::Rgb);
  EXPECT_EQ(std::vector<uint8_t>(paint->pixels().row(0), paint->pixels().row(0) + 9),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r.caches->image_counts().images, 0u);
}

TEST(ImageResolution, AnImageIsDecodedOnceAndSharedWithLaterPages) {
  const std::string objects = with_image("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x10\x20\x30\x40");
  interp_test::InterpRun r(objects);
  r.run("q 2 0 0 2 0 0 cm /Im Do Q q 2 0 0 2 50 50 cm /Im Do Q");
  ASSERT_EQ(item_kinds(r.interp->items()), "FF");
  const DecodedImage* first = &image_paint(r.interp->items()[0])->pixels();
  EXPECT_EQ(&image_paint(r.interp->items()[1])->pixels(), first);
  EXPECT_EQ(r.caches->image_counts().images, 1u);
  EXPECT_EQ(r.caches->image_counts().kept, 0u);

  // The next page of the same document takes it from the map and keeps it.
  RenderInterpreter page2(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 1);
  page2.run_content(ContentSource::from_memory(as_bytes(std::string_view("2 0 0 2 0 0 cm /Im Do"))), r.resources());
  ASSERT_EQ(item_kinds(page2.items()), "F");
  EXPECT_EQ(&image_paint(page2.items()[0])->pixels(), first);
  EXPECT_EQ(r.caches->image_counts().kept, 1u);
}

TEST(ImageResolution, AnEditedImageIsDecodedAgain) {
  interp_test::InterpRun r(with_image("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x10"));
  r.run("/Im Do");
  Dict dict;
  dict.set("Subtype", Object::new_name("Image"));
  dict.set("Width", Object::from_int(1));
  dict.set("Height", Object::from_int(1));
  dict.set("ColorSpace", Object::new_name("DeviceGray"));
  dict.set("BitsPerComponent", Object::from_int(8));
  ASSERT_TRUE(r.doc->set_object(4, 0, Object::new_stream(dict, as_bytes(std::string_view("\x90")), false)).ok());
  // The next recording, with the same document caches.
  RenderInterpreter again(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 0);
  again.run_content(ContentSource::from_memory(as_bytes(std::string_view("/Im Do"))), r.resources());
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  ASSERT_EQ(item_kinds(again.items()), "F");
  EXPECT_EQ(image_paint(r.interp->items()[0])->pixels().row(0)[0], 0x10);
  EXPECT_EQ(image_paint(again.items()[0])->pixels().row(0)[0], 0x90);
  EXPECT_TRUE(r.caches->image_entry({(uint64_t{4} << 16) + 1, nullptr})->stamp_changed);
}

TEST(ImageResolution, StencilMaskPaintsTheFillColour) {
  interp_test::InterpRun r(with_image("/Width 8 /Height 1 /ImageMask true /Decode [1 0]", "\x0F"));
  r.run("1 0 0 rg 8 0 0 1 0 0 cm /Im Do");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const ImagePaint* paint = image_paint(r.interp->items()[0]);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->pixels().kind(), ImageKind::MaskBits);  // drawn at its size: 1 bit a pixel
  // /Decode [1 0]: set bits paint. Columns 0 and 7 in device row 0.
  std::vector<uint8_t> out(8 * 4);
  paint->sample_span(0, 0, out);
  EXPECT_EQ(out[3], 0);                               // bit clear: nothing
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 28, out.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(ImageResolution, SnapshotRecordingsShareImagesAcrossTheProcess) {
  image_cache_empty();
  const std::string objects = with_image("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x11\x22");
  interp_test::InterpRun r(objects);
  // Without snapshot identities nothing enters the process-wide cache.
  r.run("2 0 0 1 0 0 cm /Im Do");
  EXPECT_EQ(image_cache_counts().images, 0u);

  const auto identities = RenderCaches::identities_of(*r.doc);
  const auto record = [&](const std::shared_ptr<RenderCaches>& caches) {
    caches->set_snapshot_identities(identities);
    RenderInterpreter interp(r.doc, caches, Matrix::identity(), interp_test::kArea, 0);
    interp.run_content(ContentSource::from_memory(as_bytes(std::string_view("2 0 0 1 0 0 cm /Im Do"))), r.resources());
    EXPECT_EQ(item_kinds(interp.items()), "F");
    return &image_paint(interp.items()[0])->pixels();
  };
  const auto first_caches = std::make_shared<RenderCaches>(*r.doc);
  const DecodedImage* first = record(first_caches);
  EXPECT_EQ(image_cache_counts().images, 1u);
  // Fresh per-document caches find the same pixels in the process-wide cache.
  const auto second_caches = std::make_shared<RenderCaches>(*r.doc);
  EXPECT_EQ(record(second_caches), first);
  EXPECT_EQ(second_caches->image_counts().images, 1u);
  EXPECT_EQ(inflight_image_count(), 0u);
  image_cache_empty();
}

TEST(ImageResolution, ACoarseCachedCopyIsDecodedAgainForALargerDraw) {
  // 8192 x 8192 gray (64 MiB of samples) is reduced when drawn small.
  const std::string data = testing::deflate_then_zeros(std::string(8192, '\x80'), uint64_t{8192} * 8191);
  interp_test::InterpRun r(with_image("/Width 8192 /Height 8192 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                      "/Filter /FlateDecode", data));
  r.run("q 64 0 0 64 0 0 cm /Im Do Q");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const uint64_t small = r.caches->image_counts().bytes;
  EXPECT_LT(small, uint64_t{8192} * 8192);
  // A later recording (the page zoomed in): its first image is kept whatever its size.
  RenderInterpreter zoomed(r.doc, r.caches, Matrix::identity(), interp_test::kArea, 0);
  zoomed.run_content(ContentSource::from_memory(as_bytes(std::string_view("q 8192 0 0 8192 0 0 cm /Im Do Q"))),
                     r.resources());
  ASSERT_EQ(item_kinds(zoomed.items()), "F");
  EXPECT_GT(r.caches->image_counts().bytes, small);
  // The finer copy now serves the small draw too.
  const uint64_t fine = r.caches->image_counts().bytes;
  r.run("q 64 0 0 64 0 0 cm /Im Do Q");
  EXPECT_EQ(r.caches->image_counts().bytes, fine);
}

// One recording leaves at most Limits::render_image_cache_bytes of decoded
// images in the caches (its first image whatever its size); later images
// are drawn and dropped, and one drawn again at once is not decoded again.
TEST(ImageResolution, ARecordingKeepsItsShareOfDecodedImages) {
  // Objects 4 to 7: 64 x 64 gray images, 4 KiB each.
  std::string objects = "{{object 3 0}} << /XObject << /A 4 0 R /B 5 0 R /C 6 0 R /D 7 0 R >> >> endobj\n";
  for (uint32_t num = 4; num <= 7; ++num)
    objects += image_object(num, "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8",
                            std::string(4096, static_cast<char>(num)));
  struct Case {
    uint64_t share;
    size_t kept;
  };
  const Case cases[] = {{Limits{}.render_image_cache_bytes, 4}, {10 << 10, 2}, {1 << 10, 1}, {0, 1}};
  for (const Case& c : cases) {
    const DocPtr doc = testing::object_document(objects, Limits{.render_image_cache_bytes = c.share});
    const auto caches = std::make_shared<RenderCaches>(*doc);
    RenderInterpreter interp(doc, caches, Matrix::identity(), interp_test::kArea, 0);
    const Object resources = doc->resolve(Object::from_ref(3, 0)).value();
    interp.run_content(ContentSource::from_memory(as_bytes(std::string_view(
                           "q 64 0 0 64 0 0 cm /A Do /B Do /C Do /D Do /D Do Q"))),
                       resources);
    ASSERT_EQ(item_kinds(interp.items()), "FFFFF") << c.share;
    EXPECT_EQ(caches->image_counts().images, c.kept) << c.share;
    // Every image drew its own pixels; the repeated one the same pixels.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(image_paint(interp.items()[i])->pixels().row(0)[0], 4 + i) << c.share;
    EXPECT_EQ(&image_paint(interp.items()[4])->pixels(), &image_paint(interp.items()[3])->pixels()) << c.share;
  }
}

TEST(ImageResolution, LongStoredDataIsReadFromTheFile) {
  // 1024 x 1025 gray stored raw: more than 1 MiB in the file.
  std::string data(size_t{1024} * 1025, '\x33');
  data[1024 * 1024] = '\x77';  // first sample of the last row
  interp_test::InterpRun r(with_image("/Width 1024 /Height 1025 /ColorSpace /DeviceGray /BitsPerComponent 8", data));
  r.run("1024 0 0 1025 0 0 cm /Im Do");
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  const DecodedImage& pixels = image_paint(r.interp->items()[0])->pixels();
  ASSERT_EQ(pixels.height(), 1025u);
  EXPECT_EQ(pixels.row(0)[0], 0x33);
  EXPECT_EQ(pixels.row(1024)[0], 0x77);
}

TEST(ImageResolution, ACancelledRenderDecodesNothing) {
  interp_test::InterpRun r(with_image("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x10"));
  std::atomic<int> asked{0};
  r.interp->set_monitor(monitor_from([&] { return ++asked > 0; }));
  r.run("/Im Do");
  EXPECT_TRUE(r.interp->aborted());
  EXPECT_EQ(item_kinds(r.interp->items()), "");
  EXPECT_EQ(r.caches->image_counts().images, 0u);
}

// The render's monitor reaches the fax decoder: 2000 rows of G4
// "vertical 0" ask it once a row, and a cancel during the decode ends the
// decode at once and the page with it.
TEST(ImageResolution, ACancelDuringALongDecodeStopsTheDecode) {
  const std::string fax(250, '\xFF');
  const std::string entries =
      "/Width 8 /Height 2000 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 8 /Rows 2000 >>";
  {
    interp_test::InterpRun r(with_image(entries, fax));
    std::atomic<int> asked{0};
    r.interp->set_monitor(monitor_from([&] { return ++asked < 0; }));
    r.run("8 0 0 2000 0 0 cm /Im Do");
    ASSERT_EQ(item_kinds(r.interp->items()), "F");
    EXPECT_GE(asked, 2000);
  }
  interp_test::InterpRun r(with_image(entries, fax));
  std::atomic<int> asked{0};
  r.interp->set_monitor(monitor_from([&] { return ++asked >= 10; }));
  r.run("8 0 0 2000 0 0 cm /Im Do");
  EXPECT_TRUE(r.interp->aborted());
  EXPECT_EQ(item_kinds(r.interp->items()), "");
  EXPECT_LT(asked, 20) << "the decode went on after the cancel";
}

}  // namespace
}  // namespace kx
