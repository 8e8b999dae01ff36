/*
 * Checks what the parser builds from a piece of syntax and also where it leaves the lexer. Inputs
 * go through a Lexer into Parser's static functions, and the results are compared as text together
 * with the unread rest of the input. That rest matters because callers go on reading from the same
 * lexer, so a token too many or too few would upset whatever comes next. Malformed input is mostly
 * repaired, not refused: unknown keywords become null and unclosed containers end with the data. A
 * nesting budget limits how many container levels are built.
 */
#include "kx/core/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "object_text.h"

namespace kx {
namespace {

using testing_text::dict_text;
using testing_text::text;

// The budget has a default, so rows that do not test nesting can leave it out.
struct ParseCase {
  const char* name;
  std::string input;
  const char* object;  // text form of the parsed object
  const char* rest;    // input left after the parse
  uint32_t budget = 64;
};

// The assertion returns from this helper at the first input that fails to parse, so later rows of
// that table are not run. Wrong text or a wrong position is reported and the loop goes on.
void check_parses(const ParseCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const ParseCase& c = cases[i];
    Lexer lexer(c.input);
    auto r = Parser::parse_object(lexer, c.budget);
    ASSERT_TRUE(r) << c.name << ": " << r.error().to_string();
    EXPECT_EQ(text(*r), c.object) << c.name;
    EXPECT_EQ(std::string_view(c.input).substr(lexer.position()), c.rest) << c.name;
  }
}

// Parsing stops right after the value, so the space behind 42 stays unread. Tokens that cannot
// start an object, such as a stray ] or a brace, are consumed and give null instead of an error.
TEST(ParserTest, Scalars) {
  const ParseCase cases[] = {
      {"integer", "42 x", "42", " x"},
      {"negative integer", "-7", "-7", ""},
      {"real", "3.25", "3.25", ""},
      {"string", "(a b)", "(a b)", ""},
      {"name", "/Type/Page", "/Type", "/Page"},
      {"true", "true", "true", ""},
      {"false", "false ", "false", " "},
      {"null keyword", "null", "null", ""},
      {"other keyword is null", "foo", "null", ""},
      {"stray close bracket", "]", "null", ""},
      {"stray dict close", ">>", "null", ""},
      {"brace", "{", "null", ""},
  };
  check_parses(cases, std::size(cases));
}

// A reference takes a look ahead over two more tokens. If they do not fit, just the first number
// is consumed and the rest is left for the next read: "1 0 RG" gives 1 and leaves " 0 RG". A
// generation outside 0 to 65535 becomes 0 and the reference survives, whereas an object number
// above 4294967295 makes it a plain integer.
TEST(ParserTest, References) {
  const ParseCase cases[] = {
      {"plain", "1 0 R", "1 0 R", ""},
      {"no space before R", "1 0R", "1 0 R", ""},
      {"no space before R then delimiter", "1 0R/A", "1 0 R", "/A"},
      {"negative generation is 0", "1 -3 R", "1 0 R", ""},
      {"large generation is 0", "1 70000 R", "1 0 R", ""},
      {"largest generation", "1 65535 R", "1 65535 R", ""},
      {"huge generation saturates to 0", "1 99999999999999999999999 R", "1 0 R", ""},
      {"huge generation before R", "1 99999999999999999999999R", "1 0 R", ""},
      {"largest object number", "4294967295 0 R", "4294967295 0 R", ""},
      {"object number too large", "4294967296 0 R", "4294967296", " 0 R"},
      {"comment between", "1 %c\n0 %d\nR", "1 0 R", ""},
      {"R must stand alone", "1 0 RG", "1", " 0 RG"},
      {"R then delimiter", "1 0 R]", "1 0 R", "]"},
      {"only one number", "1 R", "1", " R"},
      {"negative number is no reference", "-1 0 R", "-1", " 0 R"},
      {"real generation", "1 0.0 R", "1", " 0.0 R"},
      {"generation glued to letters", "1 0x R", "1", " 0x R"},
      {"end after generation", "1 0", "1", " 0"},
      {"minus without digits", "1 - R", "1", " - R"},
      {"in an array", "[1 0 R 2 0 R 3]", "[1 0 R 2 0 R 3]", ""},
  };
  check_parses(cases, std::size(cases));
}

// The keywords endobj, stream and trailer close all open containers and stay unread, so the caller
// can still see them. A null value is not stored and does not erase an earlier one: "/A 1 /A null"
// keeps 1. A repeated key takes the later value but keeps its first position, and a key without a
// value is dropped.
TEST(ParserTest, ArraysAndDictionaries) {
  const ParseCase cases[] = {
      {"array", "[1 2.5 /A (s) true null]", "[1 2.5 /A (s) true null]", ""},
      {"nested", "[[1] [2 [3]]]", "[[1] [2 [3]]]", ""},
      {"dict close inside array ignored", "[1 >> 2]", "[1 2]", ""},
      {"braces become nulls", "[{ 1 }]", "[null 1 null]", ""},
      {"unterminated array", "[1 2", "[1 2]", ""},
      {"array ended by endobj", "[1 2 endobj", "[1 2]", "endobj"},
      {"dict", "<</A 1 /B /N /C [1]>>", "<</A 1 /B /N /C [1]>>", ""},
      {"dict ended by stream", "<< /A 1 stream\r\n", "<</A 1>>", "stream\r\n"},
      {"dict ended by endobj in value position", "<< /A endobj", "<<>>", "endobj"},
      {"dict ends with dangling key", "<< /A 1 /B >>x", "<</A 1>>", "x"},
      {"dict ends at end of data after key", "<< /A 1 /B", "<</A 1>>", ""},
      {"null value not stored", "<< /A 1 /A null >>", "<</A 1>>", ""},
      {"repeated key keeps first position", "<< /A 1 /B 2 /A 3 >>", "<</A 3 /B 2>>", ""},
      {"name value repeated", "<< /A /X /A /Y >>", "<</A /Y>>", ""},
      {"stray tokens in key position dropped", "<< 5 /A 1 (s) /B 2 >>", "<</A 1 /B 2>>", ""},
      {"stray [ in key position", "<< [ /A 1 ] /B 2 >>", "<</A 1 /B 2>>", ""},
      {"dict of references", "<</Kids [3 0 R 4 0 R] /Parent 2 0 R>>", "<</Kids [3 0 R 4 0 R] /Parent 2 0 R>>", ""},
      {"nested dict in array ended by keyword", "[<</A [1 stream", "[<</A [1]>>]", "stream"},
      {"unknown keyword value is null", "<</A foo /B 1>>", "<</B 1>>", ""},
      {"empty dict", "<<>>", "<<>>", ""},
      {"trailer keyword ends dict", "<</Size 3 trailer", "<</Size 3>>", "trailer"},
  };
  check_parses(cases, std::size(cases));
}

// Every open container uses one level of the budget. One that goes beyond it is skipped up to its
// end and read as null, which a dictionary then leaves out. Skipping counts openings and closings
// without pairing their kinds: in "[1 [2 >> 3] 4" the >> ends the skipped inner array, so 3
// belongs to the outer one and ] closes that.
TEST(ParserTest, NestingBudget) {
  const ParseCase cases[] = {
      {"budget 1 nested array", "[1 [2]] x", "[1 null]", " x", 1},
      {"budget 1 nested dict in dict", "<</A <</B 1>> /C 2>>", "<</C 2>>", "", 1},
      {"budget 0 array", "[1 [2] 3] 4", "null", " 4", 0},
      {"budget 0 dict", "<</A [1 2] /B (>>)>> 4", "null", " 4", 0},
      {"budget 0 skip stops at keyword", "[1 2 endobj", "null", "endobj", 0},
      {"budget 0 scalars unaffected", "7 0 R", "7 0 R", "", 0},
      {"budget 2", "[[[1]] [2]]", "[[null] [2]]", "", 2},
      {"budget 3 exact", "[[[1]]]", "[[[1]]]", "", 3},
      {"skip does not match bracket kinds", "[1 [2 >> 3] 4", "[1 null 3]", " 4", 1},
  };
  check_parses(cases, std::size(cases));
}

// Arrays and dictionaries nested 100,000 deep: the parser keeps its own
// stack, so neither a small nor a huge budget reaches the native stack.
TEST(ParserTest, DeepNestingWithoutRecursion) {
  constexpr int kDepth = 100000;
  struct Case {
    const char* name;
    std::string open, close;
    uint32_t budget;
  } cases[] = {
      {"arrays, budget 64", "[", "]", 64},
      {"arrays, budget max", "[", "]", UINT32_MAX},
      {"dicts, budget 64", "<</K ", ">>", 64},
      {"dicts, budget max", "<</K ", ">>", UINT32_MAX},
      {"unclosed arrays, budget max", "[", "", UINT32_MAX},
  };
  for (const Case& c : cases) {
    std::string input;
    for (int i = 0; i < kDepth; ++i) input += c.open;
    input += "1";
    for (int i = 0; i < kDepth; ++i) input += c.close;
    input += " tail";

    Lexer lexer(input);
    auto r = Parser::parse_object(lexer, c.budget);
    ASSERT_TRUE(r) << c.name;
    int depth = 0;
    const Object* o = &*r;
    // Walks down by the first element or entry in a loop, because text() would recurse 100,000
    // levels. An empty container ends the walk, as does a scalar.
    while (true) {
      if (const Array* a = o->as_array(); a && !a->empty()) {
        o = &(*a)[0];
      } else if (const Dict* d = o->as_dict(); d && !d->empty()) {
        o = &d->entries()[0].value;
      } else {
        break;
      }
      ++depth;
    }
    // The walk counts steps into contents. The 64th array holds a null, which makes 64 steps; the
    // 64th dictionary is empty because its null was not stored, so the walk stops after 63.
    if (c.budget == 64) {
      // 64 levels read; the 65th container is read as null (which a
      // dictionary does not store).
      EXPECT_EQ(depth, c.open == "[" ? 64 : 63) << c.name;
      EXPECT_EQ(std::string_view(input).substr(lexer.position()), " tail") << c.name;
    } else {
      // With no closing brackets the innermost array also takes in the word "tail" as a null. The
      // walk follows first elements, so it still ends at the 1.
      EXPECT_EQ(depth, kDepth) << c.name;
      EXPECT_EQ(o->as_int(), 1) << c.name;
    }
    // Also skipped and compared without recursion.
    Lexer skipper(input);
    // skip_nested() expects the opening token to have been read already. The byte-level skipper
    // instead starts behind the opening text, which for dictionaries includes the first key. Both
    // must stop at the same place.
    skipper.next_token();
    Parser::skip_nested(skipper);
    Lexer byte_skipper(input, c.open.size());
    byte_skipper.skip_container();
    EXPECT_EQ(skipper.position(), byte_skipper.position()) << c.name;
    EXPECT_TRUE(r->equals(*r)) << c.name;
  }
}

// Blanks, comments and the stray delimiters in the last input produce no token, so they count as
// end of data. The offset tells where reading began, not where the data ran out: starting at 2 in
// "12 " reports 2, although the input ends at 3.
TEST(ParserTest, EndOfDataIsTheOnlyError) {
  for (std::string input : {"", "   ", " % comment", ") ) >"}) {
    Lexer lexer(input, 0);
    auto r = Parser::parse_object(lexer, 64);
    ASSERT_FALSE(r) << input;
    EXPECT_EQ(r.error().kind(), ErrorKind::Syntax);
    EXPECT_EQ(r.error().message(), "unexpected end of data");
    EXPECT_EQ(r.error().offset(), 0u) << "position where reading started";
  }
  Lexer lexer("12 ", 2);
  auto r = Parser::parse_object(lexer, 64);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().offset(), 2u);
}

