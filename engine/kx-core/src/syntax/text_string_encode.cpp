#include <array>
#include <cstdint>

#include "kx/core/text_string.h"

namespace kx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The characters of the bytes 0x18..0x1F and 0x80..0x9F, whose code points
// differ from the byte; 0x9F is undefined and stands for U+FFFD.
constexpr std::array<char32_t, 8> kAccents = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char32_t, 32> kHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, kReplacement};

// The PDFDocEncoding byte of a character, or -1 when it has none. Below
// 0x80 a character is its own byte, except U+0018..U+001F: their bytes read
// back as accents, so such a text is written wide to keep its characters.
// Above, the lowest byte from 0x18 up that decodes to it wins.
int pdfdoc_byte(char32_t cp) {
  if (cp >= 0x18 && cp <= 0x1F) return -1;
  if (cp >= 0x01 && cp <= 0x7F) return static_cast<int>(cp);
  for (size_t i = 0; i < kAccents.size(); ++i) {
    if (kAccents[i] == cp) return static_cast<int>(0x18 + i);
  }
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  }
  if (cp == 0x20AC) return 0xA0;
  // 0xA0 is the euro sign and 0xAD undefined, so U+00A0 and U+00AD have no byte.
  if (cp >= 0xA1 && cp <= 0xFF && cp != 0xAD) return static_cast<int>(cp);
  return -1;
}

// Code points of valid UTF-8.
std::u32string code_points(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t extra = b0 < 0x80 ? 0 : b0 < 0xE0 ? 1 : b0 < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

void append_utf16be(std::string& out, char32_t cp) {
  auto unit = [&](uint32_t u) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  };
  if (cp >= 0x10000) {
    const uint32_t v = cp - 0x10000;
    unit(0xD800 + (v >> 10));
    unit(0xDC00 + (v & 0x3FF));
  } else {
    unit(cp);
  }
}

std::string utf16be_text(const std::u32string& cps) {
  std::string wide = "\xFE\xFF";
  wide.reserve(2 + 2 * cps.size());
  for (char32_t c : cps) append_utf16be(wide, c);
  return wide;
}

// Single bytes that begin like a byte order mark (a text starting with
// U+00FE U+00FF, U+00FF U+00FE, or U+00EF U+00BB U+00BF) would be read
// back as UTF-16 or UTF-8: such texts are written wide.
bool starts_like_a_mark(std::string_view bytes) {
  return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xEF\xBB\xBF");
}

}  // namespace

std::string encode_pdfdoc_text_string(std::string_view utf8) {
  const std::u32string cps = is_valid_utf8(utf8) ? code_points(utf8) : code_points(utf8_lossy(utf8));
  std::string single;
  single.reserve(cps.size());
  for (char32_t cp : cps) {
    const int b = pdfdoc_byte(cp);
    if (b < 0) return utf16be_text(cps);
    single.push_back(static_cast<char>(b));
  }
  if (starts_like_a_mark(single)) return utf16be_text(cps);
  return single;
}

}  // namespace kx
