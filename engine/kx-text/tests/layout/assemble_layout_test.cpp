// The layout phase: glyphs into characters, lines, words, blocks and the
// column reading order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "kx/core/text_string.h"
#include "kx/text/assemble_layout.h"
#include "kx/text/text_unicode.h"

namespace kx::text {
namespace {

// Glyphs of one page, horizontal unless a direction is given; boxes run from
// 0.8 size above the baseline to 0.2 below (y grows downwards).
struct Page {
  // Glyphs don't own their text: each one points into the shared text vector through text_start
  // and char_count, so the two vectors have to be filled together.
  std::vector<GlyphRecord> glyphs;
  std::vector<uint32_t> text;
  Rect rect{0, 0, 600, 800};

  // The box is in the glyph's own frame, u along the direction and v across it. Horizontal text
  // has u = x and v = y. For direction (0, 1), u = y and v = -x: a glyph of size 12 and advance 12
  // at (200, 100) gets u from 100 to 112 and v from -209.6 to -197.6. The returned reference lets
  // a test adjust the record, and holds until the next add, which may move the vector.
  GlyphRecord& add(std::u32string chars, float x, float y, float advance, float size = 10, Point dir = {1, 0}) {
    GlyphRecord g;
    g.origin = {x, y};
    g.direction = dir;
    const float u = x * dir.x + y * dir.y;
    const float v = y * dir.x - x * dir.y;
    g.box = {u, v - 0.8f * size, u + advance, v + 0.2f * size};
    g.size = size;
    g.along_size = size;
    g.advance = advance;
    g.sequence = static_cast<uint32_t>(glyphs.size());
    // Taken before the characters are appended, so that it points at the first of them.
    g.text_start = static_cast<uint32_t>(text.size());
    g.char_count = static_cast<uint16_t>(chars.size());
    text.insert(text.end(), chars.begin(), chars.end());
    glyphs.push_back(g);
    return glyphs.back();
  }
  // A word of letters 6 units apart from x.
  void word(std::u32string_view letters, float x, float y, float size = 10) {
    // The advance equals the step, so the letters of a word touch and no gap inside it can be
    // taken for a space. A word of n letters ends at x + 6n, which the tests use to set their
    // gaps.
    for (char32_t c : letters) {
      add(std::u32string(1, c), x, y, 6, size);
      x += 6;
    }
  }
  // Runs the character step alone, so a test can see what is kept or dropped before lines are
  // built.
  std::vector<LayoutChar> chars(bool keep_ligatures = false) const {
    return assemble_chars(glyphs, text, rect, keep_ligatures);
  }
  AssembledLayout layout(bool column_order = false) const {
    return assemble_layout(glyphs, text, {}, rect, column_order, false);
  }
};

std::string utf8(const std::vector<LayoutChar>& chars) {
  std::string out;
  for (const LayoutChar& c : chars) append_utf8(out, static_cast<char32_t>(c.c));
  return out;
}

std::string line_text(const LayoutLine& line) { return utf8(line.chars); }

// Blocks as text: lines joined by "|", blocks by "/".
std::string blocks_text(const std::vector<LayoutBlock>& blocks) {
  std::string out;
  for (size_t b = 0; b < blocks.size(); ++b) {
    if (b) out += " / ";
    for (size_t l = 0; l < blocks[b].lines.size(); ++l) {
      if (l) out += "|";
      out += line_text(blocks[b].lines[l]);
    }
  }
  return out;
}

TEST(TextUnicode, PresentationFormsAreTheDecompositionsOneLevelDeep) {
  // The expected values below follow one edition of the Unicode data, so a new table has to be
  // checked against them.
  EXPECT_EQ(std::string(unicode_data::kUnicodeVersion), "14.0.0");
  const struct {
    char32_t code;
    std::u32string replacement;
  } cases[] = {
      {0xFB50, U"\u0671"},
      {0xFBDD, U"\u0677"},
      {0xFC5E, U"\u064C\u0651"},
      {0xFDF2, U"\u0627\u0644\u0644\u0647"},
      {0xFDFA, U"\u0635\u0644\u0649\u0627\u0644\u0644\u0647\u0639\u0644\u064A\u0647\u0648\u0633\u0644\u0645"},
      {0xFE8E, U"\u0627"},
      {0xFEFB, U"\u0644\u0627"},
  };
  for (const auto& c : cases) {
    // One level deep means that U+FBDD stops at U+0677, although that character has a
    // decomposition of its own. Spaces in a decomposition are left out: U+FC5E gives its two marks
    // alone, and U+FDFA gives 15 letters without the spaces between its words.
    const auto rep = presentation_form_replacement(c.code);
    EXPECT_EQ(std::u32string(rep.begin(), rep.end()), c.replacement) << std::hex << uint32_t(c.code);
  }
  // U+FEFF lies in the same block as the Arabic presentation forms but is no letter form, so it
  // has no replacement.
  EXPECT_TRUE(presentation_form_replacement(0xFEFF).empty());
  EXPECT_TRUE(presentation_form_replacement(U'a').empty());
}

TEST(CharAssembly, RewritingAndPlacement) {
  Page page;
  page.add(U"\uFB03", 10, 100, 30);                  // ffi ligature
  page.add(U"\uFEFB", 50, 100, 6);                   // lam-alef, shown in visual order
  page.add(U"\u00A0", 60, 100, 3);                   // no-break space
  page.add(U"\u200B\uFEFF", 70, 100, 3);             // both dropped
  page.add(U"\u0007", 80, 100, 3);                   // control
  page.add(U"\uFFFE", 90, 100, 3);                   // noncharacter
  page.add(U"x", 100, 100, 6);
  const std::vector<LayoutChar> chars = page.chars();
  // Seven characters remain of eight glyphs: three for ffi, alef before lam because the pair is
  // turned into visual order, a plain space for the no-break one, and x. The glyphs with the
  // zero-width characters, the control and the noncharacter leave nothing.
  EXPECT_EQ(utf8(chars), "ffi\u0627\u0644 x");
  ASSERT_EQ(chars.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    // The advance of 30 is divided evenly, so the three letters start at 10, 20 and 30 and their
    // boxes join up across the ligature.
    EXPECT_FLOAT_EQ(chars[i].advance, 10);
    EXPECT_FLOAT_EQ(chars[i].origin.x, 10 + 10 * i);
    EXPECT_FLOAT_EQ(chars[i].box.x0, 10 + 10 * i);
    EXPECT_FLOAT_EQ(chars[i].box.x1, 20 + 10 * i);
    EXPECT_EQ(chars[i].flags & 2, 2) << "one of several characters";
  }
  // The index refers to the glyph list as it was passed in: x is the seventh glyph added. Counting
  // only the kept ones would link characters to the wrong glyphs.
  EXPECT_EQ(chars[6].glyph_index, 6u) << "dropped glyphs still count";
  EXPECT_EQ(chars[6].flags & 2, 0);
  EXPECT_EQ(chars[6].box.x1, 106);

  const std::vector<LayoutChar> kept = page.chars(true);
  EXPECT_EQ(kept[0].c, 0xFB03u);
  EXPECT_EQ(kept[0].flags & 2, 0);

  Page long_form;
  long_form.add(U"\uFDFA", 10, 100, 60);
  const std::vector<LayoutChar> fifteen = long_form.chars();
  ASSERT_EQ(fifteen.size(), 15u);
  EXPECT_EQ(fifteen.front().c, 0x0645u) << "the decomposition in reverse";
  EXPECT_EQ(fifteen.back().c, 0x0635u);
}

TEST(CharAssembly, GlyphsOffThePageAreDropped) {
  Page page;
  page.add(U"a", 600, 100, 0).box = {600, 92, 600, 102};       // zero width, origin on the edge
  page.add(U"b", 600.02f, 100, 0).box = {600.02f, 92, 600.02f, 102};  // zero width, 0.02 outside
  // The origin at 594 is on the page, so a check of the origin would keep this glyph. A box with a
  // width has to share area with the page, and 600 to 606 shares only the edge.
  page.add(U"c", 594, 100, 6).box = {600, 92, 606, 102};        // touches the edge only
  page.add(U"d", 595, 100, 6);                                   // overlaps
  EXPECT_EQ(utf8(page.chars()), "ad");
}

TEST(CharAssembly, DuplicatesAreSuppressedNearby) {
  const struct {
    float apart;
    std::string expected;
  } cases[] = {{0.5f, "a"}, {2, "aa"}};
  // With advance 6 and size 12 the tolerance is the smaller of 0.3 × 6 = 1.8 and 0.1 × 12 = 1.2,
  // plus 0.001. A distance of 0.5 is within 1.201 and 2 is not.
  for (const auto& c : cases) {
    Page page;
    page.add(U"a", 100, 100, 6, 12);
    page.add(U"a", 100 + c.apart, 100, 6, 12);
    EXPECT_EQ(utf8(page.chars()), c.expected) << c.apart;
  }
  Page spaces;
  spaces.add(U" ", 100, 100, 6);
  spaces.add(U" ", 100, 100, 6);
  EXPECT_EQ(spaces.chars().size(), 2u) << "spaces are never duplicates";

  // Tolerance 0.101 for along size 1: letters 0.2 apart in one cell are
  // all kept; the bucket walk looks back 64 entries only.
  for (const int between : {63, 64}) {
    Page page;
    for (int i = 0; i <= between; ++i) page.add(U"a", 0.2f * static_cast<float>(i), 5, 6, 1);
    page.add(U"a", 0, 5, 6, 1);
    // With 63 there are 64 letters before the repeat, and the first of them is the last entry the
    // walk still reaches, so the repeat is dropped and 64 remain. With 64 the first letter is one
    // entry too far back, the repeat is kept and the count is 66.
    EXPECT_EQ(page.chars().size(), static_cast<size_t>(between + 1 + (between == 64 ? 1 : 0))) << between;
  }
}

// The duplicates dropped are those a search of every character kept so far
// finds (within the tolerance on both axes, same code point): random pages
// of glyphs over the page, at its edges and partly off it, repeats near
// earlier glyphs across cell edges, and a spot where dozens of code points
// share a cell, on crowded pages and sparse ones.
TEST(CharAssembly, DuplicatesAreThoseOfAFullSearch) {
  // A fixed seed gives the same pages on every run, so a failing round can be repeated.
  std::mt19937 rng(11);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int round = 0; round < 12; ++round) {
    Page page;
    // Crowded pages and sparse ones (whose cells are all hashed).
    const int glyphs = round % 2 == 0 ? 3000 : 300;
    for (int i = 0; i < glyphs; ++i) {
      const int kind = static_cast<int>(rng() % 10);
      char32_t c = U'a' + static_cast<char32_t>(rng() % 12);
      float x = uniform(-40, 640), y = uniform(-40, 840);
      float advance = kind == 0 ? 50.0f : 6.0f;  // wide glyphs reach onto the page from off it
      const float size = rng() % 4 == 0 ? 40.0f : 10.0f;
      // Three kinds in ten repeat an earlier glyph. The first glyph has none to repeat and stays
      // an ordinary one.
      if (kind >= 7 && !page.glyphs.empty()) {
        // A repeat of an earlier glyph, nearly at its place.
        const GlyphRecord& earlier = page.glyphs[rng() % page.glyphs.size()];
        c = page.text[earlier.text_start];
        // Offsets of up to 2.5 fall on both sides of the tolerance: it is 1.001 for an ordinary
        // glyph of size 10 and 1.801 for one of size 40. The size is drawn afresh, so a repeat can
        // have another tolerance than the glyph it copies.
        x = earlier.origin.x + uniform(-2.5f, 2.5f);
        y = earlier.origin.y + uniform(-2.5f, 2.5f);
        advance = earlier.advance;
      } else if (kind == 6) {
        // Forty code points within a 6 by 6 spot put many different characters close together, so
        // that a match by place alone would drop too much.
        c = U'A' + static_cast<char32_t>(rng() % 40);
        x = 300 + uniform(0, 6);
        y = 400 + uniform(0, 6);
      }
      page.add(std::u32string(1, c), x, y, advance, size);
    }
    std::vector<std::pair<char32_t, Point>> want;
    for (size_t i = 0; i < page.glyphs.size(); ++i) {
      const GlyphRecord& g = page.glyphs[i];
      // Glyphs off the page are left out before the search, so they can't suppress a later copy
      // that is on it.
      if (!overlaps_page(g.box, page.rect)) continue;
      const char32_t c = page.text[g.text_start];
      // The tolerance belongs to the new glyph, not to the kept one, and its variable part is
      // capped at 4. The added 0.001 lets copies at the very same place match even when the
      // advance or the size is 0, since the comparison is strict.
      const float t = std::clamp(std::min(std::fabs(g.advance) * 0.3f, g.along_size * 0.1f), 0.0f, 4.0f) + 0.001f;
      const bool seen = std::any_of(want.begin(), want.end(), [&](const auto& kept) {
        return kept.first == c && std::fabs(kept.second.x - g.origin.x) < t && std::fabs(kept.second.y - g.origin.y) < t;
      });
      // Only kept glyphs are compared with later ones. With tolerance 1.001 and copies at 0, 0.9
      // and 1.8, the second is dropped and the third, 1.8 from the first, is kept.
      if (!seen) want.emplace_back(c, g.origin);
    }
    const std::vector<LayoutChar> got = page.chars();
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(char32_t(got[i].c), want[i].first) << "round " << round << " char " << i;
      // The origins must be equal exactly. A near value would mean that another copy of the glyph
      // was kept.
      ASSERT_EQ(got[i].origin.x, want[i].second.x) << "round " << round << " char " << i;
      ASSERT_EQ(got[i].origin.y, want[i].second.y) << "round " << round << " char " << i;
    }
  }
}

