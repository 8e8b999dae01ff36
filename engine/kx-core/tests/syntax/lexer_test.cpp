/*
 * Checks how the lexer splits PDF syntax into tokens and where it stands afterwards, with emphasis
 * on malformed input, which yields tokens or is skipped instead of failing. The token tests are
 * tables: all_tokens reads an input to its end and writes the tokens as one line of text, which
 * check_tokens compares with the expected line. The tests of eat_keyword, read_object_header and
 * skip_container check the position as well, because a caller goes on reading from there. Byte
 * classes and the keyword searches are tested directly at the end.
 */
#include "kx/core/lexer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "object_text.h"

namespace kx {
namespace {

using testing_text::all_tokens;

// In the expected text, strings stand in parentheses with unprintable bytes and the backslash as
// \xNN, names have such bytes and "#" itself as #NN, and keywords start with "kw:". The input is a
// std::string so that it can hold NUL bytes.
struct TokenCase {
  const char* name;
  std::string input;
  const char* tokens;  // token texts, space separated
};

// The full token list is compared at once, so a surplus or missing token fails as well as a wrong
// one. A failure is reported under the case's name and the remaining cases still run.
void check_tokens(const TokenCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(all_tokens(cases[i].input), cases[i].tokens) << cases[i].name;
  }
}

// An octal escape takes up to three digits, so \0061 is the byte 06 followed by the character 1,
// and \18 is the byte 01 followed by 8. Values above 255 wrap: \777 is 511, and 511 - 256 = 255,
// or FF.
TEST(LexerTest, LiteralStrings) {
  const TokenCase cases[] = {
      {"nested parentheses", "(a(b)c)", "(a(b)c)"},
      {"unterminated at end of data", "(a", "(a)"},
      {"final backslash dropped", "(ab\\", "(ab)"},
      {"CR LF becomes LF", "(a\r\nb)", "(a\\x0Ab)"},
      {"lone CR becomes LF", "(a\rb)", "(a\\x0Ab)"},
      {"lone LF kept", "(a\nb)", "(a\\x0Ab)"},
      {"CR CR gives two LF", "(a\r\rb)", "(a\\x0A\\x0Ab)"},
      {"letter escapes", "(\\n\\r\\t\\b\\f)", "(\\x0A\\x0D\\x09\\x08\\x0C)"},
      {"escaped delimiters", "(\\(\\)\\\\)", "(()\\x5C)"},
      {"octal escapes", "(\\101\\7\\0061)", "(A\\x07\\x061)"},
      {"octal taken modulo 256", "(\\777\\400)", "(\\xFF\\x00)"},
      {"octal stops at non-octal digit", "(\\18)", "(\\x018)"},
      {"line continuations", "(a\\\nb\\\r\nc\\\rd)", "(abcd)"},
      {"unknown escape gives the byte", "(\\q\\ )", "(q )"},
      {"escaped paren does not nest", "(a\\(b)c", "(a(b) kw:c"},
      {"empty", "()", "()"},
      {"binary bytes kept", std::string("(\x00\xFF)", 4), "(\\x00\\xFF)"},
  };
  check_tokens(cases, std::size(cases));
}

// A missing last digit counts as 0, so <4> is the byte 40, which is "@". Bytes that are not hex
// digits are passed over, and the end of the data closes the string.
TEST(LexerTest, HexStrings) {
  const TokenCase cases[] = {
      {"spaced digits", "<48 65 6C6C 6F>", "(Hello)"},
      {"odd digit padded", "<4>", "(@)"},
      {"non-hex bytes ignored", "<zz41>", "(A)"},
      {"lone < at end", "<", "()"},
      {"unterminated", "<4142", "(AB)"},
      {"both cases", "<a1B2>", "(\\xA1\\xB2)"},
      {"empty", "<>", "()"},
      {"then next token", "<41>5", "(A) 5"},
  };
  check_tokens(cases, std::size(cases));
}

// An escape needs two hex digits; otherwise the "#" stays in the name and shows as #23. /A#00 is
// therefore a decoded NUL: kept as written, it would show as /A#2300.
TEST(LexerTest, Names) {
  const TokenCase cases[] = {
      {"hex escape", "/A#42", "/AB"},
      {"short escape kept", "/A#4", "/A#234"},
      {"bad escape kept", "/A#zz", "/A#23zz"},
      {"escape of a delimiter", "/A#28#29", "/A()"},
      {"escape of NUL", "/A#00", "/A#00"},
      {"empty name", "/", "/"},
      {"empty name then name", "/ /x", "/ /x"},
      {"names end at delimiters", "/A/B(c)", "/A /B (c)"},
      {"high bytes are regular", "/\xC3\xA9", "/#C3#A9"},
      {"long name", "/ABCDEFGHIJKLMNOPQRSTUVWXYZ", "/ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  check_tokens(cases, std::size(cases));
}

// A number uses up its whole run of regular characters, even where the value ends earlier: 5-3 is
// the single token 5, and 1e5 is 1. A run of signs and points without a digit is a keyword.
// Integers beyond 9223372036854775807 turn into reals, as does -9223372036854775808, although
// int64_t could hold it. A real too large for a double, such as 1 followed by 400 zeros, reads as
// 0.0.
TEST(LexerTest, Numbers) {
  const TokenCase cases[] = {
      {"double minus", "--5", "5"},
      {"plus minus", "+-5", "-5"},
      {"largest integer", "9223372036854775807", "9223372036854775807"},
      {"overflow becomes real", "9223372036854775808", "9223372036854775808.0"},
      {"negative overflow becomes real", "-9223372036854775808", "-9223372036854775808.0"},
      {"leading point", "-.5", "-0.5"},
      {"point only fraction", ".25", "0.25"},
      {"trailing point", "4.", "4.0"},
      {"negative zero real", "-0.0", "-0.0"},
      {"negative zero integer", "-0", "0"},
      {"leading zeros", "007", "7"},
      {"lone point", ".", "kw:."},
      {"lone minus", "-", "kw:-"},
      {"minus point", "-.", "kw:-."},
      {"sign then letter", "+x", "kw:+x"},
      {"trailing letters consumed", "12abc 3", "12 3"},
      {"second point consumed", "1.5.3", "1.5"},
      {"inner minus consumed", "5-3", "5"},
      {"no exponents", "1e5", "1"},
      {"number before delimiter", "12/A", "12 /A"},
      {"infinite value becomes zero", "1" + std::string(400, '0') + ".0", "0.0"},
      {"digit-wise fraction", "0.1", "0.1"},
  };
  check_tokens(cases, std::size(cases));
}

// A real reads as the double nearest its digits, as strtod reads them: a
// value summed digit by digit (0.3 as 0.30000000000000004) would be
// written back with digits the file never held.
TEST(LexerTest, RealsAreTheNearestDouble) {
  // Several of these have more digits than a double can keep (12345678901234567890.123 has 23),
  // where rounding step by step is most likely to end on a neighbouring value.
  for (const std::string text : {"0.3", "0.1", "123456.789", "0.015625", "-72.25", "3.14159265358979",
                                 "0.000000000000000000000001", "12345678901234567890.123",
                                 "0.12345678901234567890", "99999999999999999999999999.5"}) {
    Lexer lexer(text);
    const std::optional<Token> token = lexer.next_token();
    ASSERT_TRUE(token);
    ASSERT_EQ(token->kind, TokenKind::Real) << text;
    // Exact equality is intended: a result one step away from the nearest double must fail.
    EXPECT_EQ(token->real, std::strtod(text.c_str(), nullptr)) << text;
  }
}

// The lexer does not join references: 1 0 R comes out as two numbers and a keyword, and combining
// them is left to its caller. Closing marks without an opening one are dropped if they are ")" or
// a single ">".
TEST(LexerTest, DelimitersKeywordsAndComments) {
  const TokenCase cases[] = {
      {"stray close parens skipped", ") ) 5", "5"},
      {"single > skipped", "> 5", "5"},
      {"dict brackets", "<<>>", "<< >>"},
      {"brackets and braces", "[ ] { }", "[ ] { }"},
      {"keywords", "true false null R obj endobj", "kw:true kw:false kw:null kw:R kw:obj kw:endobj"},
      {"comment to end of line", "1 % c ) >>\n2", "1 2"},
      {"comment ends at CR", "1 %c\r2", "1 2"},
      {"comment only", "%only", ""},
      {"NUL and FF are white space", std::string("1\0\f2", 4), "1 2"},
      {"reference is three tokens", "1 0 R", "1 0 kw:R"},
      {"keyword ends at delimiter", "BT/F1 12 Tf", "kw:BT /F1 12 kw:Tf"},
      {"empty input", "", ""},
      {"white space only", " \r\n\t", ""},
  };
  check_tokens(cases, std::size(cases));
}

// The keyword points into the input and is not a copy, so the input has to outlive the token. Its
// address and token_start() both lie past the two leading spaces.
TEST(LexerTest, KeywordTokensViewTheInput) {
  const std::string input = "  endstream";
  Lexer lexer(input);
  auto tok = lexer.next_token();
  ASSERT_TRUE(tok);
  EXPECT_EQ(tok->keyword.data(), input.data() + 2);
  EXPECT_EQ(lexer.token_start(), 2u);
  EXPECT_TRUE(tok->is_structure_keyword());
}

// 70 is the hex code of "p", so both spellings decode to Type. Shared storage shows that the name
// is looked up after its escapes are decoded, not as it was written.
TEST(LexerTest, CommonNamesAreInternedByTheLexer) {
  Lexer a("/Type");
  Lexer b("/Ty#70e");
  auto ta = a.next_token();
  auto tb = b.next_token();
  ASSERT_TRUE(ta && tb);
  EXPECT_TRUE(ta->bytes.same_payload(tb->bytes));
}

TEST(LexerTest, StartIsClamped) {
  Lexer lexer("abc", 99);
  EXPECT_EQ(lexer.position(), 3u);
  EXPECT_FALSE(lexer.next_token());
}

// When the keyword is found, the position is right behind it: in "%c\nobj " the comment and line
// end take 3 bytes and the keyword 3, giving 6. When it is not, the position returns to where it
// was, before any white space, as " ob" shows. The line end after "stream" is left unread for the
// caller.
TEST(LexerTest, EatKeyword) {
  struct Case {
    const char* input;
    const char* keyword;
    bool eaten;
    uint64_t position;
  } cases[] = {
      {"  R x", "R", true, 3},   {"Rx", "R", false, 0},         {"R", "R", true, 1},
      {"R/", "R", true, 1},      {"", "R", false, 0},           {"%c\nobj ", "obj", true, 6},
      {" ob", "obj", false, 0},  {"stream\r\n", "stream", true, 6}, {"objx", "obj", false, 0},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    EXPECT_EQ(lexer.eat_keyword(c.keyword), c.eaten) << c.input;
    EXPECT_EQ(lexer.position(), c.position) << c.input;
  }
}

// The object number must fit 32 bits, or there is no header. The generation is treated more
// leniently: outside 0 to 65535 it becomes 0, so -3 and 70000 still give a header, but it has to
// be a number, which a lone "-" is not. Without a header the position goes back to the start, so a
// caller can try something else there.
TEST(LexerTest, ReadObjectHeader) {
  struct Case {
    const char* input;
    std::optional<ObjRef> header;
    uint64_t position;  // after the header; 0 (restored) when none
  } cases[] = {
      {"1 0 obj", ObjRef{1, 0}, 7},
      {"  12 5 obj<<", ObjRef{12, 5}, 10},
      {"% c\n7 0 obj", ObjRef{7, 0}, 11},
      {"1\n0\r\nobj", ObjRef{1, 0}, 8},
      {"1 0 %c\nobj", ObjRef{1, 0}, 10},
      {"1 -3 obj", ObjRef{1, 0}, 8},
      {"1 70000 obj", ObjRef{1, 0}, 11},
      {"1 65535 obj", ObjRef{1, 65535}, 11},
      {"1 99999999999999999999999 obj", ObjRef{1, 0}, 29},
      {"4294967295 0 obj", ObjRef{4294967295u, 0}, 16},
      {"4294967296 0 obj", std::nullopt, 0},
      {"99999999999999999999999 0 obj", std::nullopt, 0},
      {"1 0 objx", std::nullopt, 0},
      {"1 0obj", std::nullopt, 0},
      {"1", std::nullopt, 0},
      {"1 0", std::nullopt, 0},
      {"x 0 obj", std::nullopt, 0},
      {"1a 0 obj", std::nullopt, 0},
      {"1/0 obj", std::nullopt, 0},
      {"1 - obj", std::nullopt, 0},
      {"-1 0 obj", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    Lexer lexer(c.input);
    auto h = lexer.read_object_header();
    EXPECT_EQ(h, c.header) << c.input;
    EXPECT_EQ(lexer.position(), c.position) << c.input;
  }
}

// The lexer starts inside a container whose opening was already read, so the first unmatched close
// ends the skip, whichever kind it is. Closes inside strings and comments do not count. Stopping
// in front of endobj or stream keeps an unclosed container from swallowing what follows the
// object, and leaves the keyword for the caller to read.
TEST(LexerTest, SkipContainer) {
  struct Case {
    const char* name;
    const char* input;  // after the opening bytes
    const char* rest;   // what remains after the skip
  } cases[] = {
      {"flat dictionary", "/A 1 /B [1 2] >> rest", " rest"},
      {"close inside a string", "/A (>>) >> x", " x"},
      {"escaped paren in string", "/A (a\\) >>) >> x", " x"},
      {"nested parens in string", "/A (a(>>)b) >> x", " x"},
      {"hex string", "/A <3E3E> >> x", " x"},
      {"nested dictionary", "/A <</B 1>> >> x", " x"},
      {"close inside a comment", "% >>\n >> x", " x"},
      {"array close", "1 2 ] x", " x"},
      {"brackets not matched against kinds", "/A ]] x", "] x"},
      {"stops before endobj", "/A 1 endobj", "endobj"},
      {"stops before stream", "/A 1\nstream\r\n", "stream\r\n"},
      {"name that looks like a keyword", "/endobj 1 >> x", " x"},
      {"keyword inside a longer run", "/A xendobj >> x", " x"},
      {"single > skipped", "/A 1 > >> x", " x"},
      {"braces and stray paren", "/A{}) >> x", " x"},
      {"end of data", "/A 1", ""},
      {"unterminated hex", "/A <41", ""},
  };
  for (const auto& c : cases) {
    std::string_view input(c.input);
    Lexer lexer(input);
    lexer.skip_container();
    // substr accepts a position equal to the size, giving an empty rest, but throws beyond it; the
    // end-of-data cases thus also show that the skip does not run past the input.
    EXPECT_EQ(input.substr(lexer.position()), c.rest) << c.name;
  }
}

// Regular is defined by exclusion: a byte that is neither white space nor a delimiter. With six
// and ten of those, 240 of the 256 values are regular, high bytes among them.
TEST(LexerTest, CharacterClasses) {
  int white = 0, delimiters = 0;
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<uint8_t>(c);
    white += is_white_space(b);
    delimiters += is_delimiter(b);
    EXPECT_EQ(is_regular(b), !is_white_space(b) && !is_delimiter(b)) << c;
  }
  EXPECT_EQ(white, 6);
  EXPECT_EQ(delimiters, 10);
  EXPECT_TRUE(is_regular(0x80));
  EXPECT_TRUE(is_regular('#'));
}

// The match covers the whole text and respects case, so a trailing space, a missing last letter or
// a capital is enough to fail it.
TEST(ByteSearchTest, StructureKeywords) {
  for (const char* k : {"obj", "endobj", "stream", "endstream", "xref", "trailer", "startxref"}) {
    EXPECT_TRUE(is_structure_keyword(k)) << k;
  }
  for (const char* k : {"", "Obj", "R", "objx", "endobj ", "startxre", "null"}) {
    EXPECT_FALSE(is_structure_keyword(k)) << k;
  }
}

// The two searches read `at` differently. For find it is the first place a match may start; for
// rfind it is the end a match may not pass. The last endobj covers bytes 16 to 21 and ends at 22,
// so an end of 21 rules it out and the one at 5 is found. A bound beyond the data is accepted by
// both, and an empty needle is never found.
TEST(ByteSearchTest, FindAndRfind) {
  const std::string_view hay = "xref endobj obj endobj";
  struct Case {
    const char* name;
    bool reverse;
    uint64_t at;  // start for find, end for rfind
    const char* needle;
    std::optional<uint64_t> expected;
  } cases[] = {
      {"first", false, 0, "endobj", 5},
      {"from start", false, 6, "endobj", 16},
      {"at exact position", false, 16, "endobj", 16},
      {"none after", false, 17, "endobj", std::nullopt},
      {"empty needle", false, 0, "", std::nullopt},
      {"start past end", false, 22, "j", std::nullopt},
      {"start far past end", false, 1000, "j", std::nullopt},
      {"needle longer than rest", false, 20, "endobj", std::nullopt},
      {"last", true, 22, "endobj", 16},
      {"end beyond size", true, 1000, "endobj", 16},
      {"must end before end", true, 21, "endobj", 5},
      {"ending exactly at end", true, 11, "endobj", 5},
      {"end zero", true, 0, "x", std::nullopt},
      {"empty needle reverse", true, 22, "", std::nullopt},
      {"needle longer than haystack", true, 22, "xref endobj obj endobj!", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = c.reverse ? rfind_bytes(as_bytes(hay), c.at, c.needle) : find_bytes(as_bytes(hay), c.at, c.needle);
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kx
