/*
 * Computes two hashes of a byte range: a 16-byte fingerprint that samples large input, and a
 * seeded 64-bit hash that reads every byte.
 */
#include "kx/writer/file_fingerprint.h"

#include <bit>
#include <cstring>

namespace kx {
namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t mix(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

std::array<uint8_t, 16> file_fingerprint(Bytes bytes) {
  const uint64_t length = bytes.size();
  // Keeps the work below 131072 samples: 200000 bytes give a step of 3 and 66667 samples. From
  // 131072 bytes up some bytes are skipped and do not affect the result.
  const uint64_t step = length >= 65536 ? length / 65536 : 1;
  uint64_t a = 0xcbf29ce484222325ull;
  uint64_t b = 0x6c62272e07bb0142ull;
  auto feed = [&](uint8_t byte) {
    a = (a ^ byte) * kFnvPrime;
    b = std::rotl((b ^ byte) * kFnvPrime, 5);
  };
  for (int i = 0; i < 8; ++i) feed(static_cast<uint8_t>(length >> (8 * i)));
  for (uint64_t at = 0; at < length; at += step) feed(bytes[at]);
  std::array<uint8_t, 16> out{};
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<uint8_t>(a >> (56 - 8 * i));
    out[8 + i] = static_cast<uint8_t>(b >> (56 - 8 * i));
  }
  return out;
}

uint64_t hash_bytes(Bytes bytes, uint64_t seed) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full;
  constexpr uint64_t k1 = 0xe7037ed1a0b428dbull;
  uint64_t h = seed ^ mix(bytes.size() ^ k0, k1);
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 16; n -= 16, p += 16) h = mix(load64(p) ^ k0 ^ h, load64(p + 8) ^ k1);
  uint8_t tail[16] = {};
  // The last 0 to 15 bytes are padded with zeros. The size mixed in at the start tells apart
  // inputs that differ only in trailing zeros.
  if (n > 0) std::memcpy(tail, p, n);
  h = mix(load64(tail) ^ k0 ^ h, load64(tail + 8) ^ k1 ^ n);
  return mix(h ^ k0, h ^ k1);
}

}  // namespace kx
