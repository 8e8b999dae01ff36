/*
 * Fills, resets and recalculates forms built from templates, then reads the stored dictionaries
 * back to see which values, button states and option indexes changed. The tests of
 * `recalculate_form` call it directly inside a `ProviderOp` they commit themselves, and compare
 * the number of fields it wrote. The fill tests call the widget functions with no such operation
 * open and rely on them to recalculate dependent fields. History length and warning counts are
 * taken before a call and compared after it, so that only the effect of that call is measured.
 */
#include "kx/annot/form_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_recalc.h"
#include "kx/core/document.h"

namespace kx {
namespace form_fill_test {
namespace {

using testing::form_document;
using testing::obj;

// A text widget of its own field, object `num`.
std::string text_field(uint32_t num, const std::string& name, const std::string& more = "") {
  // `more` is placed inside the dictionary, which is how callers add /V, /Ff, /MaxLen, /Parent or
  // /AA.
  return obj(num, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Rect [0 0 100 20] " + more + " >>");
}

// The script is placed in a PDF string delimited by parentheses, so callers escape the parentheses
// it contains. `more` must not bring a second /AA, since the dictionary already has one here.
std::string calculated(uint32_t num, const std::string& name, const std::string& script, const std::string& more = "") {
  return text_field(num, name, "/AA << /C << /S /JavaScript /JS (" + script + ") >> >> " + more);
}

// Goes through the library's own reading of a field's value, whereas `stored_value` looks at the
// /V entry of that one object.
std::string value_of(const DocProvider& provider, uint32_t num) {
  return field_value_text(provider, *provider.object_dict(num, 0));
}

// /V as stored: "/Name", a string's bytes, or "(none)".
std::string stored_value(const DocProvider& provider, uint32_t num) {
  const Dict field = *provider.object_dict(num, 0);
  const Object* v = field.get("V");
  // Parents are not consulted, so a kid that merely inherits its value gives "(none)". A /V that
  // is neither name nor string, such as a number, shows as "?".
  if (v == nullptr) return "(none)";
  if (v->is_name()) return "/" + std::string(*v->as_name());
  return std::string(v->as_string().value_or("?"));
}

TEST(RecalculateForm, CalculatedFieldsFollowInOrder) {
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R 4 0 R 5 0 R] >>",
      text_field(3, "A", "/V (2)") + text_field(4, "B", "/V (3)") +
          calculated(5, "C", "event.value = getField\\('A'\\).value + getField\\('B'\\).value"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ProviderOp op(provider, "edit");
  // An error becomes 99, a count that no test here expects, so it shows up as a plain mismatch.
  EXPECT_EQ(recalculate_form(provider).value_or(99), 1u);
  // The values are stored as the strings 2 and 3 but must be added as numbers; joined as text they
  // would give 23.
  EXPECT_EQ(stored_value(provider, 5), "5");
  EXPECT_EQ(recalculate_form(provider).value_or(99), 0u) << "a value already right is not written";
  op.commit();
}

// /CO names C, then B, then C again, and D is in /Fields only. C runs once, at its first place: a
// second run after B had become 2 would already store 20 in the first pass.
TEST(RecalculateForm, TheOrderListFirstThenTheRestOnePass) {
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R 4 0 R 5 0 R 6 0 R] /CO [5 0 R 4 0 R 5 0 R] >>",
      text_field(3, "A", "/V (1)") + calculated(4, "B", "event.value = getField\\('A'\\).value + 1") +
          calculated(5, "C", "event.value = getField\\('B'\\).value * 10") +
          calculated(6, "D", "event.value = getField\\('Missing'\\).value", "/V (kept)"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ProviderOp op(provider, "edit");
  // C reads B's old value (none: 0), then B becomes 2.
  EXPECT_EQ(recalculate_form(provider).value_or(99), 2u);
  EXPECT_EQ(stored_value(provider, 5), "0");
  EXPECT_EQ(stored_value(provider, 4), "2");
  // B is still 1 + 1 = 2 and is not written again; only C changes, from 0 to 2 * 10 = 20.
  EXPECT_EQ(recalculate_form(provider).value_or(99), 1u);
  EXPECT_EQ(stored_value(provider, 5), "20");
  EXPECT_EQ(recalculate_form(provider).value_or(99), 0u);
  EXPECT_EQ(stored_value(provider, 6), "kept") << "a script naming a missing field leaves its field alone";
  op.commit();
}

TEST(RecalculateForm, SumsFormatsAndKinds) {
  const std::string format2 = "/F << /S /JavaScript /JS (AFNumber_Format\\(2\\)) >>";
  const std::string percent = "/F << /S /JavaScript /JS (AFPercent_Format\\(1\\)) >>";
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>",
      obj(3, "<< /T (p) /Kids [4 0 R 5 0 R] >>") + text_field(4, "x", "/Parent 3 0 R /V (1000)") +
          text_field(5, "y", "/Parent 3 0 R /V (234.5)") +
          text_field(6, "Sum", "/AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\('SUM', 'p, p.x'\\)) >> " +
                                   format2 + " >>") +
          text_field(7, "Pct", "/AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\('SUM', 'p'\\)) >> " + percent +
                                   " >>") +
          obj(8, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (box) /Rect [0 0 10 10] /AA << /C << /S /JavaScript "
                 "/JS (event.value = 5) >> >> >>") +
          calculated(9, "Inf", "event.value = 1 / getField\\('Empty'\\).value", "/V (x)") +
          text_field(10, "Empty", "/V ()"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ProviderOp op(provider, "edit");
  // The three are Sum, Pct and Inf. The button is passed over, and "Empty" has no calculation.
  EXPECT_EQ(recalculate_form(provider).value_or(99), 3u);
  EXPECT_EQ(stored_value(provider, 6), "1234.50") << "p counted once though p.x names it again";
  // The percent format does not alter what is stored: the value is the plain sum 1000 + 234.5,
  // with neither a factor of 100 nor a sign.
  EXPECT_EQ(stored_value(provider, 7), "1234.5");
  EXPECT_EQ(provider.object_dict(8, 0)->get("V"), nullptr) << "a button is never calculated";
  // An empty field reads as 0, so the script divides 1 by 0. The result is no finite number and is
  // stored as an empty string, replacing the earlier "x".
  EXPECT_EQ(stored_value(provider, 9), "");
  op.commit();
}

TEST(RecalculateForm, StopsAtItsBudgetWithOneWarning) {
  std::string objects;
  std::string fields;
  for (uint32_t i = 0; i < 20; ++i) {
    fields += std::to_string(10 + i) + " 0 R ";
    objects += calculated(10 + i, "F" + std::to_string(i), "event.value = 1 + 2 + 3");
  }
  const DocPtr doc = form_document("<< /Fields [" + fields + "] >>", objects);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Taken after loading, so that warnings from reading the document itself do not count.
  const size_t warnings = doc->warnings().size();
  ProviderOp op(provider, "edit");
  // Five nodes a script: two scripts fit a budget of ten.
  EXPECT_EQ(recalculate_form(provider, RecalcBudget{10, 1u << 20}).value_or(99), 2u);
  op.commit();
  ASSERT_EQ(doc->warnings().size(), warnings + 1);
  EXPECT_EQ(doc->warnings().back(), "form calculation stopped early");
  // The scripts' bytes count too: 23 a script.
  ProviderOp again(provider, "edit");
  // Two scripts take 46 of the 50 bytes and a third does not fit. The two that run find the 6 they
  // stored before, so nothing is written, yet the stop is still reported by a second warning.
  EXPECT_EQ(recalculate_form(provider, RecalcBudget{1000, 50}).value_or(99), 0u) << "the first two are written";
  again.commit();
  EXPECT_EQ(doc->warnings().size(), warnings + 2);
}

// Every member a simple calculation visits counts, a name given again
// too, and so does each byte of the values read (through lookups, gathered
// for a sum, or the field's own value compared): one parent named a
// thousand times, or values that are one long string, stop the run.
TEST(RecalculateForm, RepeatsAndValueBytesCountTowardTheBudget) {
  // One name here and a hundred more below make 101 mentions of a parent with 20 kids. That is
  // over 2000 visits against a budget of 1000, although each kid would be added to the sum only
  // once.
  std::string repeated = "p";
  for (int i = 0; i < 100; ++i) repeated += ", p";
  std::string kids;
  std::string members;
  for (uint32_t i = 0; i < 20; ++i) {
    kids += std::to_string(30 + i) + " 0 R ";
    members += obj(30 + i, "<< /Parent 3 0 R /T (k" + std::to_string(i) + ") /V (1) >>");
  }
  const std::string long_one = std::string(599, '0') + "1";  // 1, in 600 bytes
  const std::string v = "getField\\('v'\\).value";
  // The budget is 1000 throughout. One read of the 600-byte value fits and three, 1800 bytes, do
  // not. In the fifth case "v, v" gathers the value once, so A is written, and B's second 600
  // bytes end the run. In the last case A's own value of 1200 bytes exceeds the budget by itself:
  // A is still written, but B is not reached.
  const struct {
    std::string a, b;  // the scripts of fields A and B
    std::string own;   // A's and B's value
    size_t written;
    bool stopped;
  } cases[] = {
      {"AFSimple_Calculate\\('SUM', 'p'\\)", "", "", 1, false},
      {"AFSimple_Calculate\\('SUM', '" + repeated + "'\\)", "", "", 0, true},
      {"event.value = " + v + " + 1", "", "", 1, false},
      {"event.value = " + v + " + " + v + " + " + v, "", "", 0, true},
      {"AFSimple_Calculate\\('SUM', 'v, v'\\)", "AFSimple_Calculate\\('SUM', 'v'\\)", "", 1, true},
      {"event.value = 1", "event.value = 2", long_one + long_one, 1, true},
  };
  for (const auto& c : cases) {
    std::string objects = obj(3, "<< /FT /Tx /T (p) /Kids [" + kids + "] >>") + members +
                          text_field(4, "v", "/V (" + long_one + ")") +
                          calculated(5, "A", c.a, "/V (" + c.own + ")");
    std::string fields = "3 0 R 4 0 R 5 0 R";
    // B exists only in the cases with a second script, so in the others the outcome depends on A
    // alone.
    if (!c.b.empty()) {
      objects += calculated(6, "B", c.b, "/V (" + c.own + ")");
      fields += " 6 0 R";
    }
    const DocPtr doc = form_document("<< /Fields [" + fields + "] >>", objects);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const size_t warnings = doc->warnings().size();
    ProviderOp op(provider, "edit");
    EXPECT_EQ(recalculate_form(provider, RecalcBudget{1000, 1u << 20}).value_or(99), c.written) << c.a;
    op.commit();
    EXPECT_EQ(doc->warnings().size(), warnings + (c.stopped ? 1 : 0)) << c.a;
  }
}

TEST(FillForm, TextIsCutJoinedCheckedAndRecalculated) {
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] >>",
      text_field(3, "line") + text_field(4, "lines", "/Ff 4096") + text_field(5, "short", "/MaxLen 3") +
          text_field(6, "fixed", "/Ff 1 /V (old)") +
          text_field(7, "amount", "/AA << /K << /S /JavaScript /JS (AFNumber_Keystroke\\(2, 0\\)) >> >>") +
          calculated(8, "twice", "event.value = getField\\('amount'\\).value * 2"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // The cases run in order on one document. Field 3 holds a single line, so each line break
  // becomes one space, \r\n counting as one; 4096 is the multiline flag, which keeps breaks as
  // typed. /MaxLen counts characters and not bytes: "aéx" is three characters in four bytes. The
  // number check on field 7 accepts a thousands comma and drops it from the stored value.
  const struct {
    uint32_t widget;
    const char* text;
    const char* stored;  // or the error's message
    bool refused;
  } cases[] = {
      {3, "a\r\nb\nc", "a b c", false},
      {4, "a\r\nb", "a\r\nb", false},
      {5, "a\xC3\xA9xyz", "a\xC3\xA9x", false},
      {6, "new", "the field is read-only", true},
      {7, "1,234.5", "1234.5", false},
      {7, "12abc", "the value \"12abc\" does not match the format of field \"amount\" (a number is required)", true},
  };
  for (const auto& c : cases) {
    const Status status = set_widget_text(provider, ObjRef{c.widget, 0}, c.text);
    if (c.refused) {
      ASSERT_FALSE(status.ok()) << c.text;
      EXPECT_EQ(status.error().message(), c.stored);
    } else {
      ASSERT_TRUE(status.ok()) << c.text << ": " << status.error().to_string();
      EXPECT_EQ(value_of(provider, c.widget), c.stored);
    }
  }
  EXPECT_EQ(value_of(provider, 6), "old");
  // 1234.5 * 2 = 2469. The refused "12abc" came later and must have changed neither the amount nor
  // the field calculated from it.
  EXPECT_EQ(value_of(provider, 8), "2469") << "the calculated field followed the last value taken";
  EXPECT_EQ(set_widget_text(provider, ObjRef{40, 0}, "x").error(), Error::not_found("widget not found"));
  // Taken after the fills above, so the difference below belongs to a single call.
  const size_t steps = doc->history_len();
  ASSERT_TRUE(set_widget_text(provider, ObjRef{3, 0}, "one step").ok());
  EXPECT_EQ(doc->history_len(), steps + 1) << "the value, the redraw and the recalculation are one step";
}

// Radio buttons 10 to 12 of field 9 (on states Choice1..3), check boxes 14
// and 15 of field 13 (both Yes).
DocPtr buttons_document(const std::string& radio_flags) {
  // The value is Choice3 and the default Choice2, so that setting Choice1 and resetting the form
  // each lead to a state different from the one before.
  std::string objects = obj(9, "<< /FT /Btn /Ff " + radio_flags + " /T (r) /Kids [10 0 R 11 0 R 12 0 R] /V /Choice3 " +
                                   "/DV /Choice2 >>");
  for (uint32_t i = 0; i < 3; ++i) {
    const std::string state = "Choice" + std::to_string(i + 1);
    objects += obj(10 + i, "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /Rect [0 0 10 10] /AS /" +
                               std::string(i == 2 ? state : "Off") + " /AP << /N << /" + state +
                               " 20 0 R /Off 20 0 R >> >> >>");
  }
  // Without /Ff this button field is a check box, and it starts with no /V and both widgets off.
  objects += obj(13, "<< /FT /Btn /T (c) /Kids [14 0 R 15 0 R] >>");
  for (uint32_t i = 14; i < 16; ++i) {
    // Both widgets name their on state Yes, which is why they are expected to change together.
    objects += obj(i, "<< /Type /Annot /Subtype /Widget /Parent 13 0 R /Rect [0 0 10 10] /AS /Off /AP << /N << "
                      "/Yes 20 0 R /Off 20 0 R >> >> >>");
  }
  // One empty stream serves as the appearance of every state, since the tests look at state names
  // and not at drawings.
  objects += "{{object 20 0}} << /Length 0 >> stream\n\nendstream endobj\n";
  return form_document("<< /Fields [9 0 R 13 0 R] >>", objects);
}

std::vector<std::string> states(const DocProvider& provider, std::initializer_list<uint32_t> widgets) {
  std::vector<std::string> out;
  // A widget with no /AS gives "?", which matches none of the expected states.
  for (const uint32_t w : widgets) out.emplace_back(provider.object_dict(w, 0)->get_name("AS").value_or("?"));
  return out;
}

// Guards against carrying the finding that a form has nothing to calculate from one fill to the
// next: B would then stay empty after the third fill.
TEST(FillForm, ACalculationAddedBetweenFillsIsComputedByTheNext) {
  const DocPtr doc = form_document("<< /Fields [3 0 R 4 0 R] >>", text_field(3, "A") + text_field(4, "B"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Fills of a form with nothing to calculate, one after the other.
  ASSERT_TRUE(set_widget_text(provider, ObjRef{3, 0}, "2").ok());
  ASSERT_TRUE(set_widget_text(provider, ObjRef{3, 0}, "3").ok());
  // An edit that is no fill gives B a calculation; the next fill runs it.
  Dict action;
  action.set("S", Object::new_name("JavaScript"));
  // The string is built as an object and is not parsed from a template, so its parentheses need no
  // escaping here.
  action.set("JS", Object::new_string("AFSimple_Calculate('SUM', 'A')"));
  Dict triggers;
  triggers.set("C", Object::from_dict(std::move(action)));
  // `set_dict` is given the complete dictionary, so the change starts from a copy of the present
  // one to keep B's type, name and rectangle.
  Dict b = *provider.object_dict(4, 0);
  b.set("AA", Object::from_dict(std::move(triggers)));
  ASSERT_TRUE(provider.set_dict(4, 0, std::move(b)).ok());
  ASSERT_TRUE(set_widget_text(provider, ObjRef{3, 0}, "4").ok());
  EXPECT_EQ(value_of(provider, 4), "4");
  // One more fill shows that B goes on following A, and was not computed just once after the edit.
  ASSERT_TRUE(set_widget_text(provider, ObjRef{3, 0}, "5").ok());
  EXPECT_EQ(value_of(provider, 4), "5");
}

TEST(FillForm, ButtonsTurnWithTheirField) {
  {
    // 32768 is the radio flag of /Ff.
    const DocPtr doc = buttons_document("32768");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    ASSERT_TRUE(set_widget_checked(provider, ObjRef{10, 0}, true).ok());
    EXPECT_EQ(stored_value(provider, 9), "/Choice1");
    // Turning button 10 on must also turn off button 12, which was on at the start.
    EXPECT_EQ(states(provider, {10, 11, 12}), (std::vector<std::string>{"Choice1", "Off", "Off"}));
    ASSERT_TRUE(set_widget_checked(provider, ObjRef{14, 0}, true).ok());
    EXPECT_EQ(states(provider, {14, 15}), (std::vector<std::string>{"Yes", "Yes"})) << "check boxes turn in unison";
    // The toggle is made on the other check box, 15, which is on only because 14 was turned on,
    // and it has to take both back to Off.
    ASSERT_TRUE(toggle_widget(provider, ObjRef{15, 0}).ok());
    EXPECT_EQ(states(provider, {14, 15}), (std::vector<std::string>{"Off", "Off"}));
    EXPECT_EQ(set_widget_text(provider, ObjRef{14, 0}, "x").error().message(), "not a text or choice field");
    // Reset takes the radio field to its /DV, Choice2, and not back to Choice3, the /V it was
    // loaded with. The widgets' states have to follow the field's value.
    ASSERT_TRUE(reset_form(provider).ok());
    EXPECT_EQ(stored_value(provider, 9), "/Choice2");
    EXPECT_EQ(states(provider, {10, 11, 12}), (std::vector<std::string>{"Off", "Choice2", "Off"}));
  }
  {
    // No toggle to off: the radio that is on stays on and nothing is written.
    const DocPtr doc = buttons_document("49152");
    // 49152 is 32768 + 16384, the radio flag together with the one that forbids turning the chosen
    // button off. The call reports success all the same.
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const size_t steps = doc->history_len();
    ASSERT_TRUE(set_widget_checked(provider, ObjRef{12, 0}, false).ok());
    EXPECT_EQ(states(provider, {10, 11, 12}), (std::vector<std::string>{"Off", "Off", "Choice3"}));
    EXPECT_EQ(doc->history_len(), steps);
  }
}

TEST(FillForm, ChoicesByExportValueOrDisplayText) {
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R] >>",
      obj(3, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (c) /Rect [0 0 100 20] /I [0] "
             "/Opt [(a) [(e) (Shown)]] >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // The second option is a pair of export value and display text. Choosing it by the text "Shown"
  // stores the export value "e".
  ASSERT_TRUE(set_widget_choice(provider, ObjRef{3, 0}, "Shown").ok());
  EXPECT_EQ(stored_value(provider, 3), "e");
  // /I holds the positions of the chosen options counted from 0, so it has to move from 0 to 1
  // along with the value.
  EXPECT_EQ(provider.get_resolved(*provider.object_dict(3, 0), "I"), Object::from_array({Object::from_int(1)}));

  // Text that is none of the options: an editable combo box takes it; a
  // plain combo box and a list box refuse it and keep their value.
  struct FreeText {
    const char* flags;
    bool taken;
  };
  for (const FreeText& c : {FreeText{"393216", true}, FreeText{"131072", false}, FreeText{"0", false},
                            FreeText{"2097152", false}}) {
    SCOPED_TRACE(c.flags);
    const DocPtr chosen = form_document(
        "<< /Fields [3 0 R] >>",
        obj(3, std::string("<< /Type /Annot /Subtype /Widget /FT /Ch /Ff ") + c.flags +
                   " /T (c) /Rect [0 0 100 20] /V (a) /I [0] /Opt [(a) [(e) (Shown)]] >>"));
    // Each case gets a fresh document with option (a) chosen, so a refused text has an existing
    // value to leave untouched.
    ASSERT_TRUE(chosen);
    const DocumentProvider fill(*chosen);
    const size_t steps = chosen->history_len();
    const Status typed = set_widget_choice(fill, ObjRef{3, 0}, "free text");
    EXPECT_EQ(typed.ok(), c.taken);
    if (c.taken) {
      EXPECT_EQ(stored_value(fill, 3), "free text");
      // Free text has no position among the options, so an /I left behind would still point to
      // (a).
      EXPECT_EQ(fill.object_dict(3, 0)->get("I"), nullptr);
    } else {
      EXPECT_EQ(typed.error().kind(), ErrorKind::NotFound);
      EXPECT_EQ(typed.error().message(), "\"free text\" is not one of the field's options");
      EXPECT_EQ(stored_value(fill, 3), "a");
      // A refusal must leave no step in the history that an undo would have to pass over.
      EXPECT_EQ(chosen->history_len(), steps);
    }
  }

  // A widget of a field of several that holds an /I of its own loses it.
  const DocPtr shared = form_document(
      "<< /Fields [6 0 R] >>",
      obj(6, "<< /FT /Ch /T (planets) /Opt [(Mars) (Neptune)] /V (Mars) /I [0] /Kids [7 0 R 8 0 R] >>") +
          obj(7, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /I [0] /Rect [0 0 100 60] >>") +
          obj(8, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 100 100 160] >>"));
  ASSERT_TRUE(shared);
  const DocumentProvider second(*shared);
  // The fill goes through widget 8, while the value and /I belong to the parent, object 6, and
  // widget 7 has a copy of its own.
  ASSERT_TRUE(set_widget_choice(second, ObjRef{8, 0}, "Neptune").ok());
  EXPECT_EQ(second.get_resolved(*second.object_dict(6, 0), "I"), Object::from_array({Object::from_int(1)}));
  // Left in place, the copy [0] would keep pointing to Mars while the field says Neptune.
  EXPECT_EQ(second.object_dict(7, 0)->get("I"), nullptr);
}

}  // namespace
}  // namespace form_fill_test
}  // namespace kx
