/*
 * Checks how deflate_end judges stream data: Whole, Damaged or Unchecked. Two helpers build
 * deflate bytes by hand, so that the point where a decoder stops is known exactly. The test's
 * table sets these, and zlib data that was cut or altered, against the verdict expected under a
 * limit on output.
 */
#include "kx/writer/deflate_check.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

// `kept` in a stored block, then a final block of the reserved type, which
// zlib refuses: the decoders hand out `kept` and stop without a word.
std::string refused_after(std::string_view kept, bool zlib_form = true) {
  std::string out = zlib_form ? std::string("\x78\x01", 2) : std::string();
  // The block's length field has 16 bits, so `kept` may be at most 65535 bytes long.
  const auto n = static_cast<uint16_t>(kept.size());
  out += '\0';
  // Length, then its ones' complement, low byte first: the 36-byte text below gives 24 00 DB FF.
  out += static_cast<char>(n & 0xff);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(~n & 0xff);
  out += static_cast<char>((~n >> 8) & 0xff);
  out += kept;
  return out + '\x07';
}

// One final stored block of `data`, in raw form.
std::string raw_stored(std::string_view data) {
  const auto n = static_cast<uint16_t>(data.size());
  // Final bit set, type bits zero: a stored block that also ends the data.
  std::string out(1, '\x01');
  out += static_cast<char>(n & 0xff);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(~n & 0xff);
  out += static_cast<char>((~n >> 8) & 0xff);
  return out + std::string(data);
}

TEST(DeflateEnd, TellsWholeDataFromDamage) {
  const std::string text = "BT /F1 12 Tf 10 10 Td (hello) Tj ET\n";
  const std::string zlib = testing::zlib_deflate(text);
  std::string bad_check = zlib;
  // Flips one bit of the trailing checksum; the deflate data before it still decodes in full.
  bad_check.back() = static_cast<char>(bad_check.back() ^ 1);
  struct Case {
    const char* why;
    std::string data;
    // The last case decodes to 200000 bytes against 100000, so its end lies past the limit and the
    // answer is Unchecked, not Damaged.
    uint64_t limit;
    DeflateEnd end;
  } cases[] = {
      {"zlib form", zlib, 1 << 20, DeflateEnd::Whole},
      {"white space in front, bytes after the end", "\r\n " + zlib + "junk", 1 << 20, DeflateEnd::Whole},
      {"raw form", raw_stored(text), 1 << 20, DeflateEnd::Whole},
      {"refused after some output", refused_after(text), 1 << 20, DeflateEnd::Damaged},
      {"refused in raw form", refused_after(text, false), 1 << 20, DeflateEnd::Damaged},
      {"bad checksum", bad_check, 1 << 20, DeflateEnd::Damaged},
      {"checksum missing", zlib.substr(0, zlib.size() - 4), 1 << 20, DeflateEnd::Damaged},
      {"cut in the middle", testing::zlib_deflate(std::string(5000, 'a') + text).substr(0, 12), 1 << 20,
       DeflateEnd::Damaged},
      {"no data", "", 1 << 20, DeflateEnd::Damaged},
      {"more output than the limit", testing::zlib_deflate(std::string(200000, '\0')), 100000, DeflateEnd::Unchecked},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deflate_end(as_bytes(c.data), c.limit), c.end) << c.why;
  }
}

}  // namespace
}  // namespace kx
