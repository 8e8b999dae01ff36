/*
 * Feeds short in-memory inputs to PsLexer and checks the tokens, the position it stops at and the
 * raw bytes it hands out. Tokens are turned into short strings first, so a whole input can be
 * compared as one list and a failure prints readably. Other tests move the position back and past
 * the end, and read counted binary data that follows a token. The position is checked on refused
 * reads too, since it is where the next read begins.
 */
#include "kx/font/ps_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// Tokens written compactly: "N:255", "K:def", "/:Name", "S:payload", "H:hex",
// and "[", "]", "{", "}", "<<", ">>".
std::string describe(const PsToken& t) {
  switch (t.kind) {
    case PsToken::End:
      return "END";
    case PsToken::Number: {
      // std::to_string gives six decimals, so 255 is "255.000000", cut to "255." and then "255".
      // The point stops the trimming, which keeps the zeros of 1000. Tiny values come out as 0.
      std::string s = std::to_string(t.number);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return "N:" + s;
    }
    case PsToken::Name:
      return "/:" + std::string(t.text);
    case PsToken::HexString:
      // The text of both string kinds is compared undecoded: hex digits stay digits and
      // backslashes stay in place.
      return "H:" + std::string(t.text);
    case PsToken::String:
      return "S:" + std::string(t.text);
    case PsToken::Keyword:
      return "K:" + std::string(t.text);
    case PsToken::ArrayOpen:
      return "[";
    case PsToken::ArrayClose:
      return "]";
    case PsToken::ProcOpen:
      return "{";
    case PsToken::ProcClose:
      return "}";
    case PsToken::DictOpen:
      return "<<";
    case PsToken::DictClose:
      return ">>";
  }
  return "?";
}

std::vector<std::string> tokens_of(std::string_view input) {
  PsLexer lexer(input);
  std::vector<std::string> out;
  // The bound ends the loop even if the lexer never reports End.
  for (int guard = 0; guard < 100; ++guard) {
    PsToken t = lexer.next_token();
    if (t.kind == PsToken::End) break;
    out.push_back(describe(t));
  }
  // Reaching End must also use up trailing white space and comments.
  EXPECT_EQ(lexer.position(), input.size()) << input;
  return out;
}

// input is a string_view so that a case can hold a NUL byte by giving its length.
struct TokenCase {
  const char* name;
  std::string_view input;
  std::vector<std::string> tokens;
};

TEST(PsLexer, SplitsInputIntoTokens) {
  // A word that does not read fully as a number becomes a keyword, not an error: 8#8 has a digit
  // outside its radix and 1e999 overflows, while 1e-999 gives 0. 8#777 is 7*64 + 7*8 + 7 = 511. In
  // (a\\)x the second backslash is used up by the first, so the parenthesis closes the string and
  // x is a token of its own.
  const TokenCase cases[] = {
      {"radix hex", "16#FF", {"N:255"}},
      {"radix octal", "8#777", {"N:511"}},
      {"radix with plus", "+16#10", {"N:16"}},
      {"radix negative digits", "16#-A", {"N:-10"}},
      {"radix 1 is a keyword", "1#0", {"K:1#0"}},
      {"radix 37 is a keyword", "37#1", {"K:37#1"}},
      {"negative radix is a keyword", "-16#10", {"K:-16#10"}},
      {"radix without digits", "16#", {"K:16#"}},
      {"radix digit out of range", "8#8", {"K:8#8"}},
      {"lone minus", "-", {"K:-"}},
      {"lone plus", "+", {"K:+"}},
      {"type 1 binary marker", "-| |-", {"K:-|", "K:|-"}},
      {"notdef", ".notdef", {"K:.notdef"}},
      {"fraction", ".5", {"N:0.5"}},
      {"negative fraction", "-.25", {"N:-0.25"}},
      {"exponent", "1e3", {"N:1000"}},
      {"exponent overflow", "1e999", {"K:1e999"}},
      {"exponent underflow", "1e-999", {"N:0"}},
      {"double sign", "+-5", {"K:+-5"}},
      {"integers", "0 -7 +12 007", {"N:0", "N:-7", "N:12", "N:7"}},
      {"integer beyond 64 bits is read as a real", "99999999999999999999", {"N:100000000000000000000"}},
      {"not a number", "1.5.3 12abc", {"K:1.5.3", "K:12abc"}},
      {"inf spelled out", "-inf +nan", {"K:-inf", "K:+nan"}},
      {"nested string", "(a(b)c)", {"S:a(b)c"}},
      {"escaped parenthesis", "(a\\)b)", {"S:a\\)b"}},
      {"escaped backslash", "(a\\\\)x", {"S:a\\\\", "K:x"}},
      {"unclosed string", "(abc", {"S:abc"}},
      {"string escape at end", "(ab\\", {"S:ab\\"}},
      {"hex string", "<0123456789>", {"H:0123456789"}},
      {"unclosed hex string", "<ab", {"H:ab"}},
      {"dict brackets", "<< /A 1 >>", {"<<", "/:A", "N:1", ">>"}},
      {"lone closers", ") >", {"K:)", "K:>"}},
      {"names back to back", "/Name/Other", {"/:Name", "/:Other"}},
      {"empty name", "/ x", {"/:", "K:x"}},
      {"name keeps hash sequences", "/A#20B", {"/:A#20B"}},
      {"brackets", "[1]{2}", {"[", "N:1", "]", "{", "N:2", "}"}},
      {"comment to line end", "1 % note\n2 %x\r3", {"N:1", "N:2", "N:3"}},
      {"comment at end", "def % no line end", {"K:def"}},
      {"nul and form feed are white", std::string_view("a\0b\fc", 5), {"K:a", "K:b", "K:c"}},
      {"keyword ends at delimiter", "abc(def)", {"K:abc", "S:def"}},
      {"empty input", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tokens_of(c.input), c.tokens) << c.name;
  }
}

