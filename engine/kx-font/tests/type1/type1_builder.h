// Builds small Type 1 programs for tests: charstrings written operator by
// operator, encrypted the published way, in PFB, binary or hexadecimal
// eexec form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx::testing {

using ByteString = std::vector<uint8_t>;

// Type 1 encryption (the inverse of the engine's decryption), with `prefix`
// leading bytes (n copies of 0) before the plain text.
inline ByteString type1_encrypt(const ByteString& plain, uint16_t key, size_t prefix) {
  ByteString out;
  // The state is held in 32 bits and masked back to 16 after each byte. The largest product, (255
  // + 65535) * 52845 = 3476672550, still fits in a uint32_t, so nothing is lost before the mask.
  uint32_t r = key;
  auto put = [&](uint8_t p) {
    uint8_t c = static_cast<uint8_t>(p ^ (r >> 8));
    // The next state depends on the cipher byte, not the plain one. A decryptor sees the cipher
    // byte too, so it can follow the same states.
    r = ((c + r) * 52845u + 22719u) & 0xFFFFu;
    out.push_back(c);
  };
  // The prefix bytes go through the cipher like the rest and advance the state, so a reader has to
  // decrypt them before dropping them.
  for (size_t i = 0; i < prefix; ++i) put(0);
  for (uint8_t p : plain) put(p);
  return out;
}

