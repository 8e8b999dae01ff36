// Appearance streams set by the caller, attachments and flattening.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "annot_doc.h"

namespace kx::capi_test {
namespace {

// Checks annotation appearances and attachments through the public C calls, mostly on small
// documents written out in the test, where the annotation is object 10 on page 0. Appearances are
// recognised by the object number of their stream: an unchanged number means the stream was kept,
// a new one that it was generated again. Contents are then compared with the expected PDF
// operators. The attachment test instead takes a corpus file and compares with what an external
// tool extracts. The helper here copies a stream's bytes before freeing the buffer and leaves the
// stream object to its caller.
std::string stream_bytes(KxObj* stream) {
  KxBuffer buffer{};
  EXPECT_EQ(kx_stream_data(stream, &buffer), 0) << kx_last_error();
  std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.len);
  kx_free_buffer(&buffer);
  return bytes;
}

TEST(AnnotAppearance, TheStateThatAsNamesIsTheNormalAppearance) {
  // Both streams are empty, so only their numbers, 11 for On and 12 for Off, tell which state was
  // picked.
  const std::string objects =
      "{{object 11 0}} << /Length 0 >> stream\n\nendstream endobj\n"
      "{{object 12 0}} << /Length 0 >> stream\n\nendstream endobj\n";
  OwnedDoc chosen = open_annot_pages(
      {"[10 0 R]", "{{object 10 0}} << /Type /Annot /Subtype /Widget /Rect [0 0 10 10] "
                   "/AP << /N << /On 11 0 R /Off 12 0 R >> >> /AS /Off >> endobj\n" + objects});
  EXPECT_EQ(object_number_of(kx_annot_appearance(chosen.get(), 0, 10)), 12);
  // The same widget without /AS: no state is chosen for it, so the call reports an error instead
  // of falling back to one of the two.
  OwnedDoc unnamed = open_annot_pages(
      {"[10 0 R]", "{{object 10 0}} << /Type /Annot /Subtype /Widget /Rect [0 0 10 10] "
                   "/AP << /N << /On 11 0 R /Off 12 0 R >> >> >> endobj\n" + objects});
  EXPECT_EQ(object_number_of(kx_annot_appearance(unnamed.get(), 0, 10)), 0);
  EXPECT_EQ(last_error(), "not found: the annotation has no normal appearance stream");
}

TEST(AnnotAppearance, CallersContentOverTheRectangle) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [10 20 110 70] >>");
  ASSERT_EQ(kx_annot_set_appearance(doc.get(), 0, 10, nullptr, 10, nullptr, nullptr, nullptr), 0) << last_error();
  const int form = object_number_of(kx_annot_appearance(doc.get(), 0, 10));
  ASSERT_GT(form, 0);
  const std::string object = stored_object(doc.get(), form);
  // The box is the rectangle moved to the origin: 110 - 10 = 100 wide and 70 - 20 = 50 high.
  // Passing no content gives a stream of length 0.
  EXPECT_TRUE(has(object, "/BBox [ 0 0 100 50 ]")) << object;
  EXPECT_FALSE(has(object, "/Matrix")) << object;
  EXPECT_TRUE(has(object, "/Length 0")) << object;

  // A caller's appearance outlives a refresh; a style change replaces it.
  ASSERT_EQ(kx_annot_update(doc.get(), 0, 10, 0), 0);
  EXPECT_EQ(object_number_of(kx_annot_appearance(doc.get(), 0, 10)), form);
  ASSERT_EQ(kx_annot_set_quadding(doc.get(), 0, 10, 1), 0);
  EXPECT_EQ(object_number_of(kx_annot_appearance(doc.get(), 0, 10)), form) << "alignment keeps it";
  const float red[3] = {1, 0, 0};
  ASSERT_EQ(kx_annot_set_color(doc.get(), 0, 10, 3, red), 0) << last_error();
  const int generated = object_number_of(kx_annot_appearance(doc.get(), 0, 10));
  EXPECT_NE(generated, form);
  // RG sets the stroke colour in PDF, so the new stream is drawn in the red that was just set.
  EXPECT_TRUE(has(stored_stream_data(doc.get(), generated), "1 0 0 RG"));
}