// The input holds only white space and a comment, so the first call already gives End.
TEST(PsLexer, EndRepeatsAndLeavesPositionAtEnd) {
  PsLexer lexer(std::string_view("  % trailing"));
  EXPECT_EQ(lexer.next_token().kind, PsToken::End);
  EXPECT_EQ(lexer.position(), lexer.length());
  EXPECT_EQ(lexer.next_token().kind, PsToken::End);
}

TEST(PsLexer, PositionCanBeRewound) {
  PsLexer lexer(std::string_view("/A 1 def"));
  EXPECT_EQ(describe(lexer.next_token()), "/:A");
  size_t mark = lexer.position();
  EXPECT_EQ(describe(lexer.next_token()), "N:1");
  // mark lies just after /A, so reading from it gives the number again.
  lexer.set_position(mark);
  EXPECT_EQ(describe(lexer.next_token()), "N:1");
  // A position past the end is cut to the length, here 8.
  lexer.set_position(1000);
  EXPECT_EQ(lexer.position(), lexer.length());
}

// An empty bytes means the read must be refused. position_after applies either way.
struct BinaryCase {
  const char* name;
  std::string_view input;
  uint64_t count;
  std::optional<std::string_view> bytes;
  size_t position_after;
};

// read_binary takes one token, one separator byte and then count bytes: in "RD abcd ND" the token
// ends at 2, the data starts at 3 and the position ends at 7. A short read stops at 3, after the
// separator, but a refused number token stops at 2, before it. With the largest count, 3 + count
// would wrap to 2, so such a sum cannot serve as the bounds check.
TEST(PsLexer, ReadsBinaryAfterItsToken) {
  const BinaryCase cases[] = {
      {"RD and one separator", "RD abcd ND", 4, "abcd", 7},
      {"binary may hold delimiters", "-| )(<%  NP", 4, ")(<%", 7},
      {"separator need not be a space", "RD\tab", 2, "ab", 5},
      {"name token is accepted", "/x 12", 2, "12", 5},
      {"zero bytes", "RD x", 0, "", 3},
      {"one byte short", "RD abc", 4, std::nullopt, 3},
      {"number token is refused", "12 abcd", 2, std::nullopt, 2},
      {"nothing left", "", 1, std::nullopt, 0},
      {"count beyond any size", "RD ab", ~uint64_t{0}, std::nullopt, 3},
  };
  for (const auto& c : cases) {
    PsLexer lexer(c.input);
    auto got = lexer.read_binary(c.count);
    // Stops the test on a mismatch, so the code below can dereference both values once got is set.
    ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(as_chars(*got), *c.bytes) << c.name;
    }
    EXPECT_EQ(lexer.position(), c.position_after) << c.name;
  }
}

}  // namespace
}  // namespace kx
