// The Type 2 charstring interpreter, operator by operator.
#include <gtest/gtest.h>

#include <sstream>

#include "cff_builder.h"
#include "kx/font/charstring_type2.h"

namespace kx {
namespace {
namespace type2_outliner_test {

using testing::ByteString;
using testing::T2;

// "M x y", "L x y", "C x1 y1 x2 y2 x y", "Z", separated by spaces.
std::string describe(const Path& path) {
  // Each segment becomes its letter followed by its points, with the stream's default float
  // format, so -1.5 prints as "-1.5" and 256 as "256". Expected strings in the tables have to be
  // written the same way.
  std::ostringstream out;
  for (const PathSeg& s : path) {
    // tellp() is still 0 before the first segment, so the space goes between segments and an empty
    // path gives an empty string.
    if (out.tellp() > 0) out << ' ';
    // The numeric value of the kind picks the letter, so this string depends on the order in which
    // the kinds are declared.
    out << "MLQCZ"[static_cast<int>(s.kind)];
    for (const Point& p : s.points()) out << ' ' << p.x << ' ' << p.y;
  }
  return out.str();
}

// Results copied out of the outliner, with the path already turned into text, so a test can keep
// them after the outliner and its index bytes are gone.
struct Outcome {
  bool failed = false;
  std::string path;
  std::optional<float> width;
};

// Packs the subroutines into CFF indexes and runs one charstring against them. The parameters put
// local before global, while the outliner's constructor takes the global index first; mixing the
// two up would send callsubr to the wrong set.
Outcome run(const ByteString& cs, const std::vector<ByteString>& local = {},
            const std::vector<ByteString>& global = {}) {
  // The index bytes stay in named locals so that they outlive the views and the run. An empty list
  // is packed as well, since the views below are dereferenced without a check and need a readable
  // index.
  const ByteString local_index = testing::cff_index(local);
  const ByteString global_index = testing::cff_index(global);
  CffIndexView lsubrs = *CffIndexView::at(local_index, 0);
  CffIndexView gsubrs = *CffIndexView::at(global_index, 0);
  Type2Outliner o(gsubrs, lsubrs);
  Outcome out;
  // run() returns true on failure, so the result is stored without negation.
  out.failed = o.run(cs);
  out.path = describe(o.path());
  out.width = o.width();
  return out;
}

// One row of the path and width tables. A row that leaves width out holds nullopt; PathOperators
// does not compare the field, WidthAndHints does.
struct Case {
  const char* name;
  ByteString cs;
  std::string path;
  std::optional<float> width = std::nullopt;
};

TEST(Type2Outliner, PathOperators) {
  // Expected points are running sums of the operands. In hhcurveto with 7 10 20 30 40 the leading
  // 7 is a dy: (10, 7), then +(20, 30) gives (30, 37), then +40 in x gives (70, 37). In the
  // horizontal flex1 the first five deltas sum to (5, 1); x dominates, so the final 9 extends x to
  // 14 and y returns to the start, 0. The vertical row mirrors this and ends at (0, 14).
  const Case cases[] = {
      {"rmoveto rlineto", T2().ns({10, 20}).op(21).ns({30, 40, 5, 0}).op(5).op(14), "M 10 20 L 40 60 L 45 60 Z"},
      {"hmoveto vmoveto", T2().n(10).op(22).n(5).op(4).ns({1, 1}).op(5).op(14), "M 10 5 L 11 6 Z"},
      {"hlineto alternates", T2().ns({0, 0}).op(21).ns({10, 20, 30}).op(6).op(14), "M 0 0 L 10 0 L 10 20 L 40 20 Z"},
      {"vlineto alternates", T2().ns({0, 0}).op(21).ns({10, 20}).op(7).op(14), "M 0 0 L 0 10 L 20 10 Z"},
      {"rrcurveto two curves", T2().ns({0, 0}).op(21).ns({1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 1, 1}).op(8).op(14),
       "M 0 0 C 1 2 4 6 9 12 C 10 13 11 14 12 15 Z"},
      {"hhcurveto with leading dy", T2().ns({0, 0}).op(21).ns({7, 10, 20, 30, 40}).op(27).op(14),
       "M 0 0 C 10 7 30 37 70 37 Z"},
      {"hhcurveto without", T2().ns({0, 0}).op(21).ns({10, 20, 30, 40, 1, 1, 1, 1}).op(27).op(14),
       "M 0 0 C 10 0 30 30 70 30 C 71 30 72 31 73 31 Z"},
      {"vvcurveto with leading dx", T2().ns({0, 0}).op(21).ns({7, 10, 20, 30, 40}).op(26).op(14),
       "M 0 0 C 7 10 27 40 27 80 Z"},
      {"hvcurveto four", T2().ns({0, 0}).op(21).ns({10, 20, 30, 40}).op(31).op(14), "M 0 0 C 10 0 30 30 30 70 Z"},
      {"hvcurveto five", T2().ns({0, 0}).op(21).ns({10, 20, 30, 40, 5}).op(31).op(14), "M 0 0 C 10 0 30 30 35 70 Z"},
      {"hvcurveto eight alternates", T2().ns({0, 0}).op(21).ns({10, 20, 30, 40, 1, 2, 3, 4}).op(31).op(14),
       "M 0 0 C 10 0 30 30 30 70 C 30 71 32 74 36 74 Z"},
      {"vhcurveto nine", T2().ns({0, 0}).op(21).ns({10, 20, 30, 40, 1, 2, 3, 4, 5}).op(30).op(14),
       "M 0 0 C 0 10 20 40 60 40 C 61 40 63 43 68 47 Z"},
      {"rcurveline", T2().ns({0, 0}).op(21).ns({1, 1, 1, 1, 1, 1, 5, 0}).op(24).op(14), "M 0 0 C 1 1 2 2 3 3 L 8 3 Z"},
      {"rlinecurve", T2().ns({0, 0}).op(21).ns({5, 0, 1, 1, 1, 1, 1, 1}).op(25).op(14), "M 0 0 L 5 0 C 6 1 7 2 8 3 Z"},
      {"flex", T2().ns({0, 0}).op(21).ns({1, 1, 1, 1, 1, 1, 1, -1, 1, -1, 1, -1, 50}).esc(35).op(14),
       "M 0 0 C 1 1 2 2 3 3 C 4 2 5 1 6 0 Z"},
      {"hflex", T2().ns({0, 0}).op(21).ns({1, 1, 5, 1, 1, 1, 1}).esc(34).op(14), "M 0 0 C 1 0 2 5 3 5 C 4 5 5 0 6 0 Z"},
      {"hflex1", T2().ns({0, 0}).op(21).ns({1, 2, 1, 3, 1, 1, 1, -1, 1}).esc(36).op(14),
       "M 0 0 C 1 2 2 5 3 5 C 4 5 5 4 6 0 Z"},
      {"flex1 horizontal", T2().ns({0, 0}).op(21).ns({1, 1, 1, 1, 1, 1, 1, -1, 1, -1, 9}).esc(37).op(14),
       "M 0 0 C 1 1 2 2 3 3 C 4 2 5 1 14 0 Z"},
      {"flex1 vertical", T2().ns({0, 0}).op(21).ns({1, 1, 1, 1, 1, 1, -1, 1, -1, 1, 9}).esc(37).op(14),
       "M 0 0 C 1 1 2 2 3 3 C 2 4 1 5 0 14 Z"},
      {"moveto closes the open subpath",
       T2().ns({0, 0}).op(21).ns({5, 5}).op(5).ns({10, 10}).op(21).ns({1, 0}).op(5).op(14), "M 0 0 L 5 5 Z M 15 15 L 16 15 Z"},
      {"moveto without drawing writes nothing", T2().ns({1, 1}).op(21).ns({2, 2}).op(21).op(14), ""},
      {"zero-length line skipped", T2().ns({0, 0}).op(21).ns({5, 0, 0, 0, 0, 5}).op(5).op(14), "M 0 0 L 5 0 L 5 5 Z"},
      {"zero-length line opens no subpath", T2().ns({0, 0}).op(21).ns({0, 0, 5, 0}).op(5).op(14), "M 0 0 L 5 0 Z"},
      {"shortint and fixed", T2().raw({28, 0x01, 0x00}).fixed(-1.5).op(21).ns({1, 0}).op(5).op(14),
       "M 256 -1.5 L 257 -1.5 Z"},
      {"charstring without endchar", T2().ns({0, 0}).op(21).ns({1, 1}).op(5), "M 0 0 L 1 1 Z"},
      {"reserved operator clears", T2().ns({5, 6}).op(2).ns({0, 0}).op(21).ns({1, 1}).op(5).op(14), "M 0 0 L 1 1 Z"},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.cs);
    EXPECT_FALSE(o.failed) << c.name;
    EXPECT_EQ(o.path, c.path) << c.name;
  }
}

TEST(Type2Outliner, WidthAndHints) {
  // The width is the surplus operand of the first stack-clearing operator: three operands on
  // rmoveto, two on hmoveto, one on endchar, an odd count on a stem. It is reported as written,
  // with no nominal width added. Operands left before hintmask count as stems, so 50 10 makes the
  // third stem and 100 0 10 is a width plus one stem.
  const Case cases[] = {
      {"no width", T2().ns({0, 0}).op(21).op(14), "", std::nullopt},
      {"width on rmoveto", T2().ns({300, 0, 0}).op(21).op(14), "", 300.0f},
      {"width on hmoveto", T2().ns({-20, 5}).op(22).op(14), "", -20.0f},
      {"width on endchar", T2().n(250).op(14), "", 250.0f},
      {"endchar without width", T2().op(14), "", std::nullopt},
      {"width on hstem", T2().ns({400, 0, 10, 20, 10}).op(1).ns({0, 0}).op(21).op(14), "", 400.0f},
      {"even stems carry no width", T2().ns({0, 10}).op(1).ns({7, 0, 0}).op(21).op(14), "", std::nullopt},
      {"only the first clearing operator", T2().ns({0, 0}).op(21).ns({7, 0, 0}).op(21).op(14), "", std::nullopt},
      // Three stems: one mask byte, here 0x0E, which must not be read as endchar.
      {"hintmask bytes skipped",
       T2().ns({0, 10, 20, 10}).op(18).ns({50, 10}).op(19).raw({0x0E}).ns({0, 0}).op(21).ns({1, 1}).op(5).op(14),
       "M 0 0 L 1 1 Z", std::nullopt},
      // Nine stems: two mask bytes.
      {"two mask bytes",
       T2().ns({0, 1, 2, 1, 4, 1, 6, 1, 8, 1, 10, 1, 12, 1, 14, 1, 16, 1}).op(1).op(20).raw({0x0E, 0x0E})
           .ns({0, 0}).op(21).ns({1, 1}).op(5).op(14),
       "M 0 0 L 1 1 Z", std::nullopt},
      {"width before hintmask", T2().ns({100, 0, 10}).op(19).raw({0x80}).op(14), "", 100.0f},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.cs);
    EXPECT_FALSE(o.failed) << c.name;
    EXPECT_EQ(o.path, c.path) << c.name;
    // Comparing optionals tells a charstring without a width apart from one whose width is 0.
    EXPECT_EQ(o.width, c.width) << c.name;
  }
}

// Arithmetic results end up as the x of a line from (0, 0) to (x, 1).
TEST(Type2Outliner, ArithmeticAndStorage) {
  // A charstring fragment and the number it should leave. The fragment must leave exactly one
  // value, because the loop adds a single further operand to complete the pair for rlineto.
  struct ArithCase {
    const char* name;
    T2 compute;  // leaves one value
    float x;
  };
  // Rows that leave several values drop the rest. Roll by one turns 1 2 3 into 3 1 2, and two
  // drops leave 3; roll by minus one gives 2 3 1 and leaves 2. Index with 2 copies the 5 from
  // under 6 and 7, then three exch and drop pairs remove what lies below the copy. With -1 it
  // copies the 6, and 6 + 6 gives 12.
  const ArithCase cases[] = {
      {"add", T2().ns({10, 20}).esc(10), 30},
      {"sub", T2().ns({10, 20}).esc(11), -10},
      {"mul", T2().ns({6, 7}).esc(24), 42},
      {"div", T2().ns({7, 2}).esc(12), 3.5},
      {"div by zero", T2().ns({7, 0}).esc(12), 0},
      {"neg", T2().n(5).esc(14), -5},
      {"abs", T2().n(-5).esc(9), 5},
      {"sqrt", T2().n(81).esc(26), 9},
      {"eq true", T2().ns({3, 3}).esc(15), 1},
      {"eq false", T2().ns({3, 4}).esc(15), 0},
      {"and", T2().ns({1, 0}).esc(3), 0},
      {"or", T2().ns({1, 0}).esc(4), 1},
      {"not", T2().n(0).esc(5), 1},
      {"drop", T2().ns({8, 9}).esc(18), 8},
      {"dup and add", T2().n(4).esc(27).esc(10), 8},
      {"exch and sub", T2().ns({1, 10}).esc(28).esc(11), 9},
      {"ifelse takes the first when v1 <= v2", T2().ns({11, 22, 1, 2}).esc(22), 11},
      {"ifelse takes the second otherwise", T2().ns({11, 22, 3, 2}).esc(22), 22},
      {"index", T2().ns({5, 6, 7, 2}).esc(29).esc(28).esc(18).esc(28).esc(18).esc(28).esc(18), 5},
      {"index below zero copies the top", T2().ns({5, 6, -1}).esc(29).esc(10).esc(28).esc(18), 12},
      {"roll by one", T2().ns({1, 2, 3, 3, 1}).esc(30).esc(18).esc(18), 3},
      {"roll by minus one", T2().ns({1, 2, 3, 3, -1}).esc(30).esc(18).esc(18), 2},
      {"put and get", T2().ns({42, 3}).esc(20).n(3).esc(21), 42},
      {"get of an unset slot", T2().n(31).esc(21), 0},
  };
  for (const auto& c : cases) {
    ByteString cs = T2().ns({0, 0}).op(21);
    testing::append(cs, c.compute.bytes());
    // The y of 1 keeps the line from having zero length. A result of 0 would otherwise draw
    // nothing, and rows such as "div by zero" would see an empty path.
    testing::append(cs, T2().n(1).op(5).op(14).bytes());
    Outcome o = run(cs);
    EXPECT_FALSE(o.failed) << c.name;
    std::ostringstream want;
    // The number goes through the same default stream format as in describe(), so 3.5 and -10
    // compare equal as text.
    want << "M 0 0 L " << c.x << " 1 Z";
    EXPECT_EQ(o.path, want.str()) << c.name;
  }
  // random gives a value in (0, 1].
  ByteString cs = T2().ns({0, 0}).op(21).esc(23).n(0).op(5).op(14);
  // This part needs the numeric coordinate and not the text, so it drives the outliner directly,
  // with empty subroutine indexes.
  CffIndexView none;
  Type2Outliner r(none, none);
  ASSERT_FALSE(r.run(cs));
  // Move, line and close. The check comes before the indexing below, and it would also fail for a
  // random value of 0, because that line would have zero length and be skipped.
  ASSERT_EQ(r.path().size(), 3u);
  float x = r.path()[1].pts[0].x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LE(x, 1.0f);
}

TEST(Type2Outliner, Subroutines) {
  // With fewer than 1240 subroutines the bias is 107: number -107 is entry 0.
  std::vector<ByteString> local = {T2().ns({5, 0}).op(5).op(11), T2().ns({0, 5}).op(5).op(11)};
  // The global subroutine draws its own line and then calls local entry 1 (-106 + 107), so the
  // test covers a local call made from inside a global one.
  std::vector<ByteString> global = {T2().ns({1, 1}).op(5).n(-106).op(10).op(11)};
  // Local entry 0 draws to (5, 0), the global one to (6, 1), and the nested local entry 1 to (6,
  // 6).
  Outcome o = run(T2().ns({0, 0}).op(21).n(-107).op(10).n(-107).op(29).op(14), local, global);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.path, "M 0 0 L 5 0 L 6 1 L 6 6 Z");