TEST(AnnotAppearance, ImageKeepsItsAspectCentred) {
  OwnedDoc doc = open_annot_pages(
      {"[10 0 R]", "{{object 10 0}} << /Type /Annot /Subtype /Stamp /Rect [0 0 100 100] /Name /Draft >> endobj\n"
                   "{{object 11 0}} << /Type /XObject /Subtype /Image /Width 200 /Height 100 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8 /Length 0 >> stream\n\nendstream endobj\n"});
  KxObj* image = kx_obj_new_ref(doc.get(), 11, 0);
  ASSERT_EQ(kx_annot_set_stamp_image(doc.get(), 0, 10, image), 0) << last_error();
  const int form = object_number_of(kx_annot_appearance(doc.get(), 0, 10));
  // The image is 200 by 100 and the rectangle 100 by 100, so it is scaled by half to 100 by 50.
  // The 50 units left over in height are split evenly, which puts it 25 above the bottom.
  EXPECT_TRUE(has(stored_stream_data(doc.get(), form), "100 0 0 50 0 25 cm"));
  // Setting an image also replaces the name /Draft that the stamp started with.
  EXPECT_EQ(take_text(kx_annot_icon_name(doc.get(), 0, 10)), "Image");
  ASSERT_EQ(kx_annot_set_appearance_image(doc.get(), 0, 10, image, 0), 0);
  // With a last argument of 0 the aspect is given up and the image fills the whole square, without
  // an offset.
  EXPECT_TRUE(has(stored_stream_data(doc.get(), object_number_of(kx_annot_appearance(doc.get(), 0, 10))),
                  "100 0 0 100 0 0 cm"));
  kx_obj_free(image);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 2) << "each export one step";
}

TEST(AnnotAppearance, ResourcesOfAFreshAppearance) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [0 0 40 30] >>");
  // The annotation has no /AP yet. Asking for the resources has to create an appearance, whose
  // resource dictionary starts out empty.
  KxObj* resources = kx_annot_appearance_resources(doc.get(), 0, 10);
  ASSERT_NE(resources, nullptr) << last_error();
  EXPECT_EQ(kx_obj_is_dict(resources), 1);
  EXPECT_EQ(kx_dict_len(resources), 0);
  kx_obj_free(resources);
  // Noted between the two calls, so that a second appearance made by the later call would show as
  // a different number.
  const int form = object_number_of(kx_annot_appearance(doc.get(), 0, 10));
  KxObj* again = kx_annot_appearance_resources(doc.get(), 0, 10);
  EXPECT_EQ(object_number_of(kx_annot_appearance(doc.get(), 0, 10)), form) << "the second call makes nothing";
  kx_obj_free(again);
}

TEST(AnnotAttachment, TheFileDictionaryLeadsToTheAttachedBytes) {
  const std::string name = "openpreserve/pdfCabinetOfHorrors/fileAttachment_fileAttachmentAnnotation.pdf";
  if (!kx::testing::have_tool("pdfdetach")) GTEST_SKIP() << "pdfdetach not installed";
  OwnedDoc doc = open_corpus(name);
  const int count = kx_page_annot_count(doc.get(), 0);
  // A negative count signals an error; without the max the cast would turn it into an enormous
  // size.
  std::vector<unsigned> ids(static_cast<size_t>(std::max(count, 0)));
  kx_page_annots(doc.get(), 0, ids.data(), count);
  std::string attached;
  for (unsigned id : ids) {
    if (kx_annot_type(doc.get(), 0, static_cast<int>(id)) != KX_ANNOT_FILE_ATTACHMENT) continue;
    KxObj* fs = kx_annot_filespec(doc.get(), 0, static_cast<int>(id));
    ASSERT_NE(fs, nullptr) << last_error();
    // In a file specification the embedded stream sits under /EF, in its /F entry.
    KxObj* file = kx_dict_getp(fs, "EF/F");
    attached = stream_bytes(file);
    kx_obj_free(file);
    kx_obj_free(fs);
  }
  // An empty result has to stop the test here, since it could otherwise match an empty extracted
  // file.
  ASSERT_FALSE(attached.empty());
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("detach-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto run = kx::testing::run_tool(
      {"pdfdetach", "-saveall", "-o", dir.string(), (kx::testing::corpus_dir() / name).string()});
  ASSERT_TRUE(run && run->exit_code == 0);
  bool matched = false;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // One extracted file with the same bytes is enough; file names are not compared.
    matched = matched || bytes.str() == attached;
  }
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(matched);
}

}  // namespace
}  // namespace kx::capi_test
