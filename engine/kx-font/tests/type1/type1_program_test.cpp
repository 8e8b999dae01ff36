/*
 * Checks that Type 1 fonts with known contents are read back with the right names, charstrings,
 * subroutines, encoding and matrix, and that damaged ones give up only what is damaged. Most tests
 * fill a Type1Font, change a field or two, turn it into bytes and pass them through parse_ok, then
 * compare the result with the plain charstrings still held in the Type1Font. Layouts the builder
 * cannot write go through parse_private as literal text. The decryption tests call the decrypting
 * functions directly, with type1_encrypt as their inverse. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kx/font/type1.h"
#include "type1_builder.h"

namespace kx {
namespace {

using testing::ByteString;
using testing::Cs;
using testing::Type1Font;

// .notdef already comes first, so parsing keeps the order and tests can rely on fixed indexes:
// .notdef 0, A 1, space 2.
Type1Font sample_font() {
  Type1Font f;
  f.subrs = testing::standard_subrs();
  f.glyphs = {{".notdef", Cs().hsbw(0, 250).endchar()},
              {"A", Cs().hsbw(10, 600).rmoveto(0, 0).rlineto(300, 700).rlineto(300, -700).closepath().endchar()},
              {"space", Cs().hsbw(0, 250).endchar()}};
  return f;
}

// A failed parse is recorded with `why` and an empty program is returned, so the calling test goes
// on and needs its own count checks before it indexes.
Type1Program parse_ok(const ByteString& bytes, const char* why) {
  auto r = Type1Program::parse(bytes);
  EXPECT_TRUE(r.ok()) << why << ": " << (r.ok() ? "" : r.error().to_string());
  if (!r.ok()) return Type1Program();
  return std::move(r).value();
}

std::vector<std::string> names_of(const Type1Program& p) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < p.glyph_count(); ++i) out.emplace_back(*p.glyph_name(i));
  return out;
}

// Copies the view into a vector, which can be compared with the builder's bytes and no longer
// depends on the program.
ByteString bytes_of(Bytes b) { return ByteString(b.begin(), b.end()); }

TEST(Type1Decrypt, InvertsTheEncryptionAndDropsLeadingBytes) {
  ByteString plain = {'d', 'u', 'p', ' ', 0, 255, 17, 128};
  // Besides the two real keys, the smallest and largest 16-bit values are tried.
  for (uint16_t key : {kEexecKey, kCharstringKey, uint16_t{0}, uint16_t{65535}}) {
    ByteString cipher = testing::type1_encrypt(plain, key, 4);
    EXPECT_EQ(type1_decrypt(cipher, key, 4), plain) << key;
    // Four bytes were added but six are dropped, so the first two plain bytes go as well.
    EXPECT_EQ(type1_decrypt(cipher, key, 6), ByteString(plain.begin() + 2, plain.end())) << key;
  }
  // Fewer bytes than are to be dropped give an empty result.
  EXPECT_TRUE(type1_decrypt(ByteString{1, 2, 3}, kEexecKey, 4).empty());
  // A known value: the first byte decrypted with key 55665 is XORed with 0xD9.
  EXPECT_EQ(type1_decrypt(ByteString{0x00}, kEexecKey, 0), ByteString{0xD9});
}

// The decryption goes in blocks of bytes: every length around the block
// sizes, with and without dropped bytes, gives back the plain text.
TEST(Type1Decrypt, EveryLengthAndDropRoundTrips) {
  for (size_t length = 0; length <= 40; ++length) {
    ByteString plain(length);
    // 37 is odd, so the values do not repeat within 256 bytes, and a byte decrypted in the wrong
    // place shows up as a difference.
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 11);
    // The drop is also the prefix length, so the cipher text is up to 40 + 9 = 49 bytes long and
    // the plain text starts at different offsets within a block.
    for (size_t drop : {size_t{0}, size_t{3}, size_t{4}, size_t{9}}) {
      ByteString cipher = testing::type1_encrypt(plain, kEexecKey, drop);
      EXPECT_EQ(type1_decrypt(cipher, kEexecKey, drop), plain) << "length " << length << " drop " << drop;
    }
  }
}

TEST(Type1Decrypt, CharstringsHonourLenIV) {
  // These bytes are 0 0 hsbw endchar.
  ByteString plain = {0x8B, 0x8B, 0x0D, 0x0E};
  // With -1 the bytes come back unchanged, while 0 below still decrypts and merely drops nothing.
  EXPECT_EQ(decrypt_charstring(plain, -1), plain);
  EXPECT_EQ(decrypt_charstring(testing::type1_encrypt(plain, kCharstringKey, 0), 0), plain);
  EXPECT_EQ(decrypt_charstring(testing::type1_encrypt(plain, kCharstringKey, 4), 4), plain);
  // A lenIV larger than the charstring leaves nothing.
  EXPECT_TRUE(decrypt_charstring(plain, 1000).empty());
}

TEST(Type1Program, StorageFormsGiveTheSameProgram) {
  Type1Font f = sample_font();
  // The binary form is checked against the builder's data first, and then serves as the reference
  // for the other forms.
  Type1Program ref = parse_ok(f.font_file(), "binary eexec");
  ASSERT_EQ(ref.glyph_count(), 3u);
  EXPECT_EQ(names_of(ref), (std::vector<std::string>{".notdef", "A", "space"}));
  EXPECT_EQ(bytes_of(ref.charstring(1)), f.glyphs[1].second);
  ASSERT_EQ(ref.subr_count(), 4u);
  // 11 is the return operator, the whole of Subr 3.
  EXPECT_EQ(bytes_of(ref.subr(3)), ByteString{11});
  EXPECT_EQ(ref.font_name(), "TestFont");
  EXPECT_EQ(ref.builtin_code_name(65), "A");

  struct Form {
    const char* name;
    ByteString bytes;
  };
  ByteString cleartext_only;  // no eexec: the private keys are read from the cleartext
  {
    std::string clear = f.cleartext();
    // Cuts the text just before the eexec call, so the private part follows in the clear. Its
    // charstrings are still encrypted with the default lenIV of 4.
    clear.resize(clear.find("currentfile eexec"));
    ByteString priv = f.private_plain();
    cleartext_only.assign(clear.begin(), clear.end());
    cleartext_only.insert(cleartext_only.end(), priv.begin(), priv.end());
  }
  // Two digit pairs a line put a break after the fourth digit, right at the start of the data; 40
  // pairs make lines of 80 digits.
  const Form forms[] = {
      {"pfb segments", f.pfb()},
      {"hex with line breaks", f.hex_font_file(2)},
      {"hex in long lines", f.hex_font_file(40)},
      {"cleartext without eexec", cleartext_only},
  };
  for (const auto& form : forms) {
    Type1Program p = parse_ok(form.bytes, form.name);
    EXPECT_EQ(names_of(p), names_of(ref)) << form.name;
    // An ASSERT, because the loop below uses the same index in both programs.
    ASSERT_EQ(p.glyph_count(), ref.glyph_count()) << form.name;
    for (uint32_t g = 0; g < p.glyph_count(); ++g) {
      EXPECT_EQ(bytes_of(p.charstring(g)), bytes_of(ref.charstring(g))) << form.name << " glyph " << g;
    }
    ASSERT_EQ(p.subr_count(), ref.subr_count()) << form.name;
    for (size_t s = 0; s < p.subr_count(); ++s) {
      EXPECT_EQ(bytes_of(p.subr(s)), bytes_of(ref.subr(s))) << form.name << " subr " << s;
    }
    EXPECT_EQ(p.encoding(), ref.encoding()) << form.name;
    EXPECT_EQ(p.font_name(), ref.font_name()) << form.name;
  }
}

// Names, the encoding and glyph lookups (all text extraction asks of a
// program) leave the charstrings encrypted; the first request for one
// decrypts them all, subroutines with them.
TEST(Type1Program, CharstringsDecryptOnFirstRequest) {
  Type1Font f = sample_font();
  // Three ways to ask for decrypted data. Each gets a newly parsed program, since the first
  // request changes the state being tested.
  const struct {
    const char* why;
    std::function<Bytes(const Type1Program&)> first;
  } requests[] = {
      {"charstring", [](const Type1Program& p) { return p.charstring(1); }},
      {"subr", [](const Type1Program& p) { return p.subr(3); }},
      {"subrs", [](const Type1Program& p) { return p.subrs()[3]; }},
  };
  for (const auto& request : requests) {
    Type1Program p = parse_ok(f.font_file(), request.why);
    // These lookups come before the charstrings_decrypted check on purpose: the check then proves
    // that none of them set off the decryption.
    EXPECT_EQ(p.glyph_for_name("A"), 1u);
    EXPECT_EQ(p.glyph_for_code(65), 1u);
    EXPECT_EQ(p.glyph_name(2), "space");
    EXPECT_EQ(p.subr_count(), 4u);
    EXPECT_FALSE(p.charstrings_decrypted()) << request.why;
    EXPECT_FALSE(request.first(p).empty()) << request.why;
    EXPECT_TRUE(p.charstrings_decrypted()) << request.why;
    // Whichever request came first, both a charstring and a subroutine must now read correctly.
    EXPECT_EQ(bytes_of(p.charstring(1)), f.glyphs[1].second) << request.why;
    EXPECT_EQ(bytes_of(p.subr(3)), ByteString{11}) << request.why;
  }
}

TEST(Type1Program, LenIVAppliesToTheEntriesAfterIt) {
  // -1 stores charstrings unencrypted, 0 encrypts without leading bytes, 4 is the default and 7 an
  // unusual length.
  const int len_ivs[] = {-1, 0, 4, 7};
  for (int len_iv : len_ivs) {
    Type1Font f = sample_font();
    f.len_iv = len_iv;
    // Without the lenIV entry the reader would drop 4 bytes whatever the builder had added.
    f.write_len_iv = true;
    Type1Program p = parse_ok(f.font_file(), "lenIV");
    EXPECT_EQ(bytes_of(p.charstring(1)), f.glyphs[1].second) << "lenIV " << len_iv;
    EXPECT_EQ(bytes_of(p.subr(0)), f.subrs[0]) << "lenIV " << len_iv;
  }
}

// The text for /Encoding and the slots to check as code and name, with nullopt for a slot that
// must be empty. Codes not listed are not looked at.
struct EncodingCase {
  const char* name;
  std::string encoding;
  std::vector<std::pair<int, std::optional<std::string>>> slots;
};

TEST(Type1Program, ReadsBuiltInEncodings) {
  // The preamble's for loop is not carried out: slot 1 gets the /.notdef from its body, but 0 and
  // 66 stay empty. 65.7 is cut to 65, not rounded. 256 and -1 are neither clamped nor wrapped,
  // which the empty slots 255 and 0 show. An entry without a name does not disturb the one after
  // it.
  const EncodingCase cases[] = {
      {"standard", "StandardEncoding", {{39, "quoteright"}, {65, "A"}, {128, std::nullopt}}},
      {"iso latin 1 is read as win ansi", "ISOLatin1Encoding", {{39, "quotesingle"}, {128, "Euro"}}},
      {"usual preamble",
       "256 array 0 1 255 {1 index exch /.notdef put} for dup 32 /space put dup 65 /A put readonly",
       {{1, ".notdef"}, {0, std::nullopt}, {32, "space"}, {65, "A"}, {66, std::nullopt}}},
      {"fractional, negative and too large codes",
       "256 array dup 65.7 /B put dup 256 /C put dup -1 /D put dup 66 /E put readonly",
       {{65, "B"}, {66, "E"}, {255, std::nullopt}, {0, std::nullopt}}},
      {"put without a name sets nothing", "256 array dup 70 put dup 71 /G put readonly",
       {{70, std::nullopt}, {71, "G"}}},
      {"unknown value leaves no encoding", "MyEncoding", {{65, std::nullopt}}},
  };
  for (const auto& c : cases) {
    Type1Font f = sample_font();
    f.encoding = c.encoding;
    Type1Program p = parse_ok(f.font_file(), c.name);
    for (const auto& [code, name] : c.slots) {
      EXPECT_EQ(p.encoding()[code], name) << c.name << " code " << code;
    }
  }
}

TEST(Type1Program, EncodingEntriesStopAtDef) {
  // The braces start all slots out empty.
  Type1Encoding slots{};
  PsLexer lx(std::string_view("dup 65 /A put def dup 66 /B put"));
  Type1Program::read_encoding_entries(slots, lx);
  EXPECT_EQ(slots[65], "A");
  // The def ends the reading, so the entry for 66 behind it is never stored.
  EXPECT_EQ(slots[66], std::nullopt);
  Type1Program::set_named_encoding(slots, BaseEncoding::Standard);
  EXPECT_EQ(slots[65], "A");
  EXPECT_EQ(slots[39], "quoteright");
  EXPECT_EQ(slots[0], std::nullopt);
}

TEST(Type1Program, GlyphOrderAndNames) {
  struct Case {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> expected;
  };
  // Only the first .notdef moves to the front. The other glyphs keep their order, so {A, B,
  // .notdef, C} becomes {.notdef, A, B, C}.
  const Case cases[] = {
      {"notdef third moves to the front", {"A", "B", ".notdef", "C"}, {".notdef", "A", "B", "C"}},
      {"missing notdef is inserted", {"A", "B"}, {".notdef", "A", "B"}},
      {"second notdef stays in place", {"A", ".notdef", ".notdef"}, {".notdef", "A", ".notdef"}},
  };
  for (const auto& c : cases) {
    Type1Font f;
    for (const auto& n : c.stored) f.glyphs.push_back({n, Cs().hsbw(0, 500).endchar()});
    Type1Program p = parse_ok(f.font_file(), c.name);
    EXPECT_EQ(names_of(p), c.expected) << c.name;
  }
  Type1Font f;
  // Both glyphs named A are kept, and with the inserted .notdef the count is 3. A lookup by name
  // or code finds the first of them, index 1.
  f.glyphs = {{"A", Cs().hsbw(0, 500).endchar()}, {"A", Cs().hsbw(0, 600).endchar()}};
  Type1Program p = parse_ok(f.font_file(), "duplicate names");
  // The inserted .notdef is 0 0 hsbw endchar: zero width and no outline.
  EXPECT_EQ(bytes_of(p.charstring(0)), (ByteString{0x8B, 0x8B, 0x0D, 0x0E}));
  EXPECT_EQ(p.glyph_count(), 3u);
  EXPECT_EQ(p.glyph_for_name("A"), 1u);
  EXPECT_EQ(p.glyph_for_name(".notdef"), 0u);
  EXPECT_EQ(p.glyph_for_name("B"), std::nullopt);
  EXPECT_EQ(p.glyph_for_code(65), 1u);
  EXPECT_EQ(p.glyph_for_code(66), std::nullopt);  // slot names B, which is not a glyph
  EXPECT_EQ(p.glyph_for_code(0), std::nullopt);   // empty slot
}

TEST(Type1Program, NameMapFindsEveryGlyphOfALargeFont) {
  Type1Font f;
  for (int i = 0; i < 3000; ++i) f.glyphs.push_back({"g" + std::to_string(i), Cs().hsbw(0, i).endchar()});
  Type1Program p = parse_ok(f.font_file(), "large");
  ASSERT_EQ(p.glyph_count(), 3001u);
  // The inserted .notdef shifts every glyph up by one, so g0 has index 1. ASSERT stops at the
  // first miss instead of reporting thousands.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(p.glyph_for_name("g" + std::to_string(i)), uint32_t(i + 1)) << i;
  EXPECT_EQ(p.glyph_for_name("g3000"), std::nullopt);
}

// Private parts written by hand, to damage their layout.
Type1Program parse_private(const std::string& priv, const char* why) {
  std::string clear = "%!FontType1\n/FontName /X def\n";
  ByteString bytes(clear.begin(), clear.end());
  bytes.insert(bytes.end(), priv.begin(), priv.end());  // no eexec: read from the cleartext
  return parse_ok(bytes, why);
}

TEST(Type1Program, SubrsEntriesAndDamage) {
  // lenIV -1 keeps the bytes as written.
  const std::string head = "/lenIV -1 def ";
  // The declared size is no limit: index 5 grows the list to 6 entries, and those never defined
  // are empty. Entries may come in any order and end in NP or in "noaccess put".
  Type1Program p = parse_private(head + "/Subrs 3 array dup 5 2 RD ab NP dup 0 1 RD x noaccess put "
                                        "/CharStrings 1 dict dup begin /A 1 RD z ND end",
                                 "declared 3, defined 5");
  ASSERT_EQ(p.subr_count(), 6u);
  EXPECT_EQ(bytes_of(p.subr(5)), (ByteString{'a', 'b'}));
  EXPECT_EQ(bytes_of(p.subr(0)), ByteString{'x'});
  EXPECT_TRUE(p.subr(3).empty());
  EXPECT_TRUE(p.subr(4).empty());

  // The second entry announces 99 bytes where fewer remain. The list ends there with its declared
  // size of 2, and slot 1 stays empty. Subrs may also follow CharStrings.
  p = parse_private(head + "/CharStrings 1 dict begin /A 1 RD z ND end /Subrs 2 array dup 0 1 RD a NP dup 1 99 RD b NP",
                    "short binary ends the list");
  EXPECT_EQ(p.subr_count(), 2u);
  EXPECT_EQ(bytes_of(p.subr(0)), ByteString{'a'});
  EXPECT_TRUE(p.subr(1).empty());

  // The byte q has to be consumed although it is not stored, or the next entry would not be found
  // in its place.
  p = parse_private(head + "/Subrs 1 array dup 70000 1 RD q NP dup 0 1 RD r | /CharStrings 1 dict begin /A 1 RD z ND end",
                    "index beyond 65534 is read, not stored");
  EXPECT_EQ(p.subr_count(), 1u);
  EXPECT_EQ(bytes_of(p.subr(0)), ByteString{'r'});

  p = parse_private(head + "/Subrs -1 array dup 0 1 RD a NP /CharStrings 1 dict begin /A 1 RD z ND end",
                    "negative count reads nothing");
  EXPECT_EQ(p.subr_count(), 0u);
}

TEST(Type1Program, CharStringsDamage) {
  const std::string head = "/lenIV -1 def ";
  // B announces 50 bytes, more than the text has left, so the reading stops there and C is lost
  // too, although it is whole.
  Type1Program p = parse_private(head + "/CharStrings 3 dict begin /A 1 RD a ND /B 50 RD b ND /C 1 RD c ND end",
                                 "count beyond the data ends the reading");
  EXPECT_EQ(names_of(p), (std::vector<std::string>{".notdef", "A"}));

  // A is followed by another name instead of a length, so it is dropped and reading resumes with
  // B.
  p = parse_private(head + "/CharStrings 3 dict begin /A /B 1 RD b ND end", "name without count");
  EXPECT_EQ(names_of(p), (std::vector<std::string>{".notdef", "B"}));

  // An end counts only after a glyph has been read: the first is ignored, the second closes the
  // list before B.
  p = parse_private(head + "/CharStrings 2 dict end begin /A 1 RD a ND end /B 1 RD b ND",
                    "end before the first glyph is passed over");
  EXPECT_EQ(names_of(p), (std::vector<std::string>{".notdef", "A"}));

  auto r = Type1Program::parse(ByteString{'%', '!', ' ', 'n', 'o', 'n', 'e'});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error::font("Type 1 font has no CharStrings"));
  r = Type1Program::parse(ByteString{});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "Type 1 font has no CharStrings");
  // Garbage after eexec decrypts to nothing usable.
  std::string junk = "%!\n/FontName /J def currentfile eexec\n" + std::string(200, '\xA5');
  r = Type1Program::parse(ByteString(junk.begin(), junk.end()));
  ASSERT_FALSE(r.ok());
}

TEST(Type1Program, FontMatrixAndName) {
  struct Case {
    const char* name;
    std::string matrix;
    Matrix expected;
  };
  const Matrix def{0.001f, 0, 0, 0.001f, 0, 0};
  // A matrix is taken only if it is bracketed, complete, finite and invertible. 1e300 is valid as
  // a double but overflows a float. Each rejected case gives the default 0.001 scale, not a partly
  // read matrix.
  const Case cases[] = {
      {"brackets", "[0.0005 0 0 0.0005 0 0]", {0.0005f, 0, 0, 0.0005f, 0, 0}},
      {"braces with offset", "{0.001 0 0.0002 0.001 5 -3}", {0.001f, 0, 0.0002f, 0.001f, 5, -3}},
      {"zero determinant", "[0.001 0 0 0 0 0]", def},
      {"five numbers", "[0.001 0 0 0.001 0]", def},
      {"not finite as float", "[1e300 0 0 0.001 0 0]", def},
      {"no bracket", "0.001 0 0 0.001 0 0", def},
  };
  for (const auto& c : cases) {
    Type1Font f = sample_font();
    f.font_matrix = c.matrix;
    Type1Program p = parse_ok(f.font_file(), c.name);
    EXPECT_EQ(p.font_matrix(), c.expected) << c.name;
    EXPECT_EQ(p.font_name(), "TestFont") << c.name;
  }
  // All six numbers are there but the closing bracket is not. Called directly, the reader answers
  // with the identity, whereas a parsed font falls back to the 0.001 default.
  PsLexer lx(std::string_view("[1 0 0 1 0 0"));
  EXPECT_EQ(read_ps_matrix(lx), Matrix::identity());
}

TEST(Type1Program, NonUtf8NamesAreReplaced) {
  Type1Font f = sample_font();
  f.font_name = "Bad\xff";
  // 0xC3 starts a two-byte UTF-8 sequence that never continues, and 0xFF is never valid. Each
  // becomes U+FFFD, the bytes EF BF BD.
  f.glyphs.push_back({"x\xc3", Cs().hsbw(0, 1).endchar()});
  Type1Program p = parse_ok(f.font_file(), "non-UTF-8");
  EXPECT_EQ(p.font_name(), "Bad\xEF\xBF\xBD");
  EXPECT_EQ(p.glyph_name(3), "x\xEF\xBF\xBD");
  // Lookup goes by the replaced name, so a name obtained from glyph_name leads back to its glyph.
  EXPECT_EQ(p.glyph_for_name("x\xEF\xBF\xBD"), 3u);
}

}  // namespace
}  // namespace kx
