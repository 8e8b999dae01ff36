// Writes through handles on a document's objects and its trailer: one
// undoable edit each (or part of the caller's operation), stale handles
// refused with the messages that name what changed, and references.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/refusals.h"

#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// Edits a fixture document through object handles and checks each write three ways: the printed
// object, the undo history and the error text. A handle on a nested value keeps its route from the
// object, so it is looked up again at every use and can go stale when a container on the way is
// replaced or removed. Tests therefore make such handles before the edit that breaks them. Printed
// snapshots taken beforehand are compared after undo or after a refused write, and history counts
// show whether a call recorded a step.
int history_len(KxDocument* doc) { return kx_doc_history_count(doc); }

TEST(HandleEditsTest, EachWriteIsOneUndoStepOrJoinsTheCallersOperation) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj four(doc_obj(doc.get(), 4));
  const std::string before = text_of(four.get());
  // A handle below object 4; the put through it must change object 4 itself, which the fresh
  // lookup of Dict/Deep confirms.
  Obj inner(kx_dict_get(four.get(), "Dict"));
  ASSERT_EQ(kx_dict_put_int(inner.get(), "Deep", 3), 0) << kx_last_error();
  EXPECT_EQ(history_len(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "edit");
  Obj deep(kx_dict_getp(four.get(), "Dict/Deep"));
  EXPECT_EQ(kx_obj_to_int(deep.get()), 3);

  // Ten writes between begin and end count as one entry, so the history grows from 1 to 2 and
  // carries the caller's label. The last write leaves Int at 9.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "ten puts"), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(kx_dict_put_int(four.get(), "Int", i), 0);
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  EXPECT_EQ(history_len(doc.get()), 2);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 1)), "ten puts");
  EXPECT_EQ(kx_dict_get_int(four.get(), "Int", 0), 9);

  // The first undo takes back all ten puts, the second the put of Deep.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(text_of(four.get()), before) << "undo restores the object exactly";
}

// Each refusal is checked against the same snapshots, so a failed write that left an empty step,
// dropped the undo state or changed an object in part would show at the case that caused it.
TEST(HandleEditsTest, AFailedWriteAddsNoStepAndTheNextWriteWorks) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  OwnedDoc other = open_bytes(object_fixture_pdf());
  KxDocument* d = doc.get();
  Obj four(doc_obj(d, 4));
  Obj six(doc_obj(d, 6));
  Obj inner(kx_dict_get(four.get(), "Dict"));
  // Making a handle for an impossible or missing object number succeeds; the refusal comes with
  // the write.
  Obj beyond(doc_obj(d, 9000000));
  Obj missing(doc_obj(d, 40));
  Obj foreign(doc_obj(other.get(), 5));
  Obj one(kx_obj_new_int(1));
  // One step before, so that a failure could only add to it or spoil it.
  ASSERT_EQ(kx_dict_put_int(four.get(), "First", 1), 0);
  // Taken after First is stored, so this text is the state to which the later undos must return,
  // not the state of the freshly opened file.
  const std::string four_before = text_of(four.get());
  const std::string six_before = text_of(six.get());
  // Made stale by an edit of its own step.
  ASSERT_EQ(kx_dict_put_int(inner.get(), "Gone", 1), 0);
  // Removing Dict leaves the inner handle without a target. This delete and the put of Gone are
  // steps of their own, so with First the history holds 3.
  ASSERT_EQ(kx_dict_del(four.get(), "Dict"), 0);
  const std::string four_without = text_of(four.get());
  const int steps = kx_doc_history_count(d);
  const std::vector<Refusal> cases = {
      {"dictionary put on an array", [&] { return kx_dict_put_int(six.get(), "A", 1); }, 2,
       "syntax error: expected dictionary, found array"},
      {"array index beyond the end", [&] { return kx_array_put(six.get(), 5, one.get()); }, 10,
       "invalid argument: array index 5 out of range (length 4)"},
      {"stream data into an array", [&] { return kx_stream_set_data(six.get(), "x", 1, 0); }, 2,
       "syntax error: expected stream, found array"},
      {"stale handle", [&] { return kx_dict_put_int(inner.get(), "X", 1); }, 11, "not found: key /Dict is gone"},
      {"missing object", [&] { return kx_dict_put_int(missing.get(), "A", 1); }, 2,
       "syntax error: expected dictionary, found null"},
      {"object number beyond the limit", [&] { return kx_dict_put_int(beyond.get(), "A", 1); }, 5,
       "limit exceeded: object number beyond the document limit"},
      {"reference of another document", [&] { return kx_array_push(six.get(), foreign.get()); }, 10,
       "invalid argument: the value refers to objects of another document; copy it with kx_graft_object"},
  };
  for (const Refusal& c : cases) {
    // One case at a time, so the checks that follow belong to that case alone.
    expect_refusals({c});
    EXPECT_EQ(kx_doc_history_count(d), steps) << c.what;
    EXPECT_EQ(kx_doc_can_undo(d), 1) << c.what;
    EXPECT_EQ(kx_doc_can_redo(d), 0) << c.what;
    EXPECT_EQ(text_of(four.get()), four_without) << c.what;
    EXPECT_EQ(text_of(six.get()), six_before) << c.what;
  }
  // The next write is a step of its own, and undo walks back exactly.
  ASSERT_EQ(kx_array_push(six.get(), one.get()), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(d), steps + 1);
  EXPECT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(text_of(six.get()), six_before);
  // After the push is undone, these two take back the removal of Dict and the put of Gone. First
  // stays, and the inner handle finds its dictionary again.
  EXPECT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(text_of(four.get()), four_before);

  // Inside the caller's operation a failure leaves it open and the writes
  // before and after join it as one step.
  ASSERT_EQ(kx_doc_begin_op(d, "mine"), 0);
  ASSERT_EQ(kx_dict_put_int(four.get(), "A", 1), 0);
  // Case 3 is left out because the undos brought Dict back, and its put would now succeed.
  expect_refusals({cases[0], cases[5], cases[6]});  // the stale handle is whole again
  // Nothing can be undone while an operation is open, although earlier steps exist. A refused
  // write that closed the operation would make this 1.
  EXPECT_EQ(kx_doc_can_undo(d), 0) << "still open";
  ASSERT_EQ(kx_dict_put_int(four.get(), "B", 2), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "mine");
  EXPECT_EQ(kx_dict_get_int(four.get(), "A", 0) + kx_dict_get_int(four.get(), "B", 0), 3);
  // One undo removes both A and B, which shows that the refusals between them did not split the
  // operation.
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(text_of(four.get()), four_before);
}

