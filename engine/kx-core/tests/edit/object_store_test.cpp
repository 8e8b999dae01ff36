// Storing objects and trailer entries: refusals, numbering, the count
// limit, page-tree invalidation, edited-object listing, page references
// and edit stamps.
#include <gtest/gtest.h>

#include "edit_test_support.h"
#include "kx/core/page_tree.h"
#include "kx/core/stream_data.h"

namespace kx {
namespace {

using edit_test::kDirectPage;
using edit_test::kThreePages;
using edit_test::open_template;
using edit_test::parse;

// The last three rows show that a self-reference is judged by number and generation together: 12 1
// R may be stored at 12 generation 0, while 12 3 R at generation 3 is refused.
TEST(ObjectStore, RefusesBadNumbersAndSelfReferencesWithoutChangingAnything) {
  struct Case {
    const char* name;
    uint32_t num;
    uint16_t gen;
    const char* value;
    // An empty error means the store must succeed, and the message is then not looked at.
    std::optional<ErrorKind> error;
    const char* message;
  };
  // The limit is exclusive: the rows below try the limit itself, which is refused, and one less,
  // which is accepted.
  const uint32_t limit = Limits{}.count_limit;
  const std::string below = std::to_string(limit - 1);
  const Case cases[] = {
      {"number 0", 0, 0, "1", ErrorKind::InvalidArgument, "object number 0 cannot be set"},
      {"at the count limit", limit, 0, "1", ErrorKind::LimitExceeded, "object number beyond the document limit"},
      {"just below the limit", limit - 1, 0, "1", std::nullopt, ""},
      {"refers to itself", 12, 0, "12 0 R", ErrorKind::InvalidArgument, "an object cannot refer to itself"},
      {"same number, other generation", 12, 0, "12 1 R", std::nullopt, ""},
      {"itself at generation 3", 12, 3, "12 3 R", ErrorKind::InvalidArgument, "an object cannot refer to itself"},
  };
  for (const Case& c : cases) {
    // Each row gets its own document, so the history length of 0 and the unmodified state expected
    // after a refusal cannot be upset by an earlier row that stored something.
    DocPtr doc = open_template(kThreePages);
    ASSERT_TRUE(doc);
    const uint64_t revision = doc->revision();
    Status st = doc->set_object(c.num, c.gen, parse(c.value));
    if (c.error) {
      ASSERT_FALSE(st.ok()) << c.name;
      EXPECT_EQ(st.error().kind(), *c.error) << c.name;
      EXPECT_EQ(st.error().message(), c.message) << c.name;
      EXPECT_EQ(doc->revision(), revision) << c.name;
      EXPECT_FALSE(doc->is_modified()) << c.name;
      EXPECT_EQ(doc->history_len(), 0u) << c.name;
    } else {
      // The streamed text is evaluated only when the assertion fails, so error() is not called on
      // a successful status.
      ASSERT_TRUE(st.ok()) << c.name << ": " << st.error().to_string();
      EXPECT_EQ(doc->edited_object(c.num), parse(c.value)) << c.name;
      EXPECT_TRUE(doc->is_modified()) << c.name;
    }
  }
}

// set_object commits a step by itself when no operation is open, under the label "edit". The
// position counts applied steps, so after one store it is 1 while that step's label is at index 0.
TEST(ObjectStore, StoreOutsideAnOperationIsOneEditStep) {
  DocPtr doc = open_template(kThreePages);
  ASSERT_TRUE(doc->set_object(8, 0, parse("<< /Misc 5 >>")).ok());
  EXPECT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(doc->history_position(), 1u);
  EXPECT_EQ(doc->history_label(0), "edit");
  EXPECT_EQ(doc->op_depth(), 0u);
  EXPECT_EQ(edit_test::value_of(*doc, 8), parse("<< /Misc 5 >>"));
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(edit_test::value_of(*doc, 8), parse("<< /Misc 1 >>"));
  // Undo takes the overlay entry away instead of storing the file's value over it. With an entry
  // left behind the document would still count as modified, even with equal values.
  EXPECT_FALSE(doc->is_modified());
}

// The fill of a new document (a page copy): stored and read back, checked
// as a store is, but no undo step, inside an operation or not.
TEST(ObjectStore, FilledObjectsAreStoredWithoutUndoRecords) {
  Result<DocPtr> made = Document::new_empty();
  ASSERT_TRUE(made.ok());
  const DocPtr doc = *made;
  const uint64_t revision = doc->revision();
  ASSERT_TRUE(doc->fill_object(4, parse("<< /Misc 5 >>")).ok());
  EXPECT_EQ(doc->history_len(), 0u);
  doc->begin_op("fill");
  // This fill runs inside an open operation and still records nothing, so the operation closes
  // empty and adds no step that could be undone.
  ASSERT_TRUE(doc->fill_object(5, parse("[4 0 R]")).ok());
  doc->end_op();
  EXPECT_FALSE(doc->can_undo());
  EXPECT_EQ(edit_test::value_of(*doc, 4), parse("<< /Misc 5 >>"));
  EXPECT_EQ(edit_test::value_of(*doc, 5), parse("[4 0 R]"));
  EXPECT_GT(doc->revision(), revision);
  // Filled numbers count for numbering: the highest one filled is 5, so the next allocation gives
  // 6.
  EXPECT_EQ(doc->allocate_object_number(), 6u);
  EXPECT_EQ(doc->fill_object(0, parse("1")).error().message(), "object number 0 cannot be set");
  // fill_object takes no generation, and a reference at generation 0 counts as the object itself.
  EXPECT_EQ(doc->fill_object(7, parse("7 0 R")).error().message(), "an object cannot refer to itself");
  EXPECT_EQ(doc->fill_object(Limits{}.count_limit, parse("1")).error().kind(), ErrorKind::LimitExceeded);
}

// Object 8 goes from 1 to 2 to 3, the last two inside one operation. That step keeps a single
// change with before 1 and after 3, so undoing it leads to 1 and the 2 is recorded nowhere.
TEST(ObjectStore, TwoStoresInOneOperationRecordTheFirstBeforeValue) {
  DocPtr doc = open_template(kThreePages);
  ASSERT_TRUE(doc->set_object(8, 0, parse("1")).ok());
  doc->begin_op("twice");
  ASSERT_TRUE(doc->set_object(8, 0, parse("2")).ok());
  ASSERT_TRUE(doc->set_object(8, 0, parse("3")).ok());
  doc->end_op();
  // The lock is held to the end of the test because e is a reference into the document's live edit
  // state, not a copy.
  std::shared_lock lock(doc->edit_lock());
  const EditState& e = doc->edit_state_locked();
  // history[0] is the store made before the operation, history[1] the operation "twice".
  ASSERT_EQ(e.history.size(), 2u);
  ASSERT_EQ(e.history[1].changes.size(), 1u);
  EXPECT_EQ(e.history[1].changes[0].before, parse("1"));
  EXPECT_EQ(e.history[1].changes[0].after, parse("3"));
  // The first store had no overlay entry before it.
  EXPECT_FALSE(e.history[0].changes[0].before.has_value());
}

TEST(ObjectStore, NumbersContinueAboveTheFileAndTheEdits) {
  DocPtr doc = open_template(kThreePages);
  // The file's highest number is 41. Allocation alone moves the counter, with nothing stored under
  // 42 before 43 is handed out.
  EXPECT_EQ(doc->allocate_object_number(), 42u);
  EXPECT_EQ(doc->allocate_object_number(), 43u);
  ASSERT_TRUE(doc->set_object(100, 0, parse("1")).ok());
  EXPECT_EQ(doc->allocate_object_number(), 101u);
  // Undoing the store does not give the numbers back.
  ASSERT_TRUE(doc->undo());
  auto ref = doc->add_object(parse("(new)"));
  ASSERT_TRUE(ref.ok());
  // After the undo no object holds 100, yet numbering goes on from 101, so a number once handed
  // out is not given to a second object.
  EXPECT_EQ(*ref, (ObjRef{102, 0}));
  EXPECT_EQ(edit_test::value_of(*doc, 102), parse("(new)"));

  // Edits made before the first allocation count too.
  DocPtr other = open_template(kThreePages);
  // Nothing was allocated here before the store, so the first allocation must look at the
  // overlay's 60 as well as at the file's 41.
  ASSERT_TRUE(other->set_object(60, 0, parse("1")).ok());
  EXPECT_EQ(other->allocate_object_number(), 61u);
}

// A page reached through a number no object holds (a stand-in for a
// missing kid here) keeps that number from new objects: storing the page
// would otherwise write over the new object.
TEST(ObjectStore, NumbersSkipThoseOfPagesNoObjectHoldsYet) {
  DocPtr doc = open_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  ASSERT_TRUE(doc);
  // The missing kid counts as a page: object 3 is there, object 9 is not, and the count is still
  // 2.
  ASSERT_EQ(doc->page_count(), 2u);
  const Result<ObjRef> stand_in = doc->page_ref(1);
  ASSERT_TRUE(stand_in.ok());
  EXPECT_EQ(stand_in->num, 9u);
  const Result<ObjRef> added = doc->add_object(parse("(content)"));
  ASSERT_TRUE(added.ok());
  // The highest number an object holds is 3, so counting from the objects alone would give 4 here
  // and fail the check.
  EXPECT_GT(added->num, 9u);
  EXPECT_GT(doc->allocate_object_number(), added->num);
}

// A number that a reference names but no object holds is kept from new
// objects, wherever the referring object was found: under that number a new
// object would become what the reference leads to (a name tree's missing
// kid turning into a repeat of a new leaf).
TEST(ObjectStore, NumbersSkipThoseOfReferencesToNothing) {
  struct Case {
    const char* name;
    // The second row writes the object header out by hand instead of through the template's object
    // marker, so the cross-reference table has no entry for object 4.
    const char* node;  // object 4, which names the missing 6
  };
  const Case cases[] = {
      {"node in the table", "{{object 4 0}} << /Kids [5 0 R 6 0 R] >> endobj\n"},
      {"node found only by the repair scan", "4 0 obj << /Kids [5 0 R 6 0 R] >> endobj\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocPtr doc = open_template(std::string("{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Names "
                                           "<< /EmbeddedFiles 4 0 R >> >> endobj\n"
                                           "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                           "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n") +
                               c.node + "{{object 5 0}} << /Names [(a) 3 0 R] >> endobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n");
    ASSERT_TRUE(doc);
    // Only the catalog's /Names is asked for here. The test itself does not read object 4 before
    // the add, so the add cannot count on the caller having visited the referring object.
    ASSERT_TRUE(doc->get_dict(doc->catalog().value(), "Names").has_value());
    const Result<ObjRef> added = doc->add_object(parse("(leaf)"));
    ASSERT_TRUE(added.ok());
    // Objects end at 5, so counting from them alone would give exactly 6, the number the /Kids
    // array names.
    EXPECT_GT(added->num, 6u);
  }
}

TEST(ObjectStore, AddingAtTheCountLimitFailsAndStoresNothing) {
  Limits limits;
  // With a limit of 44 the highest usable number is 43. The file ends at 41, which leaves room for
  // exactly two new objects, 42 and 43.
  limits.count_limit = 44;
  DocPtr doc = open_template(kThreePages, limits);
  ASSERT_TRUE(doc);
  auto a = doc->add_object(parse("1"));
  auto b = doc->add_stream(Dict(), as_bytes("data"), false);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->num, 42u);
  EXPECT_EQ(b->num, 43u);
  const uint64_t revision = doc->revision();
  // The second round shows that a failed add leaves nothing behind that would let the next one
  // through.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto c = doc->add_object(parse("2"));
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().kind(), ErrorKind::LimitExceeded);
    EXPECT_EQ(c.error().message(), "object number beyond the document limit");
    auto s = doc->add_stream(Dict(), as_bytes("x"), true);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind(), ErrorKind::LimitExceeded);
  }
  EXPECT_EQ(doc->revision(), revision);
  // The two steps and two edited objects are those of the successful adds; the four refused ones
  // left no trace.
  EXPECT_EQ(doc->history_len(), 2u);
  EXPECT_EQ(doc->edited_objects().size(), 2u);
}

