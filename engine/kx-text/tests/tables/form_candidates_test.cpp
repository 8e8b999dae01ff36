// Form-field candidates on generated forms: empty ruled cells, drawn boxes
// and check boxes, lines to write on, underscore runs and box glyphs, with
// their labels; the overlap rule, the limit and the order.
#include <gtest/gtest.h>

#include "kx/text/form_candidates.h"
#include "page_builder.h"

namespace kx::text {
namespace {

using testing::PageBuilder;

struct Expect {
  std::string label;
  Rect rect;
  uint8_t kind;
};

void expect_candidates(const TextLayout& layout, const std::vector<Expect>& want, const char* why) {
  const auto got = detect_form_candidates(layout);
  ASSERT_EQ(got.size(), want.size()) << why;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].label, want[i].label) << why << " #" << i;
    EXPECT_FLOAT_EQ(got[i].rect.x0, want[i].rect.x0) << why << " #" << i;
    EXPECT_FLOAT_EQ(got[i].rect.y0, want[i].rect.y0) << why << " #" << i;
    EXPECT_FLOAT_EQ(got[i].rect.x1, want[i].rect.x1) << why << " #" << i;
    EXPECT_FLOAT_EQ(got[i].rect.y1, want[i].rect.y1) << why << " #" << i;
    EXPECT_EQ(got[i].kind, want[i].kind) << why << " #" << i;
  }
}

TEST(FormCandidates, EmptyPageAndPlainText) {
  PageBuilder p;
  expect_candidates(p.layout, {}, "empty page");
  p.text(U"Just a sentence of text.", 100, 100);
  expect_candidates(p.layout, {}, "text only");
}

TEST(FormCandidates, EmptyCellsOfRuledTables) {
  PageBuilder p;
  p.grid({100, 200, 300}, {100, 120, 140, 160});
  p.text(U"Name:", 110, 115);
  p.text(U"Address", 110, 135);
  p.text(U"City", 110, 155);
  expect_candidates(p.layout,
                    {{"Name", {201.5f, 101.5f, 298.5f, 118.5f}, 0},
                     {"Address", {201.5f, 121.5f, 298.5f, 138.5f}, 0},
                     {"City", {201.5f, 141.5f, 298.5f, 158.5f}, 0}},
                    "labels from the cells to the left");

  // A text-aligned table's empty cells give nothing.
  PageBuilder aligned;
  for (int i = 0; i < 3; ++i) {
    const float y = 100 + 14.0f * static_cast<float>(i);
    aligned.text(U"Apple", 100, y);
    aligned.text(U"12", 200, y);
    if (i != 1) aligned.text(U"Red", 300, y);
  }
  ASSERT_EQ(aligned.layout.tables().size(), 1u);
  expect_candidates(aligned.layout, {}, "text-aligned table");
}

TEST(FormCandidates, DrawnBoxesAndCheckBoxes) {
  struct Case {
    const char* why;
    float w, h;
    std::vector<std::pair<std::u32string, float>> texts;  // text and its x, on the box's line
    std::vector<Expect> want;
  };
  const std::vector<Case> cases = {
      {"check box labelled on the right", 10, 10, {{U"Agree", 114}}, {{"Agree", {101, 101, 109, 109}, 1}}},
      {"label on the left", 10, 10, {{U"Agree", 60}}, {{"Agree", {101, 101, 109, 109}, 1}}},
      {"text inside the box", 10, 10, {{U"x", 102}, {U"Agree", 114}}, {}},
      {"20 high and 23 wide: not square and too narrow", 23, 20, {{U"Name", 60}}, {}},
      {"a text box labelled on the left", 120, 20, {{U"Name", 60}}, {{"Name", {101.5f, 101.5f, 218.5f, 118.5f}, 0}}},
  };
  for (const Case& c : cases) {
    PageBuilder p;
    p.box(100, 100, 100 + c.w, 100 + c.h);
    for (const auto& [s, x] : c.texts) p.text(s, x, 100 + c.h / 2 + 3);
    expect_candidates(p.layout, c.want, c.why);
  }
  // A text field labelled by the line just above it.
  PageBuilder above;
  above.box(100, 100, 260, 120);
  above.text(U"Comments:", 100, 96);
  expect_candidates(above.layout, {{"Comments", {101.5f, 101.5f, 258.5f, 118.5f}, 0}}, "label above");
}

