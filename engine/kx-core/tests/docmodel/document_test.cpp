/*
 * Exercises a Document from creation to the swap of its file: the built-in empty file, ids,
 * snapshots, replace_source, the redaction mark and the caches. Two layers are at play, a Source
 * that reads the file's bytes and may be shared, and an edit state laid over it that belongs to
 * one Document. The tests fill that state through put_edit and put_trailer or by hand under
 * edit_lock, act on the document, then read values back through resolve and trailer. The helpers
 * take edit_lock themselves, so each hand-written block closes its scope before the next call.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc_fixtures.h"
#include "kx/core/page_tree.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using kx::test::open_doc;
using kx::test::open_source;
using kx::test::parse;
using kx::test::put_edit;
using kx::test::put_trailer;
using kx::testing::PdfFixture;

// The marker goes both into object 3 and into the trailer's /Marker, so a test can tell which file
// answers by either route. Objects end at 3, which leaves higher numbers free for edits.
std::string small_file(const std::string& marker = "first") {
  return PdfFixture::from_template("{{header}}"
                                   "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                   "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                   "{{object 3 0}} (" +
                                   marker +
                                   ") endobj\n"
                                   "{{xref}}{{trailer /Root 1 0 R /Marker (" +
                                   marker + ")}}{{startxref}}")
      .bytes;
}

TEST(EmptyDocument, IsTheBuiltInMinimalFile) {
  auto made = Document::new_empty();
  ASSERT_TRUE(made.ok()) << made.error().to_string();
  const DocPtr& doc = *made;
  std::string bytes(as_chars(doc->source().file().all().value()));
  // The offsets pin the exact layout: a 9-byte version line and the 6-byte binary comment checked
  // below put object 1 at 9 + 6 = 15. The table at 106 is the offset that last_xref must report.
  ASSERT_EQ(bytes.size(), 226u);
  EXPECT_EQ(bytes.find("1 0 obj"), 15u);
  EXPECT_EQ(bytes.find("2 0 obj"), 60u);
  EXPECT_EQ(bytes.find("xref"), 106u);
  EXPECT_EQ(bytes.substr(9, 6), "%\xE2\xE3\xCF\xD3\n");

  EXPECT_EQ(doc->page_count(), 0u);
  EXPECT_EQ(doc->version(), (PdfVersion{1, 7}));
  auto cat = doc->catalog();
  ASSERT_TRUE(cat.ok());
  EXPECT_EQ(cat->get_ref("Pages"), (ObjRef{2, 0}));
  auto pages = doc->get_dict(*cat, "Pages");
  ASSERT_TRUE(pages.has_value());
  EXPECT_EQ(pages->get_int("Count"), 0);
  EXPECT_TRUE(pages->get_array("Kids")->empty());
  // /Size counts object 0 as well, so it is 3 where object_count gives 2.
  EXPECT_EQ(doc->trailer().get_int("Size"), 3);
  EXPECT_FALSE(doc->is_encrypted());
  EXPECT_FALSE(doc->was_repaired());
  EXPECT_FALSE(doc->permissions().has_value());
  EXPECT_EQ(doc->object_count(), 2u);
  EXPECT_EQ(doc->live_object_numbers(), (std::vector<ObjRef>{{1, 0}, {2, 0}}));
  EXPECT_EQ(doc->last_xref(), (LastXref{106, 0}));
  EXPECT_TRUE(doc->warnings().empty());
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(doc->revision(), 0u);

  // The skip comes after the checks on the bytes and the model, so those still run on a machine
  // without the tool.
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  testing::write_file(dir.file("empty.pdf"), bytes);
  auto check = testing::run_tool({"qpdf", "--check", dir.file("empty.pdf").string()});
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->exit_code, 0) << check->out;
}

// Ids are compared with the first one taken here, since documents made earlier in the process use
// up ids too. The exact steps of one hold only while nothing else makes a document in between; a
// second document over the same Source still gets its own id.
TEST(DocumentIds, EachDocumentMadeTakesTheNextId) {
  DocPtr opened = open_doc(small_file());
  ASSERT_TRUE(opened);
  DocPtr empty = Document::new_empty().value();
  DocPtr snap = opened->snapshot().value();
  DocPtr shared = Document::from_source(opened->source_shared());
  EXPECT_GE(opened->id(), 1u);
  EXPECT_EQ(empty->id(), opened->id() + 1);
  EXPECT_EQ(snap->id(), opened->id() + 2);
  EXPECT_EQ(shared->id(), opened->id() + 3);
  // A replacement keeps the document's id.
  uint64_t id = opened->id();
  opened->replace_source(open_source(small_file("second")));
  EXPECT_EQ(opened->id(), id);
}

TEST(Snapshot, CopiesTheEditsAndSharesTheFile) {
  DocPtr doc = open_doc(small_file());
  ASSERT_TRUE(doc);
  DocPtr plain = doc->snapshot().value();
  EXPECT_FALSE(plain->is_modified());

  put_edit(*doc, 3, Object::new_string("edited"));
  // The file has no object 9, so the snapshot's object count of 9 can only come from the copied
  // edits.
  put_edit(*doc, 9, Object::from_int(9));
  Dict trailer = doc->trailer();
  trailer.set("Extra", Object::from_int(1));
  put_trailer(*doc, trailer);
  {
    std::unique_lock lock(doc->edit_lock());
    EditState& e = doc->edit_state_locked();
    // One past the highest number in use, 9, as the edit of object 9 was put into the overlay
    // without going through a number allocation.
    e.next_object_number = 10;
    e.history.push_back(HistoryEntry{"edit", {}, {}, {}});
    e.history_position = 1;
  }
  const uint64_t revision = doc->revision();
  auto taken = doc->snapshot();
  ASSERT_TRUE(taken.ok());
  DocPtr snap = *taken;

  EXPECT_TRUE(snap->is_modified());
  EXPECT_EQ(snap->revision(), revision);
  EXPECT_EQ(snap->resolve(Object::from_ref(3, 0))->as_string(), "edited");
  EXPECT_EQ(snap->trailer().get_int("Extra"), 1);
  EXPECT_EQ(snap->object_count(), 9u);
  EXPECT_EQ(snap->page_tree_generation(), 0u);
  {
    std::shared_lock lock(snap->edit_lock());
    const EditState& e = snap->edit_state_locked();
    EXPECT_TRUE(e.history.empty());  // nothing to undo
    EXPECT_EQ(e.history_position, 0u);
    EXPECT_EQ(e.overlay.at(3).stamp, doc->edit_state_locked().overlay.at(3).stamp);
  }
  EXPECT_EQ(snap->source_shared(), doc->source_shared());
  EXPECT_EQ(&snap->source(), &doc->source());

  // Later edits on either side are invisible to the other.
  put_edit(*snap, 3, Object::new_string("snapshot"));
  // Object 4 is in neither the file nor the snapshot's overlay, so there it resolves to null and
  // not to an error.
  put_edit(*doc, 4, Object::new_string("document"));
  EXPECT_EQ(doc->resolve(Object::from_ref(3, 0))->as_string(), "edited");
  EXPECT_TRUE(snap->resolve(Object::from_ref(4, 0))->is_null());
  // This snapshot was taken before the first edit and so still sees the file's own value.
  EXPECT_EQ(plain->resolve(Object::from_ref(3, 0))->as_string(), "first");

  // Warnings live on the shared file.
  snap->warn("shared warning");
  EXPECT_EQ(doc->warnings(), std::vector<std::string>{"shared warning"});
}

TEST(Snapshot, RefusedWhileAnOperationIsOpen) {
  DocPtr doc = open_doc(small_file());
  ASSERT_TRUE(doc);
  // A real edit first, so that the final check of is_modified shows the refusal left the edit
  // state alone.
  put_edit(*doc, 3, Object::from_int(1));
  {
    std::unique_lock lock(doc->edit_lock());
    doc->edit_state_locked().op_depth = 1;
    doc->edit_state_locked().pending = HistoryEntry{"insert page", {}, {}, {}};
  }
  const uint64_t revision = doc->revision();
  auto snap = doc->snapshot();
  ASSERT_FALSE(snap.ok());
  EXPECT_EQ(snap.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(snap.error().message(), "cannot take a snapshot while an operation is open");
  EXPECT_EQ(doc->revision(), revision);
  EXPECT_TRUE(doc->is_modified());
}

// Nearly every field of the edit state gets a value other than its default before the switch, so a
// field that replace_source forgets to reset shows up. A field added to EditState should be filled
// and checked here too.
TEST(ReplaceSource, SwitchesToTheNewFileAndResetsTheEdits) {
  DocPtr doc = open_doc(small_file("first"));
  ASSERT_TRUE(doc);
  DocPtr before_snapshot = doc->snapshot().value();
  Bytes old_bytes = doc->source().file().all().value();
  // A separate copy, so the later comparison does not read the old file's memory on both sides.
  const std::string old_copy(as_chars(old_bytes));
  // Weak, so that the test watches the old Source's lifetime without prolonging it.
  std::weak_ptr<const Source> old_source = doc->source_shared();

  put_edit(*doc, 3, Object::new_string("edited"));
  // Storing the trailer unchanged still sets edited_trailer, which gives the reset something to
  // clear.
  put_trailer(*doc, doc->trailer());
  {
    std::unique_lock lock(doc->edit_lock());
    EditState& e = doc->edit_state_locked();
    e.history.push_back(HistoryEntry{"edit", {}, {}, {}});
    e.history_position = 1;
    e.pending = HistoryEntry{"open", {}, {}, {}};
    e.op_depth = 2;
    e.next_object_number = 40;
    e.page_stamps[3] = 7;
    e.dependants[5] = {3};
    e.page_dependencies[3] = {5};
    e.stale_pages.insert(3);
    e.stamp_counter = 7;
    e.global_epoch = 2;
  }
  {
    std::unique_lock lock(doc->page_caches().count_lock);
    // A wrong count on purpose: neither file has pages, so a 12 that survived the switch would be
    // stale.
    doc->page_caches().count = 12;
  }
  const uint64_t revision = doc->revision();
  const uint64_t generation = doc->page_tree_generation();

  doc->replace_source(open_source(small_file("second")));

  EXPECT_EQ(doc->trailer().get("Marker")->as_string(), "second");
  EXPECT_EQ(doc->resolve(Object::from_ref(3, 0))->as_string(), "second");
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(doc->revision(), revision + 1);
  EXPECT_EQ(doc->page_tree_generation(), generation + 1);
  {
    std::shared_lock lock(doc->edit_lock());
    const EditState& e = doc->edit_state_locked();
    EXPECT_TRUE(e.history.empty());
    EXPECT_EQ(e.history_position, 0u);
    EXPECT_FALSE(e.pending.has_value());
    EXPECT_EQ(e.op_depth, 0u);
    EXPECT_TRUE(e.overlay.empty());
    EXPECT_FALSE(e.edited_trailer.has_value());
    EXPECT_EQ(e.next_object_number, 0u);
    EXPECT_TRUE(e.page_stamps.empty() && e.dependants.empty() && e.page_dependencies.empty());
    EXPECT_TRUE(e.stale_pages.empty());
    // The stamp counter is not reset but runs on from 7 to 8, and the epoch jumps from 2 to the
    // same 8. A stamp from before the switch, such as the 7 given to page 3, is therefore below
    // the epoch.
    EXPECT_EQ(e.stamp_counter, 8u);
    EXPECT_EQ(e.global_epoch, 8u);
  }
  {
    std::shared_lock lock(doc->page_caches().count_lock);
    EXPECT_FALSE(doc->page_caches().count.has_value());
  }
  // Bytes taken before the switch are still readable; the old file is kept
  // while the document lives, and a snapshot taken before still reads it.
  EXPECT_EQ(as_chars(old_bytes), old_copy);
  EXPECT_EQ(before_snapshot->resolve(Object::from_ref(3, 0))->as_string(), "first");
  // The snapshot shares the old Source and must go first; only then does the next check prove that
  // the document itself keeps the file alive.
  before_snapshot.reset();
  EXPECT_FALSE(old_source.expired());
  doc.reset();
  EXPECT_TRUE(old_source.expired());
}

TEST(RedactionMark, OutlivesUndoGoesWithSnapshotsAndNotToANewFile) {
  DocPtr doc = open_doc(small_file());
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->holds_applied_redactions());
  DocPtr before = doc->snapshot().value();
  doc->begin_op("redact");
  ASSERT_TRUE(doc->set_object(3, 0, Object::new_string("removed")).ok());
  // Marked inside the open operation, so the undo below reverts the very operation that set the
  // mark.
  doc->mark_redactions_applied();
  doc->end_op();

  // Undo keeps the mark: it does not follow which edits remain.
  ASSERT_TRUE(doc->undo());
  EXPECT_TRUE(doc->holds_applied_redactions());
  EXPECT_TRUE(doc->snapshot().value()->holds_applied_redactions());
  EXPECT_FALSE(before->holds_applied_redactions());

  doc->replace_source(open_source(small_file("second")));
  EXPECT_FALSE(doc->holds_applied_redactions());
}

TEST(PageCaches, InvalidationDropsEveryCacheAndRaisesTheGeneration) {
  DocPtr doc = open_doc(small_file());
  ASSERT_TRUE(doc);
  PageTreeCaches& c = doc->page_caches();
  {
    std::unique_lock count_lock(c.count_lock);
    c.count = 3;
  }
  {
    std::unique_lock list_lock(c.list_lock);
    std::unique_lock untyped_lock(c.untyped_lock);
    c.untyped_page_numbers = std::make_shared<const std::unordered_set<uint32_t>>(std::unordered_set<uint32_t>{4, 5});
  }
  auto held = c.untyped_page_numbers;
  // Called twice to show that each call raises the generation, even when the caches are already
  // empty.
  doc->invalidate_page_tree();
  doc->invalidate_page_tree();
  EXPECT_EQ(doc->page_tree_generation(), 2u);
  EXPECT_FALSE(c.count.has_value());
  EXPECT_FALSE(c.list);
  // Unlike the count and the list, the set is replaced by an empty one and its pointer stays
  // non-null. Swapping the pointer instead of clearing the set is what leaves the held copy with
  // its two numbers.
  ASSERT_TRUE(c.untyped_page_numbers);
  EXPECT_TRUE(c.untyped_page_numbers->empty());
  EXPECT_EQ(held->size(), 2u);  // a holder keeps the set it took
}

TEST(DropCaches, EmptiesTheObjectCache) {
  DocPtr doc = open_doc(small_file());
  ASSERT_TRUE(doc);
  // Loading an object first fills the cache, without which the check after drop_caches would prove
  // nothing.
  ASSERT_TRUE(doc->object(3).ok());
  EXPECT_GT(doc->source().object_cache().size(), 0u);
  doc->drop_caches();
  EXPECT_EQ(doc->source().object_cache().size(), 0u);
  // The object is read again from the file, so dropping the caches costs a reload but loses no
  // value.
  EXPECT_EQ(doc->object(3)->as_string(), "first");
}

}  // namespace
}  // namespace kx