TEST(ObjectStore, AddedStreamsDecodeToTheirData) {
  DocPtr doc = open_template(kThreePages);
  const std::string data(5000, 'q');
  for (bool compress : {false, true}) {
    Dict dict;
    // These parameters describe some other encoding of the data. Kept beside the new /Filter, they
    // would make decoding reverse a predictor that was never applied, so they have to go whether
    // or not the data is compressed.
    dict.set("DecodeParms", parse("<< /Predictor 12 >>"));
    auto ref = doc->add_stream(dict, as_bytes(data), compress);
    ASSERT_TRUE(ref.ok());
    Object stored = edit_test::value_of(*doc, ref->num);
    const Stream* stream = stored.as_stream();
    ASSERT_TRUE(stream) << compress;
    EXPECT_EQ(stream->dict.get("DecodeParms"), nullptr);
    // /Filter is present exactly when compression was asked for; uncompressed data is stored
    // without one.
    EXPECT_EQ(stream->dict.get("Filter") != nullptr, compress);
    auto decoded = doc->stream_data(*stream);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), data) << compress;
  }
}

TEST(ObjectStore, TrailerEntriesAreEditsOfTheirOwn) {
  DocPtr doc = open_template(kThreePages);
  EXPECT_FALSE(doc->is_trailer_edited());
  const uint64_t revision = doc->revision();
  doc->set_trailer_entry("Info", Object::null());
  EXPECT_TRUE(doc->is_modified());
  EXPECT_TRUE(doc->is_trailer_edited());
  EXPECT_EQ(doc->revision(), revision + 1);
  // Storing null removes the key. The other entries, such as /Root, stay, because the edited
  // trailer starts from the file's own.
  EXPECT_EQ(doc->trailer().get("Info"), nullptr);
  EXPECT_NE(doc->trailer().get("Root"), nullptr);
  EXPECT_EQ(doc->history_label(0), "edit");
  // Other keys change nothing but the trailer: no page-tree invalidation.
  const uint64_t generation = doc->page_tree_generation();
  doc->set_trailer_entry("ID", parse("[<00> <01>]"));
  EXPECT_EQ(doc->page_tree_generation(), generation);
  ASSERT_TRUE(doc->undo());
  ASSERT_TRUE(doc->undo());
  // After both undos the edited trailer is gone altogether, not merely equal to the file's, which
  // is what makes the document unmodified again.
  EXPECT_FALSE(doc->is_trailer_edited());
  EXPECT_FALSE(doc->is_modified());
  EXPECT_NE(doc->trailer().get("Info"), nullptr);
}