TEST(FormCandidates, LinesToWriteOn) {
  // Date then a rule 30 long at its baseline: a field 15 high (1.5 x the size).
  PageBuilder p;
  p.text(U"Date", 100, 200);
  p.hline(200, 150, 180);
  expect_candidates(p.layout, {{"Date", {150, 185, 180, 199}, 0}}, "rule 30 long");

  PageBuilder small;
  small.size = 6;
  small.text(U"Date", 100, 200);
  small.hline(200, 150, 180);
  expect_candidates(small.layout, {{"Date", {150, 188, 180, 199}, 0}}, "small label: at least 12 high");

  PageBuilder short_rule;
  short_rule.text(U"Date", 100, 200);
  short_rule.hline(200, 150, 179);
  expect_candidates(short_rule.layout, {}, "rule 29 long");

  PageBuilder written;
  written.text(U"Date", 100, 200);
  written.text(U"12", 160, 198);
  written.hline(200, 150, 180);
  expect_candidates(written.layout, {}, "already written on");

  PageBuilder unlabelled;
  unlabelled.hline(200, 150, 180);
  expect_candidates(unlabelled.layout, {}, "no label");
}

TEST(FormCandidates, UnderscoresAndBoxGlyphs) {
  PageBuilder p;
  p.text(U"Name ___", 100, 100);
  expect_candidates(p.layout, {{"Name", {130, 87, 148, 101}, 0}}, "three underscores");

  PageBuilder two;
  two.text(U"Name __", 100, 100);
  expect_candidates(two.layout, {}, "two underscores");

  PageBuilder narrow;
  narrow.advance = 3;
  narrow.text(U"Name ___", 100, 100);
  expect_candidates(narrow.layout, {}, "narrower than 12");

  PageBuilder boxes;
  boxes.text(U"\u2610 Yes \u2610 No", 100, 100);
  expect_candidates(boxes.layout, {{"Yes", {100, 94, 106, 100}, 1}, {"No", {136, 94, 142, 100}, 1}},
                    "each label stops at the next box glyph");

  // Two fields on one line: the second label starts after the first run.
  PageBuilder pair;
  pair.text(U"First ___ Last ___", 100, 100);
  const auto got = detect_form_candidates(pair.layout);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].label, "First");
  EXPECT_EQ(got[1].label, "Last");
}

TEST(FormCandidates, CleanLabel) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  Name:  ", "Name"},
      {"Date._:", "Date"},
      {"\u2610\u2611 Yes", "Yes"},
      {"Total\uff1a", "Total"},
      {"Name:\t.", "Name:"},  // trailers go first, then white space once
      {"An extremely long label that goes on and on past forty", "An extremely long label that goes on and"},
      {"___", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_label(c.in), c.out) << c.in;
}

TEST(FormCandidates, OverlapLimitAndOrder) {
  // A rule under an underscore run: the rule's field comes first, the
  // underscores' field covers the same place and is dropped.
  PageBuilder p;
  p.text(U"Name ______", 100, 100);
  p.hline(100.5f, 130, 166);
  const auto got = detect_form_candidates(p.layout);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FLOAT_EQ(got[0].rect.y1, 99.5f) << "the rule's field";

  // 600 underscore fields: only the first 500 accepted are listed.
  PageBuilder many;
  for (int i = 0; i < 600; ++i) many.text(U"F ___", 100, 20 + 12.0f * static_cast<float>(i));
  const auto listed = detect_form_candidates(many.layout);
  ASSERT_EQ(listed.size(), kMaxFormCandidates);
  EXPECT_FLOAT_EQ(listed.back().rect.y1, 20 + 12.0f * 499 + 1);

  // Tops within 4 of each other: left to right.
  PageBuilder order;
  order.text(U"B ___", 300, 102);
  order.text(U"A ___", 100, 100);
  order.text(U"C ___", 100, 130);
  const auto ordered = detect_form_candidates(order.layout);
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].label, "A");
  EXPECT_EQ(ordered[1].label, "B");
  EXPECT_EQ(ordered[2].label, "C");
}