TEST(Lines, WordSpacesAndLineBreaks) {
  const struct {
    float gap;
    std::string expected;
  } cases[] = {
      {2, "ab cd"},      // above 10 × 0.15
      {1, "abcd"},       // below it
      {30, "ab|cd"},     // three sizes or more ends the line
  };
  for (const auto& c : cases) {
    Page page;
    page.word(U"ab", 100, 100);
    page.word(U"cd", 112 + c.gap, 100);
    const AssembledLayout layout = page.layout();
    std::string lines;
    // Lines are gathered across all blocks, so the result doesn't depend on whether the parts of a
    // broken line share a block.
    for (const LayoutBlock& b : layout.blocks) {
      for (const LayoutLine& l : b.lines) lines += (lines.empty() ? "" : "|") + line_text(l);
    }
    EXPECT_EQ(lines, c.expected) << c.gap;
    if (c.expected == "ab cd") {
      // The space comes from no glyph. It fills the gap, starting where b ends at 112 with the gap
      // of 2 as its advance, and bit 1 marks it as inserted.
      const LayoutChar& space = layout.blocks[0].lines[0].chars[2];
      EXPECT_EQ(space.flags & 1, 1);
      EXPECT_FLOAT_EQ(space.advance, 2);
      EXPECT_FLOAT_EQ(space.origin.x, 112);
    }
  }
}