  // endchar inside a subroutine ends the glyph.
  std::vector<ByteString> ender = {T2().ns({1, 0}).op(5).op(14)};
  // The 9 9 line after the call must not appear: endchar stops the caller too, unlike return.
  o = run(T2().ns({0, 0}).op(21).n(-107).op(10).ns({9, 9}).op(5).op(14), ender);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.path, "M 0 0 L 1 0 Z");

  // 1240 subroutines or more: bias 1131.
  std::vector<ByteString> many(1240, T2().op(11));
  // 1240 entries is the lowest count with the larger bias, and -1131 + 1131 selects this entry.
  // With a bias of 107 the number would be -1024, outside the index.
  many[0] = T2().ns({3, 3}).op(5).op(11);
  o = run(T2().ns({0, 0}).op(21).n(-1131).op(10).op(14), many);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.path, "M 0 0 L 3 3 Z");
}

TEST(Type2Outliner, FailuresAreReported) {
  // The one subroutine calls itself and has no return, so the run can end only through a limit.
  std::vector<ByteString> recursive = {T2().n(-107).op(10)};
  // Each subroutine calls the next one twice: 2^14 leaves of 8 tokens each
  // pass the token limit within the nesting limit.
  std::vector<ByteString> tree;
  // Entry k pushes -106 + k, which the bias of 107 turns into entry k + 1. Entry 13 therefore
  // calls entry 14, the leaf added below.
  for (int k = 0; k < 14; ++k) tree.push_back(T2().n(-106 + k).op(10).n(-106 + k).op(10).op(11));
  // The leaf drops all it pushes, so the stack stays level and the row cannot fail by overflowing
  // it.
  tree.push_back(T2().ns({1, 1}).esc(18).esc(18).ns({1, 1}).esc(18).esc(18).op(11));
  ByteString overflow;
  // One operand more than the 48 that a Type 2 stack holds.
  for (int k = 0; k < 49; ++k) testing::append(overflow, T2().n(1).bytes());
  const std::pair<const char*, ByteString> failing[] = {
      {"endless recursion", T2().n(-107).op(10)},
      {"token limit", T2().n(-107).op(10).op(14)},
      {"shortint cut off", {28, 1}},
      {"fixed cut off", {255, 1, 2, 3}},
      {"two-byte number cut off", {247}},
      {"stack overflow", overflow},
      {"callsubr without operand", T2().op(10)},
      {"callsubr beyond the subroutines", T2().n(50).op(10)},
      {"callgsubr with none", T2().n(-107).op(29)},
      {"escape at the end", {12}},
      {"mask bytes cut off", T2().ns({0, 10}).op(1).op(19)},
      {"add with one operand", T2().n(1).esc(10)},
      {"roll beyond the stack", T2().ns({1, 5, 1}).esc(30)},
  };
  for (const auto& [why, cs] : failing) {
    // The row name also selects the subroutines, so renaming one of these two rows means changing
    // it here as well. Otherwise the call would meet an empty index and the row would still pass,
    // for another reason. The string_view makes this a comparison of text and not of pointers.
    const bool deep = std::string_view(why) == "endless recursion";
    const bool tokens = std::string_view(why) == "token limit";
    Outcome o = run(cs, deep ? recursive : tokens ? tree : std::vector<ByteString>{});
    EXPECT_TRUE(o.failed) << why;
  }
}

}  // namespace type2_outliner_test
}  // namespace
}  // namespace kx