// A Type 1 charstring in the clear.
class Cs {
 public:
  // Appends a number in the shortest form that holds it. 600 takes two bytes: 600 - 108 = 492,
  // giving 247 + 1 = 248 and 492 - 256 = 236. For -700 the remainder is 592, giving 251 + 2 = 253
  // and 80.
  Cs& n(int v) {
    if (v >= -107 && v <= 107) {
      b_.push_back(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
      v -= 108;
      b_.push_back(static_cast<uint8_t>(247 + v / 256));
      b_.push_back(static_cast<uint8_t>(v % 256));
    } else if (v <= -108 && v >= -1131) {
      v = -v - 108;
      b_.push_back(static_cast<uint8_t>(251 + v / 256));
      b_.push_back(static_cast<uint8_t>(v % 256));
    } else {
      // Beyond 1131 either way, the marker 255 is followed by four big-endian bytes in two's
      // complement: -70000 becomes 255 255 254 238 144.
      uint32_t u = static_cast<uint32_t>(v);
      b_.insert(b_.end(), {255, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    }
    return *this;
  }
  Cs& op(uint8_t o) {
    b_.push_back(o);
    return *this;
  }
  // Two-byte operators: the escape 12, then the code, so esc(12) writes 12 12, which is div.
  Cs& esc(uint8_t o) {
    b_.push_back(12);
    b_.push_back(o);
    return *this;
  }
  // Appends bytes unchecked, which lets a test end a charstring in the middle of a number.
  Cs& raw(std::initializer_list<uint8_t> bytes) {
    b_.insert(b_.end(), bytes);
    return *this;
  }
  // Common operators.
  Cs& hsbw(int sbx, int wx) { return n(sbx).n(wx).op(13); }
  Cs& rmoveto(int dx, int dy) { return n(dx).n(dy).op(21); }
  Cs& rlineto(int dx, int dy) { return n(dx).n(dy).op(5); }
  Cs& rrcurveto(int a, int b, int c, int d, int e, int f) { return n(a).n(b).n(c).n(d).n(e).n(f).op(8); }
  Cs& closepath() { return op(9); }
  // The index is not checked against any subroutine list, so a call to a missing entry can be
  // written too.
  Cs& callsubr(int i) { return n(i).op(10); }
  Cs& ret() { return op(11); }
  Cs& endchar() { return op(14); }
  const ByteString& bytes() const { return b_; }
  // Implicit, so that a finished chain can stand directly where a ByteString is expected, as in
  // glyph and subroutine lists. It copies the bytes.
  operator ByteString() const { return b_; }

 private:
  ByteString b_;
};

// The usual Subrs 0 to 3 (flex end, flex start, flex point, hint replacement).
inline std::vector<ByteString> standard_subrs() {
  // Subr 0 passes three operands left by its caller to OtherSubr 0, then takes the end point back
  // with two pops for setcurrentpoint. Subrs 1 and 2 call the OtherSubr of their own number
  // without arguments, and Subr 3 only returns.
  return {Cs().n(3).n(0).esc(16).esc(17).esc(17).esc(33).ret(), Cs().n(0).n(1).esc(16).ret(),
          Cs().n(0).n(2).esc(16).ret(), Cs().ret()};
}

// A font described by plain fields. The output methods are const and rebuild everything from the
// fields on each call, so fields may be changed between calls.
struct Type1Font {
  std::string font_name = "TestFont";
  std::string font_matrix = "[0.001 0 0 0.001 0 0]";
  std::string encoding = "StandardEncoding";  // the text after /Encoding, up to "def"
  // Number of leading bytes in each encrypted charstring. A negative value leaves charstrings
  // unencrypted.
  int len_iv = 4;
  // Has to be true when len_iv is not 4: a reader assumes 4 where the font declares no lenIV.
  bool write_len_iv = false;
  std::vector<ByteString> subrs;
  std::vector<std::pair<std::string, ByteString>> glyphs;  // plain charstrings
  // Goes between lenIV and Subrs with no separator added, so the text needs its own trailing white
  // space.
  std::string extra_private;                               // PostScript put into Private

  std::string cleartext() const {
    std::string s = "%!PS-AdobeFont-1.0: " + font_name + " 001.000\n";
    s += "12 dict begin\n/FontInfo 2 dict dup begin /version (001.000) readonly def end readonly def\n";
    s += "/FontName /" + font_name + " def\n/PaintType 0 def\n/FontType 1 def\n";
    s += "/FontMatrix " + font_matrix + " readonly def\n";
    s += "/Encoding " + encoding + " def\n";
    s += "/FontBBox {0 -200 1000 900} readonly def\ncurrentdict end\ncurrentfile eexec\n";
    return s;
  }

  // The private part in the clear, charstrings encrypted with lenIV.
  ByteString private_plain() const {
    auto text = [](ByteString& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); };
    auto cs = [&](const ByteString& plain) {
      // Tested before the cast below, where -1 would turn into a huge size_t.
      if (len_iv < 0) return plain;
      return type1_encrypt(plain, 4330, static_cast<size_t>(len_iv));
    };
    ByteString out;
    text(out, "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n");
    text(out, "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n");
    if (write_len_iv) text(out, "/lenIV " + std::to_string(len_iv) + " def\n");
    text(out, extra_private);
    text(out, "/Subrs " + std::to_string(subrs.size()) + " array\n");
    for (size_t i = 0; i < subrs.size(); ++i) {
      ByteString c = cs(subrs[i]);
      // The length is that of the stored bytes, prefix included: a charstring of 4 bytes with
      // len_iv 4 is announced as 8. Exactly one space follows RD, since the binary data begins
      // right after it.
      text(out, "dup " + std::to_string(i) + " " + std::to_string(c.size()) + " RD ");
      out.insert(out.end(), c.begin(), c.end());
      text(out, " NP\n");
    }
    text(out, "ND\n2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n");
    for (const auto& [name, plain] : glyphs) {
      ByteString c = cs(plain);
      text(out, "/" + name + " " + std::to_string(c.size()) + " RD ");
      out.insert(out.end(), c.begin(), c.end());
      text(out, " ND\n");
    }
    text(out, "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n");
    return out;
  }

  // The charstrings inside are already encrypted with key 4330, so they end up encrypted twice.
  // The first cipher byte is 0 ^ (55665 >> 8) = 0xD9, which is not a hexadecimal digit and so
  // marks the data as binary.
  ByteString private_cipher() const { return type1_encrypt(private_plain(), 55665, 4); }

  static std::string trailer() {
    std::string zeros;
    for (int i = 0; i < 8; ++i) zeros += std::string(64, '0') + "\n";
    return zeros + "cleartomark\n";
  }

  // A PDF FontFile stream: cleartext, binary eexec part, trailing zeros.
  ByteString font_file() const {
    std::string clear = cleartext();
    ByteString out(clear.begin(), clear.end());
    ByteString cipher = private_cipher();
    out.insert(out.end(), cipher.begin(), cipher.end());
    std::string t = trailer();
    out.insert(out.end(), t.begin(), t.end());
    return out;
  }

  // The eexec part written in hexadecimal, `per_line` digit pairs a line.
  ByteString hex_font_file(size_t per_line = 32) const {
    std::string s = cleartext();
    static const char* digits = "0123456789abcdef";
    ByteString cipher = private_cipher();
    for (size_t i = 0; i < cipher.size(); ++i) {
      s += digits[cipher[i] >> 4];
      s += digits[cipher[i] & 15];
      // per_line must not be 0, as it is the divisor here. With 2, a line break follows every four
      // digits.
      if ((i + 1) % per_line == 0) s += "\r\n";
    }
    s += "\n" + trailer();
    return ByteString(s.begin(), s.end());
  }

  // A PFB file: segments of types 1, 2, 1 and 3.
  ByteString pfb() const {
    ByteString out;
    auto segment = [&](uint8_t type, const ByteString& body) {
      uint32_t n = static_cast<uint32_t>(body.size());
      // The segment header is 0x80, the type and the body length in little-endian order: 600 bytes
      // give 88 2 0 0.
      out.insert(out.end(), {0x80, type, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
      out.insert(out.end(), body.begin(), body.end());
    };
    std::string clear = cleartext();
    std::string t = trailer();
    segment(1, ByteString(clear.begin(), clear.end()));
    segment(2, private_cipher());
    segment(1, ByteString(t.begin(), t.end()));
    // The closing segment consists of its marker and type alone, without a length.
    out.insert(out.end(), {0x80, 3});
    return out;
  }
};

}  // namespace kx::testing