TEST(Lines, SuperscriptsJoinWhenTheyOverlap) {
  Page page;
  page.word(U"x", 100, 100);
  page.add(U"2", 106, 96, 4, 6);  // raised by 4: boxes overlap by more than half
  // The x reaches from 92 to 102 and the raised 2 from 91.2 to 97.2, so 5.2 of the smaller height
  // of 6 is shared. In the second page the 2 ends at 89.2, above the top of x.
  EXPECT_EQ(blocks_text(page.layout().blocks), "x2");
  Page high;
  high.word(U"x", 100, 100);
  high.add(U"2", 106, 88, 4, 6);  // clearly above
  EXPECT_NE(blocks_text(high.layout().blocks), "x2");
}

TEST(Lines, HalvesDrawnOutOfOrderAreJoined) {
  Page page;
  page.word(U"cd", 117, 100);  // right half first, 5 (half a size) after the left half
  page.word(U"ab", 100, 100);
  EXPECT_EQ(build_lines(page.chars()).size(), 1u);
  EXPECT_EQ(blocks_text(page.layout().blocks), "ab cd") << "the gap is wide enough for a word space";

  Page apart;
  apart.word(U"cd", 117, 100);
  apart.word(U"zz", 300, 400);
  apart.word(U"ab", 100, 100);
  const std::string text = blocks_text(apart.layout().blocks);
  // The line drawn between the two halves keeps them apart: they are joined only when they follow
  // each other in drawing order, even if they would fit by position.
  EXPECT_EQ(text.find("ab cd"), std::string::npos) << text;
}

