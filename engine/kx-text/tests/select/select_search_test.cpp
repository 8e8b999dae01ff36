// Selection, snapping, text in a rectangle, the line under a point, and
// search against the plain scan of the design as a reference.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "kx/core/text_string.h"
#include "kx/testing/time_scale.h"
#include "kx/text/text_search.h"
#include "kx/text/text_selection.h"

namespace kx::text {
namespace {

// Lines of horizontal text: characters 6 wide, from 8 above to 2 below the
// baseline; a line starts at x and has baseline y.
struct LineText {
  std::u32string text;
  float x;
  float y;
};

TextLine make_line(const LineText& source) {
  TextLine line;
  float x = source.x;
  for (char32_t c : source.text) {
    TextChar ch;
    ch.c = c;
    ch.quad = frame_box_quad({x, source.y - 8, x + 6, source.y + 2}, {1, 0});
    ch.bbox = quad_bbox(ch.quad);
    ch.origin = {x, source.y};
    line.bbox = rect_union(line.bbox, ch.bbox);
    line.chars.push_back(ch);
    x += 6;
  }
  return line;
}

TextLayout make_layout(std::initializer_list<std::initializer_list<LineText>> blocks) {
  TextLayout layout;
  for (const auto& lines : blocks) {
    TextBlock block;
    for (const LineText& source : lines) {
      block.lines.push_back(make_line(source));
      block.bbox = rect_union(block.bbox, block.lines.back().bbox);
    }
    layout.blocks.push_back(std::move(block));
  }
  return layout;
}

// The centre of character i of a line starting at x (baseline y).
Point at(float x, float y, int i, float dx = 0) { return {x + 6.0f * static_cast<float>(i) + 3 + dx, y - 3}; }

TEST(Selection, PositionsRangesAndModes) {
  const TextLayout layout = make_layout({{{U"hello world", 100, 100}, {U"second line", 100, 112}}});
  // Characters mode: from the left half of h to the right half of o.
  EXPECT_EQ(select_text(layout, at(100, 100, 0, -1), at(100, 100, 4, 1), SelectMode::Chars), "hello");
  EXPECT_EQ(select_text(layout, at(100, 100, 4, 1), at(100, 100, 0, -1), SelectMode::Chars), "hello") << "backwards";
  EXPECT_EQ(select_text(layout, at(100, 100, 2), at(100, 100, 2), SelectMode::Chars), "") << "one point";
  EXPECT_TRUE(select_quads(layout, at(100, 100, 2), at(100, 100, 2), SelectMode::Chars).empty());
  EXPECT_FALSE(snap_selection(layout, at(100, 100, 2), at(100, 100, 2), SelectMode::Chars));
  // Words: a click inside a word selects it; on a space, the word the cursor lands beside.
  EXPECT_EQ(select_text(layout, at(100, 100, 7), at(100, 100, 7), SelectMode::Words), "world");
  EXPECT_EQ(select_text(layout, at(100, 100, 5, 1), at(100, 100, 5, 1), SelectMode::Words), "world");
  EXPECT_EQ(select_text(layout, at(100, 100, 5, -1), at(100, 100, 5, -1), SelectMode::Words), "hello");
  // Lines, across the two lines.
  EXPECT_EQ(select_text(layout, at(100, 100, 3), at(100, 112, 1), SelectMode::Lines), "hello world\nsecond line");
  // Above the first line: from its start; below the last: to its end.
  EXPECT_EQ(select_text(layout, {130, 20}, {130, 300}, SelectMode::Chars), "hello world\nsecond line");
  // From the end of one line to the start of the next: a range without characters.
  const auto range = selection_range(layout, {200, 97}, {90, 109}, SelectMode::Chars);
  ASSERT_TRUE(range);
  EXPECT_EQ(select_text(layout, {200, 97}, {90, 109}, SelectMode::Chars), "");
  EXPECT_TRUE(select_quads(layout, {200, 97}, {90, 109}, SelectMode::Chars).empty());
  EXPECT_FALSE(snap_selection(layout, {200, 97}, {90, 109}, SelectMode::Chars));
}

TEST(Selection, NonWordCharactersAndBlocks) {
  const TextLayout layout = make_layout({{{U"a  ,b", 100, 100}}, {{U"one", 100, 200}, {U"two", 100, 212}}});
  // A cursor between two spaces selects the character after it.
  EXPECT_EQ(select_text(layout, at(100, 100, 1, 1), at(100, 100, 1, 1), SelectMode::Words), " ");
  // Three lines over two blocks: joined by "\n" each, three quads.
  EXPECT_EQ(select_text(layout, at(100, 100, 0, -1), at(100, 212, 2, 1), SelectMode::Chars), "a  ,b\none\ntwo");
  const auto quads = select_quads(layout, at(100, 100, 0, -1), at(100, 212, 2, 1), SelectMode::Chars);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[1][0], (Point{100, 192}));
  EXPECT_EQ(quads[1][3], (Point{118, 202}));
  const auto snap = snap_selection(layout, at(100, 200, 0, -1), at(100, 212, 1, 1), SelectMode::Chars);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->a, (Point{100, 197}));
  EXPECT_EQ(snap->b, (Point{112, 209}));
  EXPECT_EQ(snap->box, (Rect{100, 192, 118, 214}));
}

