// Reading image XObjects through the C interface: the declared properties
// of kx_doc_image_info, the pixels of kx_doc_image_pixmap (against
// pdfimages' extraction of a corpus image), and the argument checks.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/refusals.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::PdfFixture;

// One page drawing image object 10 as /Im1; `objects` are numbered from 10.
std::string images_pdf(const std::string& objects) {
  // The page lists the image as a resource and has no content stream, so the tests reach it by
  // object number or by the resource path. The template fills in the offsets, the cross-reference
  // table and the trailer, so a case may append objects without counting bytes.
  return PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
             "/Resources << /XObject << /Im1 10 0 R >> >> >> endobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Image object `num` with the dictionary entries and raw sample bytes.
std::string image_object(int num, const std::string& entries, const std::string& data = "\x00\x00\x00\x00") {
  // `data` goes in byte for byte and the template works out /Length. A string literal converted to
  // std::string ends at its first zero byte, so samples that hold zeros are passed as
  // std::string(literal, length).
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Image " + entries +
         " /Length {{streamlen}} >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// The fields start at -1, which no valid image has, so a value the call did not write shows up in
// a comparison.
struct Info {
  int width = -1, height = -1, components = -1, bits = -1;
  bool operator==(const Info&) const = default;
};

// Lets gtest print a mismatch readably, such as "4x2 3c 8b" for a 4 by 2 image of three 8-bit
// components.
std::ostream& operator<<(std::ostream& os, const Info& i) {
  return os << i.width << "x" << i.height << " " << i.components << "c " << i.bits << "b";
}

TEST(ImageInfo, DeclaredPropertiesByColourSpaceAndKind) {
  // The tint transform that the DeviceN case names as object 30. It takes two inputs, one per
  // colorant, and must leave four outputs for DeviceCMYK, so it pops both and pushes four zeros.
  const std::string function =
      "{{object 30 0}} << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Length {{streamlen}} >>\n"
      "stream\n{pop pop 0 0 0 0}\nendstream\nendobj\n";
  // Components are those of the stored samples, not of the colour they lead to. Indexed over
  // DeviceRGB expects 1, because a sample is one index, and DeviceN with /Cyan and /Spot expects
  // 2, not the 4 of its alternate space. The cases without a usable colour space or depth pin the
  // fallbacks: one component, eight bits.
  struct Case {
    const char* why;
    std::string entries;
    Info expected;
  } cases[] = {
      {"RGB", "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", {4, 2, 3, 8}},
      {"CMYK", "/Width 4 /Height 2 /ColorSpace /DeviceCMYK /BitsPerComponent 8", {4, 2, 4, 8}},
      {"gray", "/Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 4", {4, 2, 1, 4}},
      {"Indexed counts its index", "/Width 4 /Height 2 /ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] "
       "/BitsPerComponent 1", {4, 2, 1, 1}},
      {"DeviceN counts its colorants", "/Width 4 /Height 2 /ColorSpace [/DeviceN [/Cyan /Spot] /DeviceCMYK 30 0 R] "
       "/BitsPerComponent 8", {4, 2, 2, 8}},
      {"Lab", "/Width 4 /Height 2 /ColorSpace [/Lab << /WhitePoint [0.95 1 1.09] >>] /BitsPerComponent 8",
       {4, 2, 3, 8}},
      {"no colour space", "/Width 4 /Height 2 /BitsPerComponent 8", {4, 2, 1, 8}},
      {"a colour space that does not parse", "/Width 4 /Height 2 /ColorSpace /CS0 /BitsPerComponent 8",
       {4, 2, 1, 8}},
      {"bits outside 1..16 count as 8", "/Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 32",
       {4, 2, 3, 8}},
      {"no bits", "/Width 4 /Height 2 /ColorSpace /DeviceRGB", {4, 2, 3, 8}},
      {"a stencil mask is one component of one bit whatever else it says",
       "/Width 4 /Height 2 /ImageMask true /ColorSpace /DeviceRGB /BitsPerComponent 8", {4, 2, 1, 1}},
      {"sizes by reference", "/Width 20 0 R /Height 21 0 R /ColorSpace /DeviceRGB /BitsPerComponent 8",
       {640, 480, 3, 8}},
  };
  for (const Case& c : cases) {
    // Objects 20, 21 and 30 are added to every case's file, though only the sizes by reference and
    // the DeviceN case point to them. This keeps the table down to dictionary entries.
    const std::string extra = "{{object 20 0}} 640 endobj\n{{object 21 0}} 480 endobj\n" + function;
    OwnedDoc doc = open_bytes(images_pdf(image_object(10, c.entries) + extra));
    ASSERT_TRUE(doc) << c.why;
    OwnedObj image(kx_doc_object(doc.get(), 10, 0));
    // A new record for each case, so that values from the case before cannot pass for this one's.
    Info got;
    ASSERT_EQ(kx_doc_image_info(doc.get(), image.get(), &got.width, &got.height, &got.components, &got.bits), 0)
        << c.why << ": " << kx_last_error();
    EXPECT_EQ(got, c.expected) << c.why;
    // Success must also leave the error text empty, even where the engine fell back on a default
    // for an entry it could not use.
    EXPECT_STREQ(kx_last_error(), "") << c.why;
  }
}

TEST(ImageInfo, EveryHandleFormNamesTheSameImage) {
  // Width, height and component count all differ, so swapped out pointers would be noticed.
  // Without /BitsPerComponent the depth is expected to be 8.
  OwnedDoc doc = open_bytes(images_pdf(image_object(10, "/Width 3 /Height 5 /ColorSpace /DeviceRGB")));
  ASSERT_TRUE(doc);
  OwnedObj page(kx_doc_page_obj(doc.get(), 0));
  OwnedObj by_number(kx_doc_object(doc.get(), 10, 0));
  OwnedObj by_path = at(page.get(), "Resources/XObject/Im1");
  // A reference object made by the caller, not read from the file; the call has to follow it to
  // object 10 itself.
  OwnedObj by_reference(kx_obj_new_ref(doc.get(), 10, 0));
  for (KxObj* image : {by_number.get(), by_path.get(), by_reference.get()}) {
    Info got;
    ASSERT_EQ(kx_doc_image_info(doc.get(), image, &got.width, &got.height, &got.components, &got.bits), 0)
        << kx_last_error();
    // The inner parentheses are needed: the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(got, (Info{3, 5, 3, 8}));
  }
  // Every out pointer may be left out.
  EXPECT_EQ(kx_doc_image_info(doc.get(), by_number.get(), nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(ImageInfo, RefusalsWriteNothing) {
  // Each object breaks one rule: a width written as a real, a height of zero, a width of 2^32, and
  // a dictionary with no stream behind it.
  OwnedDoc doc = open_bytes(images_pdf(
      image_object(10, "/Width 100.0 /Height 2 /ColorSpace /DeviceRGB") +
      image_object(11, "/Width 4 /Height 0 /ColorSpace /DeviceRGB") +
      image_object(12, "/Width 4294967296 /Height 2 /ColorSpace /DeviceRGB") +
      "{{object 13 0}} << /Width 4 /Height 2 >> endobj\n"));
  ASSERT_TRUE(doc);
  OwnedObj real_width(kx_doc_object(doc.get(), 10, 0));
  OwnedObj zero_height(kx_doc_object(doc.get(), 11, 0));
  OwnedObj too_wide(kx_doc_object(doc.get(), 12, 0));
  OwnedObj dictionary(kx_doc_object(doc.get(), 13, 0));
  // No object 99 exists. The refusal expected below is "not an image stream" and not the one for a
  // NULL handle, so this handle itself is not null.
  OwnedObj missing(kx_doc_object(doc.get(), 99, 0));
  // One record is shared by all the calls below, so the single check at the end covers every one
  // of them.
  Info got;
  auto info = [&](KxDocument* d, KxObj* image) -> long long {
    return kx_doc_image_info(d, image, &got.width, &got.height, &got.components, &got.bits);
  };
  // Status 10 stands for a bad argument and 2 for a bad file. The first row passes two nulls to
  // fix the order of the checks: the document is reported before the image. The real width 100.0
  // is reported as 0, while 4294967296 is reported in full; cut to 32 bits it would read as 0 as
  // well.
  expect_refusals({
      {"no document before no image", [&] { return info(nullptr, nullptr); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"no image", [&] { return info(doc.get(), nullptr); }, 10, "invalid argument: object handle must not be NULL"},
      {"only integers are sizes", [&] { return info(doc.get(), real_width.get()); }, 2,
       "syntax error: bad image size 0x2"},
      {"zero height", [&] { return info(doc.get(), zero_height.get()); }, 2, "syntax error: bad image size 4x0"},
      {"wider than 32 bits", [&] { return info(doc.get(), too_wide.get()); }, 2,
       "syntax error: bad image size 4294967296x2"},
      {"a dictionary", [&] { return info(doc.get(), dictionary.get()); }, 10, "invalid argument: not an image stream"},
      {"a missing object", [&] { return info(doc.get(), missing.get()); }, 10,
       "invalid argument: not an image stream"},
  });
  // Still -1 in all four fields, so no refused call stored even the one size that was valid.
  EXPECT_EQ(got, Info{});
}

TEST(ImagePixmap, DecodesSamplesAndMasks) {
  // `object` holds whole object definitions, not just entries, so that the soft mask case can
  // bring its mask along as object 11. In the stencil, 0xF0 is the bits 11110000: a 1 leaves the
  // page alone and gives 255, a 0 paints and gives 0. In the soft mask case the second pixel is
  // 200, 100, 0 with alpha 128; 200 * 128 / 255 gives 100 and 100 * 128 / 255 gives 50.
  struct Case {
    const char* why;
    std::string object;
    int width, height;
    uint32_t channels;
    std::vector<uint8_t> samples;
  } cases[] = {
      {"RGB as stored", image_object(10, "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                      std::string("\xFF\x00\x00\x00\x80\xFF", 6)),
       2, 1, 3, {255, 0, 0, 0, 128, 255}},
      {"gray stays one channel", image_object(10, "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                              std::string("\x00\x40\x80\xFF", 4)),
       2, 2, 1, {0, 64, 128, 255}},
      {"a stencil is dark where it paints",
       image_object(10, "/Width 8 /Height 1 /ImageMask true", std::string("\xF0", 1)), 8, 1, 1,
       {255, 255, 255, 255, 0, 0, 0, 0}},
      {"a soft mask gives premultiplied alpha",
       image_object(10, "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 11 0 R",
                    std::string("\xFF\xFF\xFF\xC8\x64\x00", 6)) +
           image_object(11, "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                        std::string("\xFF\x80", 2)),
       2, 1, 4, {255, 255, 255, 255, 100, 50, 0, 128}},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(images_pdf(c.object));
    ASSERT_TRUE(doc) << c.why;
    OwnedObj image(kx_doc_object(doc.get(), 10, 0));
    PixmapGuard out;
    // Stops the test on failure, as the fields and bytes read below mean something only after
    // success.
    ASSERT_EQ(kx_doc_image_pixmap(doc.get(), image.get(), &out.pix), 0) << c.why << ": " << kx_last_error();
    EXPECT_EQ(out.pix.width, c.width) << c.why;
    EXPECT_EQ(out.pix.height, c.height) << c.why;
    EXPECT_EQ(out.pix.channels, c.channels) << c.why;
    // Rows are expected without padding, so 2 pixels of 4 channels take 8 bytes. The byte
    // comparison below relies on this, as the expected samples are listed without gaps.
    EXPECT_EQ(out.pix.stride, size_t(c.width) * c.channels) << c.why;
    EXPECT_EQ(out.bytes(), c.samples) << c.why;
  }
}

// Covers the pointer and the length as well as the sizes, so a caller that looks at either after a
// refusal finds nothing to read.
bool all_zero(const KxPixmap& p) {
  return p.width == 0 && p.height == 0 && p.channels == 0 && p.stride == 0 && !p.data && p.len == 0;
}

TEST(ImagePixmap, RefusalsLeaveTheRecordZeroed) {
  OwnedDoc doc = open_bytes(images_pdf("{{object 10 0}} << /Width 2 /Height 2 >> endobj\n" +
                                       image_object(11, "/Width 0 /Height 2 /ColorSpace /DeviceRGB")));
  OwnedObj dictionary(kx_doc_object(doc.get(), 10, 0));
  OwnedObj broken(kx_doc_object(doc.get(), 11, 0));
  KxPixmap out;
  auto pixmap = [&](KxDocument* d, KxObj* image) -> long long {
    // Fills the record with non-zero bytes before each call. A field the engine leaves alone then
    // fails all_zero, which a record that began as zeros could not show.
    std::memset(&out, 0x5A, sizeof out);
    return kx_doc_image_pixmap(d, image, &out);
  };
  // Called directly because the lambda always passes a record. With all three arguments null, the
  // complaint is about `out`, so that check comes before those of the document and the image.
  EXPECT_EQ(kx_doc_image_pixmap(nullptr, nullptr, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");
  // The first three rows fail on their arguments, the last one only once the image's own size is
  // read. The record must be cleared in both situations.
  struct Case {
    const char* why;
    KxDocument* doc;
    KxObj* image;
    int status;
    const char* error;
  } cases[] = {
      {"no document", nullptr, dictionary.get(), 10, "invalid argument: document handle must not be NULL"},
      {"no image", doc.get(), nullptr, 10, "invalid argument: object handle must not be NULL"},
      {"not a stream", doc.get(), dictionary.get(), 10, "invalid argument: not an image stream"},
      {"the image pipeline's own refusal", doc.get(), broken.get(), 2, "syntax error: bad image size 0x2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixmap(c.doc, c.image), c.status) << c.why;
    EXPECT_STREQ(kx_last_error(), c.error) << c.why;
    EXPECT_TRUE(all_zero(out)) << c.why;
  }
}

// The corpus file's third page draws one 32 x 32 RGB image (object 12)
// behind a PNG predictor.
TEST(ImagePixmap, MatchesPdfimagesOnACorpusFile) {
  if (!kx::testing::have_tool("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
  // The path is relative to the corpus directory, and the engine and pdfimages both read that same
  // file.
  const std::string name = "qpdf/png-filters.pdf";
  OwnedDoc doc = open_corpus(name);
  ASSERT_TRUE(doc);
  kx::testing::TempDir dir;
  // -f 3 -l 3 limits the extraction to the third page. The tool numbers its output from 000, so
  // the page's only image becomes img-000.png.
  auto run = kx::testing::run_tool({"pdfimages", "-png", "-f", "3", "-l", "3",
                                    (kx::testing::corpus_dir() / name).string(), dir.file("img").string()});
  ASSERT_TRUE(run && run->exit_code == 0);
  auto reference = decode_png(kx::testing::read_file(dir.file("img-000.png")));
  ASSERT_TRUE(reference);
  // Makes sure the reference is plain RGB before its bytes are used as the expected samples.
  ASSERT_EQ(reference->channels, 3u);

  OwnedObj image(kx_doc_object(doc.get(), 12, 0));
  PixmapGuard out;
  ASSERT_EQ(kx_doc_image_pixmap(doc.get(), image.get(), &out.pix), 0) << kx_last_error();
  EXPECT_EQ(uint32_t(out.pix.width), reference->width);
  EXPECT_EQ(uint32_t(out.pix.height), reference->height);
  EXPECT_EQ(out.pix.channels, reference->channels);
  // The comparison is exact, with no tolerance: the predictor and the PNG are both lossless, so
  // one differing byte is a decoding error.
  EXPECT_EQ(out.bytes(), reference->pixels);
}

}  // namespace
}  // namespace kx::capi_test
