// The password hash of revisions 5 (plain SHA-256) and 6 (SHA-256 followed
// by at least 64 rounds of AES-128-CBC and a data-selected SHA-2).
#include <cstring>
#include <vector>

#include "kx/core/crypto.h"
#include "kx/core/security_keys.h"

namespace kx {

std::string aes256_password_hash(int64_t revision, std::string_view password, std::string_view salt,
                                 std::string_view user_data) {
  Hasher hasher;
  uint8_t k[Hasher::kMaxSize];
  hasher.start(HashKind::Sha256);
  hasher.update(password);
  hasher.update(salt);
  hasher.update(user_data);
  size_t k_size = hasher.finish(k);
  if (revision < 6) return std::string(reinterpret_cast<const char*>(k), 32);

  // Both buffers are sized once for the largest K (64 bytes); the rounds
  // then run without allocating.
  const size_t max_seq = password.size() + Hasher::kMaxSize + user_data.size();
  std::vector<uint8_t> k1(64 * max_seq);
  std::vector<uint8_t> e(64 * max_seq);
  AesCbc aes;
  for (unsigned round = 0;;) {
    const size_t seq = password.size() + k_size + user_data.size();
    const size_t total = 64 * seq;
    uint8_t* out = k1.data();
    // Empty views may carry a null pointer, which memcpy must not see.
    if (!password.empty()) std::memcpy(out, password.data(), password.size());
    std::memcpy(out + password.size(), k, k_size);
    if (!user_data.empty()) std::memcpy(out + password.size() + k_size, user_data.data(), user_data.size());
    for (size_t copy = 1; copy < 64; ++copy) std::memcpy(out + copy * seq, out, seq);

    const std::string_view aes_key(reinterpret_cast<const char*>(k), 16);
    if (!aes.encrypt(aes_key, k + 16, k1.data(), e.data(), total)) std::memset(e.data(), 0, total);

    unsigned sum = 0;
    for (size_t b = 0; b < 16; ++b) sum += e[b];
    static constexpr HashKind kNext[3] = {HashKind::Sha256, HashKind::Sha384, HashKind::Sha512};
    hasher.start(kNext[sum % 3]);
    hasher.update(e.data(), total);
    k_size = hasher.finish(k);

    ++round;
    if (round >= 64 && e[total - 1] + 32u <= round) break;
  }
  return std::string(reinterpret_cast<const char*>(k), 32);
}

}  // namespace kx
