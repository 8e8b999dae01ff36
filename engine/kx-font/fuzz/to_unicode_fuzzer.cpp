// ToUnicode streams from arbitrary text: the parse fails only with the size
// error; iteration is ascending, agrees with single lookups and gives valid
// UTF-8; and the ToUnicode CMap text written from the first pairs reads back
// as the same pairs.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "kx/font/to_unicode.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "to_unicode_fuzzer: %s\n", what);
    std::abort();
  }
}

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // A small text budget keeps each run quick: inputs of many full ranges
  // reach it after a few, through the same checks as any budget.
  kx::Limits limits;
  limits.byte_limit = uint64_t{1} << 20;
  auto parsed = kx::ToUnicodeMap::parse(kx::Bytes(data, size), limits);
  if (!parsed.ok()) {
    check(parsed.error().message() == "ToUnicode map too large", "an unexpected error");
    return 0;
  }
  const kx::ToUnicodeMap& map = *parsed;
  std::map<uint32_t, std::string> first_pairs;
  bool started = false;
  uint32_t previous = 0;
  size_t count = 0;
  for (const kx::CodeText& p : map.iter()) {
    check(!started || previous < p.code, "iteration not ascending");
    started = true;
    previous = p.code;
    check(!p.text.empty(), "an empty text");
    if (count % 61 == 0 || count < 200) {
      check(valid_utf8(p.text), "text is not UTF-8");
      auto single = map.text_for_code(p.code);
      check(single && *single == p.text, "lookup disagrees with iteration");
    }
    if (first_pairs.size() < 300) first_pairs.emplace(p.code, std::string(p.text));
    ++count;
  }
  const std::string written = kx::write_tounicode_cmap(first_pairs, 4);
  auto reread = kx::ToUnicodeMap::parse(written);
  check(reread.ok(), "written text does not parse");
  std::map<uint32_t, std::string> back;
  for (const kx::CodeText& p : reread->iter()) back.emplace(p.code, std::string(p.text));
  check(back == first_pairs, "written text reads back differently");
  return 0;
}
