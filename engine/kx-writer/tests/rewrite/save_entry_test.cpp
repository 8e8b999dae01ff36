/*
 * Exercises the two entry points that write a document, save_to_memory and save_document,
 * including the hooks that run before the write. Most checks read the /Marker entry of object 4 in
 * the reopened output, since mark_info changes it both as a user's edit and from inside a hook.
 * Hook slots are shared by the whole process, so a test that fills them holds a HookSlotsReset.
 * The choice between appending to the original and rewriting it shows in whether the output still
 * begins with the original bytes.
 */
#include "kx/writer/save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kx/testing/pdf_fixture.h"
#include "save_test_util.h"

namespace kx {
namespace {

using testing::open_doc;
using testing::options_of;

// Object 4 is the Info dictionary, so info_dict() leads straight to /Marker. mark_info depends on
// that number.
constexpr const char* kDoc =
    "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
    "{{object 4 0}} << /Marker (original) >> endobj\n"
    "{{xref}}{{trailer /Root 1 0 R /Info 4 0 R /ID [<01> <02>]}}{{startxref}}";

// Hook slots are process-wide: each test restores them empty.
struct HookSlotsReset {
  // A destructor also runs when a failed ASSERT returns early, so a hook cannot leak into the next
  // test.
  ~HookSlotsReset() {
    for (size_t i = 0; i < kSaveHookSlots; ++i) set_save_hook(i, {});
  }
};

// Replaces object 4 as a whole, so /Marker is the one key left in it.
Status mark_info(Document& doc, const char* text) {
  Dict info;
  info.set("Marker", Object::new_string(text));
  return doc.set_object(4, 0, Object::from_dict(info));
}

TEST(SaveHooks, RunOnASnapshotAndLeaveTheDocumentAlone) {
  HookSlotsReset reset;
  DocPtr doc = open_doc(testing::PdfFixture::from_template(kDoc).bytes);
  ASSERT_TRUE(doc);
  // Slot 0 is still empty here. Asking for sanitize without a hook is an error and not a step that
  // is silently left out.
  EXPECT_EQ(save_to_memory(*doc, options_of("sanitize")).error().message(), "sanitize is not available in this build");

  int second_ran = 0;
  // Both hooks write the same entry, so the value that survives tells the order: slot 1 runs after
  // slot 0 and "subset" wins.
  set_save_hook(0, [](Document& d, const SaveOptions&) { return mark_info(d, "sanitized"); });
  set_save_hook(1, [&](Document& d, const SaveOptions&) {
    ++second_ran;
    return mark_info(d, "subset");
  });
  Result<std::vector<uint8_t>> bytes = save_to_memory(*doc, options_of("sanitize,subset-fonts"));
  ASSERT_TRUE(bytes.ok()) << bytes.error().to_string();
  EXPECT_EQ(open_doc(testing::as_text(*bytes))->info_dict()->value().get("Marker")->as_string(), "subset");
  // The hooks changed a snapshot, so the caller's document keeps its value, gains no history and
  // does not count as modified.
  EXPECT_EQ(doc->info_dict()->value().get("Marker")->as_string(), "original");
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_FALSE(doc->is_modified());

  // The first failing hook stops the rest and the write.
  set_save_hook(0, [](Document&, const SaveOptions&) -> Status { return Error::other("sanitizer failed"); });
  Result<std::vector<uint8_t>> failed = save_to_memory(*doc, options_of("sanitize,subset-fonts"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "sanitizer failed");
  // Still 1 from the first save, which shows that the hook in slot 1 was not reached after slot 0
  // failed.
  EXPECT_EQ(second_ran, 1);

  // Slot 1 still holds a working hook, so the refusal below can come only from the open operation.
  doc->begin_op("open");
  EXPECT_EQ(save_to_memory(*doc, options_of("subset-fonts")).error().message(),
            "sanitize, subset-fonts, image-dpi and signatures=drop cannot be used while an operation is open");
  doc->abandon_op();
}

TEST(SaveDocument, IncrementalOrFullAsTheOptionsSay) {
  const std::string original = testing::PdfFixture::from_template(kDoc).bytes;
  DocPtr doc = open_doc(original);
  // Without an edit the marker could not tell the new state from the old one.
  ASSERT_TRUE(mark_info(*doc, "edited").ok());
  testing::TempDir dir;
  const std::string path = dir.file("out.pdf").string();

  ASSERT_TRUE(save_document(*doc, path, options_of("")).ok());
  const std::string incremental = testing::read_file(path);
  // The comparison is byte for byte over the full length of the original; the edit has to follow
  // after it.
  EXPECT_EQ(incremental.substr(0, original.size()), original) << "an update appends to the file as it was";
  EXPECT_EQ(open_doc(incremental)->info_dict()->value().get("Marker")->as_string(), "edited");

  // garbage=no counts as a rewrite option, so it forces a full write. The same path is used again,
  // which also covers replacing an existing file.
  ASSERT_TRUE(save_document(*doc, path, options_of("garbage=no")).ok());
  const std::string full = testing::read_file(path);
  EXPECT_NE(full.substr(0, original.size()), original);
  EXPECT_EQ(open_doc(full)->info_dict()->value().get("Marker")->as_string(), "edited");

  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
  // dedup=no turns something off and still counts as a rewrite option, so it conflicts with
  // incremental=yes.
  EXPECT_EQ(save_document(*doc, path, options_of("incremental=yes,dedup=no")).error().message(),
            "incremental=yes cannot be combined with rewrite options");
}

TEST(SaveDocument, ADocumentHoldingRedactionsIsWrittenWholeWithoutWhatTheyRemoved) {
  const std::string original = testing::PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n(account 7731) Tj\nendstream\nendobj\n"
      "{{xref}}{{trailer}}{{startxref}}").bytes;
  DocPtr doc = open_doc(original);
  ASSERT_TRUE(doc);
  // As a redaction leaves it: the page drawn by a new stream, the old one
  // unreferenced but still in the file.
  Result<ObjRef> content = doc->add_stream(Dict(), as_bytes("(account ####) Tj\n"), false);
  ASSERT_TRUE(content.ok());
  // Points the page at the new stream. Object 4 with the account number is then referenced by
  // nothing, but its bytes are still in the source.
  Dict page = *doc->page_node_dict(3);
  page.set("Contents", Object::from_ref(*content));
  ASSERT_TRUE(doc->set_object(3, 0, Object::from_dict(page)).ok());
  // This mark is what rules out an appended update, which would carry the original bytes along.
  // The save below has empty options and must still write the whole file.
  doc->mark_redactions_applied();
  testing::TempDir dir;
  const std::string path = dir.file("out.pdf").string();

  ASSERT_TRUE(save_document(*doc, path, options_of("")).ok());
  const std::string full = testing::read_file(path);
  EXPECT_NE(full.substr(0, original.size()), original);
  // Garbage collection is on by default and drops the unreferenced object 4, and 7731 with it.
  EXPECT_EQ(full.find("7731"), std::string::npos);
  EXPECT_NE(full.find("####"), std::string::npos);

  // With garbage=no object 4 would be written again, so the save is refused instead of leaking the
  // number.
  const Status refused = save_document(*doc, path, options_of("garbage=no"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(refused.error().message(),
            "garbage=no cannot be used on a document that holds applied redactions: the objects no longer "
            "referenced would keep the content they removed");
  EXPECT_EQ(testing::read_file(path), full) << "the target is left as it was";
  EXPECT_EQ(save_to_memory(*doc, options_of("garbage=no")).error().message(), refused.error().message());
  // An explicit incremental=yes is refused with a different kind, Unsupported, since here the
  // document and not the option value stands in the way.
  EXPECT_EQ(save_document(*doc, path, options_of("incremental=yes")).error().kind(), ErrorKind::Unsupported);
}

}  // namespace
}  // namespace kx