TEST(ObjectStore, EditedObjectsAreSortedWithTheFileGeneration) {
  // The table entry of object 9 is given generation 2 to match its header in the template, so that
  // the file really holds it at that generation.
  DocPtr doc = edit_test::open_fixture(
      edit_test::with_xref_generation(kx::testing::PdfFixture::from_template(kThreePages), 9, 2));
  EXPECT_TRUE(doc->edited_objects().empty());
  // The stores are made in the order 12, 9, 3, so the ascending order checked below can only come
  // from the listing.
  ASSERT_TRUE(doc->set_object(12, 0, parse("1")).ok());
  ASSERT_TRUE(doc->set_object(9, 0, parse("2")).ok());
  ASSERT_TRUE(doc->set_object(3, 0, parse("<< /Type /Page /Parent 2 0 R >>")).ok());
  auto edited = doc->edited_objects();
  ASSERT_EQ(edited.size(), 3u);
  EXPECT_EQ(edited[0].num, 3u);
  EXPECT_EQ(edited[1].num, 9u);
  // The store passed generation 0, but an object the file holds is listed with the file's
  // generation. Object 12 is not in the file and is listed with 0.
  EXPECT_EQ(edited[1].gen, 2u);
  EXPECT_EQ(edited[2].num, 12u);
  EXPECT_EQ(edited[2].gen, 0u);
  EXPECT_EQ(edited[1].value, parse("2"));
}

