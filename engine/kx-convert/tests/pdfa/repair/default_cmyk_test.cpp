/*
 * Runs add_default_cmyk on in-memory PDFs and checks that DeviceCMYK colour ends up defined by one
 * shared ICC profile. The first test covers which objects are changed and how, the second how
 * shared and inherited resources are handled, and the third renders a saved file before and after
 * to see the colour change. The repair edits the document in place, so object counts, stream data
 * and the file used for comparison are taken before the call. New objects are recognised by
 * numbers above the earlier object count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kx/convert/pdfa/icc_profile.h"
#include "kx/convert/pdfa/pdfa_repair.h"
#include "kx/core/page.h"
#include "kx/core/stream_data.h"
#include "kx/testing/reference_render.h"
#include "repair_test_support.h"

namespace kx::conversion {
namespace {

using test::object_text;
using test::pages_document;
using test::pdf_dict;
using test::pdf_value;
using test::stored_dict;
using test::stored_entry;
using test::stream_text;

// A failed ASSERT leaves only this helper, not the test that called it. The message is evaluated
// only on failure, so error() is not read from a status that is ok.
void add_default_cmyk_ok(const Document& doc) {
  const Status added = add_default_cmyk(doc);
  ASSERT_TRUE(added.ok()) << added.error().to_string();
}

// Keeps the dictionary's own order, so the tests can check where a key was put and not just that
// it exists.
std::vector<std::string> keys_of(const Dict& dict) {
  std::vector<std::string> keys;
  for (const DictEntry& entry : dict) keys.emplace_back(entry.key.view());
  return keys;
}

// Returns the data as stored, with no filter undone, or empty bytes if the object is missing or no
// stream.
SharedBytes stream_bytes(const Document& doc, uint32_t num) {
  const Result<Object> obj = doc.object(num);
  return obj.ok() && obj.value().is_stream() ? obj.value().as_stream()->data : SharedBytes();
}

// The page (3) paints through a form, a tiling pattern, a Type 3 font, a
// shading pattern and an inline image; further images and a shading name
// DeviceCMYK themselves.
DocPtr painting_document() {
  // One pixel of 8 bits per component: the CMYK images therefore hold four bytes and the indexed
  // one a single byte.
  const std::string image = "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 ";
  // Objects 11, 12, 14, 15 and 16 are not referred to from the page. Changes expected in 11 and 14
  // thus show that the repair goes through the document's objects and does not just follow the
  // page's resources.
  return pages_document(
      {"/Contents 4 0 R /Resources << /XObject << /Fm 5 0 R /Im 10 0 R >> /Pattern << /Tile 6 0 R /Sh 8 0 R >> "
       "/Font << /T3 7 0 R >> >>"},
      stream_text(4, "", "0 1 0 0 k 0 0 50 50 re f q BI /W 1 /H 1 /CS /CMYK /BPC 8 ID abcd EI Q") +
          stream_text(5, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 1 0 0 k 50 0 50 50 re f") +
          stream_text(6,
                      "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                      "/Resources << /ColorSpace << /CS0 /DeviceGray /DefaultCMYK /DeviceRGB /CS1 /DeviceRGB >> >>",
                      "0 1 0 0 k 0 0 10 10 re f") +
          object_text(7, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
                         "/CharProcs << >> /Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] >>") +
          object_text(8, "<< /PatternType 2 /Shading 9 0 R >>") +
          object_text(9, "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function 13 0 R >>") +
          stream_text(10, image + "/ColorSpace /DeviceCMYK", "abcd") +
          stream_text(11, image + "/ColorSpace /CMYK", "abcd") +
          stream_text(12, image + "/ColorSpace [/Indexed /DeviceCMYK 0 <00000000>]", "a") +
          object_text(13, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>") +
          stream_text(14, "/PatternType 1.7 /BBox [0 0 1 1] /XStep 1 /YStep 1", "0 0 0 1 k") +
          object_text(15, "<< /Subtype /Form /BBox [0 0 1 1] >>") +
          stream_text(16, image + "/ColorSpace 17 0 R", "abcd") + object_text(17, "/DeviceCMYK"));
}

// Two mechanisms are checked together: images and shadings that name DeviceCMYK get the ICC space
// directly, while containers that paint with operators such as k get a DefaultCMYK entry in their
// resources.
TEST(AddDefaultCmyk, OneIccSpaceForImagesShadingsAndEveryPaintingContainer) {
  const DocPtr doc = painting_document();
  ASSERT_TRUE(doc);
  const uint32_t objects = doc->object_count();
  // Taken before the repair and compared at the end, since changing a stream's dictionary must
  // leave its data as it was.
  std::vector<SharedBytes> data_before;
  for (uint32_t num : {4u, 5u, 6u, 10u, 14u}) data_before.push_back(stream_bytes(*doc, num));
  add_default_cmyk_ok(*doc);
  EXPECT_EQ(doc->object_count(), objects + 2) << "one profile stream and one colour space array";

  // Every image and shading that names DeviceCMYK refers to the one array.
  const Object space = stored_entry(*doc, 10, "ColorSpace");
  // Must be a reference, not an array written in place; the checks that follow compare the other
  // objects and the DefaultCMYK entries with this same reference.
  ASSERT_TRUE(space.is_ref());
  EXPECT_GT(space.as_ref()->num, objects);
  EXPECT_EQ(stored_entry(*doc, 11, "ColorSpace"), space) << "the /CMYK abbreviation";
  EXPECT_EQ(stored_entry(*doc, 9, "ColorSpace"), space) << "a shading object";
  // Only a colour space that is itself the name gets replaced; a DeviceCMYK used as the base
  // inside an array stays.
  EXPECT_EQ(stored_entry(*doc, 12, "ColorSpace"), pdf_value("[/Indexed /DeviceCMYK 0 <00000000>]"));
  EXPECT_EQ(stored_entry(*doc, 16, "ColorSpace"), pdf_value("17 0 R")) << "a space by reference is left alone";

  const Result<Object> array = doc->resolve(space);
  ASSERT_TRUE(array.ok() && array.value().is_array() && array.value().as_array()->size() == 2);
  EXPECT_EQ((*array.value().as_array())[0], pdf_value("/ICCBased"));
  const Result<Object> profile = doc->resolve((*array.value().as_array())[1]);
  ASSERT_TRUE(profile.ok() && profile.value().is_stream());
  const Dict& profile_dict = profile.value().as_stream()->dict;
  const std::vector<std::string> profile_keys = keys_of(profile_dict);
  ASSERT_GE(profile_keys.size(), 2u);
  // Only the first two keys are fixed in order; others, such as /Filter, may follow them.
  EXPECT_EQ(std::vector<std::string>(profile_keys.begin(), profile_keys.begin() + 2),
            (std::vector<std::string>{"N", "Alternate"}));
  EXPECT_EQ(profile_dict.get_int("N"), 4);
  EXPECT_EQ(profile_dict.get_name("Alternate"), "DeviceCMYK");
  EXPECT_EQ(profile_dict.get_name("Filter"), "FlateDecode");
  // The profile is stored compressed, so it has to be decoded before it can be compared byte for
  // byte.
  const Result<std::vector<uint8_t>> icc = doc->stream_data(*profile.value().as_stream());
  ASSERT_TRUE(icc.ok());
  EXPECT_EQ(icc.value(), generic_cmyk_profile());

  // The page's direct resources take /ColorSpace after their own keys.
  const Dict page_resources = *stored_entry(*doc, 3, "Resources").as_dict();
  EXPECT_EQ(keys_of(page_resources), (std::vector<std::string>{"XObject", "Pattern", "Font", "ColorSpace"}));
  Dict only_default;
  only_default.set("DefaultCMYK", space);
  // Compares the whole dictionary, so DefaultCMYK must be the only entry in the new /ColorSpace.
  EXPECT_EQ(*page_resources.get("ColorSpace"), Object::from_dict(only_default));
  // A form, a Type 3 font and a tiling pattern (its real type truncated)
  // without resources get exactly that.
  Dict resources_of_new;
  resources_of_new.set("ColorSpace", Object::from_dict(only_default));
  for (uint32_t num : {5u, 7u, 14u}) {
    EXPECT_EQ(stored_entry(*doc, num, "Resources"), Object::from_dict(resources_of_new)) << "object " << num;
  }
  // An existing DefaultCMYK is replaced where it stands.
  const Dict tile_spaces = *stored_dict(*doc, 6).get_dict("Resources")->get_dict("ColorSpace");
  EXPECT_EQ(keys_of(tile_spaces), (std::vector<std::string>{"CS0", "DefaultCMYK", "CS1"}));
  EXPECT_EQ(*tile_spaces.get("DefaultCMYK"), space);
  // A shading pattern paints no content; a Form that is no stream is no form.
  EXPECT_TRUE(stored_entry(*doc, 8, "Resources").is_null());
  // Object 15 has the /Form subtype but is a plain dictionary, so it must not be given resources.
  EXPECT_TRUE(stored_entry(*doc, 15, "Resources").is_null());

  // The list of numbers must match the one used for the snapshot, as i pairs the two by position.
  size_t i = 0;
  for (uint32_t num : {4u, 5u, 6u, 10u, 14u}) {
    EXPECT_TRUE(stream_bytes(*doc, num).same_payload(data_before[i++])) << "stream data of " << num;
  }
}

// Pages 3 and 5 share resources 6, whose colour spaces are in object 8, while page 4 has none of
// its own and inherits 7 from the page tree. The shared map is changed once where it is stored;
// the inherited resources are copied into page 4, and the copy is changed.
TEST(AddDefaultCmyk, SharedResourcesOnceInheritedOnesCopied) {
  const DocPtr doc = pages_document({"/Resources 6 0 R", "", "/Resources 6 0 R"},
                                    object_text(6, "<< /ColorSpace 8 0 R /Font << >> >>") +
                                        object_text(7, "<< /ProcSet [/PDF] /ColorSpace << /CSX /DeviceGray >> >>") +
                                        object_text(8, "<< /CS0 /DeviceRGB >>"),
                                    "/Resources 7 0 R");
  ASSERT_TRUE(doc);
  const uint32_t objects = doc->object_count();
  add_default_cmyk_ok(*doc);
  // The repair adds two objects and the array is the second, so its number is the old count plus
  // 2. The next check confirms that an array is found there.
  const Object space = Object::from_ref(objects + 2, 0);
  ASSERT_TRUE(doc->resolve(space).value_or(Object()).is_array());

  EXPECT_EQ(stored_entry(*doc, 3, "Resources"), pdf_value("6 0 R"));
  EXPECT_EQ(stored_entry(*doc, 5, "Resources"), pdf_value("6 0 R"));
  EXPECT_EQ(stored_entry(*doc, 6, "ColorSpace"), pdf_value("8 0 R"));
  Dict spaces = pdf_dict("<< /CS0 /DeviceRGB >>");
  spaces.set("DefaultCMYK", space);
  EXPECT_EQ(stored_dict(*doc, 8), spaces) << "the shared colour-space map by reference";

  // Page 4 must hold a full copy, /ProcSet and /CSX included, because resources set on a page
  // replace the inherited ones instead of adding to them.
  Dict inherited = pdf_dict("<< /ProcSet [/PDF] /ColorSpace << /CSX /DeviceGray >> >>");
  Dict inherited_spaces = pdf_dict("<< /CSX /DeviceGray >>");
  inherited_spaces.set("DefaultCMYK", space);
  inherited.set("ColorSpace", Object::from_dict(inherited_spaces));
  EXPECT_EQ(stored_entry(*doc, 4, "Resources"), Object::from_dict(inherited));
  // Stored for the first page that uses it, not again for the last one.
  EXPECT_LT(doc->edit_stamp(6, 0), doc->edit_stamp(4, 0));
  EXPECT_FALSE(doc->edited_object(7)) << "the tree's resources stay as they were";
  EXPECT_FALSE(doc->edited_object(2));
}

// The middle of each band of a 100 x 100 page at 72 dpi.
struct Band {
  // A pixel row counted from the top, whereas PDF coordinates count from the bottom.
  uint32_t y;
  const char* painted_by;
};
// The page fills y 0 to 34, whose middle, about 16 from the bottom, is row 84. The form fills 34
// to 67, around row 50, and the pattern 67 to 100, around row 16.
constexpr Band kBands[] = {{84, "the page"}, {50, "a form"}, {16, "a tiling pattern"}};

// The tolerance applies to each channel on its own, not to their sum.
bool near(const uint8_t* px, int r, int g, int b, int tolerance) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

// Paints full magenta in three ways, so that a container left without DefaultCMYK would show as
// one band in the wrong colour. Neither the form nor the pattern has resources at the start.
TEST(AddDefaultCmyk, SavedMagentaRendersThroughTheGenericProfile) {
  if (!testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const DocPtr doc = pages_document(
      {"/Contents 4 0 R /Resources << /XObject << /Fm 5 0 R >> /Pattern << /P 6 0 R >> >>"},
      stream_text(4, "", "0 1 0 0 k 0 0 100 34 re f /Fm Do /Pattern cs /P scn 0 67 100 33 re f") +
          stream_text(5, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 1 0 0 k 0 34 100 33 re f") +
          stream_text(6, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                      "0 1 0 0 k 0 0 10 10 re f"));
  ASSERT_TRUE(doc);
  const testing::TempDir dir;
  // Has to be written before the repair, which changes this same document; afterwards there would
  // be nothing left to compare with.
  const std::filesystem::path before = test::save_checked(*doc, dir, "before.pdf");
  add_default_cmyk_ok(*doc);
  const std::filesystem::path after = test::save_checked(*doc, dir, "after.pdf");

  const auto render = [&](const std::filesystem::path& pdf) {
    // At 72 dpi one PDF unit is one pixel, which is what makes the rows in kBands valid.
    return testing::render_reference_page("pdftoppm", pdf, 1, 72, false, dir.path());
  };
  const std::optional<testing::Raster8> device = render(before);
  const std::optional<testing::Raster8> icc = render(after);
  ASSERT_TRUE(device && icc);
  ASSERT_EQ(icc->width, 100u);
  ASSERT_EQ(icc->height, 100u);
  for (const Band& band : kBands) {
    // Column 50 and the middle rows keep the sample well away from the band edges, where smoothing
    // could mix colours.
    const uint8_t* old_px = device->at(50, band.y);
    const uint8_t* new_px = icc->at(50, band.y);
    // The limits differ on purpose: the new colour must be within 2 of pure magenta, while the old
    // one must miss it by more than 8 in at least one channel, so small rounding cannot satisfy
    // both checks.
    EXPECT_TRUE(near(new_px, 255, 0, 255, 2))
        << band.painted_by << ": " << int(new_px[0]) << "," << int(new_px[1]) << "," << int(new_px[2]);
    // Unmanaged DeviceCMYK comes out a darker pink; the test means nothing
    // if that were already the profile's colour.
    EXPECT_FALSE(near(old_px, 255, 0, 255, 8))
        << band.painted_by << " before: " << int(old_px[0]) << "," << int(old_px[1]) << "," << int(old_px[2]);
  }
}

}  // namespace
}  // namespace kx::conversion