TEST(HandleEditsTest, StaleHandlesAreRefusedAndReadNull) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj four(doc_obj(doc.get(), 4));
  Obj arr(kx_dict_get(four.get(), "Arr"));
  // This handle runs through Arr to index 3. Replacing Arr with an integer leaves the key in place
  // but no array to index, which gives code 10 and names the kind now found. Removing Dict takes
  // the key itself away, which gives code 11.
  Obj item_three(kx_array_get(arr.get(), 3));
  Obj inner(kx_dict_get(four.get(), "Dict"));
  ASSERT_EQ(kx_dict_put_int(four.get(), "Arr", 1), 0);
  EXPECT_EQ(kx_obj_is_null(item_three.get()), 1);
  Obj v(kx_obj_new_int(1));
  EXPECT_EQ(kx_array_put(item_three.get(), 0, v.get()), 10);
  EXPECT_EQ(last_error(), "invalid argument: the handle's container is now integer (it changed since the handle was made)");
  ASSERT_EQ(kx_dict_del(four.get(), "Dict"), 0);
  EXPECT_EQ(kx_dict_put_int(inner.get(), "X", 1), 11);
  EXPECT_EQ(last_error(), "not found: key /Dict is gone");
  EXPECT_EQ(kx_obj_is_null(inner.get()), 1);

  // A missing object reads null; a put through it creates nothing.
  Obj missing(doc_obj(doc.get(), 40));
  EXPECT_EQ(kx_dict_put_int(missing.get(), "A", 1), 2);
  EXPECT_EQ(last_error(), "syntax error: expected dictionary, found null");
  EXPECT_EQ(kx_obj_is_null(missing.get()), 1);
}

