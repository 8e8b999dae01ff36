// Edits made through handles survive a save: qpdf reads the written file
// back with the same objects (--show-object), also for stream data set by
// set_data (decoded by qpdf) and set_raw (stored bytes), and undoing every
// edit before saving writes the objects as they were. The metadata and
// page-label writers share the text-string rule of the object families.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// qpdf's text of an object of a saved file. The default options append an
// update to the file as opened, so object numbers stay as they were.
std::string qpdf_show(const std::string& path, int num, const char* extra = nullptr) {
  std::vector<std::string> argv = {"qpdf", "--show-object=" + std::to_string(num)};
  if (extra) argv.push_back(extra);
  argv.push_back(path);
  auto run = kx::testing::run_tool(argv);
  EXPECT_TRUE(run && run->exit_code == 0) << "qpdf --show-object=" << num;
  return run ? run->out : std::string();
}

std::string save(KxDocument* doc, const kx::testing::TempDir& dir, const char* name) {
  const std::string path = (dir.path() / name).string();
  EXPECT_EQ(kx_doc_save(doc, path.c_str(), nullptr), 0) << kx_last_error();
  return path;
}

TEST(SavedEditsTest, QpdfReadsBackWhatHandlesWrote) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  const std::string original = save(doc.get(), dir, "original.pdf");

  Obj four(doc_obj(doc.get(), 4));
  ASSERT_EQ(kx_dict_put_name(four.get(), "Name", "On"), 0);
  ASSERT_EQ(kx_dict_del(four.get(), "Str"), 0);
  Obj arr(kx_dict_get(four.get(), "Arr"));
  ASSERT_EQ(kx_array_delete(arr.get(), 2), 0);
  ASSERT_EQ(kx_array_push_text_string(arr.get(), "\xED\x95\x9C"), 0);
  Obj inner(kx_dict_get(four.get(), "Dict"));
  const KxRect box{0, 0, 612.5f, 792};
  ASSERT_EQ(kx_dict_put_rect(inner.get(), "Box", &box), 0);
  Obj nine(doc_obj(doc.get(), 9));
  const std::string content = "q 1 0 0 1 10 10 cm Q";
  ASSERT_EQ(kx_stream_set_data(nine.get(), content.data(), content.size(), 1), 0);
  Obj fourteen(doc_obj(doc.get(), 14));
  ASSERT_EQ(kx_stream_set_raw(fourteen.get(), "RAWBYTES", 8, "/ASCIIHexDecode", nullptr), 0);
  const std::string edited = save(doc.get(), dir, "edited.pdf");

  EXPECT_EQ(qpdf_show(edited, 4),
            "<< /Arr [ 1 2.5 /N 5 0 R <feffd55c> ] /Bool true /Dict << /Box [ 0 0 612.5 792 ] /Inner 1 >> /Int -7 "
            "/Name /On /Real 2.5 /Ref 5 0 R /Text <feff00480069> >>\n");
  EXPECT_EQ(qpdf_show(edited, 9, "--filtered-stream-data"), content);
  EXPECT_EQ(qpdf_show(edited, 14, "--raw-stream-data"), "RAWBYTES");
  EXPECT_NE(qpdf_show(edited, 14).find("/Filter /ASCIIHexDecode"), std::string::npos);

  // Undo every edit: the saved objects are the original ones again.
  while (kx_doc_can_undo(doc.get())) ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  const std::string undone = save(doc.get(), dir, "undone.pdf");
  for (int num : {4, 9, 14}) EXPECT_EQ(qpdf_show(undone, num), qpdf_show(original, num)) << num;
  EXPECT_EQ(qpdf_show(undone, 9, "--raw-stream-data"), "0123456789");
}

TEST(SavedEditsTest, MetadataAndLabelsWriteControlCharactersWide) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "A\x1F"), 0) << kx_last_error();
  char prefix[] = "\x18-";
  const KxPageLabelRange range{0, 0, 1, prefix};
  ASSERT_EQ(kx_doc_set_page_labels(doc.get(), &range, 1), 0) << kx_last_error();
  Obj trailer(kx_doc_trailer(doc.get()));
  Obj title(kx_dict_getp(trailer.get(), "Info/Title"));
  KxBuffer buf{};
  ASSERT_EQ(kx_obj_string_bytes(title.get(), &buf), 0) << kx_last_error();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data), buf.len), std::string("\xFE\xFF\x00" "A\x00\x1F", 6));
  kx_free_buffer(&buf);
  EXPECT_EQ(take_text(kx_doc_metadata(doc.get(), "Title")), "A\x1F");
  Obj p(kx_dict_getp(trailer.get(), "Root/PageLabels/Nums/1/P"));
  ASSERT_EQ(kx_obj_string_bytes(p.get(), &buf), 0) << kx_last_error();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data), buf.len), std::string("\xFE\xFF\x00\x18\x00-", 6));
  kx_free_buffer(&buf);
}

}  // namespace
}  // namespace kx::capi_test
