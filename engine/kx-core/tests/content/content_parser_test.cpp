/*
 * Runs short content strings through ContentParser and compares the operators and operands it
 * yields with expected text or values. A parser reads a string owned by the test and is advanced
 * by repeated next_op calls, which refill one operand vector owned by the caller, so the operands
 * must be looked at before the next operator is asked for. Damaged input is expected to give a
 * result, not an error. Two limits are pinned as well: how many operands are kept for one operator
 * and how deep containers may nest.
 */
#include "kx/core/content_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_trace.h"

namespace kx {
namespace {

using content_test::trace;
using content_test::TraceCase;

TEST(ContentParser, OperatorsWithTheirOperands) {
  // Operands with no operator after them surface in the END step: "[1 2" gives END([1 2]), since
  // the open array is closed where the content stops. A structure keyword such as endobj also
  // closes an open array and is then yielded as an operator, while the m in the damaged dictionary
  // row is swallowed.
  const TraceCase cases[] = {
      {"integers", "1 2 3 4 re", "1 2 3 4 re | END"},
      {"keyword values", "true false null foo", "true false null foo | END"},
      {"R is an operator, not a reference", "1 0 R", "1 0 R | END"},
      {"stray closers dropped", "] } >> 5 m", "5 m | END"},
      {"procedure braces dropped", "{ 1 2 } m", "1 2 m | END"},
      {"reals", "0.5 .25 -3. g", "0.5 0.25 -3 g | END"},
      {"several operators", "q 1 0 0 1 0 0 cm Q", "q | 1 0 0 1 0 0 cm | Q | END"},
      {"text", "BT /F1 12 Tf (Hello) Tj ET", "BT | /F1 12 Tf | (Hello) Tj | ET | END"},
      {"hex string", "<48 69> Tj", "(Hi) Tj | END"},
      {"array operand", "[(A) -120 (B)] TJ", "[(A) -120 (B)] TJ | END"},
      {"dictionary operand", "/P <</MCID 3>> BDC EMC", "/P <</MCID 3>> BDC | EMC | END"},
      {"comments skipped", "1 % 9 re\n2 m", "1 2 m | END"},
      {"stray ID and EI are operators", "ID EI", "ID | EI | END"},
      {"structure keywords are operators", "endstream endobj", "endstream | endobj | END"},
      {"trailing operands without operator", "1 2 m 3 (x)", "1 2 m | END(3 (x))"},
      {"empty content", "", "END"},
      {"white space only", " \r\n\t\f", "END"},
      {"operator directly after a name", "/Im1 Do", "/Im1 Do | END"},
      {"unterminated string", "(abc", "END((abc))"},
      {"unterminated array", "[1 2", "END([1 2])"},
      {"array ends before a structure keyword", "[1 2 endobj 3 m", "[1 2] endobj | 3 m | END"},
      {"damaged dictionary swallows what follows", "<< /A [1 2 >> m", "END(<</A [1 2 null]>>)"},
      {"binary junk is an operator", "\x80\x81 1 m", "\\80\\81 | 1 m | END"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.content), c.expected) << c.why;
}

TEST(ContentParser, OperatorBytesAreViewsIntoTheContent) {
  const std::string content = "1 2 m 3 4 lineto";
  ContentParser parser(content);
  std::vector<Object> operands;
  // "lineto" fills bytes 10 to 15 of the 16, so its view ends exactly at the content's end, which
  // the upper bound below has to allow.
  for (const char* name : {"m", "lineto"}) {
    const ContentOp op = parser.next_op(operands);
    ASSERT_TRUE(op.is_operator(name));
    EXPECT_GE(op.op.data(), content.data());
    EXPECT_LE(op.op.data() + op.op.size(), content.data() + content.size());
  }
}

TEST(ContentParser, StartsAtTheGivenPosition) {
  const std::string content = "1 2 m 3 4 l";
  // Byte 6 is the "3" behind "1 2 m ", so the first operator must not be seen.
  ContentParser parser(content, 6);
  std::vector<Object> operands;
  ContentOp op = parser.next_op(operands);
  EXPECT_TRUE(op.is_operator("l"));
  EXPECT_EQ(content_test::describe_operands(operands), "3 4 ");

  ContentParser past_end(content, 1000);
  EXPECT_TRUE(past_end.next_op(operands).is_end());
}

TEST(ContentParser, KeepsTheFirst4096Operands) {
  struct Case {
    const char* why;
    int count;
    const char* operand;  // written `count` times before the operator
  };
  // Operands over the limit are parsed and then discarded: of 4200 arrays, 104 are dropped. The
  // array row holds a "]" inside a string and another inside a nested array, so skipping to the
  // first "]" would leave stray tokens before the operator.
  const Case cases[] = {
      {"below the cap", 4095, "7"},
      {"at the cap", 4096, "7"},
      {"beyond the cap", 5000, "7"},
      {"arrays beyond the cap are still read to their end", 4200, "[1 (]) <</A [2]>>]"},
  };
  for (const Case& c : cases) {
    std::string content;
    for (int i = 0; i < c.count; ++i) content += std::string(c.operand) + ' ';
    content += "op 9 next";
    ContentParser parser(content);
    std::vector<Object> operands;
    ContentOp op = parser.next_op(operands);
    ASSERT_TRUE(op.is_operator("op")) << c.why;
    EXPECT_EQ(operands.size(), std::min<size_t>(c.count, kMaxContentOperands)) << c.why;
    // The count starts afresh for the next operator, so the 9 is kept even after an overfull list.
    op = parser.next_op(operands);
    EXPECT_TRUE(op.is_operator("next")) << c.why;
    EXPECT_EQ(content_test::describe_operands(operands), "9 ") << c.why;
  }

  // The first operands are the ones kept.
  std::string numbers;
  // Distinct values show which end is cut: 0 to 4095 stay, 4096 to 4999 are dropped.
  for (int i = 0; i < 5000; ++i) numbers += std::to_string(i) + ' ';
  numbers += 'm';
  ContentParser parser(numbers);
  std::vector<Object> operands;
  ASSERT_TRUE(parser.next_op(operands).is_operator("m"));
  ASSERT_EQ(operands.size(), kMaxContentOperands);
  EXPECT_EQ(operands.front().as_int(), 0);
  EXPECT_EQ(operands.back().as_int(), 4095);
}

TEST(ContentParser, PushOperandStopsAtTheCap) {
  // One slot is free, so the 1 fills it and the 2 is dropped without an error.
  std::vector<Object> operands(kMaxContentOperands - 1);
  push_operand(operands, Object::from_int(1));
  push_operand(operands, Object::from_int(2));
  ASSERT_EQ(operands.size(), kMaxContentOperands);
  EXPECT_EQ(operands.back().as_int(), 1);
}

// Depth of the chain of first elements (arrays) or /K values (dictionaries).
int nesting_depth(const Object& obj) {
  // The walk follows a pointer into obj instead of recursing. A null or a scalar ends it
  // uncounted, so 33 arrays whose innermost was replaced by null give 32.
  int depth = 0;
  const Object* at = &obj;
  while (at) {
    if (const Array* a = at->as_array()) {
      ++depth;
      at = a->empty() ? nullptr : &a->front();
    } else if (const Dict* d = at->as_dict()) {
      ++depth;
      at = d->get("K");
    } else {
      at = nullptr;
    }
  }
  return depth;
}

TEST(ContentParser, ContainersDeeperThan32LevelsReadAsNull) {
  struct Case {
    const char* why;
    int levels;
    const char* open;
    const char* close;
    int expected_depth;
  };
  const Case cases[] = {
      {"arrays at the budget", 32, "[", "]", 32},
      {"arrays one level deeper", 33, "[", "]", 32},
      {"arrays far deeper", 5000, "[", "]", 32},
      {"dictionaries at the budget", 32, "<</K ", ">>", 32},
      {"dictionaries far deeper", 3000, "<</K ", ">>", 32},
  };
  for (const Case& c : cases) {
    std::string content;
    for (int i = 0; i < c.levels; ++i) content += c.open;
    content += "1";
    for (int i = 0; i < c.levels; ++i) content += c.close;
    // Levels past the budget must still be consumed with their closers, or the 5 would not arrive
    // as the second operand of "op".
    content += " 5 op 6 next";
    ContentParser parser(content);
    std::vector<Object> operands;
    ContentOp op = parser.next_op(operands);
    ASSERT_TRUE(op.is_operator("op")) << c.why;
    ASSERT_EQ(operands.size(), 2u) << c.why;
    EXPECT_EQ(nesting_depth(operands[0]), c.expected_depth) << c.why;
    EXPECT_EQ(operands[1].as_int(), 5) << c.why;
    EXPECT_TRUE(parser.next_op(operands).is_operator("next")) << c.why;
  }
}

TEST(ContentParser, ColourSpaceAbbreviations) {
  // The lookup is case-sensitive and also covers filter names. A name without an expansion, such
  // as "g" or the empty one, comes back unchanged.
  const struct {
    const char* name;
    const char* expanded;
  } cases[] = {
      {"G", "DeviceGray"},       {"RGB", "DeviceRGB"},          {"CMYK", "DeviceCMYK"},
      {"I", "Indexed"},          {"AHx", "ASCIIHexDecode"},     {"Fl", "FlateDecode"},
      {"DeviceRGB", "DeviceRGB"}, {"CalRGB", "CalRGB"},         {"g", "g"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(expand_colorspace_abbreviation(c.name), c.expanded) << c.name;
}

}  // namespace
}  // namespace kx
