/*
 * Short content streams run through a render interpreter, and the path, graphics state, display
 * items or warnings they leave are compared with expected values. An InterpRun holds the document,
 * the caches that collect warnings and the interpreter; run() may be called repeatedly on one
 * object, and the recorded items then add up. In the strings from item_kinds(), C is a clip, E a
 * clip to nothing, F a fill and P the end of a clip, in recording order. The ContentValues tests
 * at the end call the blend mode, number array and operand readers directly, without running any
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interp_fixture.h"
#include "kx/render/content_values.h"

namespace kx {
namespace {

using interp_test::clip_of;
using interp_test::describe_path;
using interp_test::fill_of;
using interp_test::item_kinds;
using interp_test::InterpRun;

// Operands are read from the front and missing ones are 0, so "1 re" is a rectangle of no size at
// x 1, y 0. For "1 2 -3 4 re" the corners lie at x 1 and 1 - 3 = -2, y 2 and 2 + 4 = 6, and the
// walk starts at the given corner even though the width is negative.
TEST(OperatorDispatch, PathConstruction) {
  struct Case {
    const char* content;
    const char* path;
    const char* why;
  };
  const Case cases[] = {
      {"10 20 l", "M10,20", "l first starts the path"},
      {"1 2 m 3 4 m", "M3,4", "two m in a row leave the second"},
      {"1 2 3 4 5 6 c", "", "c on an empty path"},
      {"1 2 3 4 v", "", "v on an empty path"},
      {"1 2 3 4 y", "", "y on an empty path"},
      {"h", "", "h on an empty path"},
      {"0 0 m 4 0 l h 1 1 2 2 v", "M0,0 L4,0 Z C0,0 1,1 2,2", "v after h starts at the subpath start"},
      {"0 0 m 1 1 2 2 y", "M0,0 C1,1 2,2 2,2", "y repeats its end point"},
      {"1 2 -3 4 re", "M1,2 L-2,2 L-2,6 L1,6 Z", "negative sizes stay negative"},
      {"1 re", "M1,0 L1,0 L1,0 L1,0 Z", "missing operands count as 0"},
      {"(x) /N m", "M0,0", "non-numbers count as 0"},
  };
  for (const Case& c : cases) {
    // A new interpreter per row keeps the unpainted path of one row out of the next.
    InterpRun r;
    EXPECT_EQ(describe_path(r.run(c.content).path()), c.path) << c.why;
  }
}

TEST(OperatorDispatch, LineAndTextParameters) {
  struct Case {
    const char* content;
    // The pointer to member lets one table check different float fields of the state.
    float GraphicsState::*field;
    float value;
    const char* why;
  };
  const Case cases[] = {
      {"-2 w", &GraphicsState::line_width, 2, "w takes the magnitude"},
      {"0.5 M", &GraphicsState::miter_limit, 1, "miter limit at least 1"},
      {"50 Tz", &GraphicsState::horizontal_scale, 0.5f, "Tz in percent"},
      {"0 -14 TD", &GraphicsState::leading, 14, "TD sets the leading"},
      {"3 Tc 4 Tw", &GraphicsState::word_spacing, 4, "Tw"},
      {"1 2 (s) \"", &GraphicsState::char_spacing, 2, "\" sets the character spacing"},
      {"12 TL 5 Ts", &GraphicsState::rise, 5, "Ts"},
      {"/F1 9 Tf /F1 Tf", &GraphicsState::font_size, 9, "Tf without a size keeps it"},
  };
  for (const Case& c : cases) {
    InterpRun r;
    EXPECT_EQ(r.run(c.content).state().*(c.field), c.value) << c.why;
  }
  struct ByteCase {
    const char* content;
    uint8_t cap, join, render_mode;
  };
  // Fractions are cut off, so 2.9 gives mode 2 and 2.7 gives cap 2. Out of range values differ by
  // operator: a cap of 3 or a join of -1 falls back to 0, while the render mode is clamped to
  // 0..7, so 12 becomes 7 and -1 becomes 0.
  const ByteCase bytes[] = {
      {"3 J 2 j 2.9 Tr", 0, 2, 2}, {"2.7 J 1 j -1 Tr", 2, 1, 0}, {"/x J -1 j 12 Tr", 0, 0, 7}};
  for (const ByteCase& c : bytes) {
    InterpRun r;
    const GraphicsState& s = r.run(c.content).state();
    EXPECT_EQ(s.line_cap, c.cap) << c.content;
    EXPECT_EQ(s.line_join, c.join) << c.content;
    EXPECT_EQ(s.text_render_mode, c.render_mode) << c.content;
  }
}

TEST(OperatorDispatch, DashArrays) {
  InterpRun r;
  r.run("[1 2 3] 1.5 d");
  EXPECT_EQ(r.interp->state().dash, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(r.interp->state().dash_phase, 1.5f);
  std::string seventy = "[";
  for (int i = 0; i < 70; ++i) seventy += "1 ";
  r.run(seventy + "] 0 d");
  // A dash array of 70 entries is cut to 64, not refused.
  EXPECT_EQ(r.interp->state().dash.size(), 64u);
  // A number where the array belongs leaves an empty dash, which means a solid line.
  r.run("5 0 d");
  EXPECT_TRUE(r.interp->state().dash.empty());
}

// In the first row the offset (1, 1) of the second cm is scaled by 2 and then moved by (5, 5),
// giving 7, 7; the opposite order would give 6, 6. In the last row 1e20 times 1e20 exceeds the
// float range of about 3.4e38, so the matrix from the first cm stays in force.
TEST(OperatorDispatch, ConcatenatesOnlyWithSixOperandsAndFiniteResults) {
  struct Case {
    const char* content;
    Matrix ctm;
    const char* why;
  };
  const Case cases[] = {
      {"2 0 0 2 5 5 cm 1 0 0 1 1 1 cm", {2, 0, 0, 2, 7, 7}, "the new matrix applies first"},
      {"2 0 0 2 5 cm", Matrix::identity(), "five operands are ignored"},
      {"2 (x) 0 2 5 5 cm", {2, 0, 0, 2, 5, 5}, "a non-number counts as 0"},
      {"100000000000000000000.0 0 0 100000000000000000000.0 0 0 cm 100000000000000000000.0 0 0 1 0 0 cm",
       {1e20f, 0, 0, 1e20f, 0, 0},
       "an infinite product is refused"},
  };
  for (const Case& c : cases) {
    InterpRun r;
    EXPECT_EQ(r.run(c.content).state().ctm, c.ctm) << c.why;
  }
}

TEST(OperatorDispatch, TextMatricesAndTjNumbers) {
  InterpRun r;
  // The missing font F falls back to Times-Roman: a is 444 wide, b 500.
  r.run("BT /F 10 Tf 1 0 0 1 100 200 Tm [(a) -250 (b)] TJ");
  // At size 10 the a advances 444 / 1000 * 10 = 4.44 and the b 5. A TJ number is subtracted, so
  // -250 moves the text 2.5 to the right.
  EXPECT_EQ(r.interp->text_matrix(), (Matrix{1, 0, 0, 1, 100 + 4.44f + 2.5f + 5, 200}));
  // Showing text moves only the text matrix; the line matrix stays where Tm put it, since Td and
  // T* start from it.
  EXPECT_EQ(r.interp->text_line_matrix(), (Matrix{1, 0, 0, 1, 100, 200}));
  r.run("BT 12 TL 5 5 Td T*");
  // Td goes to (5, 5), then T* goes down by the leading: 5 - 12 = -7.
  EXPECT_EQ(r.interp->text_line_matrix(), (Matrix{1, 0, 0, 1, 5, -7}));
  EXPECT_EQ(r.caches->warnings(), (std::vector<std::string>{"missing or unusable font /F; using Times-Roman"}));
}

// The size is taken even when the name is missing, and the same warning text from the second Tf is
// not added again.
TEST(OperatorDispatch, TfWithoutNameWarnsOnce) {
  InterpRun r;
  r.run("12 Tf 14 Tf");
  EXPECT_EQ(r.interp->state().font_size, 14);
  EXPECT_EQ(r.caches->warnings(), (std::vector<std::string>{"Tf without a font name; using Times-Roman"}));
}

// Unknown operators are skipped inside BX and EX, whatever operands stand before them, and the
// fill and the line width that follow must still take effect.
TEST(OperatorDispatch, UnknownOperatorsAndCompatibilitySections) {
  InterpRun r;
  r.run("BX 1 2 PS /a foo 1 2 3 4 5 abcd EX 0 0 10 10 re f 7 w");
  EXPECT_EQ(item_kinds(r.interp->items()), "F");
  EXPECT_EQ(r.interp->state().line_width, 7);
}

// The lone m at the end is the edge case: it makes a path without area, so f records nothing but
// still has to clear the path.
TEST(OperatorDispatch, PaintingEmptyPathsRecordsNothing) {
  InterpRun r;
  r.run("f S B b* n s 0 0 m f");
  EXPECT_TRUE(r.interp->items().empty());
  EXPECT_TRUE(r.interp->path().empty());
}

TEST(OperatorDispatch, SaveRestoreNestingAndLimit) {
  InterpRun r;
  r.run("Q");  // unbalanced
  EXPECT_TRUE(r.interp->items().empty());
  std::string content;
  for (int i = 0; i < 600; ++i) content += "q ";
  content += "9 w ";
  // One Q fewer than q. If all 600 levels had been saved, one would still be open at 8 M, and the
  // stream end would undo the miter limit. That 8 survives shows that a q beyond the limit saves
  // nothing, so the stack runs empty early and the surplus Qs are ignored.
  for (int i = 0; i < 599; ++i) content += "Q ";
  r.run(content + "8 M");
  EXPECT_EQ(r.interp->state().line_width, 1);  // the outermost state came back
  EXPECT_EQ(r.interp->state().miter_limit, 8);
  EXPECT_EQ(r.interp->saved_depth(), 0u);
  // Painting goes on with the current state when the stack is full.
  InterpRun full;
  std::string deep;
  for (int i = 0; i < 513; ++i) deep += "q ";
  full.run(deep + "0 0 5 5 re W n 0 0 1 1 re f");
  // No Q appears in the content; the P comes from the stream end, which unwinds the saved states
  // together with the clip set inside them.
  EXPECT_EQ(item_kinds(full.interp->items()), "CFP");
}

TEST(OperatorDispatch, ClipNestingWithWn) {
  InterpRun r;
  // The inner clip is no rectangle (five corners), so it keeps its rule.
  r.run("q 0 0 50 50 re W n q 10 10 m 30 10 l 30 30 l 20 30 l 10 30 l h W* n 0 0 100 100 re f Q 0 0 100 100 re f Q "
        "0 0 100 100 re f");
  // Each Q ends the clip set since its q, so the three fills see both clips, then the outer one,
  // then none.
  EXPECT_EQ(item_kinds(r.interp->items()), "CCFPFPF");
  const auto& items = r.interp->items();
  EXPECT_EQ(clip_of(items[1]).bounds, (IRect{10, 10, 30, 30}));
  EXPECT_EQ(std::get<PathShape>(clip_of(items[1]).shape).rule, FillRule::EvenOdd);
  // The fills all ask for 100 x 100; their recorded bounds are cut to the clip in force at that
  // point.
  EXPECT_EQ(fill_of(items[2]).bounds, (IRect{10, 10, 30, 30}));
  EXPECT_EQ(fill_of(items[4]).bounds, (IRect{0, 0, 50, 50}));
  EXPECT_EQ(fill_of(items[6]).bounds, (IRect{0, 0, 100, 100}));
  EXPECT_EQ(r.interp->state().clip_bounds, (Rect{0, 0, 100, 100}));
  // W and W* only mark a clip for the next painting operator, here n, which must use the mark up.
  EXPECT_EQ(r.interp->pending_clip(), PendingClip::None);
}

// Without a path there is no area to keep, so the clip is recorded as E and the fill under it is
// dropped. The Q ends it, and the second fill is drawn again.
TEST(OperatorDispatch, ClipOnEmptyPathClipsEverythingAway) {
  InterpRun r;
  r.run("q W n 0 0 10 10 re f Q 0 0 10 10 re f");
  EXPECT_EQ(item_kinds(r.interp->items()), "EPF");
}

TEST(OperatorDispatch, StreamEndClosesOpenStatesAndClips) {
  InterpRun r;
  r.run("q 0 0 10 10 re W n q 0 0 5 5 re W n 4 w");
  // Both saved states are closed at the stream end, and each gives back its own clip. The 4 w is
  // undone with them.
  EXPECT_EQ(item_kinds(r.interp->items()), "CCPP");
  EXPECT_EQ(r.interp->saved_depth(), 0u);
  EXPECT_EQ(r.interp->state().line_width, 1);
  // Without q, finish() closes what the page left open.
  InterpRun page;
  page.run("0 0 10 10 re W n");
  EXPECT_EQ(item_kinds(page.interp->finish().items), "CP");
}

TEST(OperatorDispatch, MarkedContentStack) {
  InterpRun r;
  // The leading EMC has nothing to close and must be ignored; the two sections after it are left
  // open on purpose.
  r.run("EMC /Tag BMC /Tag <<>> BDC");
  EXPECT_EQ(r.interp->marked_content_depth(), 0u);  // closed at the stream end
  r.run("/A BMC /B BMC EMC 0 0 9 9 re f");
  EXPECT_EQ(item_kinds(r.interp->items()), "F");
}

TEST(OperatorDispatch, ImagesAndShadingsThatCannotBeDrawnWarnNothing) {
  InterpRun r(
      "{{object 3 0}} << /XObject << /Im 4 0 R >> >> endobj\n"
      "{{object 4 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /Filter /Nothing /Length 1 >> stream\n"
      "x\nendstream endobj\n");
  // The XObject's and the inline image's filters do not exist, nor does the shading.
  r.run("/Im Do /Sh sh BI /W 1 /H 1 /BPC 8 /F /Nothing ID x EI /Im Do");
  EXPECT_EQ(item_kinds(r.interp->items()), "");
  // Not drawing is silent here, also when /Im is used a second time after its first failure.
  EXPECT_TRUE(r.caches->warnings().empty());
}

TEST(OperatorDispatch, OperatorBudgetStopsThePage) {
  // A small page drawing a 10,000-byte form 500 times: 2,500,500 operators
  // against a budget of 2,000,000, the form's bytes counted once.
  std::string form(10'000, ' ');
  // Alternating n and space makes 5,000 operators of the 10,000 bytes. With no path, n records
  // nothing, which the empty item list at the end relies on.
  for (size_t i = 0; i < form.size(); i += 2) form[i] = 'n';
  InterpRun r("{{object 3 0}} << /XObject << /F 4 0 R >> >> endobj\n"
        "{{object 4 0}} << /Subtype /Form /Length " + std::to_string(form.size()) + " >> stream\n" + form +
        "\nendstream endobj\n");
  std::string page;
  for (int i = 0; i < 500; ++i) page += "/F Do ";
  r.run(page);
  EXPECT_TRUE(r.interp->stopped());
  EXPECT_FALSE(r.interp->aborted());
  // The operator that crosses the limit is counted too, hence 2,000,001.
  EXPECT_EQ(r.interp->operator_count(), 2'000'001u);
  const std::string warning = "page 1: operator budget exhausted (2000001 operators); the rest of the page is not drawn";
  EXPECT_EQ(r.caches->warnings(), (std::vector<std::string>{warning}));
  EXPECT_EQ(r.doc->warnings(), (std::vector<std::string>{warning}));
  // A stopped interpreter reads nothing more.
  r.run("0 0 5 5 re f");
  EXPECT_TRUE(r.interp->items().empty());
}

// The i-th operator sets the line width to i, so the width tells which one ran last. The monitor
// asks to stop whenever it is consulted, so 63 means that it is first consulted at the 64th
// operator, before that one takes effect.
TEST(OperatorDispatch, MonitorStopEndsTheRecordingAtThe64thOperator) {
  InterpRun r;
  r.interp->set_monitor(monitor_from([] { return true; }));
  std::string content;
  for (int i = 1; i <= 100; ++i) content += std::to_string(i) + " w ";
  r.run(content);
  EXPECT_EQ(r.interp->state().line_width, 63);
  EXPECT_TRUE(r.interp->aborted());
  EXPECT_TRUE(r.interp->stopped());
}

// Names match exactly and with case; 255 is the code for a name that is not known.
TEST(ContentValues, BlendModeCodes) {
  const std::pair<const char*, uint8_t> cases[] = {{"Normal", 0},     {"Compatible", 0}, {"normal", 255},
                                                   {"SoftLight", 9},  {"Luminosity", 15}, {"Multiply", 1},
                                                   {"Multiply2", 255}, {"", 255}};
  for (const auto& [name, code] : cases) EXPECT_EQ(blend_mode_code(name), code) << name;
}

TEST(ContentValues, NumberArrays) {
  InterpRun r("{{object 3 0}} << /WP [0.9505 1.0] /M [1 0 0 0 1 0 0 0 (x)] /E [] >> endobj\n");
  const Object res = r.resources();
  const Dict* d = res.dict_like();
  // The length must match exactly: /WP has two entries, so asking for three gives nothing, and
  // number_array_or() then returns the fallback whole instead of filling up the missing entry.
  EXPECT_FALSE(number_array_exact(*r.doc, d, "WP", 3));
  const float fallback[] = {1, 2, 3};
  EXPECT_EQ(number_array_or(*r.doc, d, "WP", fallback), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(number_array_exact(*r.doc, d, "M", 9), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(number_array_exact(*r.doc, d, "M", 8));
  // An empty array counts as no array, even when the length asked for is 0.
  EXPECT_FALSE(number_array_exact(*r.doc, d, "E", 0));
  EXPECT_FALSE(number_array_exact(*r.doc, nullptr, "M", 9));
}

TEST(ContentValues, OperandReaders) {
  const Object ops[] = {Object::from_int(3), Object::from_real(1e39), Object::new_name("n"), Object::from_real(2.5)};
  EXPECT_EQ(operand_f32(ops, 0), 3);
  EXPECT_EQ(operand_f32(ops, 1), 0);  // beyond the float range
  EXPECT_EQ(operand_f32(ops, 2), 0);
  EXPECT_EQ(operand_f32(ops, 9), 0);
  // The two readers differ: operand_numbers() drops the name, so 2.5 moves from index 3 to 2, and
  // it keeps 1e39 as infinity where operand_f32() gives 0.
  const std::vector<float> numbers = operand_numbers(ops);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_TRUE(std::isinf(numbers[1]));
  EXPECT_EQ(numbers[2], 2.5f);
}

}  // namespace
}  // namespace kx
