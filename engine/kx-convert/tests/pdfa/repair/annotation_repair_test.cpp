/*
 * Runs repair_annotations on small in-memory PDFs and checks both the counts it returns and the
 * objects it leaves stored in the document. Nearly every test is a table: a case supplies the
 * annotation, its helper objects and the expected outcome, and the loop builds a fresh document,
 * repairs it and reads the result back. The repair edits the document in place, so anything
 * compared with the earlier state, such as the object count, has to be read before the call. The
 * page under test is object 3, and shared form streams 20 and 21 serve as appearances. The last
 * part covers removed annotations whose look is painted into the page content.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kx/convert/pdfa/pdfa_repair.h"
#include "kx/core/page.h"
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

// Appearance streams the fixtures refer to.
const std::string kForms = stream_text(20, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f") +
                           stream_text(21, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "1 g 0 0 10 10 re f");

// One page (3) whose /Annots is `annots`; `objects` from 4 on.
DocPtr annotated(const std::string& annots, const std::string& objects) {
  // The forms are appended to each fixture, so numbers 20 and 21 are taken and a case has to
  // number its own objects around them.
  return pages_document({"/Annots " + annots}, objects + kForms);
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. After a failed repair the caller goes on with default counts, so its own
// checks may report further failures.
AnnotationRepair repaired(const Document& doc) {
  const Result<AnnotationRepair> result = repair_annotations(doc);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().to_string());
  return result.ok() ? result.value() : AnnotationRepair{};
}

// Each list ends with link 9, which must survive, so a repair that emptied or dropped the whole
// /Annots array would fail as surely as one that removed nothing.
TEST(RepairAnnotations, TakesOffWhatPdfaForbidsHiddenNotesAndWhatCannotBeDrawn) {
  struct Case {
    std::string annots;  // before the kept link 9 0 R
    std::string objects;
    // Dictionaries taken off the list. Entries that are not dictionaries leave the list too but do
    // not count here, hence the case with five entries and 0 removed.
    uint64_t removed;
    const char* why;
    // A subset of removed, not an addition to it: the movie with an appearance gives removed 1 and
    // drawn 1.
    uint64_t drawn = 0;  // of them, drawn into the page
  };
  // Flag 2 is Hidden and 4 is Print. A real /F of 6.5 truncates to 6, which is 4 + 2, so the
  // square is hidden even though it is also marked to print.
  const Case cases[] = {
      {"4 0 R", object_text(4, "<< /Type /Annot /Subtype /Movie /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"), 1,
       "a movie, its appearance kept in the page", 1},
      {"<< /Subtype /3D >> << /Subtype /Sound >> << /Subtype /Screen >> << /Subtype /RichMedia >> "
       "<< /Subtype /FileAttachment /Rect [0 0 10 10] /AP << /N 20 0 R >> >> 4 0 R",
       object_text(4, "<< /Subtype /Movie >>"), 6, "every forbidden kind, direct ones not made objects first", 1},
      {"4 0 R", object_text(4, "<< /Subtype /Text /F 2 /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"), 1,
       "a note its author hid stays hidden by leaving"},
      {"4 0 R", object_text(4, "<< /Subtype /Square /F 6.5 /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"), 1,
       "hidden and printed, the flags a real"},
      {"<< /Subtype /Popup /F 2 /Rect [0 0 10 10] >>", "", 1, "a hidden pop-up"},
      {"4 0 R << /Subtype (Text) /Rect [0 0 10 10] >>", object_text(4, "<< /Type /Annot /Rect [0 0 10 10] >>"), 2,
       "no /Subtype, and a /Subtype that is not a name"},
      {"42 (text) null 99 0 R 4 0 R", object_text(4, "[/Subtype /Text]"), 0,
       "entries that are no dictionaries go uncounted"},
      {"4 0 R", object_text(4, "<< /Subtype /Widget /Rect [0 0 10 10] >>"), 1,
       "a widget of no field kind: the form code makes no appearance"},
      {"4 0 R", object_text(4, "<< /Subtype /Sideways /Rect [0 0 10 10] >>"), 1,
       "a kind the appearance builder does not draw"},
  };
  // The string why is streamed into each check, as it alone tells which row of the table failed.
  for (const Case& c : cases) {
    const DocPtr doc = annotated("[" + c.annots + " 9 0 R]",
                                 c.objects + object_text(9, "<< /Subtype /Link /Rect [0 0 5 5] >>"));
    ASSERT_TRUE(doc) << c.why;
    // Read before the repair, to show that removing direct annotations does not first store them
    // as objects of their own.
    const uint32_t objects = doc->object_count();
    const AnnotationRepair counts = repaired(*doc);
    EXPECT_EQ(counts.removed, c.removed) << c.why;
    // The kept link has no appearance and needs none, so nothing may be generated in any of these
    // cases.
    EXPECT_EQ(counts.generated, 0u) << c.why;
    EXPECT_EQ(counts.drawn, c.drawn) << c.why;
    EXPECT_EQ(stored_entry(*doc, 3, "Annots"), pdf_value("[9 0 R]")) << c.why;
    // A drawing adds the two content streams that wrap the page's own.
    EXPECT_EQ(doc->object_count(), objects + (c.drawn ? 2 : 0)) << c.why;
  }
}

// Looks at /F alone: the annotations already have a usable appearance or a kind that needs none,
// and none is forbidden or hidden. Hidden would mean removal, so flag 2 appears in no case here.
TEST(RepairAnnotations, KeptAnnotationsPrintAndShow) {
  struct Case {
    std::string annot;
    // The value of /F afterwards; nullopt means that the key must be absent, which is different
    // from 0.
    std::optional<int64_t> flags;
    const char* why;
  };
  // Invisible is 1, NoView 32 and ToggleNoView 256. For 289 = 256 + 32 + 1 all three are cleared,
  // leaving 0, and Print adds 4. For 28 = 16 + 8 + 4 there is nothing to clear and Print is
  // already set, so it stays 28.
  const Case cases[] = {
      {"/Subtype /Text", 4, "no /F"},
      {"/Subtype /Text /F 0", 4, "no flags"},
      {"/Subtype /Text /F 289", 4, "Invisible, NoView and ToggleNoView cleared"},
      {"/Subtype /Text /F 28", 28, "NoZoom and NoRotate kept"},
      {"/Subtype /Ink /F 33.9", 4, "a real truncated: Invisible and NoView"},
      {"/Subtype /Text /F (4)", 4, "a string reads as no flags"},
      {"/Subtype /Popup /F 0", 4, "a pop-up that gives /F prints"},
      {"/Subtype /Popup /F 288", 4, "a pop-up's NoView and ToggleNoView cleared"},
      {"/Subtype /Popup", std::nullopt, "a pop-up without /F keeps none"},
      {"/Subtype /Link /F 32", 4, "a link"},
  };
  for (const Case& c : cases) {
    const DocPtr doc =
        annotated("[4 0 R]", object_text(4, "<< " + c.annot + " /Rect [0 0 10 10] /AP << /N 20 0 R >> >>"));
    ASSERT_TRUE(doc) << c.why;
    const AnnotationRepair counts = repaired(*doc);
    EXPECT_EQ(counts.removed, 0u) << c.why;
    const Dict annot = stored_dict(*doc, 4);
    EXPECT_EQ(annot.get_int("F"), c.flags) << c.why;
    // The fragment is parsed again to get the expected subtype, so that changing the flags is
    // shown not to change the kind.
    EXPECT_EQ(annot.get_name("Subtype"), pdf_dict("<< " + c.annot + " >>").get_name("Subtype")) << c.why;
  }
}

// An annotation without a normal appearance is either given one or left as it is; in none of these
// cases is it removed. That differs from a kind the builder cannot draw at a full-sized rectangle,
// which the first test expects to be taken off.
TEST(RepairAnnotations, DrawsMissingAppearancesWhereSomethingShows) {
  struct Case {
    std::string annot;
    std::string objects;
    bool generated;
    const char* why;
  };
  // The size limit applies to each side: from 10 to 10.0005 is 0.0005 high, below 0.001, so
  // nothing is drawn although the width is 50. Corners given in reverse order still span 50 by 30
  // and are drawn.
  const Case cases[] = {
      {"/Subtype /Square /Rect [10 10 60 40] /C [1 0 0]", "", true, "a square"},
      {"/Subtype /Square /Rect [60 40 10 10] /C [0 0 1] /AP << /D 20 0 R >>", "", true,
       "a reversed rectangle, an /AP without /N"},
      {"/Subtype /Widget /FT /Btn /T (c) /Rect [0 0 12 12] /AS /Off /MK << /CA (4) >>", "", true,
       "a check box gets its states from the form code"},
      {"/Subtype /Link /Rect [10 10 60 40]", "", false, "a link needs none"},
      {"/Subtype /Popup /Rect [10 10 60 40] /F 4", "", false, "a pop-up needs none"},
      {"/Subtype /Square /Rect [10 10 10 40]", "", false, "no width"},
      {"/Subtype /Square /Rect [10 10 60 10.0005]", "", false, "less than a thousandth high"},
      {"/Subtype /Square /Rect [10 10 60]", "", false, "a rectangle of three numbers"},
  };
  for (const Case& c : cases) {
    const DocPtr doc = annotated("[4 0 R]", object_text(4, "<< " + c.annot + " >>") + c.objects);
    ASSERT_TRUE(doc) << c.why;
    const AnnotationRepair counts = repaired(*doc);
    EXPECT_EQ(counts.removed, 0u) << c.why;
    EXPECT_EQ(counts.generated, c.generated ? 1u : 0u) << c.why;
    EXPECT_EQ(stored_entry(*doc, 3, "Annots"), pdf_value("[4 0 R]")) << c.why;
    const Dict annot = stored_dict(*doc, 4);
    const std::optional<Dict> appearances = doc->get_dict(annot, "AP");
    // Both outcomes are allowed here: no /AP at all, or an /AP that has no /N.
    if (!c.generated) {
      EXPECT_FALSE(appearances && appearances->get("N")) << c.why;
      continue;
    }
    ASSERT_TRUE(appearances && appearances->get("N")) << c.why;
    // One key means /N alone, so in the reversed rectangle case the /D that was there before must
    // be gone.
    EXPECT_EQ(appearances->size(), 1u) << c.why;
    const Result<Object> normal = doc->resolve(*appearances->get("N"));
    ASSERT_TRUE(normal.ok()) << c.why;
    // One form, or for a button a set of states that are forms.
    const Dict* states = normal.value().as_dict();
    // A check box has a dictionary under /N, and its first state stands for the set. A state that
    // does not resolve becomes a null object, which the stream check below then reports.
    const Object first = states ? doc->resolve(states->begin()->value).value_or(Object()) : normal.value();
    ASSERT_TRUE(first.is_stream()) << c.why;
    EXPECT_EQ(first.as_stream()->dict.get_name("Subtype"), "Form") << c.why;
  }
}

// /AP must end up with nothing but /N, and /N must be a single stream unless the annotation is a
// button field, which needs its set of states. For other kinds the set is reduced to the state /AS
// names or, without /AS, to the first state that is a stream.
TEST(RepairAnnotations, LeavesOnlyTheNormalAppearance) {
  struct Case {
    std::string annot;
    std::string objects;
    std::string appearances;  // the /AP left, resolved
    const char* why;
  };
  // Holds no /FT, so each case decides where the field type comes from: the annotation itself, its
  // parent or further up the chain.
  const std::string check_box = "/Subtype /Widget /Rect [0 0 10 10] /AS /Yes ";
  // In the nearest /FT case, object 6 says /Tx and its parent 7 says /Btn. The search stops at 6,
  // so this is no button and only the /Yes state, 20, remains. In the last case /Off stands first
  // in the set, which shows that /AS decides and not the order.
  const Case cases[] = {
      {"/Subtype /Text /AP << /N 20 0 R /D 21 0 R /R 21 0 R >>", "", "<< /N 20 0 R >>", "rollover and down go"},
      {"/Subtype /Text /AS /Off /AP << /N << /On 20 0 R /Off 21 0 R >> >>", "", "<< /N 21 0 R >>",
       "the state /AS names"},
      {"/Subtype /Text /AP << /N << /A 5 /B 21 0 R /C 20 0 R >> >>", "", "<< /N 21 0 R >>",
       "no /AS: the first state that is a stream"},
      {"/Subtype /Text /AS /Z /AP << /N << /A 5 >> /D 21 0 R >>", "", "<< >>", "no state is a stream"},
      {"/Subtype /Text /AP << /N 6 0 R >>", object_text(6, "<< /Off 20 0 R >>"), "<< /N 20 0 R >>",
       "a set of states by reference"},
      {check_box + "/Parent 6 0 R /AP << /N << /Yes 20 0 R /Off 21 0 R >> /D << /Yes 21 0 R >> >>",
       object_text(6, "<< /FT /Btn /T (c) /Kids [4 0 R] >>"), "<< /N << /Yes 20 0 R /Off 21 0 R >> >>",
       "a check box whose /FT is on its parent keeps its states"},
      {check_box + "/Parent 6 0 R /AP << /N << /Yes 20 0 R /Off 21 0 R >> >>",
       object_text(6, "<< /FT /Tx /Parent 7 0 R >>") + object_text(7, "<< /FT /Btn >>"), "<< /N 20 0 R >>",
       "the nearest /FT decides"},
      {check_box + "/FT 5 /Parent 99 0 R /AP << /N << /Off 21 0 R /Yes 20 0 R >> >>", "", "<< /N 20 0 R >>",
       "an /FT that is no name, a dangling /Parent: no button"},
  };
  for (const Case& c : cases) {
    const DocPtr doc = annotated("[4 0 R]", object_text(4, "<< " + c.annot + " >>") + c.objects);
    ASSERT_TRUE(doc) << c.why;
    const AnnotationRepair counts = repaired(*doc);
    // The counts are unsigned, so a sum of 0 means both are 0. That includes the case whose /AP
    // ends up empty.
    EXPECT_EQ(counts.removed + counts.generated, 0u) << c.why;
    // A missing /AP reads as nullopt and does not equal an empty dictionary, so the case expecting
    // << >> needs the key to stay in place.
    EXPECT_EQ(doc->get_dict(stored_dict(*doc, 4), "AP"), pdf_dict(c.appearances)) << c.why;
  }
}

// Two annotations point to one /AP object. The cleaning has to change object 6 itself and keep
// both references, rather than write a separate copy into each annotation.
TEST(RepairAnnotations, SharedAppearanceDictionaryIsCleanedWhereItIsStored) {
  const DocPtr doc = annotated("[4 0 R 5 0 R]", object_text(4, "<< /Subtype /Text /Rect [0 0 9 9] /AP 6 0 R >>") +
                                                    object_text(5, "<< /Subtype /Text /Rect [0 0 9 9] /AP 6 0 R >>") +
                                                    object_text(6, "<< /N 20 0 R /D 21 0 R >>"));
  ASSERT_TRUE(doc);
  repaired(*doc);
  EXPECT_EQ(stored_entry(*doc, 4, "AP"), pdf_value("6 0 R"));
  EXPECT_EQ(stored_entry(*doc, 5, "AP"), pdf_value("6 0 R"));
  EXPECT_EQ(stored_dict(*doc, 6), pdf_dict("<< /N 20 0 R >>"));
}

// A direct annotation that is kept has to become an object, and its page's list must then hold the
// reference. A list in which nothing changes must not cause its page to be stored again.
TEST(RepairAnnotations, DirectAnnotationsBecomeObjectsAndUntouchedListsStay) {
  const std::string direct = "<< /Subtype /Square /Rect [10 10 60 40] /IC [0 1 0] >>";
  const DocPtr doc = pages_document(
      {"/Annots [" + direct + " 6 0 R 7 0 R]", "/Annots [8 0 R]"},
      object_text(6, "<< /Subtype /Movie >>") + object_text(7, "<< /Subtype /Link /Rect [0 0 9 9] >>") +
          object_text(8, "<< /Subtype /Text /Rect [0 0 9 9] /F 1 /AP << /N 20 0 R >> >>") + kForms);
  ASSERT_TRUE(doc);
  const uint32_t before = doc->object_count();
  const AnnotationRepair counts = repaired(*doc);
  EXPECT_EQ(counts.removed, 1u);
  // Only the square counts: the link needs no appearance and the text note on page 4 brings its
  // own.
  EXPECT_EQ(counts.generated, 1u);

  const Dict page = stored_dict(*doc, 3);
  const Object* annots = page.get("Annots");
  // Three entries became two: the movie is gone, and the square and the link keep their order.
  ASSERT_TRUE(annots && annots->as_array() && annots->as_array()->size() == 2);
  const std::optional<ObjRef> made = (*annots->as_array())[0].as_ref();
  ASSERT_TRUE(made);
  // A number above the old count shows that the square got a new object and did not take over an
  // existing one, such as that of the removed movie.
  EXPECT_GT(made->num, before);
  EXPECT_EQ((*annots->as_array())[1], pdf_value("7 0 R"));
  const Dict square = stored_dict(*doc, made->num);
  EXPECT_EQ(square.get_name("Subtype"), "Square");
  EXPECT_EQ(square.get_int("F"), 4);
  EXPECT_TRUE(doc->get_dict(square, "AP"));

  // Page 4 lists only a kept reference: its dictionary is not stored again,
  // the annotation is.
  EXPECT_FALSE(doc->edited_object(4));
  // /F 1 is Invisible: cleared to 0, then Print makes it 4.
  EXPECT_EQ(stored_dict(*doc, 8).get_int("F"), 4);

  // Saves and reopens the document, to show that the new object and its appearance reach the file
  // and are not just edits held in memory.
  const testing::TempDir dir;
  const std::filesystem::path saved = test::save_checked(*doc, dir, "repaired.pdf");
  const DocPtr reopened = testing::document_of_file(saved);
  ASSERT_TRUE(reopened);
  const Result<Page> saved_page = reopened->page(0);
  ASSERT_TRUE(saved_page.ok());
  ASSERT_EQ(saved_page.value().annots.size(), 2u);
  const Result<Object> square_again = reopened->resolve(saved_page.value().annots[0]);
  ASSERT_TRUE(square_again.ok() && square_again.value().is_dict());
  EXPECT_TRUE(reopened->get_dict(*square_again.value().as_dict(), "AP"));
}

}  // namespace
}  // namespace kx::conversion

namespace kx::conversion {
namespace {

// The decoded data of the page's last content stream.
std::string last_content(const Document& doc) {
  // Yields an empty string when /Contents is not an array or its last item is no readable stream.
  // The cases below that expect no drawing compare against that empty string.
  const Result<Object> contents = doc.get_resolved(stored_dict(doc, 3), "Contents");
  const Array* items = contents.ok() ? contents.value().as_array() : nullptr;
  if (!items || items->empty()) return "";
  const Result<Object> last = doc.resolve(items->back());
  if (!last.ok() || !last.value().is_stream()) return "";
  const Result<std::vector<uint8_t>> data = doc.stream_data(*last.value().as_stream());
  return data.ok() ? std::string(data.value().begin(), data.value().end()) : "";
}

// A removed annotation that a reader shows leaves its normal appearance in
// the page: the chosen state, at its rectangle, through the form's matrix,
// under a name the page's resources did not hold; hidden ones leave nothing.
TEST(RepairAnnotations, RemovedAnnotationsLeaveWhatTheyShowed) {
  struct Case {
    std::string annot;
    std::string resources;  // the page's own
    std::string drawing;    // the page's last content; empty: nothing drawn
    std::string xobjects;   // the page's XObject resources afterwards
    const char* why;
  };
  // The matrix maps the form's box onto /Rect. For the poster, 20 by 40 over a 10 by 10 box gives
  // scales 2 and 4, with the origin at 20 30. The turned form maps (x, y) to (-y, x), so its 10 by
  // 20 box spans x -20 to 0 and y 0 to 10. Fitting that to 20 by 20 at 10 10 gives scales 1 and 2
  // and an x offset of 10 + 20 = 30. The leading Q closes the state saved ahead of the page's own
  // content.
  const Case cases[] = {
      {"/Subtype /Screen /Rect [20 30 40 70] /AP << /N 20 0 R >>", "",
       "\nQ\nq\n2 0 0 4 20 30 cm\n/KxKept20 Do\nQ\n", "<< /KxKept20 20 0 R >>", "a poster scaled onto its rectangle"},
      {"/Subtype /FileAttachment /Rect [0 0 10 10] /AS /Off /AP << /N << /On 20 0 R /Off 21 0 R >> >>",
       "/Resources << /XObject << /KxKept21 20 0 R >> >>", "\nQ\nq\n1 0 0 1 0 0 cm\n/KxKept21_2 Do\nQ\n",
       "<< /KxKept21 20 0 R /KxKept21_2 21 0 R >>", "the state /AS names, under a name not yet taken"},
      {"/Subtype /Movie /Rect [10 10 30 30] /AP << /N 22 0 R >>", "",
       "\nQ\nq\n1 0 0 2 30 10 cm\n/KxKept22 Do\nQ\n", "<< /KxKept22 22 0 R >>",
       "a quarter-turned form: its turned box, 20 by 10 at x -20, is what is fitted"},
      {"/Subtype /Screen /F 2 /Rect [0 0 10 10] /AP << /N 20 0 R >>", "", "", "", "hidden"},
      {"/Subtype /Screen /F 32 /Rect [0 0 10 10] /AP << /N 20 0 R >>", "", "", "", "not for the screen"},
      {"/Subtype /Sound /Rect [0 0 10 10]", "", "", "", "no appearance"},
      {"/Subtype /Screen /Rect [0 0 10 10] /AS /Up /AP << /N << /On 20 0 R >> >>", "", "", "",
       "no state by the name /AS gives"},
  };
  const std::string turned = stream_text(22, "/Subtype /Form /BBox [0 0 10 20] /Matrix [0 1 -1 0 0 0]", "0 g");
  for (const Case& c : cases) {
    const DocPtr doc = pages_document({"/Annots [4 0 R] " + c.resources},
                                      object_text(4, "<< /Type /Annot " + c.annot + " >>") + kForms + turned);
    ASSERT_TRUE(doc) << c.why;
    const AnnotationRepair counts = repaired(*doc);
    EXPECT_EQ(counts.removed, 1u) << c.why;
    EXPECT_EQ(counts.drawn, c.drawing.empty() ? 0u : 1u) << c.why;
    EXPECT_EQ(last_content(*doc), c.drawing) << c.why;
    // Where nothing was drawn there is no XObject entry to expect, and the page may have no
    // /Resources to read.
    if (c.drawing.empty()) continue;
    const Result<Object> xobjects = doc->get_resolved(*stored_dict(*doc, 3).get("Resources")->as_dict(), "XObject");
    ASSERT_TRUE(xobjects.ok()) << c.why;
    // Compares the whole dictionary, so an entry the page already had must still be there with its
    // old target beside the new name.
    EXPECT_EQ(xobjects.value(), pdf_value(c.xobjects)) << c.why;
  }
}

}  // namespace
}  // namespace kx::conversion