TEST(HandleEditsTest, ReferencesStartAfreshAndStoreAsReferences) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj catalog(kx_doc_catalog(doc.get()));
  // The value of Pages is a reference, so this handle starts afresh at object 2 and does not run
  // through the catalog. A put through it writes object 2.
  Obj pages(kx_dict_get(catalog.get(), "Pages"));
  EXPECT_EQ(kx_obj_is_indirect(pages.get()), 1);
  EXPECT_EQ(kx_obj_num(pages.get()), 2);
  ASSERT_EQ(kx_dict_put_name(pages.get(), "Mark", "Yes"), 0);
  Obj two(doc_obj(doc.get(), 2));
  EXPECT_EQ(take_text(kx_dict_get_name(two.get(), "Mark")), "Yes") << "the put wrote object 2";
  EXPECT_EQ(text_of(catalog.get()), "<< /Type /Catalog /Pages 2 0 R >>") << "the catalog is untouched";

  // A bare indirect handle is put as a reference; one of its entries as a copy.
  Obj five(doc_obj(doc.get(), 5));
  Obj four(doc_obj(doc.get(), 4));
  Obj str(kx_dict_get(four.get(), "Str"));
  Obj target(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put(target.get(), "R", five.get()), 0);
  ASSERT_EQ(kx_dict_put(target.get(), "S", str.get()), 0);
  Obj absent(kx_dict_get(four.get(), "Absent"));
  ASSERT_EQ(kx_dict_put(target.get(), "S2", absent.get()), 0) << "an absent key's handle stores null";
  // S2 does not appear because storing null in a dictionary means having no such key. Str is a
  // direct value, so it arrives as a copy of its text, while object 5 arrives as a reference.
  EXPECT_EQ(text_of(target.get()), "<< /R 5 0 R /S (hi) >>");

  // A free-standing reference is read through but written in its own cell.
  Obj ref(kx_obj_new_ref(doc.get(), 12, 0));
  // Reads follow the reference to object 12. The put looks at the cell that the handle owns, finds
  // a reference there and not a dictionary, and fails with code 2.
  EXPECT_EQ(kx_dict_get_int(ref.get(), "Own", 0), 1);
  EXPECT_EQ(kx_dict_put_int(ref.get(), "X", 1), 2);
  EXPECT_EQ(last_error(), "syntax error: expected dictionary, found reference");
  Obj owned(kx_dict_get(ref.get(), "Own"));
  EXPECT_EQ(kx_obj_is_indirect(owned.get()), 0);
}

TEST(HandleEditsTest, TrailerWrites) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj trailer(kx_doc_trailer(doc.get()));
  const std::string before = text_of(trailer.get());
  // An equal value changes nothing and records nothing.
  Obj root(kx_dict_get(trailer.get(), "Root"));
  // Root is stored back as the same reference it already holds, so the document must stay
  // unmodified.
  ASSERT_EQ(kx_dict_put(trailer.get(), "Root", root.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);

  ASSERT_EQ(kx_dict_put_text_string(trailer.get(), "Note", "x"), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "edit trailer");
  // Through a trailer key: the entry is stored back under its key.
  Obj info(kx_dict_put_dict(trailer.get(), "Info"));
  ASSERT_TRUE(info) << kx_last_error();
  ASSERT_EQ(kx_dict_put_text_string(info.get(), "Title", "T"), 0);
  // Index 2 is the third step, after Note and the new Info dictionary. A write made on the trailer
  // itself is labelled "edit trailer", one made through an entry of it just "edit".
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 2)), "edit");
  Obj title(kx_dict_getp(trailer.get(), "Info/Title"));
  EXPECT_EQ(take_text(kx_obj_to_text_string(title.get())), "T");

  // Setting data would turn the dictionary into a stream, which a trailer cannot be. Both calls
  // are refused and the history stays at 3.
  EXPECT_EQ(kx_stream_set_data(trailer.get(), "abc", 3, 0), 10);
  EXPECT_EQ(last_error(), "invalid argument: the trailer must stay a dictionary");
  EXPECT_EQ(kx_stream_set_raw(trailer.get(), "abc", 3, nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: the trailer must stay a dictionary");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 3);

  while (kx_doc_can_undo(doc.get())) ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(text_of(trailer.get()), before);
}

TEST(HandleEditsTest, ClosedDocumentRefusesWrites) {
  // A raw pointer is used because the document has to be closed in the middle of the test while
  // the handles made from it live on.
  KxDocument* doc = nullptr;
  const std::string bytes = object_fixture_pdf();
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc), 0);
  Obj four(doc_obj(doc, 4));
  Obj inner(kx_dict_get(four.get(), "Dict"));
  Obj value(kx_obj_new_int(1));
  kx_close(doc);
  const std::string closed = "invalid argument: the document of this object handle was closed";
  EXPECT_EQ(kx_dict_put_int(inner.get(), "A", 1), 10);
  EXPECT_EQ(last_error(), closed);
  EXPECT_EQ(kx_array_push(inner.get(), value.get()), 10);
  EXPECT_EQ(last_error(), closed);
  // The target is an integer, which could not take the put anyway; the message shows that the
  // closed document of the value is reported first.
  EXPECT_EQ(kx_dict_put(value.get(), "A", four.get()), 10) << "also as the value to store";
  EXPECT_EQ(last_error(), closed);
  EXPECT_EQ(kx_stream_set_data(four.get(), "x", 1, 0), 10);
  EXPECT_EQ(last_error(), closed);
  // Reads fail as well: the length is -10 with a message, whereas a stale handle in an open
  // document quietly reads as null.
  EXPECT_EQ(kx_dict_len(four.get()), -10);
  EXPECT_EQ(last_error(), closed);
}

}  // namespace
}  // namespace kx::capi_test