// Which stores drop the page list (page-tree generation) and which move
// every page revision (global epoch).
TEST(ObjectStore, StoresInvalidateThePageTreeByWhatTheyTouch) {
  struct Case {
    const char* name;
    uint32_t num;
    const char* value;
    bool drops_list;
    bool moves_all;
  };
  // A page stored again with the same /Parent drops the list but leaves the global epoch alone;
  // another /Parent moves both. In these rows, whatever moves every page also drops the list.
  const Case cases[] = {
      {"the catalog", 1, "<< /Type /Catalog /Pages 2 0 R /Lang (en) >>", true, true},
      {"the catalog number with any value", 1, "7", true, true},
      {"a new /Kids dictionary", 50, "<< /Kids [] >>", true, true},
      {"a page with the same /Parent", 4, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>", true, false},
      {"a page with another /Parent", 4, "<< /Type /Page /Parent 9 0 R >>", true, true},
      {"a page where there was none", 8, "<< /Type /Page >>", true, true},
      {"a plain value over the page-tree node", 2, "5", true, true},
      {"a plain value over a page", 4, "<< /Misc 3 >>", true, true},
      {"a font", 7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>", false, false},
      {"a new plain object", 60, "(x)", false, false},
      {"an untyped page replaced by a plain value", 5, "<< /MediaBox [0 0 5 5] >>", true, false},
  };
  for (const Case& c : cases) {
    DocPtr doc = open_template(kThreePages);
    ASSERT_EQ(doc->page_count(), 3u) << c.name;
    ASSERT_TRUE(doc->page_list()) << c.name;  // publishes the untyped page numbers
    const uint64_t generation = doc->page_tree_generation();
    const uint64_t epoch = edit_test::global_epoch(*doc);
    ASSERT_TRUE(doc->set_object(c.num, 0, parse(c.value)).ok()) << c.name;
    // Comparing the outcome with the flag checks both directions: a row with false demands that
    // the counter stayed put.
    EXPECT_EQ(doc->page_tree_generation() != generation, c.drops_list) << c.name;
    EXPECT_EQ(edit_test::global_epoch(*doc) != epoch, c.moves_all) << c.name;
    // Undo puts back the old value with the same reach.
    const uint64_t generation2 = doc->page_tree_generation();
    // Both counters are read again after the store, so that the checks below measure the undo
    // alone.
    const uint64_t epoch2 = edit_test::global_epoch(*doc);
    ASSERT_TRUE(doc->undo()) << c.name;
    if (c.moves_all) {
      EXPECT_NE(edit_test::global_epoch(*doc), epoch2) << c.name;
      EXPECT_NE(doc->page_tree_generation(), generation2) << c.name;
    }
    EXPECT_EQ(doc->page_count(), 3u) << c.name;
  }
}

TEST(ObjectStore, ChangingTheRootInTheTrailerMovesEveryPage) {
  DocPtr doc = open_template(kThreePages);
  ASSERT_EQ(doc->page_count(), 3u);
  ASSERT_TRUE(doc->set_object(50, 0, parse("<< /Type /Catalog /Pages 51 0 R >>")).ok());
  ASSERT_TRUE(doc->set_object(51, 0, parse("<< /Type /Pages /Kids [4 0 R] /Count 1 >>")).ok());
  // The epoch is read after the two preparing stores, because storing a dictionary with /Kids
  // moves it by itself.
  const uint64_t epoch = edit_test::global_epoch(*doc);
  doc->set_trailer_entry("Root", parse("50 0 R"));
  EXPECT_GT(edit_test::global_epoch(*doc), epoch);
  EXPECT_EQ(doc->page_count(), 1u);
  const uint64_t epoch2 = edit_test::global_epoch(*doc);
  ASSERT_TRUE(doc->undo());
  // Undo moves the epoch further up instead of returning it to its earlier value, so something
  // remembered under the edited root is not taken as current.
  EXPECT_GT(edit_test::global_epoch(*doc), epoch2);
  EXPECT_EQ(doc->trailer().get_ref("Root"), (ObjRef{1, 0}));
  EXPECT_EQ(doc->page_count(), 3u);
}

TEST(ObjectStore, PageReferencesAndIndexes) {
  DocPtr doc = open_template(kThreePages);
  auto ref = doc->page_ref(1);
  ASSERT_TRUE(ref.ok());
  EXPECT_EQ(*ref, (ObjRef{4, 0}));
  auto beyond = doc->page_ref(3);
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().kind(), ErrorKind::InvalidArgument);
  // Indexes count from 0 and messages from 1, so index 3 is reported as page 4.
  EXPECT_EQ(beyond.error().message(), "page 4 out of range (document has 3 pages)");
  // Object 5 has no /Type and is found as a page by its place in the tree. Object 7 exists but is
  // a font, so it has no index.
  EXPECT_EQ(doc->page_index_of(5), 2u);
  EXPECT_EQ(doc->page_index_of(7), std::nullopt);

  DocPtr direct = open_template(kDirectPage);
  auto d = direct->page_ref(0);
  // A page written directly inside /Kids counts as a page but has no object number to return.
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().kind(), ErrorKind::NotFound);
  EXPECT_EQ(d.error().message(), "page 1 is not an indirect object");
  EXPECT_EQ(direct->page_index_of(2), std::nullopt);
}