TEST(Lines, WhitespaceIsTrimmedAndBlankPagesAreEmpty) {
  Page page;
  page.add(U" ", 90, 100, 5);
  page.word(U"ab", 100, 100);
  page.add(U" ", 112, 100, 5);
  // The spaces at both ends are real glyphs that go when the line is finished. A line of nothing
  // but spaces becomes empty in this way and makes no block, as the next page shows.
  EXPECT_EQ(blocks_text(page.layout().blocks), "ab");
  Page blank;
  for (int i = 0; i < 5; ++i) blank.add(U" ", 10.0f * static_cast<float>(i), 50, 5);
  EXPECT_TRUE(blank.layout().blocks.empty());
}

TEST(Blocks, ParagraphsAndColumns) {
  // Two columns of three lines, drawn right column first, under a heading
  // that spans both.
  Page page;
  page.word(U"right1", 320, 200);
  page.word(U"right2", 320, 212);
  page.word(U"right3", 320, 224);
  page.word(U"left1", 50, 200);
  page.word(U"left2", 50, 212);
  page.word(U"left3", 50, 224);
  // The heading is drawn last and runs from 50 to beyond 320, over both columns, so no vertical
  // cut is possible until it has been split off at the top.
  page.word(U"headingheadingheadingheadingheadingheadingheadingheading", 50, 150);
  EXPECT_EQ(blocks_text(page.layout(true).blocks),
            "headingheadingheadingheadingheadingheadingheadingheading / left1|left2|left3 / right1|right2|right3");
  // Without column order the blocks keep drawing order.
  EXPECT_EQ(blocks_text(page.layout(false).blocks),
            "right1|right2|right3 / left1|left2|left3 / headingheadingheadingheadingheadingheadingheadingheading");
}