TEST(ParserTest, ParseDictAfterOpening) {
  Lexer lexer("<< /A 1 /B [2] >> rest");
  // parse_dict() starts behind the opening <<, so that token has to be taken from the lexer first.
  ASSERT_EQ(lexer.next_token()->kind, TokenKind::DictOpen);
  auto d = Parser::parse_dict(lexer, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ(dict_text(*d), "<</A 1>>");  // budget 1: the array is beyond it
  EXPECT_EQ(lexer.position(), 17u);
}

// A Parser object made from text supplies its own budget of 32. The loop ends at the first error,
// which here is the end of the data; stopping any earlier would show up as missing text in the
// final comparison.
TEST(ParserTest, ContentParserBudgetAndObjectsInSequence) {
  Parser parser(std::string_view("1 0 R /Name [1 2] <</A 1>>"), 0);
  EXPECT_EQ(parser.budget(), 32u);
  std::string all;
  while (true) {
    auto r = parser.parse_object();
    if (!r) break;
    all += text(*r) + ";";
  }
  EXPECT_EQ(all, "1 0 R;/Name;[1 2];<</A 1>>;");
}

// False means that no value was there. A closing >> or a structure keyword is then left unread,
// though blanks before it are consumed, so the caller can handle the end itself. Ordinary keywords
// and a stray ] count as values. A reference is skipped whole, but "-1 0 R" loses just its first
// number.
TEST(ParserTest, SkipValue) {
  struct Case {
    const char* name;
    const char* input;
    bool skipped;
    const char* rest;
  } cases[] = {
      {"integer", " 12 /B", true, " /B"},
      {"reference as one value", "12 0 R /B", true, " /B"},
      {"array", "[1 [2] (]) ] /B", true, " /B"},
      {"dictionary", "<< /A << >> >> /B", true, " /B"},
      {"string", "(a)/B", true, "/B"},
      {"hex string", "<41> /B", true, " /B"},
      {"name", "/X/B", true, "/B"},
      {"dictionary end", "  >> x", false, ">> x"},
      {"end of data", "  ", false, ""},
      {"structure keyword", " endobj", false, "endobj"},
      {"keyword", "foo /B", true, " /B"},
      {"negative integer", "-1 0 R", true, " 0 R"},
      {"stray close bracket", "] /B", true, " /B"},
  };
  for (const auto& c : cases) {
    std::string_view input(c.input);
    Lexer lexer(input);
    EXPECT_EQ(Parser::skip_value(lexer), c.skipped) << c.name;
    EXPECT_EQ(input.substr(lexer.position()), c.rest) << c.name;
  }
}

// Input starts behind the opening <<. Type, Kids and Count are stored while other values are
// skipped without being built. Reading stops as soon as the type turns out to be the name /Page,
// leaving later keys unread; the string (Page) does not trigger this. The dictionary itself uses
// one budget level, so with a budget of 1 the Kids array is already too deep and is left out.
TEST(ParserTest, ReadPageNodeKeys) {
  struct Case {
    const char* name;
    const char* input;  // after "<<"
    uint32_t budget;
    const char* dict;
    const char* rest;
  } cases[] = {
      {"pages node", "/Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /Resources << /Font << >> >> >> x", 64,
       "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", " x"},
      {"leaf stops at /Type /Page", "/Type /Page /Kids [1 0 R] >> x", 64, "<</Type /Page>>", " /Kids [1 0 R] >> x"},
      {"keys before /Type are read", "/Count 1 /Parent 2 0 R /Type /Page /Count 9", 64, "<</Count 1 /Type /Page>>",
       " /Count 9"},
      {"other values skipped unread", "/Contents [ (>>) 5 0 R ] /MediaBox [0 0 1 1] /Count 3 >>", 64, "<</Count 3>>", ""},
      {"null not stored", "/Type null /Count 1 >>", 64, "<</Count 1>>", ""},
      {"ends at structure keyword", "/Count 1 endobj", 64, "<</Count 1>>", "endobj"},
      {"ends at keyword in value", "/Count endobj", 64, "<<>>", "endobj"},
      {"ends when a skipped value is missing", "/Rotate >> x", 64, "<<>>", ">> x"},
      {"kids beyond budget", "/Kids [1 0 R] /Count 1 >>", 1, "<</Count 1>>", ""},
      {"budget 0 skips the dictionary", "/Type /Page /Kids [1 0 R] >> x", 0, "<<>>", " x"},
      {"type string is not /Page", "/Type (Page) /Count 1 >>", 64, "<</Type (Page) /Count 1>>", ""},
  };
  for (const auto& c : cases) {
    std::string_view input(c.input);
    Lexer lexer(input);
    auto d = Parser::read_page_node_keys(lexer, c.budget);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(dict_text(*d), c.dict) << c.name;
    EXPECT_EQ(input.substr(lexer.position()), c.rest) << c.name;
  }
}

TEST(ParserTest, TryReferenceRestoresPosition) {
  Lexer lexer("5 6 Q");
  auto first = lexer.next_token();
  ASSERT_TRUE(first);
  // The first number has already been read and is passed in, leaving the lexer at 1. The attempt
  // reads 6, then finds Q where R is needed, and must return to 1 so that 6 can be read again as a
  // value of its own. A negative number is refused with the position likewise unchanged.
  EXPECT_FALSE(Parser::try_reference(lexer, first->integer));
  EXPECT_EQ(lexer.position(), 1u);
  EXPECT_FALSE(Parser::try_reference(lexer, -1));
  EXPECT_EQ(lexer.position(), 1u);
}

}  // namespace
}  // namespace kx
