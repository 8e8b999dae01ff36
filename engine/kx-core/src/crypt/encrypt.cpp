// Encryption of the strings and stream bodies of a file being saved: the
// inverse of decrypt.cpp, with a fresh random IV for every AES string and
// stream.
#include <cstring>

#include "kx/core/crypto.h"
#include "kx/core/encrypt_for_save.h"
#include "kx/core/random.h"
#include "kx/core/security.h"

namespace kx {
namespace {

constexpr size_t kBlock = 16;

bool usable_aes_key(std::string_view key) { return key.size() == 16 || key.size() == 32; }

// Writes IV, data and PKCS#7 padding into `out` (a byte string or vector)
// and encrypts in place, so that a large stream body is copied once.
// False when the platform cipher fails.
template <class Out>
bool encrypt_padded_into(std::string_view key, const uint8_t* iv, std::string_view data, Out& out) {
  const size_t pad = kBlock - data.size() % kBlock;
  const size_t padded = data.size() + pad;
  out.resize(kBlock + padded);
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  std::memcpy(bytes, iv, kBlock);
  if (!data.empty()) std::memcpy(bytes + kBlock, data.data(), data.size());
  std::memset(bytes + kBlock + data.size(), static_cast<int>(pad), pad);
  thread_local AesCbc cipher;
  return cipher.encrypt(key, iv, bytes + kBlock, bytes + kBlock, padded);
}

template <class Out>
Result<Out> encrypt_to(const Security& sec, CryptMethod method, uint32_t num, uint16_t gen, std::string_view data) {
  Out out;
  switch (method) {
    case CryptMethod::Identity:
      out.assign(data.begin(), data.end());
      return out;
    case CryptMethod::Rc4:
      out.assign(data.begin(), data.end());
      Rc4(sec.object_key(num, gen, false)).apply(reinterpret_cast<uint8_t*>(out.data()), out.size());
      return out;
    case CryptMethod::AesV2:
    case CryptMethod::AesV3: {
      const std::string key = method == CryptMethod::AesV2 ? sec.object_key(num, gen, true) : sec.key;
      if (!usable_aes_key(key)) {
        out.assign(data.begin(), data.end());
        return out;
      }
      uint8_t iv[kBlock];
      KX_TRY(random_bytes(iv));
      if (!encrypt_padded_into(key, iv, data, out)) return Error::internal("AES encryption failed");
      return out;
    }
  }
  return Error::invalid_argument("unknown crypt method");
}

}  // namespace

std::string aes_cbc_encrypt_padded(std::string_view key, std::string_view iv, std::string_view data) {
  if (!usable_aes_key(key)) return std::string(data);
  if (iv.size() < kBlock) return {};
  std::string out;
  if (!encrypt_padded_into(key, reinterpret_cast<const uint8_t*>(iv.data()), data, out)) return {};
  return out;
}

Result<std::string> Security::encrypt_bytes(CryptMethod method, uint32_t num, uint16_t gen,
                                            std::string_view data) const {
  return encrypt_to<std::string>(*this, method, num, gen, data);
}

Result<std::vector<uint8_t>> Security::encrypt_stream(uint32_t num, uint16_t gen, Bytes data,
                                                      std::optional<std::string_view> crypt_filter_name,
                                                      bool embedded_file) const {
  return encrypt_to<std::vector<uint8_t>>(*this, stream_method_for(crypt_filter_name, embedded_file), num, gen,
                                          as_chars(data));
}

Result<std::string> Security::encrypt_string(uint32_t num, uint16_t gen, std::string_view data) const {
  return encrypt_to<std::string>(*this, string_method, num, gen, data);
}

}  // namespace kx