TEST(Blocks, FullWidthParagraphBetweenColumnPairs) {
  Page page;
  page.word(U"upperleft", 50, 100);
  page.word(U"upperright", 320, 100);
  page.word(U"widewidewidewidewidewidewidewidewidewidewidewidewidewide", 50, 200);
  page.word(U"lowerleft", 50, 300);
  page.word(U"lowerright", 320, 300);
  // The wide paragraph divides the page into bands, and columns are read within each. Without that
  // limit the left column would run on from upperleft to lowerleft past the paragraph.
  EXPECT_EQ(blocks_text(page.layout(true).blocks),
            "upperleft / upperright / widewidewidewidewidewidewidewidewidewidewidewidewidewide / lowerleft / lowerright");
}

TEST(Blocks, LinesJoinOnlyTheBlockStartedLastWithoutColumnOrder) {
  Page page;
  page.word(U"a1", 50, 100);
  page.word(U"b1", 320, 100);
  page.word(U"a2", 50, 112);  // follows a1, but b1's block was started last
  EXPECT_EQ(blocks_text(page.layout(false).blocks), "a1 / b1 / a2");
  // In column order a line may also join an earlier block, so a2 finds a1 12 units above it
  // although b1 came between them.
  EXPECT_EQ(blocks_text(page.layout(true).blocks), "a1|a2 / b1");
}

TEST(Lines, VerticalTextSortsAfterHorizontalAndReadsRightToLeft) {
  Page page;
  // Two vertical columns (direction (0, 1)), right one drawn first.
  for (int i = 0; i < 3; ++i) page.add(std::u32string(1, U'p' + i), 200, 100.0f + 12 * i, 12, 12, {0, 1});
  for (int i = 0; i < 3; ++i) page.add(std::u32string(1, U'a' + i), 186, 100.0f + 12 * i, 12, 12, {0, 1});
  page.word(U"h", 50, 50);
  // The lines come back sorted: h goes first though it was drawn last. The columns follow by their
  // baseline v = -x, so -200 comes before -186.
  const std::vector<LayoutLine> lines = build_lines(page.chars());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(line_text(lines[0]), "h");
  EXPECT_EQ(line_text(lines[1]), "pqr") << "baseline −x: the rightmost first";
  EXPECT_EQ(line_text(lines[2]), "abc");
  const AssembledLayout layout = page.layout();
  // The blocks go by drawing order again, so the vertical ones stand before h. The two columns are
  // 14 apart at size 12, close enough to form one block.
  EXPECT_EQ(blocks_text(layout.blocks), "pqr|abc / h");
}

