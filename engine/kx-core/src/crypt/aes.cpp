// AES in CBC mode through libcrypto's EVP interface with padding switched
// off: the padding rules of encrypted PDF data are more lenient than the
// platform's, so they are applied here (strip_aes_padding).
#include <openssl/evp.h>

#include "kx/core/crypto.h"
#include "libcrypto_setup_p.h"

namespace kx {
namespace {

constexpr size_t kBlock = 16;

struct FetchedCiphers {
  EVP_CIPHER* aes128 = nullptr;
  EVP_CIPHER* aes256 = nullptr;
  FetchedCiphers() {
    aes128 = EVP_CIPHER_fetch(engine_libcrypto(), "AES-128-CBC", nullptr);
    aes256 = EVP_CIPHER_fetch(engine_libcrypto(), "AES-256-CBC", nullptr);
  }
  ~FetchedCiphers() {
    EVP_CIPHER_free(aes128);
    EVP_CIPHER_free(aes256);
  }
};

const EVP_CIPHER* cipher_for_key(size_t key_size) {
  static const FetchedCiphers ciphers;
  if (key_size == 16) return ciphers.aes128;
  if (key_size == 32) return ciphers.aes256;
  return nullptr;
}

const uint8_t* bytes_of(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

struct AesCbc::Impl {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~Impl() { EVP_CIPHER_CTX_free(ctx); }
};

AesCbc::AesCbc() : impl_(std::make_unique<Impl>()) {}
AesCbc::~AesCbc() = default;

bool AesCbc::encrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t size) {
  return run(true, key, iv, in, out, size);
}

bool AesCbc::decrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t size) {
  return run(false, key, iv, in, out, size);
}

bool AesCbc::run(bool encrypting, std::string_view key, const uint8_t* iv, const uint8_t* in,
                 uint8_t* out, size_t size) {
  const EVP_CIPHER* cipher = cipher_for_key(key.size());
  EVP_CIPHER_CTX* ctx = impl_->ctx;
  if (cipher == nullptr || ctx == nullptr || size % kBlock != 0) return false;
  if (EVP_CipherInit_ex2(ctx, cipher, bytes_of(key), iv, encrypting ? 1 : 0, nullptr) != 1) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // EVP takes int lengths; the chaining state carries over between calls.
  constexpr size_t kChunk = size_t{1} << 30;
  while (size > 0) {
    const size_t n = size < kChunk ? size : kChunk;
    int written = 0;
    if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(written) != n) {
      return false;
    }
    in += n;
    out += n;
    size -= n;
  }
  return true;
}

namespace {

AesCbc& thread_cipher() {
  thread_local AesCbc cipher;
  return cipher;
}

std::string cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  if (cipher_for_key(key.size()) == nullptr || iv.size() < kBlock) return {};
  const size_t size = data.size() - data.size() % kBlock;
  std::string out(size, '\0');
  if (size == 0) return out;
  if (!thread_cipher().encrypt(key, bytes_of(iv), bytes_of(data), reinterpret_cast<uint8_t*>(out.data()),
                               size)) {
    return {};
  }
  return out;
}

}  // namespace

size_t aes_cbc_plain_size(size_t data_size) {
  return data_size < 2 * kBlock ? 0 : (data_size - kBlock) / kBlock * kBlock;
}

size_t aes_cbc_decrypt_into(std::string_view key, std::string_view data, uint8_t* out) {
  const size_t size = aes_cbc_plain_size(data.size());
  if (size == 0 || cipher_for_key(key.size()) == nullptr) return 0;
  if (!thread_cipher().decrypt(key, bytes_of(data), bytes_of(data) + kBlock, out, size)) return 0;
  return size;
}

std::string aes_cbc_decrypt(std::string_view key, std::string_view data) {
  if (cipher_for_key(key.size()) == nullptr) return {};
  std::string out(aes_cbc_plain_size(data.size()), '\0');
  out.resize(aes_cbc_decrypt_into(key, data, reinterpret_cast<uint8_t*>(out.data())));
  return out;
}

size_t aes_unpadded_size(const uint8_t* plain, size_t size) {
  if (size == 0) return 0;
  const uint8_t pad = plain[size - 1];
  if (pad < 1 || pad > kBlock || size < pad) return size;
  for (size_t k = size - pad; k < size; ++k) {
    if (plain[k] != pad) return size;
  }
  return size - pad;
}

void strip_aes_padding(std::string& plain) {
  plain.resize(aes_unpadded_size(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
}

std::string aes128_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return key.size() == 16 ? cbc_encrypt(key, iv, data) : std::string();
}

std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return key.size() == 32 ? cbc_encrypt(key, iv, data) : std::string();
}

}  // namespace kx
