/*
 * Runs the clean-up functions on small values written as PDF text and compares both the cleaned
 * value and the report lines with what each row expects. The functions return an empty optional
 * when nothing has to change, and add their lines to a change set that the caller passes in.
 * Values and lines are checked separately because some entries are removed without a line. Streams
 * go through clean_object() and clean_dictionary() alike, and next_allowed_action() is tested by
 * itself on a span that it shortens with each call. Payload identities show that untouched parts
 * are shared with the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "../rules/rules_test_support.h"
#include "clean_test_support.h"
#include "kx/convert/pdfa/pdfa_cleanup.h"
#include "kx/testing/object_document.h"

namespace kx::conversion {
namespace {

using test::deep_value;
using test::kAA;
using test::kScripts;
using test::object_text;
using test::stream_text;

// These texts have to match the cleaner's report lines exactly, since the tests compare whole
// change sets.
const std::string kTransfer = "removed transfer functions";
const std::string kExternal = "removed references to external stream data";
const std::string kOpm = "set overprint mode 0 in graphics states (CMYK is ICC-based)";
// Takes the place of kScripts for widgets: a widget's /A is reported with this line even when it
// holds a script.
const std::string kWidgetAction = "removed actions of form field widgets";

// One value and its outcome. An empty `expected` asks for no result at all, not for an empty
// value. A filled `expected` with empty `lines` describes a change made silently.
struct ValueCase {
  std::string objects;  // numbered from 3
  std::string value;
  std::string expected;  // empty: unchanged
  PdfaChangeSet lines;
  const char* why;
};

// Covers the rules for dictionaries that are not streams, one row for each rule or exception.
TEST(CleanObject, RemovesWhatPdfaForbidsAndReportsEachKind) {
  const std::string launch = object_text(3, "<< /S /Launch /F (x.exe) >>");
  // A GoTo action whose /Next array holds a script and another GoTo. Cleaned by itself it loses
  // just the script; as a link's /A it costs the link the whole entry, because there one forbidden
  // action condemns the chain.
  const std::string js_goto_chain =
      "<< /S /GoTo /D [0 /Fit] /Next [<< /S /JavaScript /JS (x) >> << /S /GoTo /D [1 /Fit] >>] >>";
  // In the transfer row the first state stays, the second loses /TR, and the third loses both /TR2
  // /Identity and /HTP, yet a single line reports it all. The second has no /Type and is still
  // treated as a graphics state, while /Type /Annot further down protects the same key. In the
  // last row just the /AA directly inside the /Kids element goes; those below /P and /Parent stay.
  const ValueCase cases[] = {
      {"", "<< /Type /Annot /Subtype /Link /A << /S /JavaScript /JS (app.alert(1)) >> >>",
       "<< /Type /Annot /Subtype /Link >>", {kScripts}, "a link's script"},
      {"", "<< /Type /Annot /Subtype /Link /A << /S /URI /URI (http://x) >> >>", "", {}, "a URI action stays"},
      {"", js_goto_chain, "<< /S /GoTo /D [0 /Fit] /Next [<< /S /GoTo /D [1 /Fit] >>] >>", {},
       "an action keeps its allowed /Next entries, without a line"},
      {"", "<< /Type /Annot /Subtype /Link /A " + js_goto_chain + " >>", "<< /Type /Annot /Subtype /Link >>",
       {kScripts}, "the whole chain is judged for /A"},
      {launch, "<< /Subtype /Link /A 3 0 R >>", "<< /Subtype /Link >>", {kScripts}, "/A resolved"},
      {object_text(3, "<< /S /JavaScript /JS (x) >>"), "<< /S /GoTo /D [0 /Fit] /Next 3 0 R >>",
       "<< /S /GoTo /D [0 /Fit] >>", {}, "a referenced forbidden /Next"},
      {object_text(3, "[4 0 R 5 0 R]") + object_text(4, "<< /S /GoTo /D [0 /Fit] >>") +
           object_text(5, "<< /S /Hide >>"),
       "<< /S /GoTo /D [0 /Fit] /Next 3 0 R >>", "<< /S /GoTo /D [0 /Fit] /Next [4 0 R] >>", {},
       "a referenced /Next array becomes a direct one of the kept actions"},
      {"", "<< /Type /Catalog /OpenAction << /S /JavaScript /JS (x) >> /AA << /WC << /S /URI /URI (u) >> >> >>",
       "<< /Type /Catalog >>", {kAA, kScripts}, "/OpenAction, and /AA whatever it holds"},
      {"", "<< /Type /Catalog /OpenAction [3 0 R /Fit] >>", "", {}, "a destination as /OpenAction"},
      {"",
       "[<< /TR2 /Default >> << /TR /Identity /TR2 /Default >> << /Type /ExtGState /TR2 /Identity /HTP [0 0] >>]",
       "[<< /TR2 /Default >> << /TR2 /Default >> << /Type /ExtGState >>]", {kTransfer},
       "/TR2 /Default stays; one line for many states"},
      {"", "<< /Type /ExtGState /LW 1 /HTP [0 0] >>", "<< /Type /ExtGState /LW 1 >>", {}, "/HTP goes without a line"},
      {"", "[<< /Type /ExtGState /OP true /OPM 1 >> << /OPM 1 /op true >> << /Type /ExtGState /OPM 0 >>]",
       "[<< /Type /ExtGState /OP true /OPM 0 >> << /OPM 0 /op true >> << /Type /ExtGState /OPM 0 >>]", {kOpm},
       "overprint mode 1 becomes 0, with or without /Type; 0 stays"},
      {"", "<< /Type /Annot /Subtype /Widget /FT /Btn /A << /S /GoTo /D [0 /Fit] >> >>",
       "<< /Type /Annot /Subtype /Widget /FT /Btn >>", {kWidgetAction}, "a widget loses even an allowed action"},
      {"", "<< /Type /Annot /Subtype /Widget /A << /S /JavaScript /JS (x) >> /AA << >> >>",
       "<< /Type /Annot /Subtype /Widget >>", {kAA, kWidgetAction}, "a widget's script goes as a widget action"},
      {"", "<< /Type /Annot /TR /Identity >>", "", {}, "another /Type is no graphics state"},
      {"", "<< /Type /Filespec /F (data.bin) >>", "", {}, "/F outside a stream is a file name"},
      {"", "<< /P << /AA << >> >> /Parent << /AA << >> >> /Kids [<< /AA << >> /P << /AA << >> >> >>] >>",
       "<< /P << /AA << >> >> /Parent << /AA << >> >> /Kids [<< /P << /AA << >> >> >>] >>", {kAA},
       "/P and /Parent are never entered, other entries are"},
  };
  for (const ValueCase& c : cases) {
    // A new document for each row, as the rows reuse the object numbers from 3 on.
    DocPtr doc = testing::object_document(c.objects);
    ASSERT_TRUE(doc) << c.why;
    // Starts empty for each row, so a line from an earlier row can't hide one that is missing
    // here.
    PdfaChangeSet changes;
    const std::optional<Object> cleaned = clean_object(*doc, deep_value(c.value), 0, changes);
    // Separates "unchanged" from "changed": a result equal to the input would still fail here,
    // because the cleaner must return nothing when it has nothing to remove.
    if (c.expected.empty()) {
      EXPECT_FALSE(cleaned) << c.why;
    } else {
      ASSERT_TRUE(cleaned) << c.why;
      EXPECT_EQ(*cleaned, deep_value(c.expected)) << c.why;
    }
    // Checked in both branches, so an unchanged value must not leave a line behind either.
    EXPECT_EQ(changes, c.lines) << c.why;
  }
}

// Sends each stream through both entry points, which must agree on the dictionary and on the
// lines.
TEST(CleanObject, StreamsLoseExternalDataAndForbiddenXObjectKeys) {
  struct Case {
    // Uses "-" for unchanged because an empty `expected` is a real outcome here: the first row
    // loses everything except /Length.
    std::string entries;
    std::string expected;  // the entries after /Length; "-": unchanged
    PdfaChangeSet lines;
    const char* why;
  };
  // /Interpolate shows how narrow a rule can be: on an image false stays while true and the number
  // 0 go, and on a form even true stays. The last two rows belong together: /TR survives directly
  // in a stream's dictionary without /Type, but not in a plain dictionary nested inside it.
  const Case cases[] = {
      {"/F (data.bin) /FFilter /FlateDecode /FDecodeParms << >>", "", {kExternal}, "external data, one line"},
      {"/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Ref << /F (x.pdf) /Page 0 >> /OPI << >>",
       "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", {}, "a form's /Ref and /OPI go without a line"},
      {"/Subtype /Image /Interpolate false", "-", {}, "/Interpolate false stays"},
      {"/Subtype /Image /Interpolate true /Alternates [] /OPI << >>", "/Subtype /Image", {}, "image keys"},
      {"/Subtype /Image /Interpolate 0", "/Subtype /Image", {}, "/Interpolate that is no boolean"},
      {"/Subtype /Form /Interpolate true", "-", {}, "/Interpolate only matters for images"},
      {"/TR /Identity", "-", {}, "a stream without /Type is no graphics state"},
      {"/Subtype /Form /Resources << /ExtGState << /G0 << /TR /Identity >> >> >>",
       "/Subtype /Form /Resources << /ExtGState << /G0 << >> >> >>", {kTransfer},
       "inner dictionaries are not a stream's"},
  };
  for (const Case& c : cases) {
    DocPtr doc = testing::object_document(stream_text(3, c.entries, "abcd"));
    ASSERT_TRUE(doc) << c.why;
    Result<Object> stream = doc->resolve(Object::from_ref(3, 0));
    // Guards the as_stream() calls below, which need a resolved stream.
    ASSERT_TRUE(stream.ok() && stream->is_stream()) << c.why;
    PdfaChangeSet changes;
    const std::optional<Object> cleaned = clean_object(*doc, *stream, 0, changes);
    EXPECT_EQ(changes, c.lines) << c.why;
    // A second set, so that lines from the call above can't stand in for lines this call fails to
    // add.
    PdfaChangeSet dict_changes;
    // The `true` goes with a dictionary taken from a stream; without its stream around it, the
    // dictionary alone doesn't show that.
    const std::optional<Dict> dict = clean_dictionary(*doc, stream->as_stream()->dict, true, 0, dict_changes);
    EXPECT_EQ(dict_changes, c.lines) << c.why;
    if (c.expected == "-") {
      EXPECT_FALSE(cleaned) << c.why;
      EXPECT_FALSE(dict) << c.why;
      // Both results are empty in this case, and the checks below would dereference them.
      continue;
    }
    ASSERT_TRUE(cleaned && cleaned->is_stream()) << c.why;
    // /Length is 4 for the payload "abcd". It must survive as it is, since cleaning changes the
    // dictionary and not the data.
    const Dict expected = test::pdf_dict("<< /Length 4 " + c.expected + " >>");
    EXPECT_EQ(cleaned->as_stream()->dict, expected) << c.why;
    // Asks for the same payload, not just equal bytes: the cleaned stream must share its data with
    // the original.
    EXPECT_TRUE(cleaned->as_stream()->data.same_payload(stream->as_stream()->data)) << c.why;
    ASSERT_TRUE(dict) << c.why;
    EXPECT_EQ(*dict, expected) << c.why;
  }
}

TEST(CleanObject, ReturnsNothingForWhatStaysAndSharesWhatItKeeps) {
  DocPtr doc = testing::object_document(object_text(3, "<< /S /JavaScript /JS (x) >>"));
  ASSERT_TRUE(doc);
  // A reference is never followed: its object gets its own call.
  for (const char* text : {"42", "(JavaScript)", "/JavaScript", "3 0 R", "[1 [2 << /S /GoTo /D [0 /Fit] >>]]",
                           "<< /A << /S /URI /URI (u) >> /Next 3 0 R >>"}) {
    PdfaChangeSet changes;
    // Object 3 is a script, yet the plain "3 0 R" stays. So does the /Next in the last value,
    // which sits beside /A in a dictionary without /S and is therefore no action's /Next.
    EXPECT_FALSE(clean_object(*doc, deep_value(text), 0, changes)) << text;
    EXPECT_TRUE(changes.empty()) << text;
  }

  // Only element 1 holds something forbidden, its /AA, so it alone has to be rebuilt. Its
  // /Resources is there to show that sharing continues inside a rebuilt dictionary.
  const Object array = deep_value("[<< /Kids [1 2] >> << /AA << >> /Resources << /Font << >> >> >> (s) [3]]");
  PdfaChangeSet changes;
  const std::optional<Object> cleaned = clean_object(*doc, array, 0, changes);
  ASSERT_TRUE(cleaned);
  const Array& before = *array.as_array();
  const Array& after = *cleaned->as_array();
  ASSERT_EQ(after.size(), 4u);
  // Equal payload identities mean shared storage, which comparing values would not prove. Elements
  // 0, 2 and 3 are shared, element 1 is new, and the /Resources inside it is shared again.
  EXPECT_EQ(after[0].payload_id(), before[0].payload_id());
  EXPECT_EQ(after[2].payload_id(), before[2].payload_id());
  EXPECT_EQ(after[3].payload_id(), before[3].payload_id());
  EXPECT_NE(after[1].payload_id(), before[1].payload_id());
  EXPECT_EQ(after[1].as_dict()->get("Resources")->payload_id(), before[1].as_dict()->get("Resources")->payload_id());
  EXPECT_EQ(after[1].as_dict()->get("AA"), nullptr);
  EXPECT_EQ(changes, PdfaChangeSet{kAA});
}

// Walks six items in four calls. The first skips the script and the Launch reference and returns
// item 2, leaving three; the second skips item 3, whose /Next leads to the Launch action, and
// returns item 4, leaving one; the third returns the string; the fourth finds nothing.
TEST(NextAllowedAction, SkipsForbiddenChainsAndConsumesWhatItPasses) {
  DocPtr doc = testing::object_document(object_text(3, "<< /S /Launch /F (x.exe) >>") +
                                        object_text(4, "<< /S /GoTo /D [0 /Fit] /Next 3 0 R >>") +
                                        object_text(5, "<< /S /URI /URI (u) >>"));
  ASSERT_TRUE(doc);
  const Object list = deep_value("[<< /S /JavaScript /JS (x) >> 3 0 R 5 0 R 4 0 R << /S /GoTo /D [0 /Fit] >> (text)]");
  const Array& items = *list.as_array();
  // Only a view of the array inside `list`, which has to outlive it. Each call moves the start of
  // the span past the items it skipped and the one it returned.
  std::span<const Object> rest(items);

  std::optional<Object> action = next_allowed_action(*doc, rest);
  ASSERT_TRUE(action);
  // The reference itself comes back, not the action it leads to, although it had to be resolved to
  // be judged.
  EXPECT_EQ(*action, Object::from_ref(5, 0));
  EXPECT_EQ(rest.size(), 3u);

  action = next_allowed_action(*doc, rest);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->payload_id(), items[4].payload_id()) << "shared, not copied";
  EXPECT_EQ(rest.size(), 1u);

  action = next_allowed_action(*doc, rest);
  ASSERT_TRUE(action) << "what is no action is no forbidden action";
  EXPECT_EQ(*action, items[5]);
  EXPECT_TRUE(rest.empty());

  // An exhausted span gives no action and stays empty, so a caller can loop until nothing is
  // returned.
  EXPECT_FALSE(next_allowed_action(*doc, rest));
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace kx::conversion