TEST(Blocks, ImagesTakeTheirPlacesInColumnOrder) {
  struct Word {
    std::u32string text;
    float x, y;
  };
  const std::u32string wide = U"widewidewidewidewidewidewidewidewidewidewidewidewidewide";
  // In the first case the picture of the whole page comes first, then heading and banner. Below
  // them the left column ends with its stamp at 230, under left2 at 212, and the right one starts
  // with its figure at 200, above right1 at 260. In the second case the picture shares a band with
  // the first line and is read to its right, before the wide line below.
  const struct Case {
    const char* why;
    std::vector<Word> words;  // in drawing order
    std::vector<Rect> images;  // drawn after the words
    const char* columns;
    const char* content;
  } cases[] = {
      {"a heading over two columns drawn last, as an edit leaves it; under it a banner across both columns, a "
       "stamp at the foot of the left column, a figure at the head of the right one and a picture behind the page",
       {{U"left1", 50, 200}, {U"left2", 50, 212}, {U"right1", 320, 260}, {U"right2", 320, 272}, {wide, 50, 100}},
       {{50, 120, 400, 180}, {50, 230, 90, 250}, {320, 200, 380, 250}, {0, 0, 600, 800}},
       "image3 / wide / image0 / left1 / image1 / image2 / right1",
       "left1 / right1 / wide / image0 / image1 / image2 / image3"},
      {"a picture beside the first line: a line left of it further down is read after it, a paragraph across "
       "the page lying between them",
       {{U"first", 50, 100}, {wide, 50, 200}, {U"last", 50, 300}},
       {{300, 90, 400, 130}},
       "first / image0 / wide / last",
       "first / wide / last / image0"},
  };
  for (const Case& c : cases) {
    Page page;
    for (const Word& w : c.words) page.word(w.text, w.x, w.y);
    std::vector<ImageBlock> images;
    for (const Rect& box : c.images) {
      ImageBlock& image = images.emplace_back();
      image.bbox = box;
      // The image is already in the vector, so the sum is above every glyph's sequence number and
      // grows with each image: all images count as drawn after the words.
      image.sequence = static_cast<uint32_t>(page.glyphs.size() + images.size());
    }
    const auto read = [&](bool column_order) {
      const AssembledLayout layout = assemble_layout(page.glyphs, page.text, images, page.rect, column_order, false);
      // The model gets only the block sequences, the images and the order. That is enough for
      // reading_order, while the text for the labels is taken from the layout itself.
      TextLayout model;
      model.blocks.resize(layout.blocks.size());
      for (size_t b = 0; b < layout.blocks.size(); ++b) model.blocks[b].sequence = layout.blocks[b].sequence;
      model.images = layout.images;
      model.order = layout.order;
      std::string out;
      for (const BlockRef& ref : reading_order(model)) {
        if (!out.empty()) out += " / ";
        const std::string first = ref.kind == BlockRef::Kind::Image
                                      ? "image" + std::to_string(ref.index)
                                      : line_text(layout.blocks[ref.index].lines.front());
        // A block is named by its first line, so left1 stands for both left lines. The long line
        // is shortened to keep the expected strings readable.
        out += first.starts_with("widewide") ? "wide" : first;
      }
      return out;
    };
    EXPECT_EQ(read(true), c.columns) << c.why;
    // Without column order everything stays where the content drew it.
    EXPECT_EQ(read(false), c.content) << c.why;
  }
}

TEST(Blocks, IdenticalExtentsKeepBlockOrderAndImagesOffThePageGo) {
  Page page;
  page.word(U"one", 50, 100);
  // This word starts back at x 50, over the first one, so it can't continue that line. No cut
  // separates two blocks in the same place, and they keep the order in which they were drawn.
  page.word(U"two", 50, 100.2f);  // same place: a separate line only by drawing
  std::vector<ImageBlock> images(2);
  images[0].bbox = {10, 10, 20, 20};
  // The box begins exactly at the right edge of the page, x 600, and shares no area with it, so
  // the image is dropped as a glyph would be.
  images[1].bbox = {600, 10, 700, 20};
  const AssembledLayout layout = assemble_layout(page.glyphs, page.text, images, page.rect, true, false);
  EXPECT_EQ(blocks_text(layout.blocks), "one / two");
  ASSERT_EQ(layout.images.size(), 1u);
  EXPECT_EQ(layout.images[0].bbox, (Rect{10, 10, 20, 20}));
}

}  // namespace
}  // namespace kx::text
