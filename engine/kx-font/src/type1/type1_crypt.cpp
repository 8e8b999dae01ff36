#include <array>

#include "kx/font/type1.h"
#include "type1_internal.h"

namespace kx {

namespace {

constexpr uint32_t kMul = 52845u;
constexpr uint32_t kAdd = 22719u;
constexpr size_t kBlock = 8;

// kMul to the powers 0..kBlock (mod 2^32, which keeps the low 16 bits exact).
constexpr std::array<uint32_t, kBlock + 1> mul_powers() {
  std::array<uint32_t, kBlock + 1> p{};
  p[0] = 1;
  for (size_t k = 1; k <= kBlock; ++k) p[k] = p[k - 1] * kMul;
  return p;
}
constexpr std::array<uint32_t, kBlock + 1> kMulPow = mul_powers();

}  // namespace

void type1_decrypt_append(Bytes cipher, uint16_t key, size_t drop, std::vector<uint8_t>& out) {
  // Only bits 8..15 of r matter, so 32-bit arithmetic wrapping mod 2^32 is
  // exact in those bits.
  uint32_t r = key;
  const uint8_t* c = cipher.data();
  const size_t n = cipher.size();
  size_t i = 0;
  for (; i < n && i < drop; ++i) r = ((c[i] + r) * kMul + kAdd) & 0xFFFFu;
  if (i >= n) return;
  const size_t before = out.size();
  out.resize(before + (n - i));
  uint8_t* o = out.data() + before;
  // The key steps as r' = kMul*r + (kMul*c + kAdd): affine in r, so across a
  // block r_k = kMul^k * r_0 + p_k, where p_k depends on the block's bytes
  // alone. Only r_0 -> r_8 chains from block to block, so the blocks' p
  // sums overlap in the processor instead of one multiply waiting on the
  // last byte's (the byte-by-byte loop was the whole cost of loading large
  // Type 1 programs).
  for (; n - i >= kBlock; i += kBlock, o += kBlock) {
    uint32_t p[kBlock + 1];
    p[0] = 0;
    for (size_t k = 0; k < kBlock; ++k) p[k + 1] = (p[k] + c[i + k]) * kMul + kAdd;
    for (size_t k = 0; k < kBlock; ++k) {
      o[k] = static_cast<uint8_t>(c[i + k] ^ ((kMulPow[k] * r + p[k]) >> 8));
    }
    r = (kMulPow[kBlock] * r + p[kBlock]) & 0xFFFFu;
  }
  for (; i < n; ++i, ++o) {
    const uint8_t b = c[i];
    *o = static_cast<uint8_t>(b ^ (r >> 8));
    r = ((b + r) * kMul + kAdd) & 0xFFFFu;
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