TEST(Selection, RightToLeftAndDegenerateDirections) {
  // A right-to-left line stored in reading order: the first character is rightmost.
  TextLayout layout = make_layout({{{U"abc", 100, 100}}});
  std::reverse(layout.blocks[0].lines[0].chars.begin(), layout.blocks[0].lines[0].chars.end());
  // Right of the centre of the first character in reading order (the
  // rightmost, "c" at x 112..118): the cursor goes before it.
  const auto p = position_at(layout, 117, 97);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pos, 0u);
  layout.blocks[0].lines[0].dir = {0, 0};
  EXPECT_EQ(LineFrame({0, 0}).u, (Point{1, 0}));
}

TEST(Selection, TextInRectAndLineAt) {
  const TextLayout layout = make_layout({{{U" ab cd ", 100, 100}, {U"ef", 100, 112}}});
  EXPECT_EQ(text_in_rect(layout, {100, 80, 130, 105}), "ab c");
  EXPECT_EQ(text_in_rect(layout, {90, 80, 200, 120}), "ab cd\nef");
  EXPECT_EQ(text_in_rect(layout, {200, 80, 90, 120}), "") << "x0 >= x1";
  // The centres of a and f lie on the right edge: outside.
  EXPECT_EQ(text_in_rect(layout, {100, 80, 109, 120}), "e");
  EXPECT_EQ(line_at(layout, 105, 95, 0), (std::pair<uint64_t, uint64_t>{0, 0}));
  EXPECT_EQ(line_at(layout, 105, 130, 5), std::nullopt);
  EXPECT_EQ(line_at(layout, 105, 118, 5), (std::pair<uint64_t, uint64_t>{0, 1}));
  EXPECT_EQ(line_at(layout, 105, 130, std::nanf("")), std::nullopt);
  EXPECT_EQ(line_at(layout, 105, 114, -3), (std::pair<uint64_t, uint64_t>{0, 1})) << "on the box's edge";
}

// The design's scan from every start index, as a reference.
std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> reference_search(const TextLayout& layout, std::u32string needle_in,
                                                                        uint32_t flags) {
  const bool fold = !(flags & 1), whole = flags & 2;
  std::u32string needle;
  size_t lo = 0, hi = needle_in.size();
  while (lo < hi && is_white_space(needle_in[lo])) ++lo;
  while (hi > lo && is_white_space(needle_in[hi - 1])) --hi;
  for (size_t i = lo; i < hi; ++i) {
    if (is_white_space(needle_in[i])) {
      if (needle.empty() || needle.back() != U' ') needle.push_back(U' ');
    } else {
      needle.push_back(fold ? search_fold(needle_in[i]) : needle_in[i]);
    }
  }
  std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> out;
  if (needle.empty()) return out;
  for (uint64_t b = 0; b < layout.blocks.size(); ++b) {
    std::vector<uint32_t> h;
    std::vector<std::pair<int64_t, int64_t>> pos;
    for (size_t l = 0; l < layout.blocks[b].lines.size(); ++l) {
      if (l) {
        h.push_back(' ');
        pos.push_back({-1, -1});
      }
      for (size_t i = 0; i < layout.blocks[b].lines[l].chars.size(); ++i) {
        const uint32_t c = layout.blocks[b].lines[l].chars[i].c;
        h.push_back(fold ? search_fold(c) : c);
        pos.push_back({int64_t(l), int64_t(i)});
      }
    }
    const size_t n = h.size();
    for (size_t k = 0; k < n;) {
      if (is_white_space(h[k]) || (whole && k > 0 && is_word_char(h[k - 1]))) {
        ++k;
        continue;
      }
      size_t l = k;
      bool ok = true;
      for (char32_t c : needle) {
        if (c == U' ') {
          if (l >= n || !is_white_space(h[l])) { ok = false; break; }
          while (l < n && is_white_space(h[l])) ++l;
        } else {
          if (l >= n || h[l] != c) { ok = false; break; }
          ++l;
        }
      }
      if (!ok || (whole && l < n && is_word_char(h[l]))) {
        ++k;
        continue;
      }
      out.emplace_back(b, pos[k].first, pos[k].second);
      k = l;
    }
  }
  return out;
}