TEST(FormCandidates, MillionBoxGlyphsFinish) {
  // A thousand lines of a thousand box glyphs with nothing to label them,
  // then one line where every tenth glyph is followed by a letter: each
  // label search visits its own line and the characters beside the glyph,
  // never the whole page.
  PageBuilder p;
  const std::u32string bare(1000, U'\u2610');
  std::u32string labelled;
  for (int i = 0; i < 1000; ++i) labelled += (i % 10 == 9) ? U'a' : U'\u2610';
  for (int i = 0; i < 1000; ++i) p.text(bare, 10, 20 + 12.0f * static_cast<float>(i));
  p.text(labelled, 10, 20 + 12.0f * 1000);
  const auto got = detect_form_candidates(p.layout);
  ASSERT_EQ(got.size(), 100u);
  EXPECT_EQ(got.front().label, "a");
}

// Lines whose characters do not run left to right (drawn out of order):
// the label of a box glyph is made of the line's characters at or right of
// it, in line order, skipping the others wherever they stand.
TEST(FormCandidates, BoxGlyphLabelsOnLinesOutOfOrder) {
  // Characters placed one by one: (code point, x).
  const auto line_of = [](PageBuilder& p, std::initializer_list<std::pair<char32_t, float>> chars) {
    TextBlock block;
    TextLine line;
    for (const auto& [c, x] : chars) line.chars.push_back(p.make_line(std::u32string(1, c), x, 100).chars[0]);
    for (const TextChar& ch : line.chars) line.bbox = rect_union(line.bbox, ch.bbox);
    block.bbox = line.bbox;
    block.lines.push_back(std::move(line));
    p.layout.blocks.push_back(std::move(block));
  };
  struct Case {
    const char* what;
    std::initializer_list<std::pair<char32_t, float>> chars;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"a character left of the glyph in the middle is passed over",
       {{U'\u2610', 100}, {U' ', 106}, {U'Y', 112}, {U'e', 118}, {U'Q', 50}, {U's', 124}}, {"Yes"}},
      {"the first character right of the glyph, in line order, is too far",
       {{U'\u2610', 200}, {U' ', 206}, {U'N', 212}, {U'o', 218}, {U'\u2610', 100}, {U' ', 106}, {U'Y', 112}},
       {"No"}},
  };
  for (const Case& c : cases) {
    PageBuilder p;
    line_of(p, c.chars);
    std::vector<std::string> got;
    for (const FormCandidate& f : detect_form_candidates(p.layout)) got.push_back(f.label);
    EXPECT_EQ(got, c.labels) << c.what;
  }

  // A hundred thousand box glyphs on one line in scrambled order, then five
  // labelled glyphs to their right: each search finds its next character
  // without walking the line, so the detection reaches the last five.
  PageBuilder big;
  TextBlock block;
  TextLine line;
  for (uint32_t i = 0; i < 100'000; ++i) {
    line.chars.push_back(big.make_line(U"\u2610", static_cast<float>((i * 7919u) % 5000u), 100).chars[0]);
  }
  for (int i = 0; i < 5; ++i) {
    for (const TextChar& ch : big.make_line(U"\u2610a", 6000 + 40.0f * static_cast<float>(i), 100).chars) line.chars.push_back(ch);
  }
  for (const TextChar& ch : line.chars) line.bbox = rect_union(line.bbox, ch.bbox);
  block.lines.push_back(std::move(line));
  big.layout.blocks.push_back(std::move(block));
  const auto found = detect_form_candidates(big.layout);
  ASSERT_EQ(found.size(), 5u);
  for (const FormCandidate& f : found) EXPECT_EQ(f.label, "a");
}

}  // namespace
}  // namespace kx::text
