#include "kx/annot/form_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kx {
namespace {

using Kind = ScriptToken::Kind;

// The tokens written back compactly: N<number> S<text> I<text> P<char> U.
std::string show(const std::vector<ScriptToken>& tokens) {
  std::string out;
  for (const ScriptToken& t : tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case Kind::Number: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "N%g", t.number);
        out += buf;
        break;
      }
      case Kind::String: out += "S[" + t.text + "]"; break;
      case Kind::Identifier: out += "I" + t.text; break;
      case Kind::Punctuation: out += std::string("P") + t.punctuation; break;
      case Kind::Unsupported: out += "U"; break;
    }
  }
  return out;
}

TEST(TokenizeScript, TheSubsetAndWhatLeavesIt) {
  const struct {
    const char* script;
    const char* tokens;
  } cases[] = {
      {"AFNumber_Format(2, \"$\");", "IAFNumber_Format P( N2 P, S[$] P) P;"},
      {"a // b\nc /* d */ e /* f", "Ia Ic Ie"},
      {"1.5e3 1e .5 1.2.3 0x1F", "N1500 N1 Ie N0.5 U N0 Ix1F"},
      {"1e999 1e-999", "Ninf N0"},
      {"== => += ++ -- ** /= = - ! @", "U U U U U U U P= P- U U"},
      {"\xED\x95\xA9\xEA\xB3\x84\xE2\x85\xA0 $_x", "I\xED\x95\xA9\xEA\xB3\x84\xE2\x85\xA0 I$_x"},
      {"\xE2\x80\x83x\xC2\xA0y", "Ix Iy"},  // Unicode spaces separate
      {"'ab\ncd", "S[ab] Icd"},  // a line break ends a string
      {"'ab\\\ncd'", "S[abcd]"},   // a backslash before it continues the line
  };
  for (const auto& c : cases) EXPECT_EQ(show(tokenize_script(c.script)), c.tokens) << c.script;
}

TEST(TokenizeScript, StringEscapes) {
  const struct {
    const char* script;
    std::string text;
  } cases[] = {
      {R"('\x41\x+F\xZ')", std::string("A\x0FxZ")},
      {R"('\u0042\u{1F600}\u{}\u{D800}\u{110000}')", "B\xF0\x9F\x98\x80"},
      {R"('\uD83D\uDE00')", "\xF0\x9F\x98\x80"},
      {R"('\uD800x\uDC00')", "x"},  // lone surrogates add nothing
      {R"('\u{41')", "41"},         // no closing brace: on after the "{"
      {R"('\uZZ')", "uZZ"},
      {R"("\q\"\'\\\n\t")", "q\"'\\\n\t"},
      {R"('\0')", std::string(1, '\0')},
      {"'end\\", "end"},
  };
  for (const auto& c : cases) {
    const std::vector<ScriptToken> tokens = tokenize_script(c.script);
    ASSERT_EQ(tokens.size(), 1u) << c.script;
    EXPECT_EQ(tokens[0].kind, Kind::String) << c.script;
    EXPECT_EQ(tokens[0].text, c.text) << c.script;
  }
}

// Each "\u{" looks for its closing brace: a string of a million unclosed
// ones is read in one pass (a search of the rest of the script for each
// took many minutes), and a brace found for one string still closes a
// later one.
TEST(TokenizeScript, UnclosedBraceEscapesAreReadInOnePass) {
  std::string unclosed = "'";
  for (int i = 0; i < (1 << 20); ++i) unclosed += "\\u{";
  EXPECT_EQ(show(tokenize_script(unclosed + "x'")), "S[x]");
  EXPECT_EQ(show(tokenize_script(R"('\u{41}' '\u{' '\u{42}')")), "S[A] S[]");
  EXPECT_EQ(show(tokenize_script(R"('\u{41}' '\u{42}\u{43}')")), "S[A] S[BC]");
}

const AfArray& array_of(const AfValue& v) { return std::get<AfArray>(v.value); }

TEST(FindAfCalls, LiteralArgumentsInSourceOrder) {
  const std::vector<AfCall> calls = find_af_calls(tokenize_script(
      "if (x) AFNumber_Format(2, 0, -0, +5, '$', true); foo(1); AF(); AFX(1 2); "
      "AFSimple_Calculate(\"SUM\", new Array(\"a\", [\"b\", Array()]), null, undefined, false);"));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "AFNumber_Format");
  ASSERT_EQ(calls[0].arguments.size(), 6u);
  EXPECT_EQ(std::get<double>(calls[0].arguments[0].value), 2);
  EXPECT_TRUE(std::signbit(std::get<double>(calls[0].arguments[2].value))) << "minus zero";
  EXPECT_EQ(std::get<double>(calls[0].arguments[3].value), 5);
  EXPECT_EQ(std::get<std::string>(calls[0].arguments[4].value), "$");
  EXPECT_TRUE(std::get<bool>(calls[0].arguments[5].value));
  EXPECT_EQ(calls[1].name, "AF");
  EXPECT_TRUE(calls[1].arguments.empty());
  EXPECT_EQ(calls[2].name, "AFSimple_Calculate");
  ASSERT_EQ(calls[2].arguments.size(), 5u);
  const AfArray& fields = array_of(calls[2].arguments[1]);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(std::get<std::string>(fields[0].value), "a");
  EXPECT_EQ(array_of(fields[1]).size(), 2u);
  EXPECT_TRUE(array_of(array_of(fields[1])[1]).empty());
  for (size_t k : {2u, 3u, 4u}) EXPECT_FALSE(std::get<bool>(calls[2].arguments[k].value));
}

// Arrays nest 64 deep at most; deeper, the call does not read (and a
// script of 65,536 brackets returns rather than overflowing the stack).
TEST(FindAfCalls, ArraysNestSixtyFourDeep) {
  auto nested = [](size_t depth) {
    return "AFNumber_Format(" + std::string(depth, '[') + "1" + std::string(depth, ']') + ")";
  };
  EXPECT_EQ(find_af_calls(tokenize_script(nested(64))).size(), 1u);
  EXPECT_TRUE(find_af_calls(tokenize_script(nested(65))).empty());
  EXPECT_TRUE(find_af_calls(tokenize_script("AFNumber_Format(" + std::string(65536, '['))).empty());
  EXPECT_TRUE(find_af_calls(tokenize_script("AFNumber_Format(" + std::string(65536, '+'))).empty());
}

}  // namespace
}  // namespace kx
