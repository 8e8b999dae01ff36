// The Type 1 charstring interpreter: operators, flex and OtherSubrs, seac
// composition and the failures that bound its work.
#include <gtest/gtest.h>

#include <sstream>

#include "kx/font/glyph_outline.h"
#include "kx/font/type1.h"
#include "type1_builder.h"

namespace kx {
namespace {

using testing::ByteString;
using testing::Cs;

// Writes a path as text, such as "M 0 0 L 5 0 Z", so that expected outlines can be plain strings.
// The kind's numeric value indexes "MLQCZ", so the letters must stay in the order of that enum.
std::string describe(const Path& path) {
  std::ostringstream out;
  for (const PathSeg& s : path) {
    if (out.tellp() > 0) out << ' ';
    out << "MLQCZ"[static_cast<int>(s.kind)];
    for (const Point& p : s.points()) out << ' ' << p.x << ' ' << p.y;
  }
  return out.str();
}

struct Outcome {
  bool failed;
  std::string path;
  float width;
};

// Runs one charstring on a fresh outliner. The views point into subrs, which has to stay alive
// until the path is read; the default argument, a temporary, lives until the call is over. The
// outliner's run returns true on failure.
Outcome run(const ByteString& cs, const std::vector<ByteString>& subrs = testing::standard_subrs()) {
  std::vector<Bytes> views(subrs.begin(), subrs.end());
  Type1Outliner o(views);
  bool failed = o.run(cs, 0);
  return {failed, describe(o.path()), o.width()};
}

struct Case {
  const char* name;
  ByteString cs;
  std::string path;
  float width = 0;
};

TEST(Type1Outliner, DrawsWhatTheOperatorsSay) {
  // Flex from (100, 0): seven points, the first the reference point.
  Cs flex;
  // Subr 1 starts the flex and each callsubr(2) records a point. The first rmoveto only reaches
  // the reference point (120, 10), which does not appear in the outline.
  flex.hsbw(0, 500).rmoveto(100, 0).rlineto(0, 10).callsubr(1).rmoveto(20, 0).callsubr(2);
  // Offsets add up from the reference point: (120, 10) + (-10, 5) = (110, 15), then (120, 20),
  // (130, 20), (140, 20), (150, 15) and (160, 10), the six points of the two expected curves.
  for (auto [dx, dy] : {std::pair{-10, 5}, {10, 5}, {10, 0}, {10, 0}, {10, -5}, {10, -5}}) {
    flex.rmoveto(dx, dy).callsubr(2);
  }
  // Subr 0 takes the flex height 50 and the end point (160, 10). The rlineto after it shows that
  // drawing goes on from that point.
  flex.n(50).n(160).n(10).callsubr(0).rlineto(0, -10).closepath().endchar();

  // Moves produce an M only once something is drawn, so hmoveto 7 and vmoveto 3 give a single "M 7
  // 3". In the curves case, 30 starts vertically and ends horizontally, and 31 the reverse. Hint
  // replacement passes 4, which is no standard subroutine, so the case would fail if pop handed 4
  // back. For the unknown OtherSubr the last argument returns first: 3 9 comes back as 9 3.
  const Case cases[] = {
      {"hsbw moves to the side bearing", Cs().hsbw(20, 600).rlineto(10, 0).rlineto(0, 10).closepath().endchar(),
       "M 20 0 L 30 0 L 30 10 Z", 600},
      {"sbw sets both coordinates", Cs().n(5).n(7).n(400).n(0).esc(7).rlineto(1, 1).endchar(), "M 5 7 L 6 8", 400},
      {"h and v lines", Cs().hsbw(0, 1).n(10).op(6).n(20).op(7).endchar(), "M 0 0 L 10 0 L 10 20", 1},
      {"curves", Cs().hsbw(0, 1).rrcurveto(1, 2, 3, 4, 5, 6).n(1).n(2).n(3).n(4).op(30).n(1).n(2).n(3).n(4).op(31).endchar(),
       "M 0 0 C 1 2 4 6 9 12 C 9 13 11 16 15 16 C 16 16 18 19 18 23", 1},
      {"rmoveto closes the open subpath", Cs().hsbw(0, 1).rlineto(5, 0).rmoveto(0, 10).rlineto(1, 1).endchar(),
       "M 0 0 L 5 0 Z M 5 10 L 6 11", 1},
      {"drawing after closepath opens a new subpath", Cs().hsbw(0, 1).rlineto(5, 0).closepath().rlineto(0, 5).endchar(),
       "M 0 0 L 5 0 Z M 5 0 L 5 5", 1},
      {"hmoveto and vmoveto", Cs().hsbw(0, 1).n(7).op(22).n(3).op(4).rlineto(1, 0).endchar(), "M 7 3 L 8 3", 1},
      {"div", Cs().hsbw(0, 1).n(7).n(2).esc(12).n(0).op(5).endchar(), "M 0 0 L 3.5 0", 1},
      {"div by zero is zero", Cs().hsbw(0, 1).n(7).n(0).esc(12).n(4).op(5).endchar(), "M 0 0 L 0 4", 1},
      {"setcurrentpoint", Cs().hsbw(0, 1).n(40).n(50).esc(33).rlineto(1, 0).endchar(), "M 40 50 L 41 50", 1},
      {"hints are ignored", Cs().hsbw(0, 1).n(0).n(10).op(1).n(0).n(10).op(3).esc(0).rlineto(1, 0).endchar(), "M 0 0 L 1 0", 1},
      {"endchar stops", Cs().hsbw(0, 1).rlineto(1, 0).endchar().rlineto(5, 5), "M 0 0 L 1 0", 1},
      {"missing operands read as 0", Cs().hsbw(0, 1).n(3).op(5).endchar(), "M 0 0 L 3 0", 1},
      {"large numbers", Cs().hsbw(0, 1).n(1000).n(-70000).op(5).endchar(), "M 0 0 L 1000 -70000", 1},
      {"flex draws two curves from the start point", flex,
       "M 100 0 L 100 10 C 110 15 120 20 130 20 C 140 20 150 15 160 10 L 160 0 Z", 500},
      {"hint replacement runs subroutine 3",
       Cs().hsbw(0, 1).rlineto(1, 0).n(4).n(1).n(3).esc(16).esc(17).op(10).rlineto(0, 1).endchar(),
       "M 0 0 L 1 0 L 1 1", 1},
      {"unknown othersubr hands its arguments back",
       Cs().hsbw(0, 1).n(3).n(9).n(2).n(14).esc(16).esc(17).esc(17).op(5).endchar(), "M 0 0 L 9 3", 1},
      {"pop with nothing to pop gives 0", Cs().hsbw(0, 1).esc(17).n(5).op(5).endchar(), "M 0 0 L 0 5", 1},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.cs);
    EXPECT_FALSE(r.failed) << c.name;
    EXPECT_EQ(r.path, c.path) << c.name;
    // Exact comparison works because all widths here are small whole numbers, which a float holds
    // exactly.
    EXPECT_EQ(r.width, c.width) << c.name;
  }
}

TEST(Type1Outliner, FailuresBoundTheWork) {
  std::vector<ByteString> recursive = testing::standard_subrs();
  // The standard list fills indexes 0 to 3, so the first entry added is number 4.
  recursive.push_back(Cs().callsubr(4).ret());  // subr 4 calls itself
  // Subrs 5.. each call the next twice: 2^15 leaves of 4 tokens each.
  std::vector<ByteString> tree = testing::standard_subrs();
  // A filler for index 4, so that the tree starts at 5.
  tree.push_back(Cs().ret());
  // Subrs 5 to 19 each call the next one twice, and the leaf is 20. That is 16 levels, which the
  // nesting limit allows, so it is the 32768 * 4 = 131072 leaf tokens that make the run fail.
  for (int k = 0; k < 15; ++k) tree.push_back(Cs().callsubr(6 + k).callsubr(6 + k).ret());
  tree.push_back(Cs().n(1).n(1).op(1).ret());
  ByteString overflow = Cs().hsbw(0, 1);
  // Byte 139 is the number 0, so 49 operands pile up with no operator to take them.
  for (int k = 0; k < 49; ++k) overflow.push_back(139);

  struct Failing {
    const char* name;
    ByteString cs;
    const std::vector<ByteString>* subrs;
  };
  // Needs a name of its own because the table below stores pointers to the lists, which must
  // outlive it.
  const std::vector<ByteString> standard = testing::standard_subrs();
  // Each charstring breaks one rule. In the last one, 5 is the argument count and 0 the OtherSubr,
  // with no arguments beneath them. callsubr(4) is one past the standard Subrs.
  const Failing failing[] = {
      {"endless recursion", Cs().hsbw(0, 1).callsubr(4).endchar(), &recursive},
      {"more than 100000 tokens", Cs().hsbw(0, 1).callsubr(5).endchar(), &tree},
      {"two-byte number cut off", Cs().hsbw(0, 1).raw({247}), &standard},
      {"five-byte number cut off", Cs().hsbw(0, 1).raw({255, 0, 0, 1}), &standard},
      {"operand stack overflow", overflow, &standard},
      {"callsubr without operand", Cs().op(10), &standard},
      {"callsubr beyond the Subrs", Cs().callsubr(4), &standard},
      {"negative subroutine", Cs().n(-1).op(10), &standard},
      {"escape at the end", Cs().hsbw(0, 1).op(12), &standard},
      {"div with one operand", Cs().n(1).esc(12), &standard},
      {"callothersubr without count", Cs().n(1).esc(16), &standard},
      {"callothersubr short of arguments", Cs().n(5).n(0).esc(16), &standard},
  };
  for (const auto& f : failing) EXPECT_TRUE(run(f.cs, *f.subrs).failed) << f.name;
  // Sixteen nested calls are allowed.
  std::vector<ByteString> chain = testing::standard_subrs();
  // Subrs 4 to 18 each call the next, and 19 draws the line: sixteen levels in all.
  for (int k = 0; k < 15; ++k) chain.push_back(Cs().callsubr(5 + k).ret());
  chain.push_back(Cs().rlineto(1, 1).ret());
  Outcome deep = run(Cs().hsbw(0, 1).callsubr(4).endchar(), chain);
  EXPECT_FALSE(deep.failed);
  EXPECT_EQ(deep.path, "M 0 0 L 1 1");
  // Subr 19 now calls a new Subr 20, which makes seventeen levels. The replacement has to come
  // before the push_back, while back() is still Subr 19.
  chain.back() = Cs().callsubr(20).ret();
  chain.push_back(Cs().rlineto(1, 1).ret());
  EXPECT_TRUE(run(Cs().hsbw(0, 1).callsubr(4).endchar(), chain).failed);
}

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. After
// a failure the caller gets an empty program.
Type1Program program_of(const testing::Type1Font& f) {
  auto r = Type1Program::parse(f.font_file());
  EXPECT_TRUE(r.ok());
  return r.ok() ? std::move(r).value() : Type1Program();
}

TEST(Type1Outliner, AccentedCharacters) {
  testing::Type1Font f;
  // There is no .notdef in the list, so the parsed program gets one at index 0 and these glyphs
  // start at 1.
  f.glyphs = {{"A", Cs().hsbw(10, 600).rlineto(100, 0).rlineto(0, 100).closepath().endchar()},
              {"acute", Cs().hsbw(30, 300).rmoveto(0, 500).rlineto(20, 20).closepath().endchar()},
              // Aacute: asb 30, adx 60, ady 150, base A (65), accent acute (194).
              {"Aacute", Cs().hsbw(10, 650).rlineto(999, 999).n(30).n(60).n(150).n(65).n(194).esc(6)},
              {"Xbad", Cs().hsbw(10, 650).n(30).n(60).n(150).n(65).n(190).esc(6)},  // 190: no StandardEncoding name
              {"Xmissing", Cs().hsbw(10, 650).n(30).n(60).n(150).n(65).n(193).esc(6)}};  // grave is absent
  Type1Program p = program_of(f);
  auto composite = p.glyph_outline(*p.glyph_for_name("Aacute"));
  ASSERT_TRUE(composite.has_value());
  // The accent moves by (sbx + adx - asb, sby + ady) = (40, 150); what the
  // composite drew before seac is dropped.
  EXPECT_EQ(describe(composite->path), "M 10 0 L 110 0 L 110 100 Z M 70 650 L 90 670 Z");
  // The width comes from the composite's own hsbw, not from the 600 of its base A.
  EXPECT_EQ(composite->advance, 650);
  EXPECT_FALSE(p.glyph_outline(*p.glyph_for_name("Xbad")).has_value());
  EXPECT_FALSE(p.glyph_outline(*p.glyph_for_name("Xmissing")).has_value());
  // The glyph count is the first index past the end.
  EXPECT_FALSE(p.glyph_outline(p.glyph_count()).has_value());

  auto space = p.glyph_outline(0);  // the inserted .notdef
  ASSERT_TRUE(space.has_value());
  EXPECT_TRUE(space->path.empty());
  EXPECT_EQ(space->advance, 0);
}

}  // namespace
}  // namespace kx