TEST(ObjectEditStamps, FollowTheStoresThatWroteTheObject) {
  DocPtr doc = open_template(kThreePages);
  // A stamp of 0 means no edit is stored for the number, whether the file holds it, as with 3, or
  // not, as with 12.
  EXPECT_EQ(doc->edit_stamp(12, 0), 0u);
  EXPECT_EQ(doc->edit_stamp(3, 0), 0u);
  ASSERT_TRUE(doc->set_object(12, 0, parse("1")).ok());
  const uint64_t first = doc->edit_stamp(12, 0);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(first, doc->revision());
  // The generation does not matter for an edited object: asking for 7 gives the stamp of the store
  // made at 0.
  EXPECT_EQ(doc->edit_stamp(12, 7), first);
  EXPECT_EQ(doc->edit_stamp(8, 0), 0u);
  ASSERT_TRUE(doc->set_object(12, 0, parse("2")).ok());
  const uint64_t second = doc->edit_stamp(12, 0);
  EXPECT_GT(second, first);
  ASSERT_TRUE(doc->undo());
  EXPECT_GT(doc->edit_stamp(12, 0), second);  // the first value is stored anew
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(doc->edit_stamp(12, 0), 0u);
  ASSERT_TRUE(doc->redo());
  // Redo also stamps anew. The value is the first one again, but its stamp is above both earlier
  // ones, so a stamp noted before the undo does not match.
  EXPECT_GT(doc->edit_stamp(12, 0), second);
}

}  // namespace
}  // namespace kx
