// RC4: the 256-byte permutation keyed by the key bytes taken cyclically,
// then one keystream byte XOR-ed into each data byte.
#include <numeric>

#include "kx/core/crypto.h"

namespace kx {

Rc4::Rc4(std::string_view key) {
  if (key.empty()) {
    identity_ = true;
    return;
  }
  std::iota(state_.begin(), state_.end(), uint8_t{0});
  const size_t key_size = key.size();
  uint8_t j = 0;
  size_t k = 0;
  for (size_t i = 0; i < 256; ++i) {
    j = static_cast<uint8_t>(j + state_[i] + static_cast<uint8_t>(key[k]));
    std::swap(state_[i], state_[j]);
    if (++k == key_size) k = 0;
  }
}

void Rc4::apply(uint8_t* data, size_t size) {
  if (identity_) return;
  // Locals keep the loop in registers; the state array stays in L1.
  uint8_t i = i_;
  uint8_t j = j_;
  uint8_t* s = state_.data();
  for (size_t n = 0; n < size; ++n) {
    i = static_cast<uint8_t>(i + 1);
    const uint8_t si = s[i];
    j = static_cast<uint8_t>(j + si);
    const uint8_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    data[n] ^= s[static_cast<uint8_t>(si + sj)];
  }
  i_ = i;
  j_ = j;
}

std::string rc4(std::string_view key, std::string_view data) {
  std::string out(data);
  Rc4 cipher(key);
  cipher.apply(reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

}  // namespace kx