std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> positions(const std::vector<TextSearchHit>& hits) {
  std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> out;
  for (const auto& h : hits) out.emplace_back(h.block, h.line, h.char_index);
  return out;
}

TEST(Search, CasesOfTheDesign) {
  const TextLayout layout = make_layout({
      {{U"Hello HELLO hello \u00E9", 10, 100}},
      {{U"foo bar foo\tbar the foo", 10, 200}, {U"bar exam-", 10, 212}, {U"ple aaaa aaa", 10, 224}},
      {{U"foo", 10, 300}},
      {{U"bar concat cats cat_1 cat. (cat) cat", 10, 400}},
  });
  const auto count = [&](std::u32string needle, uint32_t flags, uint64_t max = 0) {
    std::string utf8;
    for (char32_t c : needle) append_utf8(utf8, c);
    return search(layout, utf8, flags, max).size();
  };
  EXPECT_EQ(count(U"Hello", 0), 3u);
  EXPECT_EQ(count(U"Hello", SearchFlags::kMatchCase), 1u);
  EXPECT_EQ(count(U"\u00C9", 0), 1u);
  EXPECT_EQ(count(U"e", 0), 6u) << "e never finds é";
  EXPECT_EQ(count(U"foo   bar", 0), 3u) << "space, tab and the line break; never across blocks";
  EXPECT_EQ(count(U"exam- ple", 0), 1u);
  EXPECT_EQ(count(U"example", 0), 0u);
  EXPECT_EQ(count(U"  cat ", SearchFlags::kWholeWord), 3u);
  EXPECT_EQ(count(U" \t ", 0), 0u);
  EXPECT_EQ(count(U"cat", 0, 1), 1u);

  const auto aa = search(layout, "aa", 0, 0);
  ASSERT_EQ(aa.size(), 3u) << "aaaa gives two, aaa one";
  EXPECT_EQ(aa[0].char_index, 4u);
  EXPECT_EQ(aa[1].char_index, 6u);

  const auto across = search(layout, "foo bar", 0, 0);
  ASSERT_EQ(across.size(), 3u);
  EXPECT_EQ(across[2].quads.size(), 2u) << "two lines, two quadrilaterals";
  EXPECT_EQ(across[2].line, 0u);
  EXPECT_EQ(across[2].char_index, 20u);
}

TEST(Search, AgreesWithThePlainScan) {
  // Random texts over a small alphabet with spaces, line breaks and blocks.
  std::mt19937 rng(7);
  const std::u32string alphabet = U"aAbB_ \u00C9\u00E9.";
  for (int round = 0; round < 200; ++round) {
    TextLayout layout;
    const int blocks = 1 + static_cast<int>(rng() % 3);
    for (int b = 0; b < blocks; ++b) {
      TextBlock block;
      const int lines = 1 + static_cast<int>(rng() % 3);
      for (int l = 0; l < lines; ++l) {
        std::u32string text;
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) text.push_back(alphabet[rng() % alphabet.size()]);
        block.lines.push_back(make_line({text, 10, 100.0f + 12 * static_cast<float>(l)}));
      }
      layout.blocks.push_back(std::move(block));
    }
    std::u32string needle;
    const int n = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) needle.push_back(alphabet[rng() % alphabet.size()]);
    std::string utf8;
    for (char32_t c : needle) append_utf8(utf8, c);
    for (uint32_t flags = 0; flags < 4; ++flags) {
      EXPECT_EQ(positions(search(layout, utf8, flags, 0)), reference_search(layout, needle, flags))
          << "round " << round << " flags " << flags;
    }
  }
}

TEST(Search, LongNeedlesOverLongTextStayLinear) {
  // A needle of 5,000 a's then b over 200,000 a's: the plain scan would
  // make a billion comparisons.
  TextLayout layout = make_layout({{{std::u32string(200000, U'a'), 0, 100}}});
  const std::string needle = std::string(5000, 'a') + "b";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(search(layout, needle, 0, 0).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, kx::testing::scaled(std::chrono::seconds(20)));
}

}  // namespace
}  // namespace kx::text
