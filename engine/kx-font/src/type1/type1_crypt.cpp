#include "kx/font/type1.h"
#include "type1_internal.h"

namespace kx {

void type1_decrypt_append(Bytes cipher, uint16_t key, size_t drop, std::vector<uint8_t>& out) {
  // Only bits 8..15 of r matter, so 32-bit arithmetic masked to 16 bits is exact.
  uint32_t r = key;
  const uint8_t* c = cipher.data();
  const size_t n = cipher.size();
  size_t i = 0;
  for (; i < n && i < drop; ++i) r = ((c[i] + r) * 52845u + 22719u) & 0xFFFFu;
  if (i >= n) return;
  // push_back into reserved room: no zero-filling pass before the real bytes.
  out.reserve(out.size() + (n - i));
  for (; i < n; ++i) {
    uint8_t b = c[i];
    out.push_back(static_cast<uint8_t>(b ^ (r >> 8)));
    r = ((b + r) * 52845u + 22719u) & 0xFFFFu;
  }
}

std::vector<uint8_t> type1_decrypt(Bytes cipher, uint16_t key, size_t drop) {
  std::vector<uint8_t> out;
  type1_decrypt_append(cipher, key, drop, out);
  return out;
}

std::vector<uint8_t> decrypt_charstring(Bytes cipher, int64_t len_iv) {
  if (len_iv < 0) return {cipher.begin(), cipher.end()};
  return type1_decrypt(cipher, kCharstringKey, static_cast<uint64_t>(len_iv));
}

}  // namespace kx
